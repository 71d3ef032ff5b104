#pragma once
// The picture view: the image media selected in the media browser at its
// natural size, scrolled by two bars.

namespace lv6 {

// Media > Show Picture: the window made or brought to the front on the
// browser's selected image; a beep for another kind or none.
void ShowPictureView();

bool PictureViewIsOpen();

void ClosePictureView();

// Forgets the window without closing it (its bars deleted).
void ResetPictureView();

}  // namespace lv6
