// TEMPORARY stand-in: no window yet.
#include "player/authoring/media/table_view.h"

#include "player/toolbox/user.h"

namespace lv6 {

void ShowTableView() { tbx::User().Beep(); }
bool TableViewIsOpen() { return false; }
void CloseTableView() {}
void ResetTableView() {}

}  // namespace lv6
