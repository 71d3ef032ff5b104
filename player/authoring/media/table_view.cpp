/*
 * Shows a database media as a scrolled grid with numbered rows and named columns in a child window
 * of the editor. LoadTableViewMedia reads the file and FillTableView copies the result into
 * g_table, fitting the column widths and adding the row headers. A window draw lays the parts out
 * from the port, ranges the bars, composes the asked-for rectangle in an offscreen and copies it
 * to the window. g_drawLimit carries that rectangle to the helpers, which clip to it. Destroying
 * the window frees the bars and the offscreen but leaves the loaded rows in place.
 */
#include "player/authoring/media/table_view.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <string>

#include "player/model/blit.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/message_boxes.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/skin_controls.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace table_view_impl {
namespace {

constexpr std::uint32_t kTableExStyle = 0x350;
constexpr std::uint32_t kTableStyle = 0x300;
constexpr std::int16_t kTableButtonIcons[6] = {160, 161, 239, 238, 249, 250};
// Goes by the same button number as the icons. The lefts count from the port's edge and a button
// is 18 wide, so the first ends at 28 and the second starts at 32.
constexpr int kTableButtonLefts[6] = {10, 32, 56, 78, 103, 125};
// Corner height and width are each one pixel less than the header strips, which are 19 high and 23
// wide, so header bands and cells start on the strips' last pixel and line up. In a port at (0, 0)
// both start at 25 + 18 = 43 down and -2 + 22 = 20 across.
constexpr int kCornerHeight = 18;
constexpr int kCornerWidth = 22;
constexpr int kThemeFrame = 5;
constexpr int kThemeHeader = 6;
constexpr int kThemeText = 8;
// Left aligned and centred for DrawTextBox.
constexpr std::int16_t kTextLeft = 0;
constexpr std::int16_t kTextCentred = 1;

TableViewState g_table;
// What a draw may touch: the window draw's rectangle, or the whole port.
Rect g_drawLimit;

bool IsTableWindow(tbx::HWND window) {
    return g_table.window != 0 && EditorFrame::WindowOf(window) == g_table.window;
}

void DeleteTableBar(std::int16_t& bar) {
    if (bar != -1) DeleteScroller(bar);
    bar = -1;
}

// The columns, rows and row headers stay in the state; ResetTableView is what empties them. With
// the port null, the drawing and press functions return at once.
void ForgetTable() {
    DeleteTableBar(g_table.hBar);
    DeleteTableBar(g_table.vBar);
    DisposeOffscreen(g_table.offscreen);
    g_table.window = 0;
    g_table.port = nullptr;
}

void SetForeTheme(int n) {
    const tbx::RGBColor c = ThemeColor(n);
    tbx::RGBForeColor(&c);
}

void SetBackTheme(int n) {
    const tbx::RGBColor c = ThemeColor(n);
    tbx::RGBBackColor(&c);
}

// Clips to the part of r inside the draw's limit: the active clip.
Rect ClipWithin(const Rect& r) {
    Rect seen{};
    // Without an overlap the clip becomes empty and nothing can be drawn. The returned rectangle
    // lets the callers skip what lies outside it.
    if (!tbx::SectRect(r, g_drawLimit, &seen)) seen = Rect{};
    tbx::ClipRect(seen);
    return seen;
}

std::int32_t RowHeight(std::size_t row) {
    const std::vector<LdbColumn>& headers = g_table.rowHeaders;
    if (headers.empty()) return 0;
    return headers[std::min(row, headers.size() - 1)].attribute;
}

std::int32_t ColumnWidth(std::size_t column) {
    const std::vector<LdbColumn>& columns = g_table.columns;
    if (columns.empty()) return 0;
    // A row may hold more cells than there are columns: with three columns, the fourth and fifth
    // cells take the third's width.
    return columns[std::min(column, columns.size() - 1)].attribute;
}

void DrawHeaderBand(const LongRect& band, const Rect& clip, const std::string& name) {
    // Tested before the conversion to a Rect, whose coordinates have 16 bits, so a band scrolled
    // far away is not turned into a wrong rectangle.
    if (!band.Intersects(clip)) return;
    Rect r = band.ToRect();
    tbx::InsetRect(&r, 2, 2);
    SetForeTheme(kThemeFrame);
    tbx::FrameRect(&r);
    // The text box erases its rectangle first: inside the frame it keeps it.
    tbx::InsetRect(&r, 1, 1);
    const tbx::RGBColor ink = ThemeColor(kThemeText);
    DrawTextBox(&r, kTextCentred, name, &ink);
}

void DrawRowHeaders(std::int32_t v) {
    const Rect& h = g_table.layout.headerColumn;
    SetForeTheme(kThemeFrame);
    const Rect corner = tbx::MakeRect(h.left, h.top, h.right, h.top + kCornerHeight);
    tbx::FrameRect(&corner);
    const Rect clip = ClipWithin(tbx::MakeRect(h.left, h.top + kCornerHeight, h.right, h.bottom));
    LongRect band = LongRectFromRect(h);
    band.top = h.top + kCornerHeight - v;
    for (const LdbColumn& header : g_table.rowHeaders) {
        if (band.top >= clip.bottom) break;
        band.bottom = band.top + header.attribute;
        DrawHeaderBand(band, clip, header.name);
        band.top = band.bottom;
    }
    // Widens the clip to the draw's limit again, or the next part would be held to this strip.
    ClipWithin(g_drawLimit);
}

void DrawColumnHeaders(std::int32_t hValue) {
    const Rect& k = g_table.layout.headerRow;
    SetForeTheme(kThemeFrame);
    const Rect corner = tbx::MakeRect(k.left, k.top, k.left + kCornerWidth, k.bottom);
    tbx::FrameRect(&corner);
    const Rect clip = ClipWithin(tbx::MakeRect(k.left + kCornerWidth, k.top, k.right, k.bottom));
    LongRect band = LongRectFromRect(k);
    // In a port at (0, 0), with columns 100 wide and a scroll value of 150, the first band runs
    // from -130 to -30 and is skipped; the second, from -30 to 70, is cut by the clip at 20.
    band.left = k.left + kCornerWidth - hValue;
    for (const LdbColumn& column : g_table.columns) {
        if (band.left >= clip.right) break;
        band.right = band.left + column.attribute;
        DrawHeaderBand(band, clip, column.name);
        band.left = band.right;
    }
    ClipWithin(g_drawLimit);
}

void DrawCell(const LongRect& cell, const std::string& text) {
    // DrawTableView leaves the header's background colour set, and the text box erases its
    // rectangle with the background before it writes.
    tbx::BackColor(tbx::whiteColor);
    Rect r = cell.ToRect();
    Rect box = r;
    box.left = static_cast<std::int16_t>(box.left + 2);
    tbx::InsetRect(&box, 1, 1);
    const tbx::RGBColor ink = ThemeColor(kThemeText);
    DrawTextBox(&box, kTextLeft, text, &ink);
    SetForeTheme(kThemeFrame);
    tbx::FrameRect(&r);
}

void DrawCells(std::int32_t hValue, std::int32_t v) {
    const TableViewLayout& l = g_table.layout;
    Rect data = l.tableArea;
    data.top = static_cast<std::int16_t>(l.headerRow.bottom - 1);
    data.left = static_cast<std::int16_t>(l.headerColumn.right - 1);
    const Rect clip = ClipWithin(data);
    std::int32_t y = data.top - v;
    for (std::size_t i = 0; i < g_table.rows.size(); ++i) {
        const std::int32_t height = RowHeight(i);
        if (y >= clip.bottom) break;
        // Rows above the clip cost one addition each.
        if (y + height > clip.top) {
            const LdbRow& row = g_table.rows[i];
            const std::size_t count = static_cast<std::size_t>(TableRowCellCount(row));
            std::int32_t x = data.left - hValue;
            for (std::size_t j = 0; j < count && x < clip.right; ++j) {
                const std::int32_t width = ColumnWidth(j);
                const LongRect cell(x, y, x + width, y + height);
                if (cell.Intersects(clip)) DrawCell(cell, row[j]);
                x += width;
            }
        }
        y += height;
    }
    ClipWithin(g_drawLimit);
}

// Summed in 64 bits, since a long table could pass what 32 bits hold; MaximumOf brings the result
// back into a bar's range.
std::int64_t SumOf(const std::vector<LdbColumn>& list) {
    std::int64_t sum = 0;
    for (const LdbColumn& c : list) sum += c.attribute;
    return sum;
}

std::int32_t MaximumOf(std::int64_t content, std::int64_t room) {
    // Content that fits its room would give a negative difference, which becomes 0, so the bar has
    // nowhere to go.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(content - room, 0, INT32_MAX));
}

void PaintTable(tbx::HWND window) {
    tbx::PaintInfo paint;
    tbx::BeginHostPaint(window, &paint);
    if (IsTableWindow(window) && g_table.port) DrawTableViewWindow(paint.paintRect);
    tbx::EndHostPaint(window, paint);
}

WheelBars TableViewWheel(tbx::HWND window) {
    if (!IsTableWindow(window) || !g_table.port) return {};
    return {g_table.port, {g_table.vBar, g_table.hBar}};
}

tbx::LRESULT TableViewWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    const bool table = IsTableWindow(window) && g_table.port;
    switch (message) {
        case tbx::WM_PAINT: PaintTable(window); return 0;
        case tbx::WM_LBUTTONDOWN:
        case tbx::WM_LBUTTONDBLCLK:
            if (table)
                TableViewPress(tbx::Point{static_cast<std::int16_t>(tbx::HighWord(lParam)),
                                          static_cast<std::int16_t>(tbx::LowWord(lParam))});
            return 0;
        case tbx::WM_SIZE:
            // The draw that follows finds the offscreen still at the old size and makes a new one.
            if (table) EditorWindows().InvalidateWindowRect(g_table.window, GetPortBounds(g_table.port));
            return 0;
        case tbx::WM_CLOSE:
            tbx::DestroyHostWindow(window);
            return 0;
        case tbx::WM_DESTROY:
            if (IsTableWindow(window)) ForgetTable();
            return 0;
        default: return tbx::DefHostWindowProc(window, message, wParam, lParam);
    }
}

void RegisterTableClass() {
    tbx::WindowClass tableClass;
    tableClass.name = kTableViewWindowClassName;
    tableClass.procedure = &TableViewWindowProc;
    // Refused when it is registered already, which is as good.
    RegisterScrolledWindowClass(tableClass, TableViewWheel);
}

bool MakeTableWindow(std::int16_t mediaIndex) {
    if (g_table.window) return true;
    RegisterTableClass();
    const Rect client = EditorClientArea();
    const Rect place = TableViewPlace(PlayerSettings.Get(settings::WindowRects, kTableViewWindowRect), client);
    const auto [window, port] = CreateEditorChildWindow(kTableExStyle, kTableViewWindowClassName,
                                                        MediaListAt(mediaIndex).Name(), kTableStyle, place);
    if (!window) return false;
    g_table.window = window;
    g_table.port = port;
    // The layout needs the port, and the bars made next take their rectangles from the layout, so
    // this order must stay.
    LayoutTableView();
    g_table.hBar = CreateScroller(0, 0, 0, g_table.layout.hBar, kScrollOwnerTableView, kScrollerHorizontal);
    g_table.vBar = CreateScroller(0, 0, 0, g_table.layout.vBar, kScrollOwnerTableView, kScrollerVertical);
    SetScrollerLine(g_table.hBar, kScrollerPixelLine);
    SetScrollerLine(g_table.vBar, kScrollerPixelLine);
    return true;
}

}  // namespace
}  // namespace table_view_impl

using namespace table_view_impl;

TableViewState& TableView() { return g_table; }

void ShowTableView() {
    const std::int16_t index = SelectedMediaIndex();
    if (index < 0 || SelectedMediaKind() != kMediaDatabase) {
        tbx::User().Beep();
        return;
    }
    if (!MakeTableWindow(index)) return;
    // A read error has been reported by the time this returns, and the window is still shown with
    // whatever was read. Both bars then go back to 0, as the former position belongs to another
    // table.
    LoadTableViewMedia(index);
    SetScrollerValue(g_table.hBar, 0);
    SetScrollerValue(g_table.vBar, 0);
    EditorWindowSystem& windows = EditorWindows();
    windows.ShowWindow(g_table.window, true);
    windows.BringToFront(g_table.window);
    windows.InvalidateWindowRect(g_table.window, GetPortBounds(g_table.port));
}

bool TableViewIsOpen() { return g_table.port != nullptr; }

void CloseTableView() {
    if (!g_table.window) return;
    // The window's procedure destroys it, which forgets it.
    EditorWindows().CloseWindow(g_table.window);
    if (g_table.window) ForgetTable();
}

void ResetTableView() {
    // Comes before the assignment, which would otherwise lose the numbers of bars that still
    // exist.
    ForgetTable();
    g_table = TableViewState{};
    g_drawLimit = Rect{};
}

tbx::OSErr LoadTableViewMedia(std::int16_t mediaIndex) {
    tbx::FSSpec spec;
    GetMediaFileSpec(mediaIndex, spec);
    std::int16_t refNum = 0;
    LdbTable table;
    tbx::OSErr err = tbx::FSpOpenDF(spec, tbx::fsRdPerm, &refNum);
    if (err == tbx::noErr) {
        err = ReadDatabaseTable(refNum, table);
        tbx::FSClose(refNum);
    }
    // Done after a failure too, so that the rows loaded before do not stay. A file that does not
    // open gives an empty table.
    FillTableView(table);
    if (err != tbx::noErr) {
        const std::string text = GetMessageText(1, kTableViewMessageList) + std::to_string(err);
        AlertOk(text.c_str(), nullptr);
    }
    return err;
}

// Zero or less takes the default width. Other values are held between the least and the greatest
// width, so a column neither vanishes nor grows without end.
std::int32_t TableViewColumnWidth(std::int32_t attribute) {
    if (attribute <= 0) return kTableViewDefaultWidth;
    return std::clamp(attribute, kTableViewMinWidth, kTableViewMaxWidth);
}

void FillTableView(const LdbTable& table) {
    g_table.columns = table.columns;
    // The widths are fitted in the copy, so drawing and scroll range work with the same numbers
    // and the caller's table stays as it was.
    for (LdbColumn& column : g_table.columns) column.attribute = TableViewColumnWidth(column.attribute);
    g_table.rowHeaders.clear();
    g_table.rowHeaders.reserve(table.rows.size());
    // Numbers count from 1, so the row at index 0 is headed "1". Row headers have the type of
    // columns, which lets SumOf and DrawHeaderBand serve both; the attribute is a height here and
    // a width there.
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        g_table.rowHeaders.push_back(LdbColumn{std::to_string(i + 1), kTableViewRowHeight});
    g_table.rows = table.rows;
}

// Any part of it on the client will do.
Rect TableViewPlace(const Rect& stored, const Rect& client) {
    return PlaceEditorWindow(stored, client, {200, 150, 480, 320, 0});
}

void LayoutTableView() {
    if (!g_table.port) return;
    const Rect b = GetPortBounds(g_table.port);
    TableViewLayout& l = g_table.layout;
    for (std::size_t n = 0; n < l.buttons.size(); ++n) {
        const int left = b.left + kTableButtonLefts[n];
        l.buttons[n] = tbx::MakeRect(left, b.top + 4, left + 18, b.top + 22);
    }
    // A port 480 by 320 at (0, 0) gives an area from -2 to 461 across and 25 to 301 down, the
    // horizontal bar from 302 to 318 below it and the vertical one from 462 to 478 beside it. The
    // left edge lies outside the port, which hides that side of the frame.
    l.tableArea = tbx::MakeRect(b.left - 2, b.top + 25, b.right - 19, b.bottom - 19);
    l.hBar = tbx::MakeRect(b.left - 2, b.bottom - 18, b.right - 18, b.bottom - 2);
    l.vBar = tbx::MakeRect(b.right - 18, b.top + 25, b.right - 2, b.bottom - 19);
    l.headerRow = tbx::MakeRect(b.left - 2, b.top + 25, b.right - 19, b.top + 44);
    l.headerColumn = tbx::MakeRect(b.left - 2, b.top + 25, b.left + 21, b.bottom - 19);
}

std::int32_t TableViewHScrollMax() {
    const Rect& area = g_table.layout.tableArea;
    // In a port 480 wide the area is 463 wide and the room 463 - 19 = 444, so columns of 1000 in
    // all scroll by up to 556.
    return MaximumOf(SumOf(g_table.columns), area.right - area.left - 19);
}

std::int32_t TableViewVScrollMax() {
    const Rect& area = g_table.layout.tableArea;
    // Here 17 comes off the height: a port 320 high has a room of 276 - 17 = 259, so rows of 1000
    // in all scroll by up to 741.
    return MaximumOf(SumOf(g_table.rowHeaders), area.bottom - area.top - 17);
}

std::int32_t TableRowCellCount(const LdbRow& row) { return static_cast<std::int32_t>(row.size()); }

LongRect LongRectFromRect(const Rect& r) { return LongRect(r.left, r.top, r.right, r.bottom); }

void ScrollTableViewWindow(std::int32_t delta) {
    (void)delta;
    if (!g_table.port) return;
    // Comes first because the area passed on has to match the port's present size. Buttons and
    // bars lie outside that area and are not drawn again.
    LayoutTableView();
    DrawTableViewWindow(g_table.layout.tableArea);
}

void DrawTableViewWindow(const Rect& rect) {
    if (!g_table.port) return;
    const Rect bounds = GetPortBounds(g_table.port);
    // A window sized since the last draw would copy past a smaller
    // offscreen or show pixels of the old size.
    if (g_table.offscreen) {
        const Rect made = GetPortBounds(g_table.offscreen.world);
        const bool sameWidth = made.right - made.left == bounds.right - bounds.left;
        if (!sameWidth || made.bottom - made.top != bounds.bottom - bounds.top) DisposeOffscreen(g_table.offscreen);
    }
    if (!g_table.offscreen && !NewOffscreen(g_table.offscreen, bounds, 0)) return;
    LayoutTableView();
    SetScrollerMin(g_table.hBar, 0);
    // The ranges are set before drawing, since headers and cells are placed by the bars' values.
    SetScrollerMax(g_table.hBar, TableViewHScrollMax());
    SetScrollerMin(g_table.vBar, 0);
    SetScrollerMax(g_table.vBar, TableViewVScrollMax());
    // The table area reaches 2 pixels left of the port.
    Rect area;
    if (!tbx::SectRect(rect, bounds, &area)) return;
    tbx::GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    tbx::GetGWorld(&savedWorld, &savedDevice);
    tbx::SetGWorld(g_table.offscreen.world, nullptr);
    // Until this is emptied below, the helpers can widen their clip to this rectangle and no
    // further.
    g_drawLimit = area;
    tbx::ClipRect(area);
    tbx::BackColor(tbx::whiteColor);
    EraseToBackground(area);
    DrawTableView();
    BlitImage(g_table.offscreen.world, g_table.port, &area, &area, kBlitCopy, 0, nullptr);
    // The copy leaves the window current; the clip to undo is the offscreen's.
    tbx::SetGWorld(g_table.offscreen.world, nullptr);
    ResetClip();
    tbx::SetGWorld(savedWorld, savedDevice);
    // An empty limit tells DrawTableView, when it is called on its own, to take the whole port.
    g_drawLimit = Rect{};
    tbx::ShowPortPixelsNow(g_table.port, area);
}

void DrawTableView() {
    if (!g_table.port) return;
    if (tbx::EmptyRect(g_drawLimit)) g_drawLimit = GetPortBounds(g_table.port);
    LayoutTableView();
    const TableViewLayout& l = g_table.layout;
    for (std::size_t n = 0; n < l.buttons.size(); ++n) DrawSkinIconToggle(&l.buttons[n], 0, kTableButtonIcons[n]);
    tbx::ForeColor(tbx::blackColor);
    tbx::BackColor(tbx::whiteColor);
    tbx::EraseRect(&l.tableArea);
    tbx::FrameRect(&l.tableArea);
    SetBackTheme(kThemeHeader);
    SetForeTheme(kThemeFrame);
    // The header strips lie inside the table area, so they are erased after it; the other way
    // round its white would cover their colour.
    tbx::EraseRect(&l.headerRow);
    tbx::EraseRect(&l.headerColumn);
    tbx::FrameRect(&l.headerRow);
    tbx::FrameRect(&l.headerColumn);
    SetScrollerRect(g_table.hBar, l.hBar);
    // Passing on the part being tracked lets a bar keep its pressed look when its own scrolling
    // causes the redraw.
    DrawScroller(g_table.hBar, GetScrollerTrackedPart(g_table.hBar));
    SetScrollerRect(g_table.vBar, l.vBar);
    DrawScroller(g_table.vBar, GetScrollerTrackedPart(g_table.vBar));
    ClipWithin(l.tableArea);
    DrawTableViewCells();
    ClipWithin(g_drawLimit);
    tbx::ForeColor(tbx::blackColor);
    tbx::BackColor(tbx::whiteColor);
}

void DrawTableViewCells() {
    if (!g_table.port) return;
    if (tbx::EmptyRect(g_drawLimit)) g_drawLimit = GetPortBounds(g_table.port);
    // Both values are read once and handed on, so that headers and cells are shifted alike.
    const std::int32_t h = std::max(0, GetScrollerValue(g_table.hBar));
    const std::int32_t v = std::max(0, GetScrollerValue(g_table.vBar));
    DrawRowHeaders(v);
    DrawColumnHeaders(h);
    DrawCells(h, v);
}

void TableViewPress(tbx::Point where) {
    if (!g_table.port) return;
    LayoutTableView();
    const TableViewLayout& l = g_table.layout;
    // The press is matched to rectangles just laid out, so it finds the right bar even between a
    // change of size and the next draw.
    for (const auto& [rect, bar] : {std::pair{l.hBar, g_table.hBar}, std::pair{l.vBar, g_table.vBar}}) {
        if (bar == -1 || !tbx::PtInRect(where, rect)) continue;
        tbx::ScopedPort kept(g_table.port);
        ScrollerMouseDown(bar);
        return;
    }
}

}  // namespace lv6
