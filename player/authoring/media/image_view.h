#pragma once
// The image view (Windows > Images): folders of pictures on disk as a tree
// or a grid of previews.

namespace lv6 {

void OpenImageViewWindow();

void CloseImageViewWindow();

bool ImageViewWindowIsOpen();

// One deferred preview made, at an idle turn of the editor.
void ImageViewIdle();

// Forgets the window without closing it (its bar deleted).
void ResetImageView();

}  // namespace lv6
