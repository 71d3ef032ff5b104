#pragma once
// The icon-list window: what uses the media selected in the media browser
// (objects showing it, commands playing it, the window skin), one row each.

#include <array>
#include <cstdint>
#include <string>

#include "player/shell/window_layer.h"

namespace lv6 {

// Its place and size: entry of settings::WindowRects.
inline constexpr std::size_t kIconListWindowRect = 10;
inline constexpr char kIconListWindowClassName[] = "LV6IconList";
// Our texts: the window's title, the header's captions, the skin's row.
inline constexpr std::int16_t kIconListTextList = 9031;
inline constexpr int kIconListRowCount = 101;
inline constexpr int kIconListRowHeight = 22;

struct IconListRow {
    std::string name;  // at most 255 bytes
    // 0 to 4 select the icon; -1 a row not shown; others no icon.
    std::int16_t rowType = -1;
    // Row type 4: the command whose icon is shown; -1 none.
    std::int16_t commandId = -1;
    std::uint8_t selected = 0;
};
extern std::array<IconListRow, kIconListRowCount> IconListRows;

struct IconListWindowState {
    EditorWindow window = 0;
    CGrafPtr port = nullptr;
    std::int16_t bar = -1;
    // What the rows were filled from, and how many uses they have.
    std::int16_t mediaIndex = -1;
    int useCount = 0;
    Rect headerField1, headerField2, headerField3, headerLine, listArea, barRect;
};
IconListWindowState& IconListWindow();

// The rows of the media's uses, which the header counts: each object
// "object (screen)", each command by its display name, the window skin;
// when they pass 101 the last row says how many more there are.
void FillIconListRows(std::int16_t mediaIndex);

// The six rectangles from the port's bounds.
void LayoutIconListWindow();
// The list area, its rows and its bar into the current port.
void DrawIconListRows();
// The list's pixels moved by n rows and the uncovered strip drawn.
void ScrollIconListRows(int rowCount, bool towardEnd);
// The bar moved by delta (old value - new value).
void ScrollIconListWindow(std::int32_t delta);
// The header, the rows and the bar into the window's port.
void DrawIconListWindow();
// A press in port coordinates: the bar tracks it, a row is selected alone.
void IconListWindowPress(tbx::Point where);

// Media > Show Uses: the window made or brought to the front, filled with
// the uses of the browser's selected media; a beep without one.
void ShowMediaUses();

bool IconListWindowIsOpen();

void CloseIconListWindow();

// Forgets the window without closing it (its bar deleted, the rows emptied).
void ResetIconListWindow();

}  // namespace lv6
