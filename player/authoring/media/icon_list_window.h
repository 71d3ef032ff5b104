#pragma once
// The icon-list window: what uses the media selected in the media browser
// (objects showing it, commands playing it, the window skin), one row each.

namespace lv6 {

// Media > Show Uses: the window made or brought to the front, filled with
// the uses of the browser's selected media; a beep without one.
void ShowMediaUses();

bool IconListWindowIsOpen();

void CloseIconListWindow();

// Forgets the window without closing it (its bar deleted).
void ResetIconListWindow();

}  // namespace lv6
