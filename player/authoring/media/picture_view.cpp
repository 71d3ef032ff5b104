// TEMPORARY stand-in: no window yet.
#include "player/authoring/media/picture_view.h"

#include "player/toolbox/user.h"

namespace lv6 {

void ShowPictureView() { tbx::User().Beep(); }
bool PictureViewIsOpen() { return false; }
void ClosePictureView() {}
void ResetPictureView() {}

}  // namespace lv6
