/*
 * Keeps the state of the editor's scene, outline and media browser windows in WindowLayer and
 * drives them through the EditorWindowSystem that SetEditorWindows installs. Showing a screen sets
 * EditorScreenId, makes or raises the scene window, then refreshes palettes, scroll ranges and
 * stage. The outline is drawn into an offscreen first and copied to its port. Windows made by
 * CreateEditorChildWindow get a place from FreeEditorPlace before they are created. UpdateMenus
 * works out the menus from this same state, so it has to run again when the state changes.
 */
#include "player/shell/window_layer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdlib>
#include <string>

#include "player/model/blit.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/user.h"
#include "player/model/command_records.h"
#include "player/model/interface_drawing.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/rects.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/skin_controls.h"
#include "player/model/variables.h"
#include "player/shell/program_entry.h"
#include "player/shell/scene_strip.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/ports.h"

namespace lv6 {

WindowLayerState WindowLayer;
std::int16_t EditorScreenId = -1;
// Filled with -1 from the start, because 0 is a valid screen index and a zeroed table would read
// as screen 0 in each slot.
std::array<std::int16_t, kScreenOrderSlots> ScreenOrderTable = [] {
    std::array<std::int16_t, kScreenOrderSlots> table{};
    table.fill(-1);
    return table;
}();
SceneAuxList SceneAux;

namespace window_layer_impl {
namespace {

// Takes the calls while no window system is installed, so EditorWindows can return a reference and
// its callers need no null test.
EditorWindowSystem NullWindows;
EditorWindowSystem* InstalledWindows = nullptr;

constexpr std::uint32_t kSceneWindowExStyle = 0x350;
constexpr std::uint32_t kSceneWindowStyle = 0x300;
constexpr const char* kSceneWindowClass = "Vantiro_Base_Screen";
constexpr int kSmallestSide = 250;

Rect RectOfWinRect(const WinRect& r) { return tbx::MakeRect(r.left, r.top, r.right, r.bottom); }

// A window of 0 is never anybody's top child.
bool IsTopChild(EditorWindow window) {
    // The zero test is needed because TopChild may answer 0 too, and a window not made yet would
    // then count as the one in front.
    return window != 0 && EditorWindows().TopChild(EditorWindows().FrameClient()) == window;
}

// Invalidates in the port (made current for the call) and in the window.
void InvalidateInWindow(CGrafPtr port, EditorWindow window, const Rect& rect) {
    if (!port) return;
    tbx::GrafPtr saved = tbx::GetPort();
    tbx::SetPort(port);
    InvalWindowRect(GetWindowFromPort(port), rect);
    tbx::SetPort(saved);
    EditorWindows().InvalidateWindowRect(window, rect);
}

// Both ends are included.
void GreyItems(std::int16_t menu, std::int16_t first, std::int16_t last) {
    for (std::int16_t item = first; item <= last; ++item) EnableMenuItemById(menu, item, false);
}

void EnableItems(std::int16_t menu, std::initializer_list<std::int16_t> items) {
    for (std::int16_t item : items) EnableMenuItemById(menu, item, true);
}

bool SceneSelectionActive() {
    // The test for -1 has to come before the cast, which would turn it into 65535, a number that
    // could pass for a screen id.
    return WindowLayer.sceneWindowShown && EditorScreenId != -1 &&
           HasSelectedObjectOnScreen(static_cast<std::uint16_t>(EditorScreenId));
}

// Item n of menu 202 stands for n × 10 %: the first selected object's size
// over its media's natural size, both directions averaged. A media without
// width or height gives no item.
int ZoomMenuItem() {
    const std::int16_t objectIndex = FirstSelectedObjectOnScreen(static_cast<std::uint16_t>(EditorScreenId));
    if (objectIndex < 0 || objectIndex > TheScenario.LastObjectIndex) return 0;
    const ObjectRecord& object = ObjectListAt(objectIndex);
    const std::int16_t mediaIndex = MediaIndexFromId(object.MediaId());
    if (mediaIndex < 0) return 0;
    const Rect media = MediaListAt(mediaIndex).NaturalBounds();
    const double mediaWidth = media.right - media.left;
    const double mediaHeight = media.bottom - media.top;
    if (mediaWidth == 0.0 || mediaHeight == 0.0) return 0;
    const Rect bounds = object.Bounds();
    // An object of 100 × 60 over a media of 200 × 100 is 50 % wide and 60 % high: the average 55
    // gives p = 5.5, and adding 0.5 before the floor gives item 6.
    const double p = ((bounds.right - bounds.left) / mediaWidth * 100.0 +
                      (bounds.bottom - bounds.top) / mediaHeight * 100.0) /
                     2.0 / 10.0;
    const double n = std::floor(p + 0.5);
    // Results from 2 to 20 pass; 0 tells UpdateMenus to check no item.
    if (!(n > 1.0 && n < 21.0)) return 0;
    return static_cast<int>(n);
}

double SceneZoomFactor() { return ZoomFactor(); }

}  // namespace
}  // namespace window_layer_impl

using namespace window_layer_impl;

EditorWindowSystem& EditorWindows() { return InstalledWindows ? *InstalledWindows : NullWindows; }

// The pointer is kept as given, without ownership, so the object has to outlive its installation.
// Null goes back to NullWindows.
void SetEditorWindows(EditorWindowSystem* windows) { InstalledWindows = windows; }

// Keeps the stored rectangle when it is large enough and can be reached in the client; otherwise
// the default size is centred in the client.
Rect PlaceEditorWindow(const Rect& stored, const Rect& client, const EditorWindowSizes& sizes) {
    Rect seen;
    const bool overlaps = tbx::SectRect(stored, client, &seen);
    // With a reach of 0 an overlap of whatever size will do. Otherwise at least reach units must
    // show in both directions, and the top may not lie above the client's, however much of the
    // window shows below.
    const bool reachable = sizes.reach == 0 ? overlaps
                                            : overlaps && seen.right - seen.left >= sizes.reach &&
                                                  seen.bottom - seen.top >= sizes.reach && stored.top >= client.top;
    if (stored.right - stored.left >= sizes.minWidth && stored.bottom - stored.top >= sizes.minHeight && reachable)
        return stored;
    // In a client from 0 to 1000 a default width of 400 starts at 300. A width of 1200 would start
    // at -100; the max holds it at 0, so an oversized window runs over the right edge and not the
    // left.
    const int left = std::max<int>(client.left, client.left + (client.right - client.left - sizes.defaultWidth) / 2);
    const int top = std::max<int>(client.top, client.top + (client.bottom - client.top - sizes.defaultHeight) / 2);
    return tbx::MakeRect(left, top, left + sizes.defaultWidth, top + sizes.defaultHeight);
}

// The frame's client moved to the origin, so right and bottom are its width and height.
Rect EditorClientArea() {
    Rect client = EditorWindows().FrameClientRect();
    tbx::OffsetRect(&client, -client.left, -client.top);
    return client;
}

// Looks for the nearest spot of the wanted size that lies wholly in the area and overlaps no taken
// rectangle. On failure it returns false and out still receives the wanted place. Example: in an
// area of 400 × 300, with both the wanted and the one taken place at 0, 0 and 100 × 50, the spot
// below at 0, 52 (distance 52) beats the one to the right at 102, 0 (distance 102).
bool FindFreePlace(const Rect& wanted, const Rect& area, const std::vector<Rect>& taken, Rect* out) {
    constexpr int kGap = 2;
    const int width = wanted.right - wanted.left;
    const int height = wanted.bottom - wanted.top;
    const auto at = [&](int left, int top) { return tbx::MakeRect(left, top, left + width, top + height); };
    const auto free = [&](const Rect& r) {
        if (r.left < area.left || r.top < area.top || r.right > area.right || r.bottom > area.bottom) return false;
        Rect common;
        return std::none_of(taken.begin(), taken.end(), [&](const Rect& t) { return tbx::SectRect(r, t, &common); });
    };
    if (free(wanted)) {
        *out = wanted;
        return true;
    }
    // Beside each taken place, or against the area's edges.
    std::vector<int> lefts = {wanted.left, area.left, area.right - width};
    // The lefts and tops are collected apart and then tried in every pairing, so a spot can take
    // its left from one window and its top from another. Ten taken places give 33 of each, or 1089
    // spots to test.
    std::vector<int> tops = {wanted.top, area.top, area.bottom - height};
    for (const Rect& t : taken) {
        // To the right of the taken place, to the left of it, and flush with its left edge; the
        // last, paired with a top from below or above, stacks the windows in line.
        lefts.insert(lefts.end(), {t.right + kGap, t.left - width - kGap, t.left});
        tops.insert(tops.end(), {t.bottom + kGap, t.top - height - kGap, t.top});
    }
    Rect best = wanted;
    long bestDistance = -1;
    for (const int left : lefts)
        for (const int top : tops) {
            const Rect r = at(left, top);
            if (!free(r)) continue;
            // The distance is the sideways move plus the vertical one, not the straight line.
            const long distance = std::labs(long{left} - wanted.left) + std::labs(long{top} - wanted.top);
            // The strict comparison keeps the first spot found among equals. The negative start
            // value lets the first free spot in, whatever its distance.
            if (bestDistance < 0 || distance < bestDistance) {
                best = r;
                bestDistance = distance;
            }
        }
    *out = best;
    return bestDistance >= 0;
}

Rect FreePlaceAmong(const Rect& wanted, const Rect& area, const std::vector<Rect>& taken) {
    Rect placed;
    // Nowhere free (or no area known): where it was asked.
    return !tbx::EmptyRect(area) && FindFreePlace(wanted, area, taken, &placed) ? placed : wanted;
}

// Works in screen coordinates throughout: wanted, the windows' rectangles and the result. A caller
// with client coordinates has to convert both ways, as CreateEditorChildWindow does.
Rect FreeEditorPlace(const Rect& wanted, bool floating, EditorWindow self) {
    EditorWindowSystem& windows = EditorWindows();
    std::vector<Rect> taken, floatingOnes;
    for (const EditorWindow window : windows.ShownWindows()) {
        // A window already shown would otherwise block its own place and be pushed away from it.
        if (window == self) continue;
        taken.push_back(windows.WindowScreenRect(window));
        if (windows.IsFloatingWindow(window)) floatingOnes.push_back(taken.back());
    }
    // A floating window may stand anywhere on the screen, a sub-window in
    // the frame's client.
    const tbx::ScreenMetrics screen = tbx::User().Screen();
    const Rect area = floating ? tbx::MakeRect(0, 0, screen.width, screen.height) : windows.FrameClientScreenRect();
    // Without a known area no spot could pass the test, so the wish stands.
    if (tbx::EmptyRect(area)) return wanted;
    Rect placed;
    if (FindFreePlace(wanted, area, taken, &placed)) return placed;
    // A new sub-window comes in front of its siblings: where no room is
    // left it may lie over them, not under a floating window.
    if (!floating && !floatingOnes.empty() && FindFreePlace(wanted, area, floatingOnes, &placed)) return placed;
    return wanted;
}

EditorChildWindow CreateEditorChildWindow(std::uint32_t exStyle, std::string_view className, std::string_view title,
                                          std::uint32_t style, const Rect& wanted) {
    EditorWindowSystem& windows = EditorWindows();
    // A new window opens where it hides none of those shown; a sub-window's
    // place is given in the client, a floating one's on the screen.
    const Rect client = windows.FrameClientScreenRect();
    // This flag decides which coordinates wanted is in, and whether the window is confined to the
    // frame's client.
    const bool sub = (exStyle & tbx::WS_EX_MDICHILD) != 0;
    Rect frame = wanted;
    // With the client at 100, 80 on the screen, a sub-window wanted at 10, 10 is searched for at
    // 110, 90. The shift back afterwards returns the found place to client coordinates, which the
    // creation call expects.
    if (sub) tbx::OffsetRect(&frame, client.left, client.top);
    frame = FreeEditorPlace(frame, !sub);
    if (sub) tbx::OffsetRect(&frame, -client.left, -client.top);
    const EditorWindow window = windows.CreateChildWindow(exStyle, className, title, style, frame, windows.FrameClient());
    if (!window) return {};
    const CGrafPtr port = windows.WindowPort(window);
    // A window without a port cannot be drawn in, so it is closed again: the caller gets both
    // handles or neither.
    if (!port) {
        windows.CloseWindow(window);
        return {};
    }
    return {window, port};
}

void ResetWindowLayer() {
    // Has to come before the assignment below, which overwrites the record that holds the
    // offscreen. The windows themselves are not closed here.
    DisposeOffscreen(WindowLayer.outlineOffscreen);
    WindowLayer = WindowLayerState{};
    EditorScreenId = -1;
    ScreenOrderTable.fill(-1);
    SceneAux = SceneAuxList{};
}

void CopyWinRect(WinRect* destination, const WinRect* source) {
    if (destination && source) *destination = *source;
}

// This and the two functions after it mark the host window alone; the versions that take a Rect
// mark the port's window as well.
void InvalidateMediaBrowserWindowRect(const WinRect& rect) {
    EditorWindows().InvalidateWindowRect(WindowLayer.mediaBrowserWindow, RectOfWinRect(rect));
}

void InvalidateOutlineWindowRect(const WinRect& rect) {
    EditorWindows().InvalidateWindowRect(WindowLayer.outlineWindow, RectOfWinRect(rect));
}

void InvalidateSceneWindowRect(const WinRect& rect) {
    EditorWindows().InvalidateWindowRect(WindowLayer.sceneWindow, RectOfWinRect(rect));
}

void InvalidateSceneRect(const Rect& rect) { InvalidateInWindow(WindowLayer.scenePort, WindowLayer.sceneWindow, rect); }

void InvalidateOutlineRect(const Rect& rect) {
    InvalidateInWindow(WindowLayer.outlinePort, WindowLayer.outlineWindow, rect);
}

void InvalidateMediaBrowserRect(const Rect& rect, bool wholeWindow, bool cellArea) {
    if (!WindowLayer.mediaBrowserPort) return;
    Rect area = rect;
    // wholeWindow wins when both flags are set, and the rectangle passed in then plays no part.
    if (wholeWindow) area = GetPortBounds(WindowLayer.mediaBrowserPort);
    else if (cellArea) GetMediaBrowserCellRect(&area);
    InvalidateInWindow(WindowLayer.mediaBrowserPort, WindowLayer.mediaBrowserWindow, area);
}

void EnableMenuItemById(std::int16_t menu, std::int16_t item, bool enabled) {
    // Menu 131, item 10 becomes command 13110. Items have to stay below 100, or they would run
    // into the numbers of the next menu.
    EditorWindows().EnableMenuItem(menu * 100 + item, enabled);
}

void CheckMenuItemById(std::int16_t menu, std::int16_t item, bool checked) {
    EditorWindows().CheckMenuItem(menu * 100 + item, checked);
}

void CreateSceneWindow() {
    const std::string title = GetMessageText(2, 997);
    const Rect saved = PlayerSettings.Get(settings::WindowRects, 1);
    int height = saved.bottom - saved.top;
    int width = saved.right - saved.left;
    // A saved side of 250 or less becomes 250. That includes the zero or negative side of an empty
    // or reversed rectangle, so the window opens at a usable size.
    if (height < kSmallestSide + 1) height = kSmallestSide;
    if (width < kSmallestSide + 1) width = kSmallestSide;
    EditorWindowSystem& windows = EditorWindows();
    // Stored before MakeSceneWindowCurrent runs, because the title is set through this handle from
    // in there.
    WindowLayer.sceneWindow =
        windows.CreateChildWindow(kSceneWindowExStyle, kSceneWindowClass, title, kSceneWindowStyle,
                                  tbx::MakeRect(saved.left, saved.top, saved.left + width, saved.top + height),
                                  windows.FrameClient());
    MakeSceneWindowCurrent(windows.WindowPort(WindowLayer.sceneWindow));
    windows.UpdateWindow(WindowLayer.sceneWindow);
    windows.ShowWindow(WindowLayer.sceneWindow, true);
    WindowLayer.sceneWindowMade = 1;
}

// The port and the shown flag are set first because the calls below read them: UpdateMenus enables
// scene items by the flag, and UpdateSceneWindow returns at once without a port.
void MakeSceneWindowCurrent(CGrafPtr port) {
    WindowLayer.scenePort = port;
    WindowLayer.sceneWindowShown = 1;
    CreateSceneScrollBars();
    UpdateMenus();
    Authoring().CreateStageOffscreen();
    UpdateSceneWindow(1);
}

// Switches the editor to a screen. The scene window is made if there is none, raised if it is
// behind or hidden, and left in place if it is in front, unless closeWhenInFront asks for it to
// close. The id -1 changes nothing.
void ShowScreenInSceneWindow(std::int16_t screenId, bool closeWhenInFront) {
    if (screenId == -1) return;
    AuthoringServices& authoring = Authoring();
    if (authoring.IsEditingPath()) authoring.EndPathEditing();
    // Compared before the id is overwritten, so the outline is redrawn only on a real change of
    // screen.
    const bool otherScreen = EditorScreenId != screenId;
    EditorScreenId = screenId;
    // The screen map frames the screen shown, whoever changed it (the
    // tools' previous and next, the palette, the outline itself).
    if (otherScreen && SceneStrip.outlinePage != 0 && WindowLayer.outlinePort)
        RenderOutlineWindow(GetPortBounds(WindowLayer.outlinePort), true);
    bool isNew = false;
    if (!WindowLayer.sceneWindowMade) {
        CreateSceneWindow();
        isNew = true;
    } else if (IsTopChild(WindowLayer.sceneWindow)) {
        // Lets one command both show and close the window. EditorScreenId already holds the new
        // screen by now, and the refresh below is skipped.
        if (closeWhenInFront) {
            CloseSceneWindow();
            return;
        }
    } else {
        // A closed scene window was only hidden: it shows again.
        EditorWindows().BringToFront(WindowLayer.sceneWindow);
        WindowLayer.sceneWindowShown = 1;
        authoring.ShowToolsWindow();
    }
    authoring.ClearScreenMediaPalette();
    authoring.BuildScreenMediaPalette();
    UpdateSceneScrollRanges();
    const std::int16_t strip = GetSceneToolStripHeight();
    if (PlayerSettings.Get(settings::SceneScrollVertical) == -1000) PlayerSettings.Set(settings::SceneScrollVertical, std::int16_t(-strip));
    // The view starts at minus the strip's height: -27 with the tools docked in the scene window,
    // 0 when they have a window of their own.
    SetSceneVScroll(kSceneScrollKeep, kSceneScrollKeep, static_cast<std::int16_t>(-strip));
    SetSceneHScroll(kSceneScrollKeep, kSceneScrollKeep, 0);
    // 0xF asks for all four steps: title, media palette, stage rendering and the copy to the
    // window.
    UpdateSceneWindow(0xF);
    InvalidateSceneRect(GetPortBounds(WindowLayer.scenePort));
    if (PlayerSettings.Get(settings::ToolsOwnWindow) && isNew) authoring.CreateToolsWindow();
    authoring.UpdatePaletteSelection();
    authoring.RedrawPaletteForScreen();
    authoring.InvalidateToolsRect(Rect{}, true);
    DeselectAllCommands();
}

// Stores both scroll positions in the settings, then asks the window system to close the window.
// The made flag is left as it is, which is why ShowScreenInSceneWindow can raise the window later
// instead of making another.
void CloseSceneWindow() {
    std::int16_t vertical = 0;
    std::int16_t horizontal = 0;
    GetSceneVScroll(nullptr, nullptr, &vertical);
    GetSceneHScroll(nullptr, nullptr, &horizontal);
    PlayerSettings.Set(settings::SceneScrollVertical, vertical);
    PlayerSettings.Set(settings::SceneScrollHorizontal, horizontal);
    if (WindowLayer.sceneWindowMade) EditorWindows().CloseWindow(WindowLayer.sceneWindow);
}

// Bit 1 sets the title, 2 updates the media palette, 4 renders the stage and 8 copies it to the
// window with the rulers. The order matters: a mask of 12 renders and then shows the result, while
// 8 alone copies the stage as last rendered.
void UpdateSceneWindow(std::int16_t mask) {
    if (!WindowLayer.scenePort || EditorScreenId == -1) return;
    AuthoringServices& authoring = Authoring();
    if (mask & 1) {
        const std::int16_t index = ScreenIndexFromId(static_cast<std::uint16_t>(EditorScreenId));
        // A screen id no longer in the list leaves the title as it was.
        if (index >= 0) EditorWindows().SetWindowTitle(WindowLayer.sceneWindow, ScreenListAt(index).Name());
    }
    if (mask & 2) authoring.UpdateScreenMediaPalette();
    if (mask & 4) authoring.RenderStage(-1);
    if (mask & 8) {
        Rect view;
        GetSceneViewRect(&view);
        authoring.CopyStageToSceneWindow(view);
        authoring.DrawStageRulers();
    }
}

// Sizes the window to the document at the current zoom and fits it in the frame. A document of 640
// × 480 at zoom 1 asks for a width of 656; its height is 480 + 27 + 16 + 1 = 524 with the tools
// docked, and 496 without.
void FitSceneWindow() {
    if (!WindowLayer.scenePort) return;
    const double z = SceneZoomFactor();
    const std::int16_t strip = GetSceneToolStripHeight();
    const bool docked = PlayerSettings.Get(settings::ToolsOwnWindow) == 0;
    const int height =
        static_cast<int>(std::trunc(TheScenario.DocumentHeight * z + strip + 16 + (docked ? 1 : 0)));
    const int width = static_cast<int>(std::trunc(TheScenario.DocumentWidth * z + 16));
    EditorWindowSystem& windows = EditorWindows();
    Rect frame = windows.FrameClientRect();
    // The top 30 units of the frame are kept out of the fit.
    frame.top = static_cast<std::int16_t>(frame.top + 30);
    Rect fitted;
    FitRectInRect(tbx::MakeRect(0, 0, width, height), frame, fitted);
    windows.MoveWindow(WindowLayer.sceneWindow, fitted.left, fitted.top);
    windows.SizeWindow(WindowLayer.sceneWindow, fitted.right - fitted.left, fitted.bottom - fitted.top);
    windows.ShowWindow(WindowLayer.sceneWindow, true);
    UpdateSceneScrollRanges();
    SetSceneVScroll(kSceneScrollKeep, kSceneScrollKeep, static_cast<std::int16_t>(-strip));
    SetSceneHScroll(kSceneScrollKeep, kSceneScrollKeep, 0);
    InvalidateSceneRect(GetPortBounds(WindowLayer.scenePort));
}

// Draws the given part of the outline offscreen and copies it to the window in one go, so the
// half-drawn state is not seen. The offscreen is made on first use at the port's size, and the
// same rectangle therefore serves as source and destination.
void RenderOutlineWindow(const Rect& rect, bool withScrollBar) {
    if (!WindowLayer.outlinePort) return;
    WindowLayer.drawingWindow = WindowLayer.outlineWindow;
    if (!WindowLayer.outlineOffscreen &&
        !NewOffscreen(WindowLayer.outlineOffscreen, GetPortBounds(WindowLayer.outlinePort), 32)) {
        // Leaves before the current world has been changed, so there is nothing to restore.
        return;
    }
    tbx::GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    tbx::GetGWorld(&savedWorld, &savedDevice);
    tbx::SetGWorld(WindowLayer.outlineOffscreen.world, nullptr);
    // Limits the drawing to the part that is copied below; the rest of the offscreen keeps its
    // earlier picture.
    tbx::ClipRect(rect);
    DrawOutlineContent();
    if (withScrollBar) DrawOutlineScrollBar();
    BlitImage(WindowLayer.outlineOffscreen.world, WindowLayer.outlinePort, &rect, &rect, kBlitCopy, 0, nullptr);
    // The copy leaves the window current; the clip to undo is the offscreen's.
    tbx::SetGWorld(WindowLayer.outlineOffscreen.world, nullptr);
    ResetClip();
    tbx::SetGWorld(savedWorld, savedDevice);
}

// Splits the signed change into a distance and a direction: -2 is passed on as 2 with true, and 2
// as 2 with false.
void ScrollOutlineBy(std::int32_t change) { Authoring().RedrawOutlineContent(std::abs(change), change < 0); }

void ScrollMediaBrowserBy(std::int32_t change) { Authoring().ScrollMediaBrowser(std::abs(change), change < 0); }

// Lists screen indexes, not ids, in playing order by sequence, and within a sequence in list
// order. With sequences A and B, and screens 0 in B, 1 in A and 2 in B, the table starts 1, 0, 2
// and the rest stays -1. A screen whose sequence is not listed gets no slot.
void BuildScreenOrderTable() {
    ScreenOrderTable.fill(-1);
    int slot = 0;
    for (std::int16_t s = 0; s <= TheScenario.LastSequenceIndex; ++s) {
        const std::uint16_t sequenceId = SequenceListAt(s).Id();
        // The slot test stops the filling when the table is full; further screens are left out.
        for (std::int16_t i = 0; i <= TheScenario.LastScreenIndex && slot < kScreenOrderSlots; ++i) {
            if (ScreenListAt(i).SequenceId() == sequenceId) ScreenOrderTable[slot++] = i;
        }
    }
}

bool HasPreviousScreen() {
    // The table holds indexes, which go stale when screens are added, removed or moved, so it is
    // rebuilt before it is read.
    BuildScreenOrderTable();
    if (EditorScreenId == -1) return false;
    const std::int16_t index = ScreenIndexFromId(static_cast<std::uint16_t>(EditorScreenId));
    if (index < 0) return false;
    // Starts at 1 because slot 0 has nothing before it.
    for (int i = 1; i < kScreenOrderSlots; ++i) {
        if (ScreenOrderTable[i] == index && ScreenOrderTable[i - 1] != -1) return true;
    }
    return false;
}

bool HasNextScreen() {
    BuildScreenOrderTable();
    if (EditorScreenId == -1) return false;
    const std::int16_t index = ScreenIndexFromId(static_cast<std::uint16_t>(EditorScreenId));
    if (index < 0) return false;
    for (int i = 0; i + 1 < kScreenOrderSlots; ++i) {
        // The -1 after the last filled slot marks the end, so the last screen has no next one.
        if (ScreenOrderTable[i] == index && ScreenOrderTable[i + 1] != -1) return true;
    }
    return false;
}

// Recomputes the menus from scratch: a block greys a menu's items, then enables those that the
// present state allows. The order within a block matters, since greying last would undo the
// enabling.
void UpdateMenus() {
    if (PlayerMode == 1 || PlayerMode == 3) return;
    AuthoringServices& authoring = Authoring();
    const bool open = IsDocumentOpen();

    GreyItems(131, 1, 11);
    EnableItems(131, {10});
    if (open) {
        EnableItems(131, {1, 2, 4, 6, 8, 9, 12});
        if (IsSceneWindowShown()) EnableItems(131, {5});
    }

    GreyItems(129, 1, 13);
    EnableItems(129, {10});
    if (!open) EnableItems(129, {1, 2});
    else EnableItems(129, {2, 3, 5, 6, 8});

    GreyItems(130, 1, 10);
    EnableItems(130, {10, 11});
    if (open) {
        if (authoring.CanUndo()) EnableItems(130, {1});
        if (authoring.CanRedo()) EnableItems(130, {2});
        if (CanCut()) EnableItems(130, {3});
        if (CanCopy()) EnableItems(130, {4});
        if (CanPaste()) EnableItems(130, {5});
        if (CanClear()) EnableItems(130, {6});
        if (CanSelectAll()) EnableItems(130, {8});
    }

    const bool selection = SceneSelectionActive();
    GreyItems(132, 1, 16);
    if (selection) {
        EnableItems(132, {1, 6, 7, 8, 9, 11, 12, 14});
        // These two pass the test's result as the flag, so the item is greyed or enabled in one
        // call.
        EnableMenuItemById(132, 3, HasMultipleSelection());
        EnableMenuItemById(132, 4, HasSelectedObjectWithRef());
        CheckMenuItemById(132, 14, authoring.IsEditingPath());
        if (authoring.HasObjectWithText()) EnableItems(132, {15});
    }

    GreyItems(133, 1, 12);
    if (IsMediaBrowserShown()) {
        EnableItems(133, {1, 3, 4, 5, 11});
        if (DocumentHasFile) EnableItems(133, {13});
        // Show Picture, Show Table and Show Uses only where they can act on
        // the browser's selection.
        const std::int16_t kind = SelectedMediaKind();
        EnableMenuItemById(133, 7, IsPictureMediaKind(kind));
        EnableMenuItemById(133, 8, kind == kMediaDatabase);
        // A kind of -1 means that there is no selected media to show uses for.
        EnableMenuItemById(133, 9, kind != -1);
    }

    GreyItems(134, 1, 10);
    if (open) {
        EnableItems(134, {1, 2, 3, 5, 6, 8, 10});
        CheckMenuItemById(134, 1, IsOutlineShown());
        CheckMenuItemById(134, 2, IsSceneWindowShown());
        CheckMenuItemById(134, 3, IsMediaBrowserShown());
        CheckMenuItemById(134, 5, authoring.InspectorPaletteExists());
        CheckMenuItemById(134, 6, authoring.TipWindowExists());
        CheckMenuItemById(134, 8, authoring.ImageViewWindowExists());
        EnableMenuItemById(134, 4, authoring.ToolsWindowExists());
        CheckMenuItemById(134, 4, authoring.ToolsWindowShown());
    }

    GreyItems(202, 1, 20);
    if (selection) {
        for (std::int16_t item = 1; item <= 20; ++item) {
            EnableMenuItemById(202, item, true);
            // The old check has to go first, or a change of zoom would leave two items checked.
            CheckMenuItemById(202, item, false);
        }
        if (const int zoomItem = ZoomMenuItem()) CheckMenuItemById(202, static_cast<std::int16_t>(zoomItem), true);
    }

    GreyItems(201, 1, 10);
    if (selection) {
        for (std::int16_t item = 1; item <= 10; ++item) EnableMenuItemById(201, item, true);
    }

    GreyItems(203, 1, 10);
    if (IsMediaBrowserShown()) EnableItems(203, {1, 2, 3, 4, 5});

    authoring.UpdateViewMenu();
}

// The scene window in front is enough; whether an object is selected there is not asked.
bool CanCut() { return Authoring().IsScriptFieldActive() || IsSceneWindowFront(); }

bool CanCopy() { return CanCut(); }

bool CanPaste() {
    // An active script field can paste whatever the clipboard test for objects says; that test
    // applies to the scene window alone.
    return Authoring().IsScriptFieldActive() || (IsSceneWindowFront() && Authoring().ClipboardHoldsObject());
}

bool CanClear() { return true; }

bool CanSelectAll() {
    return Authoring().IsScriptFieldActive() || IsSceneWindowFront() || IsMediaBrowserFront() || IsOutlineRowsFront();
}

// True for modes 2 and 4, while TestHeaderModeB is true for 3 and 4: mode 1 fails both and mode 4
// passes both. A byte outside 1 to 4 passes both as well.
bool TestHeaderModeA() {
    const std::uint8_t mode = DocumentModeByte;
    if (mode < 1 || mode > 4) return true;
    return mode == 2 || mode == 4;
}

bool TestHeaderModeB() {
    const std::uint8_t mode = DocumentModeByte;
    if (mode < 1 || mode > 4) return true;
    return mode == 3 || mode == 4;
}

bool IsDocumentOpen() { return DocumentOpen != 0; }
bool IsSceneWindowShown() { return WindowLayer.sceneWindowShown != 0; }
bool IsOutlineShown() { return WindowLayer.outlineShown != 0; }
bool IsMediaBrowserShown() { return WindowLayer.mediaBrowserShown != 0; }

bool IsSceneWindowFront() { return IsSceneWindowShown() && IsTopChild(WindowLayer.sceneWindow); }

bool IsMediaBrowserFront() { return IsMediaBrowserShown() && IsTopChild(WindowLayer.mediaBrowserWindow); }

bool IsOutlineRowsFront() {
    // The window may be in front and this still answers false, when it shows a page other than 0.
    return IsOutlineShown() && SceneStrip.outlinePage == 0 && IsTopChild(WindowLayer.outlineWindow);
}

std::int16_t GetSceneToolStripHeight() { return PlayerSettings.Get(settings::ToolsOwnWindow) ? 0 : 27; }

void GetSceneToolStripRect(Rect* rect) {
    if (!rect) return;
    *rect = GetPortBounds(WindowLayer.scenePort);
    // With the tools in their own window the height is 0, so the rectangle comes out empty.
    rect->bottom = static_cast<std::int16_t>(rect->top + GetSceneToolStripHeight());
}

bool HasSoundMedia() {
    // LastMediaIndex is the last index in use, not a count: at -1 the loop does not run and the
    // answer is false.
    for (std::int16_t i = 0; i <= TheScenario.LastMediaIndex; ++i) {
        if (MediaListAt(i).Kind() == 3) return true;
    }
    return false;
}

void DrawNumberParamField(const Rect& rect, std::int32_t value) {
    // The icon takes the right 18 units and the field stops one unit before it: for a rectangle
    // from 0 to 100 the icon spans 82 to 100 and the field ends at 81.
    DrawSkinIconCentered(101, tbx::MakeRect(rect.right - 18, rect.top, rect.right, rect.top + 18));
    Rect field = rect;
    field.right = static_cast<std::int16_t>(field.right - 19);
    DrawValueField(&field, NumberParamText(value), "", 0, -1);
}

std::string NumberParamText(std::int32_t value) {
    // One integer carries two meanings: up to the limit it is the number itself, above it a
    // reference to a variable.
    if (value <= kVariableReferenceLimit) return std::to_string(value);
    // By id, as the runtime reads the reference.
    std::string name;
    const std::int32_t id = value - kVariableReferenceBase;
    // An id that does not fit is not looked up, since the cast would wrap it onto another
    // variable's id; the text is then empty.
    if (id < 0xFFFF) GetVariableName(static_cast<std::uint16_t>(id), name);
    return name;
}

bool IsTargetOwnerObject() {
    AuthoringServices& authoring = Authoring();
    const std::int16_t kind = authoring.CommandEditorItemKind();
    const std::int32_t id = authoring.CommandEditorItemId();
    const std::int32_t target = authoring.CommandPanelTargetObject();
    // For kind 1 the item's id is compared with the target directly; for kind 5 the id is that of
    // a command, whose owner has to be found first.
    if (kind == 1) return id == target;
    if (kind == 5) {
        // Only an object's group gives its members an object of their own:
        // a screen's group owner id may be an object's id too.
        const std::int16_t index = CommandIndexFromId(static_cast<std::uint16_t>(id));
        const std::int16_t group = GroupCommandIndex(index);
        // A command outside a group gives a negative index, which has to be ruled out before the
        // list is read.
        return group >= 0 && CommandListAt(group).Scope() == kScopeObject && CommandOwnerId(index) == target;
    }
    return false;
}

void ClearSceneAuxList() {
    SceneAux.items.clear();
    // The count is held apart from the vector, so both have to be cleared together.
    SceneAux.count = 0;
}

}  // namespace lv6
