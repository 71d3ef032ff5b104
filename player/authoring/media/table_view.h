#pragma once
// The table view: the database media selected in the media browser as a
// table of cells under its column and row headers.

namespace lv6 {

// Media > Show Table: the window made or brought to the front on the
// browser's selected database; a beep for another kind or none.
void ShowTableView();

bool TableViewIsOpen();

void CloseTableView();

// Forgets the window without closing it (its bars deleted).
void ResetTableView();

}  // namespace lv6
