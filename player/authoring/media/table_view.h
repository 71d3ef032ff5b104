#pragma once
// The table view: the database media selected in the media browser as a
// table of cells under its column and row headers, scrolled by pixels
// through an offscreen. The view reads the file into a table of its own;
// the scripts' selected database is left alone.

#include <array>
#include <cstdint>
#include <vector>

#include "player/authoring/outline/long_rect.h"
#include "player/model/offscreens.h"
#include "player/script/ldb_database.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

// Its place and size: entry of settings::WindowRects.
inline constexpr std::size_t kTableViewWindowRect = 5;
inline constexpr const char* kTableViewWindowClassName = "Vantiro_Base_Table";
// Entry 1: a database file the reader refused, followed by its code.
inline constexpr std::int16_t kTableViewMessageList = 9050;
// A column attribute of 0 or below gives this width; the others are held
// to 20..1000 so that 32767 columns sum inside 32 bits.
inline constexpr std::int32_t kTableViewDefaultWidth = 100;
inline constexpr std::int32_t kTableViewMinWidth = 20;
inline constexpr std::int32_t kTableViewMaxWidth = 1000;
inline constexpr std::int32_t kTableViewRowHeight = 18;

// In the port's coordinates (top T, left L, bottom B, right R).
struct TableViewLayout {
    std::array<Rect, 6> buttons{};
    Rect tableArea;
    Rect hBar;
    Rect vBar;
    Rect headerRow;
    Rect headerColumn;
};

struct TableViewState {
    EditorWindow window = 0;
    CGrafPtr port = nullptr;
    Offscreen offscreen;
    std::int16_t hBar = -1;
    std::int16_t vBar = -1;
    // Name and width of each column.
    std::vector<LdbColumn> columns;
    // Name and height of each row.
    std::vector<LdbColumn> rowHeaders;
    std::vector<LdbRow> rows;
    TableViewLayout layout;
};

TableViewState& TableView();

// Media > Show Table: the window made or brought to the front on the
// browser's selected database; a beep for another kind or none.
void ShowTableView();
bool TableViewIsOpen();
void CloseTableView();
// Forgets the window without closing it (its bars deleted, its offscreen
// disposed, its table emptied).
void ResetTableView();

// The media's file read into the view's table; a file the reader refuses
// leaves the view empty and says so with the reader's code.
tbx::OSErr LoadTableViewMedia(std::int16_t mediaIndex);
// The view's lists from a table: widths held, row headers "1" to "n".
void FillTableView(const LdbTable& table);
// A column attribute as a width in pixels.
std::int32_t TableViewColumnWidth(std::int32_t attribute);

// The stored rectangle, or the default one in the client when it is under
// 200 × 150 or off the client.
Rect TableViewPlace(const Rect& stored, const Rect& client);

void LayoutTableView();
// Never below 0: the bars dim only at 0.
std::int32_t TableViewHScrollMax();
std::int32_t TableViewVScrollMax();
std::int32_t TableRowCellCount(const LdbRow& row);
LongRect LongRectFromRect(const Rect& r);

// The bars' callback: the table area drawn again.
void ScrollTableViewWindow(std::int32_t delta);
// Ranges set, the view drawn into the offscreen under the rectangle and
// copied to the window.
void DrawTableViewWindow(const Rect& rect);
void DrawTableView();
void DrawTableViewCells();
// A press at a point of the port: a bar tracks it; the buttons do nothing.
void TableViewPress(tbx::Point where);

}  // namespace lv6
