// TEMPORARY stand-in: no window yet.
#include "player/authoring/media/image_view.h"

#include "player/toolbox/user.h"

namespace lv6 {

void OpenImageViewWindow() {}
void CloseImageViewWindow() {}
bool ImageViewWindowIsOpen() { return false; }
void ImageViewIdle() {}
void ResetImageView() {}

}  // namespace lv6
