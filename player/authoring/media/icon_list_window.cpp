// TEMPORARY stand-in: no window yet.
#include "player/authoring/media/icon_list_window.h"

#include "player/toolbox/user.h"

namespace lv6 {

void ShowMediaUses() { tbx::User().Beep(); }
bool IconListWindowIsOpen() { return false; }
void CloseIconListWindow() {}
void ResetIconListWindow() {}

}  // namespace lv6
