/*
 * Runs the browser's window inside the editor frame: header controls, a folder list and the cell
 * area, with one scroller each for the folders and the cells. The window procedure turns paints,
 * size changes and presses into calls to the functions below. A change of filter, mode, kind or
 * folder is stored first and then goes through RefreshMediaBrowser, which rebuilds the list and
 * redraws, while a press on a cell changes only the selection flags of the media. The window, its
 * port and both bars are kept in WindowLayer and SceneStrip; opening fills them, ForgetBrowser
 * clears them, and a zero window or null port means closed.
 */
#include "player/authoring/media/media_browser_window.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "player/authoring/media/media_browser.h"
#include "player/authoring/palette/palette.h"
#include "player/model/interface_drawing.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/model/skin_controls.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/popup_menu.h"

namespace lv6 {

namespace media_browser_window_impl {
namespace {

// A sub-window of the frame's client, as the scene window is.
constexpr std::uint32_t kBrowserExStyle = 0x350;
constexpr std::uint32_t kBrowserStyle = 0x300;
constexpr std::int16_t kBrowserWindowsMenuList = 134;
constexpr std::int16_t kBrowserMenuItem = 3;
constexpr tbx::WPARAM kBrowserMouseShift = 0x0004;
constexpr int kBrowserBarWidth = 16;
// The shell's folder rows.
constexpr int kBrowserFolderRowHeight = 18;
constexpr int kBrowserControlHeight = 18;
// Toggles 18 wide placed every 20 leave gaps of 2. The one-row layout steps by the control height
// instead, which sets them edge to edge.
constexpr int kBrowserTogglePitch = 20;
// Room left of the filter field for its caption.
constexpr int kBrowserCaptionRoom = 44;
constexpr int kBrowserPopupWidth = 96;
// The kind is added to this base, so kind 1 uses icon 85 and kind 13 uses icon 97.
constexpr std::int16_t kBrowserFirstKindIcon = 84;
constexpr std::int16_t kBrowserPlainTextKind = 13;
constexpr std::int16_t kBrowserToggleOn = 2;
constexpr std::int16_t kBrowserToggleOff = 0;
// Modes count from 1, which leaves 0 free to mean that nothing was chosen.
constexpr int kBrowserModeCount = 4;

// The test for zero comes first so that a window the frame maps to 0 is not taken for the browser
// while none is open. Messages sent during creation also fail here, because the window is stored
// only after creation returns.
bool IsBrowserWindow(tbx::HWND window) {
    return WindowLayer.mediaBrowserWindow != 0 && EditorFrame::WindowOf(window) == WindowLayer.mediaBrowserWindow;
}

Rect BrowserBounds() { return GetPortBounds(WindowLayer.mediaBrowserPort); }

// Takes the field by reference and leaves -1 in it, so a second call does nothing.
void DeleteBrowserBar(std::int16_t& bar) {
    if (bar != -1) DeleteScroller(bar);
    bar = -1;
}

// Clears the records but does not destroy the window. It can run twice without harm, since the
// bars are already -1 by then.
void ForgetBrowser() {
    DeleteBrowserBar(SceneStrip.mediaBrowserBar);
    DeleteBrowserBar(SceneStrip.folderListBar);
    WindowLayer.mediaBrowserWindow = 0;
    WindowLayer.mediaBrowserPort = nullptr;
    WindowLayer.mediaBrowserShown = 0;
}

// Whole folder rows that fit the list.
int VisibleFolderRows() {
    // Division drops a partial row: a list 100 pixels high holds 5 rows of 18 and leaves 10 pixels
    // unused.
    Rect list;
    GetMediaFolderListRect(&list);
    return std::max(0, (list.bottom - list.top) / kBrowserFolderRowHeight);
}

// The bars follow the window's size and the folder count.
void PlaceBrowserBars() {
    Rect bar;
    GetMediaBrowserBarRect(&bar);
    SetScrollerRect(SceneStrip.mediaBrowserBar, bar);
    GetMediaFolderBarRect(&bar);
    SetScrollerRect(SceneStrip.folderListBar, bar);
    // The largest value is the first row that still fills the list: 12 folders with 5 visible give
    // 7. When all folders fit it is 0.
    const std::int32_t most = std::max(0, MediaFolderListCount() - VisibleFolderRows());
    SetScrollerMin(SceneStrip.folderListBar, 0);
    SetScrollerMax(SceneStrip.folderListBar, most);
    // The value is written back after the limits, so that it is applied against the new range and
    // not the old one.
    SetScrollerValue(SceneStrip.folderListBar, GetScrollerValue(SceneStrip.folderListBar));
}

void DrawBrowserHeader() {
    Rect header;
    GetMediaBrowserHeaderRect(&header);
    EraseToBackground(header);
    const MediaBrowserHeaderLayout l = GetMediaBrowserHeaderLayout();
    const std::string filter = PlayerSettings.Get(settings::MediaBrowserFilter);
    DrawValueField(&l.filterField, filter, GetMessageText(1, kMediaBrowserHeaderList), 0, -1);
    DrawSkinPopupMenu(&l.modePopup,
                      GetMessageText(MediaBrowserModeEntry(PlayerSettings.Get(settings::MediaBrowserMode)),
                                     kMediaBrowserHeaderList));
    for (int n = 0; n < kMediaBrowserKindToggles; ++n)
        DrawSkinIconToggle(&l.kindToggles[static_cast<std::size_t>(n)],
                           IsMediaBrowserKindShown(n) ? kBrowserToggleOn : kBrowserToggleOff,
                           static_cast<std::int16_t>(kBrowserFirstKindIcon + MediaBrowserToggleKind(n)));
    tbx::ForeColor(tbx::blackColor);
}

void DrawBrowserCells() {
    Rect cells;
    GetMediaBrowserCellRect(&cells);
    // Clipping to the cell area keeps a row that is cut off at its edge from drawing over the
    // header or the bars.
    PushClip();
    tbx::ClipRect(cells);
    DrawMediaBrowserList();
    PopClip();
    tbx::ForeColor(tbx::blackColor);
}

// The bar lies inside the list's rectangle, so it has to be drawn after the rows.
void DrawBrowserFolders() {
    Rect list;
    GetMediaFolderListRect(&list);
    DrawMediaFolderList(list);
    DrawScroller(SceneStrip.folderListBar, kScrollerNoPart);
}

void PaintBrowser(tbx::HWND window) {
    tbx::PaintInfo paint;
    // Begin and end are called even when there is nothing to draw; without them the area would
    // stay invalid and the host would go on asking for paints.
    tbx::BeginHostPaint(window, &paint);
    if (IsBrowserWindow(window) && WindowLayer.mediaBrowserPort) {
        tbx::ScopedPort kept(WindowLayer.mediaBrowserPort);
        PushClip();
        tbx::ClipRect(paint.paintRect);
        DrawMediaBrowserWindow();
        PopClip();
    }
    tbx::EndHostPaint(window, paint);
}

// The high word is the vertical coordinate and the low word the horizontal one. The signed casts
// keep points above or left of the client area negative: a low word of 0xFFFF becomes -1.
tbx::Point BrowserPointOf(tbx::LPARAM lParam) {
    return tbx::Point{static_cast<std::int16_t>(tbx::HighWord(lParam)), static_cast<std::int16_t>(tbx::LowWord(lParam))};
}

WheelBars MediaBrowserWheel(tbx::HWND window) {
    if (!IsBrowserWindow(window) || !WindowLayer.mediaBrowserPort) return {};
    return {WindowLayer.mediaBrowserPort, {SceneStrip.mediaBrowserBar, SceneStrip.folderListBar}};
}

tbx::LRESULT MediaBrowserWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    const bool browser = IsBrowserWindow(window) && WindowLayer.mediaBrowserPort;
    switch (message) {
        case tbx::WM_PAINT: PaintBrowser(window); return 0;
        // A double click counts as another press, so two quick clicks on a toggle flip it twice.
        case tbx::WM_LBUTTONDOWN:
        case tbx::WM_LBUTTONDBLCLK:
            if (browser) MediaBrowserPress(BrowserPointOf(lParam), (wParam & kBrowserMouseShift) != 0);
            return 0;
        case tbx::WM_SIZE:
            // A new size changes the layout but not which media match, so the list is not rebuilt
            // here.
            if (browser) {
                PlaceBrowserBars();
                ResetMediaBrowserScroll();
                InvalidateMediaBrowserRect(Rect{}, true, false);
            }
            return 0;
        // Nothing is cleared here, because destroying the window brings WM_DESTROY, which does
        // that.
        case tbx::WM_CLOSE:
            tbx::DestroyHostWindow(window);
            return 0;
        case tbx::WM_DESTROY:
            // This asks only for the window and not for the port, so the bars are still deleted if
            // the port is already null. The state is forgotten before the menus and palette are
            // updated, so that they see the browser as closed.
            if (IsBrowserWindow(window)) {
                ForgetBrowser();
                UpdateMenus();
                // The palette's media section shows no selection without us.
                RedrawPaletteRect(Rect{}, 1);
            }
            return 0;
        default: return tbx::DefHostWindowProc(window, message, wParam, lParam);
    }
}

void RegisterBrowserClass() {
    tbx::WindowClass browserClass;
    browserClass.name = kMediaBrowserWindowClassName;
    browserClass.procedure = &MediaBrowserWindowProc;
    // Refused when it is registered already, which is as good.
    RegisterScrolledWindowClass(browserClass, MediaBrowserWheel);
}

// The mode chosen in the popup under the control; 0 none.
std::int16_t ChooseMode(const Rect& popup) {
    std::vector<tbx::MenuEntry> entries;
    for (int mode = 1; mode <= kBrowserModeCount; ++mode)
        entries.push_back({tbx::MenuEntryKind::Item,
                           GetMessageText(MediaBrowserModeEntry(static_cast<std::int16_t>(mode)), kMediaBrowserHeaderList),
                           mode,
                           {}});
    // The menu wants screen coordinates while the control is in port coordinates, so the client's
    // origin is added: a client top of 200 and a popup bottom of 46 open the menu at 246.
    const Rect client = tbx::GetHostClientScreenRect(tbx::GetHostWindowOfPort(WindowLayer.mediaBrowserPort));
    tbx::PopupMenuRequest request;
    request.entries = entries;
    request.where = tbx::Point{static_cast<std::int16_t>(client.top + popup.bottom),
                               static_cast<std::int16_t>(client.left + popup.left)};
    request.owner = WindowLayer.mediaBrowserPort;
    return static_cast<std::int16_t>(tbx::TrackPopupMenu(request));
}

void EditFilter(const Rect& field) {
    tbx::EditBoxRequest request;
    request.window = WindowLayer.mediaBrowserPort;
    request.rect = field;
    request.text = PlayerSettings.Get(settings::MediaBrowserFilter);
    request.maxLength = settings::MediaBrowserFilter.size - 1;
    request.pixelHeight = 11;
    const tbx::EditBoxResult result = tbx::RunEditBox(request);
    // The box may have outlived the window.
    if (!result.accepted || !WindowLayer.mediaBrowserPort) return;
    // Unchanged text skips the refresh, which would send the list back to its first row.
    if (result.text == request.text) return;
    PlayerSettings.Set(settings::MediaBrowserFilter, result.text);
    RefreshMediaBrowser();
}

// The last toggle has a setting of its own; the others share an array indexed by the toggle from
// 0, not by the kind, so toggle 0 flips entry 0, which stands for kind 1.
void FlipKind(int toggle) {
    if (toggle == kMediaBrowserKindToggles - 1) {
        PlayerSettings.Set(settings::BrowsePlainTexts, static_cast<std::uint8_t>(IsMediaBrowserKindShown(toggle) ? 0 : 1));
    } else {
        PlayerSettings.Set(settings::BrowseKinds, static_cast<std::uint8_t>(IsMediaBrowserKindShown(toggle) ? 0 : 1),
                           static_cast<std::size_t>(toggle));
    }
    RefreshMediaBrowser();
}

// Returns true when the press is used up, even if it changed nothing.
bool HeaderPress(tbx::Point where) {
    const MediaBrowserHeaderLayout l = GetMediaBrowserHeaderLayout();
    if (tbx::PtInRect(where, l.filterField)) {
        EditFilter(l.filterField);
        return true;
    }
    if (tbx::PtInRect(where, l.modePopup)) {
        const std::int16_t mode = ChooseMode(l.modePopup);
        // A dismissed menu gives 0. Choosing the current mode again is ignored too, which keeps
        // the scroll position.
        if (mode > 0 && mode != PlayerSettings.Get(settings::MediaBrowserMode)) {
            PlayerSettings.Set(settings::MediaBrowserMode, mode);
            RefreshMediaBrowser();
        }
        return true;
    }
    for (int n = 0; n < kMediaBrowserKindToggles; ++n) {
        if (!tbx::PtInRect(where, l.kindToggles[static_cast<std::size_t>(n)])) continue;
        FlipKind(n);
        return true;
    }
    Rect header;
    GetMediaBrowserHeaderRect(&header);
    // A press between the controls still belongs to the header and must not fall through to the
    // folders or cells.
    return tbx::PtInRect(where, header);
}

bool FolderPress(tbx::Point where) {
    Rect list;
    GetMediaFolderListRect(&list);
    if (!tbx::PtInRect(where, list)) return false;
    // With the list's top at 60, a press at 100 is 40 pixels down and hits row 2; if the bar
    // stands at 3, that is folder 5.
    const int row = (where.v - list.top) / kBrowserFolderRowHeight;
    // Only whole rows are drawn.
    if (list.top + (row + 1) * kBrowserFolderRowHeight > list.bottom) return true;
    const int index = std::max(0, GetScrollerValue(SceneStrip.folderListBar)) + row;
    const std::int16_t count = MediaFolderListCount();
    // The blank space under the last folder and the folder already current both use up the press
    // without a refresh.
    if (index >= count || MediaFolderListAt(static_cast<std::int16_t>(index)).IsCurrent()) return true;
    // The index is known to be in range here, so exactly one folder ends up current.
    for (std::int16_t i = 0; i < count; ++i) MediaFolderListAt(i).SetIsCurrent(i == index ? 1 : 0);
    RefreshMediaBrowser();
    return true;
}

// After a change of the media selected: the cells, the palette and the
// Media items, which follow what the selection lets them act on.
void AfterBrowserSelection() {
    {
        // The inner scope restores the previous port before the palette and menus are updated.
        tbx::ScopedPort kept(WindowLayer.mediaBrowserPort);
        DrawBrowserCells();
    }
    RedrawPaletteRect(Rect{}, 1);
    UpdateMenus();
}

// Turns a place in the shown list into an id, and the id into an index among the scenario's media.
// A plain press selects that media alone, while shift adds it to the selection; shift does not
// deselect a media already selected.
void CellPress(tbx::Point where, bool shift) {
    const std::int16_t entry = MediaBrowserEntryAt(where);
    const std::int16_t pressed = entry >= 0 && entry <= MediaBrowserList.last
                                     ? MediaIndexFromId(MediaBrowserList.ids[static_cast<std::size_t>(entry)])
                                     : std::int16_t{-1};
    // A press beside the cells with shift keeps the selection.
    if (pressed < 0 && shift) return;
    // The loop covers all media and not just the shown ones, so a plain press also clears
    // selections hidden by the filter. Beside the cells pressed is negative and matches no index,
    // so everything is deselected.
    for (std::int16_t i = 0; i <= TheScenario.LastMediaIndex; ++i) {
        MediaRecord& media = MediaListAt(i);
        if (i == pressed) media.SetBrowserSelected(1);
        else if (!shift) media.SetBrowserSelected(0);
    }
    AfterBrowserSelection();
}

}  // namespace
}  // namespace media_browser_window_impl

using namespace media_browser_window_impl;

// There is at most one browser: a second call brings the open one to the front and leaves its list
// and scroll position alone.
void OpenMediaBrowserWindow() {
    EditorWindowSystem& windows = EditorWindows();
    if (WindowLayer.mediaBrowserWindow) {
        windows.BringToFront(WindowLayer.mediaBrowserWindow);
        WindowLayer.mediaBrowserShown = 1;
        return;
    }
    RegisterBrowserClass();
    const Rect place = PlayerSettings.Get(settings::WindowRects, kMediaBrowserWindowRect);
    const auto [window, port] =
        CreateEditorChildWindow(kBrowserExStyle, kMediaBrowserWindowClassName,
                                GetMessageText(kBrowserMenuItem, kBrowserWindowsMenuList), kBrowserStyle, place);
    // Nothing has been stored yet, so a failed creation leaves the browser closed.
    if (!window) return;
    // The port must be stored before the bars are made, since their rectangles are measured from
    // its bounds.
    WindowLayer.mediaBrowserWindow = window;
    WindowLayer.mediaBrowserPort = port;
    WindowLayer.mediaBrowserShown = 1;
    Rect bar;
    GetMediaBrowserBarRect(&bar);
    SceneStrip.mediaBrowserBar = CreateScroller(0, 0, 0, bar, kScrollOwnerMediaBrowser, kScrollerVertical);
    GetMediaFolderBarRect(&bar);
    SceneStrip.folderListBar = CreateScroller(0, 0, 0, bar, kScrollOwnerFolderList, kScrollerVertical);
    PlaceBrowserBars();
    // The list is built before the window is shown, so that the first paint finds it filled.
    MediaBrowserFirstRow = 0;
    BuildMediaBrowserList();
    ResetMediaBrowserScroll();
    windows.ShowWindow(window, true);
    InvalidateMediaBrowserRect(Rect{}, true, false);
    UpdateMenus();
    RedrawPaletteRect(Rect{}, 1);
}

void CloseMediaBrowserWindow() {
    if (!WindowLayer.mediaBrowserWindow) return;
    // The window's procedure destroys it, which forgets it.
    EditorWindows().CloseWindow(WindowLayer.mediaBrowserWindow);
    // A window system that sent nothing leaves it to be forgotten here.
    if (WindowLayer.mediaBrowserWindow) {
        ForgetBrowser();
        UpdateMenus();
        RedrawPaletteRect(Rect{}, 1);
    }
}

bool MediaBrowserWindowIsOpen() { return WindowLayer.mediaBrowserPort != nullptr; }

// Drops the bars and the records only; the window is not destroyed, and the menus and palette are
// not updated.
void ResetMediaBrowserWindow() { ForgetBrowser(); }

// Drawing and pressing both take their rectangles from here, so a control is hit where it is
// drawn.
MediaBrowserHeaderLayout GetMediaBrowserHeaderLayout() {
    MediaBrowserHeaderLayout l;
    Rect h;
    GetMediaBrowserHeaderRect(&h);
    // In a narrow header the right edge can fall left of the left one; it is then moved to the
    // left edge, giving an empty rectangle that no press can hit.
    const auto row = [](int left, int top, int right) {
        return tbx::MakeRect(left, top, std::max(left, right), top + kBrowserControlHeight);
    };
    const auto toggles = [&l](int left, int top, int pitch) {
        for (int n = 0; n < kMediaBrowserKindToggles; ++n)
            l.kindToggles[static_cast<std::size_t>(n)] =
                tbx::MakeRect(left + pitch * n, top, left + pitch * n + kBrowserControlHeight, top + kBrowserControlHeight);
    };
    const int fieldLeft = h.left + kBrowserCaptionRoom;
    switch (GetMediaBrowserLayout()) {
        case 1: {
            // One row: the toggles at the right, the popup before them.
            const int top = h.top + 6;
            // Placed from right to left, so the filter field takes the width that remains. If the
            // toggles start at 400, the popup spans 298 to 394 and the field ends at 292.
            const int first = h.right - 4 - kMediaBrowserKindToggles * kBrowserControlHeight;
            toggles(first, top, kBrowserControlHeight);
            l.modePopup = row(first - 6 - kBrowserPopupWidth, top, first - 6);
            l.filterField = row(fieldLeft, top, l.modePopup.left - 6);
            break;
        }
        case 2:
        case 3:
            // The field ends 6 pixels before the popup: in a header from 0 to 400 it spans 44 to
            // 294 and the popup 300 to 396.
            l.filterField = row(fieldLeft, h.top + 5, h.right - kBrowserPopupWidth - 10);
            l.modePopup = row(h.right - kBrowserPopupWidth - 4, h.top + 5, h.right - 4);
            toggles(h.left + 4, h.top + 30, kBrowserTogglePitch);
            break;
        default: {
            l.filterField = row(fieldLeft, h.top + 5, h.right - 4);
            l.modePopup = row(h.left + 4, h.top + 28, std::min<int>(h.right - 4, h.left + 4 + kBrowserPopupWidth));
            // The toggles share the width evenly, at most 20 apart. With room for 15 each they
            // step by 15 and overlap, being 18 wide; the lower limit of 1 covers a header too
            // narrow to leave any room.
            const int room = (h.right - h.left - 8) / kMediaBrowserKindToggles;
            toggles(h.left + 4, h.top + 51, std::clamp(room, 1, kBrowserTogglePitch));
            break;
        }
    }
    return l;
}

std::int16_t MediaBrowserToggleKind(int toggle) {
    if (toggle == kMediaBrowserKindToggles - 1) return kBrowserPlainTextKind;
    return static_cast<std::int16_t>(toggle + 1);
}

bool IsMediaBrowserKindShown(int toggle) {
    if (toggle == kMediaBrowserKindToggles - 1) return PlayerSettings.Get(settings::BrowsePlainTexts) != 0;
    return PlayerSettings.Get(settings::BrowseKinds, static_cast<std::size_t>(toggle)) != 0;
}

// Modes 1 to 3 use entries 2 to 4. Anything else, such as mode 4 or a stored value out of range,
// uses entry 5.
std::int16_t MediaBrowserModeEntry(std::int16_t mode) {
    if (mode >= 1 && mode <= 3) return static_cast<std::int16_t>(mode + 1);
    return 5;
}

void GetMediaBrowserBarRect(Rect* rect) {
    if (!rect) return;
    Rect cells;
    GetMediaBrowserCellRect(&cells);
    // This bar stands outside the cells and runs to the window's bottom, so the cell rectangle has
    // to leave 16 pixels at its right for the bar to show whole.
    const Rect b = BrowserBounds();
    *rect = tbx::MakeRect(cells.right, cells.top, cells.right + kBrowserBarWidth, b.bottom);
}

// Unlike the cells' bar, this one takes the right 16 pixels of the list itself. A list narrower
// than that gives the bar its whole width.
void GetMediaFolderBarRect(Rect* rect) {
    if (!rect) return;
    Rect list;
    GetMediaFolderListRect(&list);
    *rect = tbx::MakeRect(std::max<int>(list.left, list.right - kBrowserBarWidth), list.top, list.right, list.bottom);
}

void DrawMediaBrowserWindow() {
    if (!WindowLayer.mediaBrowserPort) return;
    // Folders may have come or gone since the bars were placed.
    PlaceBrowserBars();
    // The drawing state is saved after the switch of port and restored before the port is given
    // back, so both act on the browser's port.
    tbx::ScopedPort kept(WindowLayer.mediaBrowserPort);
    SaveDrawingState();
    EraseToBackground(BrowserBounds());
    DrawBrowserHeader();
    DrawBrowserFolders();
    DrawBrowserCells();
    DrawScroller(SceneStrip.mediaBrowserBar, kScrollerNoPart);
    RestoreDrawingState();
}

void MediaBrowserPress(tbx::Point where, bool shift) {
    if (!WindowLayer.mediaBrowserPort) return;
    Rect bar;
    GetMediaBrowserBarRect(&bar);
    Rect folderBar;
    GetMediaFolderBarRect(&folderBar);
    // The bars are tried first because the folder bar overlaps the list, where the same press
    // would otherwise choose a folder.
    for (const auto& [rect, id] : {std::pair{bar, SceneStrip.mediaBrowserBar}, std::pair{folderBar, SceneStrip.folderListBar}}) {
        if (!tbx::PtInRect(where, rect)) continue;
        tbx::ScopedPort kept(WindowLayer.mediaBrowserPort);
        ScrollerMouseDown(id);
        return;
    }
    if (HeaderPress(where) || FolderPress(where)) return;
    Rect cells;
    GetMediaBrowserCellRect(&cells);
    if (tbx::PtInRect(where, cells)) CellPress(where, shift);
}

// Selects what the list shows and deselects the rest, so media filtered out do not stay selected
// unseen. With an empty list last is -1 and everything ends up deselected.
void SelectAllBrowserMedia() {
    if (!WindowLayer.mediaBrowserPort) return;
    for (std::int16_t i = 0; i <= TheScenario.LastMediaIndex; ++i) MediaListAt(i).SetBrowserSelected(0);
    for (std::int16_t entry = 0; entry <= MediaBrowserList.last; ++entry) {
        const std::int16_t media = MediaIndexFromId(MediaBrowserList.ids[static_cast<std::size_t>(entry)]);
        // An id that no longer leads to a media is skipped.
        if (media >= 0) MediaListAt(media).SetBrowserSelected(1);
    }
    AfterBrowserSelection();
}

// Does nothing while the browser is closed, since opening builds the list anyway.
void RefreshMediaBrowser() {
    if (!WindowLayer.mediaBrowserPort) return;
    BuildMediaBrowserList();
    // The first row and the scroller go back to 0 together, because a shorter list may not reach
    // the old row.
    MediaBrowserFirstRow = 0;
    SetMediaBrowserScroll(kScrollKeep, kScrollKeep, 0);
    PlaceBrowserBars();
    ResetMediaBrowserScroll();
    // Draws at once instead of invalidating, so the change shows before the press handler returns.
    DrawMediaBrowserWindow();
}

}  // namespace lv6
