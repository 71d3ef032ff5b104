/*
 * Lists, in a child window of the editor, the places where one media is used, with a bar to scroll
 * the rows and a press to select one. ShowMediaUses is the way in: it makes the window if there is
 * none, fills the shared row array and then ranges the bar. Painting, pressing and scrolling work
 * the layout out again from the port's bounds, so no rectangle outlives a resize. The rows and the
 * window state are globals, so one window exists at a time. The rows have to be filled before the
 * bar is ranged, because its maximum is counted from them.
 */
#include "player/authoring/media/icon_list_window.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/authoring/outline/outline.h"
#include "player/authoring/palette/icon_lists.h"
#include "player/model/command_records.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/skin_controls.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scrollers.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/user.h"

namespace lv6 {

// FillIconListRows packs the used rows from the front and leaves the rest at type -1, so a row's
// place in the array is also its place in the list.
std::array<IconListRow, kIconListRowCount> IconListRows;

namespace icon_list_window_impl {
namespace {

constexpr std::uint32_t kIconListExStyle = 0x350;
constexpr std::uint32_t kIconListStyle = 0x300;
constexpr std::size_t kIconListNameBytes = 255;
// Indexed by row types 0 to 3; the drawing code checks the type before it looks here, as types 4
// and 5 have no entry.
constexpr std::int16_t kRowIcons[] = {61, 93, 94, 96};
constexpr std::int16_t kRowMedia = 0;
constexpr std::int16_t kRowObject = 3;
constexpr std::int16_t kRowCommand = 4;
constexpr std::int16_t kRowMore = 5;
// Our texts' entries.
constexpr std::int16_t kTitleText = 1;
constexpr std::int16_t kMediaCaption = 2;
constexpr std::int16_t kUsesCaption = 3;
constexpr std::int16_t kSkinRowText = 4;
constexpr std::int16_t kMoreRowText = 5;

IconListWindowState g_window;

// Messages that arrive while the window is still being created find g_window.window at 0 and are
// not taken for ours.
bool IsIconListWindow(tbx::HWND window) {
    return g_window.window != 0 && EditorFrame::WindowOf(window) == g_window.window;
}

// The bar is deleted before the state is overwritten, as its number would be lost with it. The
// window itself is left as it is.
void ForgetIconList() {
    if (g_window.bar != -1) DeleteScroller(g_window.bar);
    g_window = IconListWindowState{};
}

// The name comes by value, so it can be cut and moved without touching the caller's string. The
// selection is dropped because a refilled row may stand for another use.
void SetRow(IconListRow& row, std::string name, std::int16_t type, std::int16_t commandId) {
    if (name.size() > kIconListNameBytes) name.resize(kIconListNameBytes);
    row.name = std::move(name);
    row.rowType = type;
    row.commandId = commandId;
    row.selected = 0;
}

// An object named Logo on a screen named Intro gives "Logo (Intro)". An owner whose id is not
// found, or whose name is empty, leaves the object's name alone.
std::string ObjectRowName(std::int16_t objectIndex) {
    const ObjectRecord& object = ObjectListAt(objectIndex);
    std::string owner;
    if (object.OwnerIsSequence()) {
        const std::int16_t s = SequenceIndexFromId(object.OwnerId());
        if (s >= 0) owner = SequenceListAt(s).Name();
    } else {
        const std::int16_t s = ScreenIndexFromId(object.OwnerId());
        if (s >= 0) owner = ScreenListAt(s).Name();
    }
    return owner.empty() ? std::string(object.Name()) : std::string(object.Name()) + " (" + owner + ")";
}

// Whole rows the list area holds.
int VisibleRows() {
    // Integer division drops a partial row: an area 265 high gives 265 / 22 = 12. A window too low
    // for the list gives a negative height, which counts as 0.
    return std::max(0, (g_window.listArea.bottom - g_window.listArea.top) / kIconListRowHeight);
}

int ShownRowCount() {
    return static_cast<int>(std::count_if(IconListRows.begin(), IconListRows.end(),
                                          [](const IconListRow& r) { return r.rowType != -1; }));
}

// The bar's value is a number of rows, so its maximum is the rows that do not fit: 30 rows with
// room for 12 give 18. Needs the list area laid out and the rows filled. The value is set last,
// under the new limits.
void RangeBar() {
    SetScrollerRect(g_window.bar, g_window.barRect);
    SetScrollerMin(g_window.bar, 0);
    SetScrollerMax(g_window.bar, std::max(0, ShownRowCount() - VisibleRows()));
    SetScrollerValue(g_window.bar, GetScrollerValue(g_window.bar));
}

// The record a band shows, past the skipped ones; -1 none.
int RecordAtBand(int band) {
    // Bands are counted down from the first row scrolled to, so band 0 is the top one on screen.
    int record = std::max<std::int32_t>(0, GetScrollerValue(g_window.bar));
    for (; record < kIconListRowCount; ++record) {
        if (IconListRows[static_cast<std::size_t>(record)].rowType == -1) continue;
        if (band-- == 0) return record;
    }
    return -1;
}

Rect DefaultPlace(const Rect& stored) { return PlaceEditorWindow(stored, EditorClientArea(), {200, 150, 320, 360}); }

void PaintIconList(tbx::HWND window) {
    tbx::PaintInfo paint;
    // Begin and end are called for a window that is not ours too: they mark the area as painted,
    // and without them the system would keep sending WM_PAINT.
    tbx::BeginHostPaint(window, &paint);
    if (IsIconListWindow(window) && g_window.port) {
        tbx::ScopedPort kept(g_window.port);
        PushClip();
        // DrawIconListWindow draws the whole window; the clip keeps it to the part that was asked
        // for.
        tbx::ClipRect(paint.paintRect);
        DrawIconListWindow();
        PopClip();
    }
    tbx::EndHostPaint(window, paint);
}

WheelBars IconListWheel(tbx::HWND window) {
    if (!IsIconListWindow(window) || !g_window.port) return {};
    return {g_window.port, {g_window.bar}};
}

tbx::LRESULT IconListWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    const bool ours = IsIconListWindow(window) && g_window.port;
    switch (message) {
        case tbx::WM_PAINT: PaintIconList(window); return 0;
        // A double click counts as another press, so fast clicks on the rows or the bar are not
        // lost.
        case tbx::WM_LBUTTONDOWN:
        case tbx::WM_LBUTTONDBLCLK:
            // The low word holds x and the high word y. The signed 16-bit casts keep a point left
            // of or above the client area negative.
            if (ours)
                IconListWindowPress(tbx::Point{static_cast<std::int16_t>(tbx::HighWord(lParam)),
                                               static_cast<std::int16_t>(tbx::LowWord(lParam))});
            return 0;
        case tbx::WM_SIZE:
            // The layout waits for the repaint, where DrawIconListWindow works out the rectangles
            // and the bar's range from the new bounds.
            if (ours) EditorWindows().InvalidateWindowRect(g_window.window, GetPortBounds(g_window.port));
            return 0;
        case tbx::WM_CLOSE: tbx::DestroyHostWindow(window); return 0;
        case tbx::WM_DESTROY:
            if (IsIconListWindow(window)) {
                // The place is read while the window still exists and before the state is
                // forgotten. An empty rectangle is not stored, so the earlier place is kept.
                const Rect place = tbx::GetHostWindowRect(window);
                if (!tbx::EmptyRect(place)) PlayerSettings.Set(settings::WindowRects, place, kIconListWindowRect);
                ForgetIconList();
            }
            return 0;
        default: return tbx::DefHostWindowProc(window, message, wParam, lParam);
    }
}

// True at once when the window exists, so a caller can use it to make sure there is one. The bar
// starts with an empty rectangle and no range; RangeBar gives it both.
bool MakeIconListWindow() {
    if (g_window.window) return true;
    tbx::WindowClass windowClass;
    windowClass.name = kIconListWindowClassName;
    windowClass.procedure = &IconListWindowProc;
    // Refused when it is registered already, which is as good.
    RegisterScrolledWindowClass(windowClass, IconListWheel);
    const Rect place = DefaultPlace(PlayerSettings.Get(settings::WindowRects, kIconListWindowRect));
    const auto [window, port] = CreateEditorChildWindow(kIconListExStyle, kIconListWindowClassName,
                                                        GetMessageText(kTitleText, kIconListTextList), kIconListStyle, place);
    if (!window) return false;
    g_window.window = window;
    g_window.port = port;
    g_window.bar = CreateScroller(0, 0, 0, Rect{}, kScrollOwnerIconList, kScrollerVertical);
    return true;
}

}  // namespace
}  // namespace icon_list_window_impl

using namespace icon_list_window_impl;

IconListWindowState& IconListWindow() { return g_window; }

void FillIconListRows(std::int16_t mediaIndex) {
    // All rows are emptied first, so a shorter list leaves nothing of the old one behind. An index
    // outside the scenario's media ends with no rows and a count of 0.
    for (IconListRow& row : IconListRows) row = IconListRow{};
    g_window.mediaIndex = mediaIndex;
    g_window.useCount = 0;
    if (mediaIndex < 0 || mediaIndex > TheScenario.LastMediaIndex) return;
    const std::vector<MediaUse> uses = MediaUses(mediaIndex);
    g_window.useCount = static_cast<int>(uses.size());
    // The header names the media and counts its uses: the rows are the uses
    // alone, so that the count agrees with them.
    const std::size_t room = IconListRows.size();
    // The last row is given up for the remainder when the uses do not fit: 101 uses fill the 101
    // rows, while 150 list 100 and leave 50 to be told in the last one.
    const bool cut = uses.size() > room;
    const std::size_t listed = cut ? room - 1 : uses.size();
    for (std::size_t n = 0; n < listed; ++n) {
        IconListRow& row = IconListRows[n];
        const MediaUse& use = uses[n];
        switch (use.kind) {
            case MediaUse::Object: SetRow(row, ObjectRowName(use.index), kRowObject, -1); break;
            case MediaUse::Command: {
                // Ids are unsigned and the row's field is signed: 40000 is stored as -25536, and
                // the cast back when the row is drawn restores it.
                const std::uint16_t id = CommandListAt(use.index).Id();
                std::string name;
                GetCommandDisplayName(id, name);
                SetRow(row, name, kRowCommand, static_cast<std::int16_t>(id));
                break;
            }
            case MediaUse::WindowSkin: SetRow(row, GetMessageText(kSkinRowText, kIconListTextList), kRowMedia, -1); break;
        }
    }
    if (cut)
        SetRow(IconListRows.back(),
               std::to_string(uses.size() - listed) + " " + GetMessageText(kMoreRowText, kIconListTextList), kRowMore, -1);
}

// In a port 320 wide and 360 high the list area runs from 5 to 295 across and from 80 to 345 down,
// which is 265 high. The bar begins where the list area ends, so a press falls in one of them at
// most.
void LayoutIconListWindow() {
    if (!g_window.port) return;
    const Rect b = GetPortBounds(g_window.port);
    g_window.headerField1 = tbx::MakeRect(b.left + 60, b.top + 5, b.right - 5, b.top + 25);
    g_window.headerField2 = tbx::MakeRect(b.left + 60, b.top + 31, b.left + 205, b.top + 49);
    g_window.headerField3 = tbx::MakeRect(b.left + 220, b.top + 30, b.right - 5, b.top + 48);
    g_window.headerLine = tbx::MakeRect(b.left + 5, b.top + 60, b.right - 5, b.top + 60);
    g_window.listArea = tbx::MakeRect(b.left + 5, b.top + 80, b.right - 25, b.bottom - 15);
    g_window.barRect = tbx::MakeRect(b.right - 25, b.top + 80, b.right - 9, b.bottom - 15);
}

// Draws into the current port from the stored list area, so callers set the port and lay out
// first.
void DrawIconListRows() {
    const Rect area = g_window.listArea;
    Rect inside = area;
    tbx::InsetRect(&inside, 2, 2);
    tbx::EraseRect(&inside);
    // A bar that is not there reads -1: the list starts at its top.
    const int first = std::max<std::int32_t>(0, GetScrollerValue(g_window.bar));
    // The last record that still has a whole band: a first row of 3 in an area 265 high gives 3 +
    // 12 - 1 = 14.
    const int last = first + (area.bottom - area.top) / kIconListRowHeight - 1;
    // Starts one row above the area because the loop moves it down before drawing.
    Rect row = tbx::MakeRect(area.left, area.top - kIconListRowHeight, area.right, area.top);
    for (int record = first; record <= last && record < kIconListRowCount; ++record) {
        const IconListRow& r = IconListRows[static_cast<std::size_t>(record)];
        if (r.rowType == -1) {
            // Skipped rows use no band; the band count stays with the records.
            continue;
        }
        tbx::OffsetRect(&row, 0, kIconListRowHeight);
        const RGBColor separator = ThemeColor(7);
        tbx::RGBForeColor(&separator);
        tbx::MoveTo(row.left, row.bottom - 1);
        tbx::LineTo(row.right - 1, row.bottom - 1);
        tbx::ForeColor(tbx::blackColor);
        const Rect icon = tbx::MakeRect(row.left, row.top, row.left + 24, row.bottom);
        if (r.rowType >= 0 && r.rowType <= 3) {
            DrawSkinIconCentered(kRowIcons[r.rowType], icon);
        } else if (r.rowType == kRowCommand && r.commandId != -1) {
            const std::int16_t command = CommandIndexFromId(static_cast<std::uint16_t>(r.commandId));
            // 0xFFFF stands for no type. A command whose id is no longer found keeps its name in
            // the row but gets no icon.
            const std::uint16_t type = command >= 0 ? CommandListAt(command).Type() : std::uint16_t{0xFFFF};
            if (command >= 0 && type != 0xFFFF) DrawCommandIcon(static_cast<std::int16_t>(type), icon, command, false);
        }
        Rect name = row;
        name.left = static_cast<std::int16_t>(row.left + 30);
        if (r.selected) {
            Rect highlight = name;
            tbx::InsetRect(&highlight, 2, 3);
            const RGBColor back = ThemeColor(34);
            tbx::RGBForeColor(&back);
            tbx::PaintRect(&highlight);
            tbx::ForeColor(tbx::blackColor);
        }
        tbx::InsetRect(&name, 5, 3);
        DrawTextInRect(0, &name, 0, r.name, 0, 0, -1);
    }
    tbx::FrameRect(&area);
    SetScrollerRect(g_window.bar, g_window.barRect);
    DrawScroller(g_window.bar, kScrollerNoPart);
}

void ScrollIconListRows(int rowCount, bool towardEnd) {
    if (!g_window.port) return;
    LayoutIconListWindow();
    Rect content = g_window.listArea;
    // The inset keeps the frame around the list from moving with the rows.
    tbx::InsetRect(&content, 1, 1);
    const int d = kIconListRowHeight * std::max(0, rowCount);
    Rect strip = content;
    // Two rows toward the end move the content up by 44 and uncover its bottom 44. The strip is
    // held within the content, so a jump of more rows than fit draws all of it again.
    if (towardEnd) strip.top = static_cast<std::int16_t>(std::max<int>(content.top, content.bottom - d));
    else strip.bottom = static_cast<std::int16_t>(std::min<int>(content.bottom, content.top + d));
    EditorWindows().ScrollWindow(g_window.window, content, 0, towardEnd ? -d : d);
    tbx::ScopedPort kept(g_window.port);
    PushClip();
    // DrawIconListRows draws the whole list and the clip confines it to the strip. The bar must
    // already have its new value, since the rows start from it.
    tbx::ClipRect(strip);
    DrawIconListRows();
    PopClip();
}

// An old value of 3 and a new one of 5 give -2: two rows toward the end.
void ScrollIconListWindow(std::int32_t delta) { ScrollIconListRows(std::abs(delta), delta < 0); }

void DrawIconListWindow() {
    if (!g_window.port) return;
    tbx::ScopedPort kept(g_window.port);
    LayoutIconListWindow();
    // Ranged before drawing, as a resize changes how many rows fit and the rows start at the bar's
    // value.
    RangeBar();
    SaveDrawingState();
    EraseToBackground(GetPortBounds(g_window.port));
    const std::string name = g_window.mediaIndex >= 0 && g_window.mediaIndex <= TheScenario.LastMediaIndex
                                 ? std::string(MediaListAt(g_window.mediaIndex).Name())
                                 : std::string();
    DrawValueField(&g_window.headerField1, name, GetMessageText(kMediaCaption, kIconListTextList), 0, -1);
    DrawValueField(&g_window.headerField2, std::to_string(g_window.useCount),
                   GetMessageText(kUsesCaption, kIconListTextList), 0, -1);
    DrawEtchedHLine(&g_window.headerLine);
    tbx::ForeColor(tbx::blackColor);
    DrawIconListRows();
    RestoreDrawingState();
}

void IconListWindowPress(tbx::Point where) {
    if (!g_window.port) return;
    LayoutIconListWindow();
    tbx::ScopedPort kept(g_window.port);
    // The bar does its own tracking, and a press on it leaves the selection alone.
    if (tbx::PtInRect(where, g_window.barRect)) {
        ScrollerMouseDown(g_window.bar);
        return;
    }
    if (!tbx::PtInRect(where, g_window.listArea)) return;
    // With the list's top at 80, a press at 130 gives (130 - 80) / 22 = band 2.
    const int band = (where.v - g_window.listArea.top) / kIconListRowHeight;
    // The partial band at the bottom shows no row.
    if (band >= VisibleRows()) return;
    const int record = RecordAtBand(band);
    if (record < 0) return;
    // Clearing the others in the same pass keeps the selection to one row.
    for (int i = 0; i < kIconListRowCount; ++i) IconListRows[static_cast<std::size_t>(i)].selected = i == record ? 1 : 0;
    SaveDrawingState();
    DrawIconListRows();
    RestoreDrawingState();
}

void ShowMediaUses() {
    const std::int16_t media = SelectedMediaIndex();
    if (media < 0) {
        tbx::User().Beep();
        return;
    }
    if (!MakeIconListWindow()) return;
    FillIconListRows(media);
    // The old scroll position belonged to the old rows, so the list goes back to its top.
    SetScrollerValue(g_window.bar, 0);
    LayoutIconListWindow();
    RangeBar();
    EditorWindows().ShowWindow(g_window.window, true);
    EditorWindows().BringToFront(g_window.window);
    EditorWindows().InvalidateWindowRect(g_window.window, GetPortBounds(g_window.port));
}

bool IconListWindowIsOpen() { return g_window.port != nullptr; }

void CloseIconListWindow() {
    if (!g_window.window) return;
    EditorWindows().CloseWindow(g_window.window);
    // A window system that sent nothing leaves it to be forgotten here.
    if (g_window.window) ForgetIconList();
}

void ResetIconListWindow() {
    ForgetIconList();
    // ForgetIconList leaves the rows alone, so they are emptied here.
    for (IconListRow& row : IconListRows) row = IconListRow{};
}

}  // namespace lv6
