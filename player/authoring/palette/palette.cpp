/*
 * Runs the editor's palette window, a stack of six sections that open and close by their headers.
 * The sections are drawn whole into an offscreen, and the window shows the slice of it that starts
 * at g_palette.scroll. RedrawPaletteRect is the full path: fit the window, offscreen and bar to
 * the layout, draw the sections, copy the slice, then draw the bar. Mouse messages reach
 * PalettePress, which serves the bar, toggles a header or passes the point to an open section.
 * Section rectangles are worked out anew from the open flags and heights at each request, and a
 * null port means the palette is closed.
 */
#include "player/authoring/palette/palette.h"

#include <algorithm>

#include "player/authoring/commands/backdrops.h"
#include "player/authoring/palette/icon_lists.h"
#include "player/authoring/palette/section_media.h"
#include "player/authoring/palette/section_objects.h"
#include "player/authoring/palette/section_screen.h"
#include "player/authoring/palette/section_style.h"
#include "player/authoring/palette/section_variables.h"
#include "player/authoring/palette/section_window.h"
#include "player/authoring/palette/tip_window.h"
#include "player/model/blit.h"
#include "player/model/interface_drawing.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/object_placement.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/model/skin_controls.h"
#include "player/runtime/path_geometry.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace palette_impl {
namespace {

// window and port are set together by OpenPaletteWindow and cleared together by Forget; code that
// draws tests port first.
PaletteState g_palette;

constexpr std::int16_t kClosedHeight = kPaletteHeaderHeight;
// The height answered for an index outside the six sections.
constexpr std::int16_t kOutsideHeight = 340;
constexpr std::int16_t kOffscreenDepth = 32;
constexpr std::int16_t kWindowsMenuList = 134;
constexpr std::int16_t kPaletteMenuItem = 5;

bool ValidSection(std::int32_t index) { return index >= 0 && index < kPaletteSectionCount; }

// Asking also records the new height, so a second call with no change between answers false. A
// closed section measures as its header, so opening or closing one counts as a resize as well.
bool Resized(std::int16_t index) {
    const Rect r = GetPaletteSectionRect(index, true);
    const std::int16_t height = static_cast<std::int16_t>(r.bottom - r.top);
    std::int16_t& remembered = g_palette.rememberedHeights[static_cast<std::size_t>(index)];
    if (height == remembered) return false;
    remembered = height;
    return true;
}

// The bottom of the last section: the content's height.
std::int16_t ContentHeight() { return GetPaletteSectionRect(kPaletteSectionCount - 1, true).bottom; }

// How far down a palette whose frame spans `outer` (screen coordinates) may
// reach: the bottom of the screen's area left to windows, or the top of
// the tip window shown below it, which it would otherwise cover.
int RoomBottom(const Rect& outer) {
    int bottom = tbx::User().Screen().WorkBottom();
    const TipWindowState& tip = TipWindow();
    if (tip.handle != 0 && tip.shown) {
        const Rect t = EditorWindows().WindowScreenRect(tip.handle);
        // The tip limits the palette when it overlaps it sideways and starts below its top. With a
        // work area ending at 1040 and such a tip at 900, the answer is 900; a tip standing beside
        // the palette changes nothing.
        if (t.left < outer.right && t.right > outer.left && t.top > outer.top) bottom = std::min<int>(bottom, t.top);
    }
    return bottom;
}

// Every section at its whole height: the tallest the content can be now.
std::int32_t LargestLayoutHeight() {
    std::int32_t height = 0;
    for (std::int16_t i = 0; i < kPaletteSectionCount; ++i) height += GetPaletteSectionHeight(i);
    return height;
}

// The offscreen is replaced when it is too short and otherwise kept, even if the content has
// shrunk. Since closed sections are counted at their open height, toggling one needs no new
// offscreen. A replacement holds none of the old drawing, so the sections must be drawn again
// before the next copy.
void EnsureOffscreen() {
    const std::int32_t needed = LargestLayoutHeight();
    const Rect bounds = GetPaletteOffscreenBounds();
    if (g_palette.offscreen && bounds.bottom - bounds.top >= needed) return;
    DisposeOffscreen(g_palette.offscreen);
    NewOffscreen(g_palette.offscreen, tbx::MakeRect(0, 0, kPaletteWidth, needed), kOffscreenDepth);
}

std::int16_t WindowHeight() {
    const Rect r = GetWindowPortBounds(g_palette.port);
    return static_cast<std::int16_t>(r.bottom - r.top);
}

// The bar takes the strip to the right of the sections, from kPaletteWidth to the client's right
// edge.
Rect BarRect(std::int16_t height) { return tbx::MakeRect(kPaletteWidth, 0, kPaletteClientWidth, height); }

// The bar follows the scroll and is drawn into the window.
void ShowBar() {
    if (g_palette.scrollBar < 0 || !g_palette.port) return;
    SetScrollerValue(g_palette.scrollBar, g_palette.scroll);
    tbx::ScopedPort kept(g_palette.port);
    DrawScroller(g_palette.scrollBar, kScrollerNoPart);
}

// The slice of the offscreen the window shows.
void CopyVisibleSlice() {
    // The rectangle is in window coordinates; CopyPaletteToWindow adds the scroll to find the
    // source rows.
    CopyPaletteToWindow(tbx::MakeRect(0, 0, kPaletteWidth, WindowHeight()));
}

// Clears what belongs to one window but keeps the open flags, the scroll and the remembered
// heights, so a palette opened again comes back with the same sections open.
void Forget() {
    DisposeLayerListBar();
    DisposeVariablesListBar();
    if (g_palette.scrollBar >= 0) DeleteScroller(g_palette.scrollBar);
    g_palette.scrollBar = -1;
    g_palette.window = 0;
    g_palette.port = nullptr;
    g_palette.hoveredHeader = -1;
    DisposeOffscreen(g_palette.offscreen);
}

// A press below a header goes to the open section under it, at its
// offscreen point.
void SectionPress(tbx::Point where) {
    if (where.h < 0 || where.h >= kPaletteWidth || where.v < 0) return;
    using Press = bool (*)(tbx::Point);
    // Indexed by section number, so the order has to match the cases of GetPaletteSectionHeight
    // and the drawing order in DrawPaletteSections.
    static constexpr Press kPresses[kPaletteSectionCount] = {
        PaletteObjectSectionMouseDown, PaletteStyleSectionMouseDown, PaletteMediaSectionMouseDown,
        ScreenSectionMouseDown,        VariablesSectionMouseDown,    PaletteWindowSectionMouseDown};
    // A Point lists v before h. With the palette scrolled by 200, a press at window row 50 becomes
    // offscreen row 250, the coordinates the section rectangles use.
    const tbx::Point at{static_cast<std::int16_t>(where.v + g_palette.scroll), where.h};
    for (std::int16_t i = 0; i < kPaletteSectionCount; ++i) {
        // A closed section is just its header, which PalettePress has already dealt with.
        if (!IsPaletteSectionOpen(i) || !tbx::PtInRect(at, GetPaletteSectionRect(i, true))) continue;
        kPresses[i](at);
        return;
    }
}

tbx::Point PointOf(tbx::LPARAM lParam) {
    // The casts to 16 bits keep the sign, so a point above or left of the client area stays
    // negative and the range tests turn it down.
    return tbx::Point{static_cast<std::int16_t>(tbx::HighWord(lParam)), static_cast<std::int16_t>(tbx::LowWord(lParam))};
}

bool IsPaletteWindow(tbx::HWND window) {
    // Until OpenPaletteWindow has recorded the handle this answers false, so messages sent while
    // the window is being created touch no palette state.
    return g_palette.window != 0 && EditorFrame::WindowOf(window) == g_palette.window;
}

// Repainting copies from the offscreen without drawing a section again. The begin and end calls
// run even when there is nothing to copy, so that the paint request is still answered.
void Paint(tbx::HWND window) {
    tbx::PaintInfo paint;
    tbx::BeginHostPaint(window, &paint);
    if (IsPaletteWindow(window) && g_palette.port) {
        CopyVisibleSlice();
        ShowBar();
    }
    tbx::EndHostPaint(window, paint);
}

WheelBars PaletteWheel(tbx::HWND window) {
    if (!IsPaletteWindow(window) || !g_palette.port) return {};
    return {g_palette.port, {g_palette.scrollBar}};
}

tbx::LRESULT PaletteWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    const bool palette = IsPaletteWindow(window) && g_palette.port;
    switch (message) {
        case tbx::WM_PAINT: Paint(window); return 0;
        case tbx::WM_LBUTTONDOWN:
        // The second click of a quick pair arrives as this message; treated as a press, it toggles
        // a header back.
        case tbx::WM_LBUTTONDBLCLK:
            if (palette) PalettePress(PointOf(lParam));
            return 0;
        case tbx::WM_MOUSEMOVE:
            if (palette) PalettePointerMoved(PointOf(lParam));
            return 0;
        case tbx::WM_CLOSE:
            // Destroying the window sends WM_DESTROY, and the clearing up is done there, whichever
            // way the window goes.
            tbx::DestroyHostWindow(window);
            return 0;
        case tbx::WM_DESTROY:
            // Tested afresh rather than through palette, which also needs a port. Forget clears
            // the handle, so the test has to come before it.
            if (IsPaletteWindow(window)) {
                Forget();
                UpdateMenus();
            }
            return 0;
        default: return tbx::DefHostWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace
}  // namespace palette_impl

using namespace palette_impl;

PaletteState& Palette() { return g_palette; }

void ResetPalette() {
    // The bars and the offscreen are released while their handles are still known; the fresh state
    // below would lose them.
    Forget();
    g_palette = PaletteState{};
}

std::int16_t MediaKindBoxHeight(std::int16_t kind) {
    // A kind outside the table, negative ones included, gets the height used for no kind.
    if (kind < 0 || kind >= static_cast<std::int16_t>(kMediaKindBoxHeights.size())) return kNoKindBoxHeight;
    return kMediaKindBoxHeights[static_cast<std::size_t>(kind)];
}

std::int16_t GetPaletteMediaSectionHeight() {
    const std::int16_t media = SelectedMediaIndex();
    std::int16_t height = static_cast<std::int16_t>(210 + MediaKindBoxHeight(SelectedMediaKind()));
    // An unused media adds 16 pixels: with a kind box of 60 the section is 210 + 60 = 270 high, or
    // 286 when nothing uses the media.
    if (media >= 0 && !IsMediaInUse(media)) height = static_cast<std::int16_t>(height + 16);
    return height;
}

// True when exactly one selected object stands on the editor's screen and its path is not
// straight. The answer feeds the height of section 0, so a change of selection can move the
// sections below it.
bool HasSingleCurvedPath() {
    if (EditorScreenId == -1) return false;
    const auto screen = static_cast<std::uint16_t>(EditorScreenId);
    std::int16_t selected = -1;
    for (std::int16_t i = 0; i <= TheScenario.LastObjectIndex; ++i) {
        // Objects selected on other screens do not count against the single one.
        if (!ObjectListAt(i).Selected() || !IsObjectOnScreen(i, screen)) continue;
        if (selected >= 0) return false;
        selected = i;
    }
    if (selected < 0) return false;
    const std::uint16_t pathId = ObjectListAt(selected).VertexPathId();
    // An object without a path, or with an id that finds none, ends as -1 and so as not curved.
    const std::int16_t path = pathId == kNoId ? std::int16_t{-1} : PathIndexFromId(pathId);
    return path >= 0 && !IsPathStraight(PathListAt(path));
}

bool IsPaletteSectionOpen(std::int32_t index) {
    // Every section's can-show test answers true.
    return ValidSection(index) && g_palette.sectionOpen[static_cast<std::size_t>(index)] != 0;
}

// The heights include the header, because GetPaletteSectionRect starts the next section right at
// the end of this one.
std::int16_t GetPaletteSectionHeight(std::int32_t index) {
    switch (index) {
        case 0: return HasSingleCurvedPath() ? 367 : 330;
        case 1: return 270;
        case 2: return GetPaletteMediaSectionHeight();
        case 3: return 315;
        case 4: return GetVariablesSectionHeight();
        case 5: return 320;
        default: return kOutsideHeight;
    }
}

// Tops are the sum of the sections above: with sections 0 and 1 open and no curved path, section 2
// starts at 330 + 270 = 600. With whole false the height is the header's alone, which is how
// PaletteHeaderAt finds headers of open sections.
Rect GetPaletteSectionRect(std::int32_t index, bool whole) {
    std::int32_t top = 0;
    for (std::int32_t s = 0; s < index; ++s) top += IsPaletteSectionOpen(s) ? GetPaletteSectionHeight(s) : kClosedHeight;
    const std::int32_t height = whole && IsPaletteSectionOpen(index) ? GetPaletteSectionHeight(index) : kClosedHeight;
    return tbx::MakeRect(0, top, kPaletteWidth, top + height);
}

bool PaletteObjectSectionResized() { return Resized(0); }
bool PaletteStyleSectionResized() { return Resized(1); }
bool PaletteMediaSectionResized() { return Resized(2); }

// Both arguments are ignored: whatever the caller names, the whole palette is laid out, drawn and
// copied.
void RedrawPaletteRect(Rect /*area*/, std::uint8_t /*flag*/) {
    if (!g_palette.port) return;
    // A list bar tracks with the window's origin moved by the scroll (see
    // TrackPaletteListBar); the copy and the palette's own bar want 0.
    const Rect moved = g_palette.port->portRect;
    {
        tbx::ScopedPort kept(g_palette.port);
        tbx::SetOrigin(0, 0);
    }
    // The window's height and the offscreen follow the layout first.
    FitPaletteWindow();
    const Rect area = GetPaletteOffscreenBounds();
    // Drawing may lower the scroll when a section has changed height, so the copy and the bar,
    // which both read it, come afterwards.
    DrawPaletteSections(area);
    CopyPaletteToWindow(area);
    ShowBar();
    tbx::ScopedPort kept(g_palette.port);
    // Puts back the origin found on entry, so that a list bar still being tracked goes on in
    // offscreen rows.
    tbx::SetOrigin(moved.left, moved.top);
}

void TrackPaletteListBar(std::int16_t bar) {
    if (!g_palette.port) return;
    // The list bars live in offscreen rows, which the window shows from the
    // palette's scroll down.
    tbx::ScopedPort kept(g_palette.port);
    PushClip();
    // The clip keeps its numbers when the origin moves: opened wide.
    ResetClip();
    tbx::SetOrigin(0, g_palette.scroll);
    ScrollerMouseDown(bar);
    // Tracking can lead to other drawing, so the palette's port is made current again before its
    // origin is set back to 0.
    tbx::SetPort(g_palette.port);
    tbx::SetOrigin(0, 0);
    PopClip();
}

void DrawPaletteSections(Rect area) {
    // Without an offscreen the sections would land in the current port.
    if (!g_palette.offscreen) return;
    // From here to EndPaletteDrawing the current world is the offscreen, so the section code draws
    // in offscreen coordinates and does not deal with the scroll.
    BeginPaletteDrawing();
    const Rect bounds = GetPaletteOffscreenBounds();
    // The plain background is the fallback for when no backdrop picture was drawn.
    if (!DrawBackdropPicture(kPaletteBackdrop, bounds, &area)) EraseToBackground(bounds);
    // The tests stop at the first resized section; a later one catches up
    // at a later drawing.
    if (PaletteObjectSectionResized() || PaletteStyleSectionResized() || PaletteMediaSectionResized()) {
        // The furthest useful scroll is content less window: 900 and 600 give 300, so a scroll of
        // 400 drops to 300. Content shorter than the window gives a negative limit, which the next
        // test lifts to 0.
        const std::int32_t limit = GetPaletteSectionRect(kPaletteSectionCount - 1, true).bottom - WindowHeight();
        if (limit < g_palette.scroll) g_palette.scroll = static_cast<std::int16_t>(limit);
        if (g_palette.scroll < 0) g_palette.scroll = 0;
    }
    RedrawPaletteObjectSection();
    DrawPaletteStyleSection();
    DrawPaletteMediaSection();
    DrawScreenSection();
    DrawVariablesSection();
    RedrawPaletteWindowSection();
    EndPaletteDrawing();
    // The text handed over is a local copy, so it stays whole even if the call changes
    // g_palette.hintText.
    const std::string hint = g_palette.hintText;
    ShowHintText(false, -1, -1, hint.c_str(), true, false);
}

void CopyPaletteRect(const Rect& area) { CopyPaletteToWindow(area); }

// The area is a window rectangle, and the source is the same rectangle moved down by the scroll:
// rows 0 to 600 at scroll 200 are read from 200 to 800. Nothing is copied without both a port and
// an offscreen.
void CopyPaletteToWindow(Rect area) {
    if (!g_palette.port || !g_palette.offscreen) return;
    Rect source = area;
    source.top = static_cast<std::int16_t>(source.top + g_palette.scroll);
    source.bottom = static_cast<std::int16_t>(source.bottom + g_palette.scroll);
    tbx::ScopedPort kept;
    SetPortWindowPort(g_palette.port);
    tbx::ForeColor(tbx::blackColor);
    tbx::BackColor(tbx::whiteColor);
    const RgnHandle visible = tbx::NewRgn();
    // The area may be the whole offscreen, taller than the window, so the copy is held to the
    // visible region. The region is made here and disposed once the copy is done.
    GetPortVisibleRegion(g_palette.port, visible);
    tbx::SetClip(visible);
    BlitImage(g_palette.offscreen.world, GetWindowPort(g_palette.port), &source, &area, kBlitCopy, 0, visible);
    tbx::DisposeRgn(visible);
    // The copy leaves the window current.
    SetPortWindowPort(g_palette.port);
    ResetClip();
}

// The previous world and device are kept in a single place, so calls must be paired with
// EndPaletteDrawing and not nested: an inner call would overwrite what the outer one has to
// restore. The offscreen must exist by now.
void BeginPaletteDrawing() {
    tbx::GetGWorld(&g_palette.keptWorld, &g_palette.keptDevice);
    tbx::SetGWorld(g_palette.offscreen.world, nullptr);
}

void EndPaletteDrawing() { tbx::SetGWorld(g_palette.keptWorld, g_palette.keptDevice); }

// An empty rectangle stands for no offscreen.
Rect GetPaletteOffscreenBounds() { return g_palette.offscreen ? GetPortBounds(g_palette.offscreen.world) : Rect{}; }

// Brings the object and style sections up to date with the selection. Their values are read before
// the redraw that shows them, and a closed section is passed over; the style section also waits
// until the scene window exists.
void UpdatePaletteSelection() {
    if (!g_palette.port) return;
    tbx::ScopedPort kept(g_palette.port);
    if (g_palette.sectionOpen[0]) {
        RefreshPaletteObjectValues();
        RedrawPaletteRect(Rect{}, 1);
    }
    if (g_palette.sectionOpen[1] && WindowLayer.sceneWindowMade) {
        RefreshPaletteStyleSelection();
        RedrawPaletteRect(Rect{}, 1);
    }
}

void RedrawPaletteForScreen() {
    if (!g_palette.port) return;
    tbx::ScopedPort kept(g_palette.port);
    if (g_palette.sectionOpen[3]) RedrawPaletteRect(GetWindowPortBounds(g_palette.port), 1);
}

// Unlike UpdatePaletteSelection, this reads both sections' values whether or not they are open,
// then redraws once.
void RefreshPalette() {
    if (!g_palette.port) return;
    tbx::ScopedPort kept(g_palette.port);
    RefreshPaletteObjectValues();
    RefreshPaletteStyleSelection();
    RedrawPaletteRect(Rect{}, 1);
}

void ApplySceneDepth(bool force) {
    const std::int16_t depth = PlayerSettings.Get(settings::DocumentDepth);
    // force rebuilds the scene window even when the depth is unchanged.
    if (TheScenario.DocumentDepth == depth && !force) return;
    TheScenario.DocumentDepth = depth;
    // With no scene window, recording the depth is all there is to do.
    if (!WindowLayer.sceneWindowMade) return;
    // Read before the close, so that reopening does not depend on what closing leaves in
    // EditorScreenId.
    const std::int16_t screen = EditorScreenId;
    CloseSceneWindow();
    ShowScreenInSceneWindow(screen, false);
    FitSceneWindow();
}

void DrawPaletteSectionHeader(std::int16_t index) {
    const Rect r = GetPaletteSectionRect(index, true);
    // Titles are numbered from 1, so section 0 takes title 1.
    DrawSectionHeader(tbx::Point{r.top, r.left}, static_cast<std::int16_t>(index + 1), kPaletteTitleList,
                      IsPaletteSectionOpen(index), static_cast<std::int16_t>(r.right - r.left));
}

// --- The palette window ---------------------------------------------------

void RegisterPaletteWindowClass() {
    tbx::WindowClass paletteClass;
    paletteClass.name = kPaletteWindowClassName;
    paletteClass.procedure = &PaletteWindowProc;
    // Refused when it is registered already, which is as good.
    RegisterScrolledWindowClass(paletteClass, PaletteWheel);
}

void OpenPaletteWindow() {
    EditorWindowSystem& windows = EditorWindows();
    // An open palette is just shown again, keeping its place, scroll and sections.
    if (g_palette.window) {
        windows.ShowWindow(g_palette.window, true);
        return;
    }
    RegisterPaletteWindowClass();
    // At its place, pulled onto the screen: the default place's right edge
    // is the screen's, narrower than the window.
    const tbx::ScreenMetrics screen = tbx::User().Screen();
    const Rect saved = PlayerSettings.Get(settings::WindowRects, kPaletteWindowRect);
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs its bounds in
    // order. If the client were 260 wide on a 1024 screen, a saved left of 900 would become 764.
    const int left = std::clamp<int>(saved.left, 0, std::max(0, screen.width - kPaletteClientWidth));
    // Leaves room for at least one header above the bottom of the work area.
    const int top = std::clamp<int>(saved.top, 0, std::max(0, screen.WorkBottom() - kPaletteHeaderHeight));
    // No window exists yet, so a rectangle one pixel high stands in for its frame; RoomBottom
    // reads just its left, right and top.
    const int room = RoomBottom(tbx::MakeRect(left, top, left + kPaletteClientWidth, top + 1)) - top;
    const int height = std::clamp<int>(ContentHeight(), kPaletteHeaderHeight, std::max<int>(kPaletteHeaderHeight, room));
    const auto [window, port] =
        CreateEditorChildWindow(tbx::WS_EX_TOOLWINDOW, kPaletteWindowClassName,
                                GetMessageText(kPaletteMenuItem, kWindowsMenuList), 0,
                                tbx::MakeRect(left, top, left + kPaletteClientWidth, top + height));
    // Nothing has been recorded at this point, so a failed creation leaves the palette closed and
    // a later call can try again.
    if (!window) return;
    g_palette.window = window;
    g_palette.port = port;
    // The rectangle was the frame's: the client is smaller by what the
    // frame takes, which every later size adds back.
    const Rect client = GetPortBounds(port);
    // If 260 was asked for and the client came out 254 wide, the frame takes 6, and later sizes
    // ask for 266 to get a client of 260.
    g_palette.frameWidth = static_cast<std::int16_t>(kPaletteClientWidth - (client.right - client.left));
    g_palette.frameHeight = static_cast<std::int16_t>(height - (client.bottom - client.top));
    const int outerWidth = kPaletteClientWidth + g_palette.frameWidth;
    // The window will grow by the frame's width at the first fit, so it is moved left now if that
    // would carry it past the screen's edge.
    if (left + outerWidth > screen.width) windows.MoveWindow(window, std::max(0, screen.width - outerWidth), top);
    g_palette.hoveredHeader = -1;
    // This height is provisional; FitPaletteWindow sets the bar's rectangle and range.
    g_palette.scrollBar = CreateScroller(0, 0, 0, BarRect(static_cast<std::int16_t>(height)), kScrollOwnerPalette,
                                         kScrollerVertical);
    SetScrollerLine(g_palette.scrollBar, kScrollerPixelLine);
    CreateLayerListBar();
    CreateVariablesListBar();
    windows.ShowWindow(window, true);
    // The first redraw also makes the offscreen and gives the window its fitted size, so the bars
    // have to exist before it.
    RedrawPaletteRect(Rect{}, 1);
    UpdateMenus();
}

void ClosePaletteWindow() {
    if (!g_palette.window) return;
    // The window's procedure destroys it, which forgets it.
    EditorWindows().CloseWindow(g_palette.window);
    // A window system that sent nothing leaves it to be forgotten here.
    if (g_palette.window) {
        Forget();
        UpdateMenus();
    }
}

bool PaletteWindowIsOpen() { return g_palette.port != nullptr; }

// Brings the offscreen, window size, scroll and bar into line with the current layout, in that
// order, as the later values depend on the earlier ones. It draws no section, so RedrawPaletteRect
// calls it before drawing.
void FitPaletteWindow() {
    if (!g_palette.port) return;
    EnsureOffscreen();
    const std::int16_t content = ContentHeight();
    // From where it stands now, which may be beside the windows shown, not
    // at its place.
    const Rect outer = EditorWindows().WindowScreenRect(g_palette.window);
    // With room down to 1040, a top of 100 and a frame of 30, 910 pixels are left for the client.
    // Content of 1200 then gives a height of 910 and a largest scroll of 290; content of 500 gives
    // a height of 500 and no scroll.
    const int room = RoomBottom(outer) - outer.top - g_palette.frameHeight;
    const auto height = static_cast<std::int16_t>(std::max<int>(kPaletteHeaderHeight, std::min<int>(content, room)));
    const Rect client = GetWindowPortBounds(g_palette.port);
    // The window is sized just when the client differs, so an unchanged layout does not disturb
    // it.
    if (height != client.bottom - client.top || client.right - client.left != kPaletteClientWidth)
        EditorWindows().SizeWindow(g_palette.window, kPaletteClientWidth + g_palette.frameWidth,
                                   height + g_palette.frameHeight);
    const std::int16_t maximum = static_cast<std::int16_t>(std::max(0, content - height));
    // Closing a section can shorten the content below the old scroll, which is pulled back here
    // before the bar and the copy use it.
    g_palette.scroll = std::clamp<std::int16_t>(g_palette.scroll, 0, maximum);
    SetScrollerRect(g_palette.scrollBar, BarRect(height));
    SetScrollerMin(g_palette.scrollBar, 0);
    // The range is set before the value, so that the value is not measured against the old range.
    SetScrollerMax(g_palette.scrollBar, maximum);
    SetScrollerValue(g_palette.scrollBar, g_palette.scroll);
}

// Takes a window point and answers the section whose header holds it, or -1 over a section's body,
// over the bar and outside the sections.
std::int16_t PaletteHeaderAt(tbx::Point where) {
    if (where.h < 0 || where.h >= kPaletteWidth || where.v < 0) return -1;
    const int row = where.v + g_palette.scroll;
    for (std::int16_t i = 0; i < kPaletteSectionCount; ++i) {
        const Rect header = GetPaletteSectionRect(i, false);
        if (row >= header.top && row < header.bottom) return i;
    }
    return -1;
}

void PalettePress(tbx::Point where) {
    if (!g_palette.port) return;
    // The order decides who gets the press: the bar first, then a header, and what is left goes to
    // the section under the point.
    if (tbx::PtInRect(where, BarRect(WindowHeight()))) {
        tbx::ScopedPort kept(g_palette.port);
        ScrollerMouseDown(g_palette.scrollBar);
        return;
    }
    const std::int16_t index = PaletteHeaderAt(where);
    if (index < 0) {
        SectionPress(where);
        return;
    }
    std::uint8_t& open = g_palette.sectionOpen[static_cast<std::size_t>(index)];
    // Toggling moves the sections below, so the whole palette is fitted and drawn again.
    open = open ? 0 : 1;
    RedrawPaletteRect(Rect{}, 1);
}

void PalettePointerMoved(tbx::Point where) {
    const std::int16_t index = PaletteHeaderAt(where);
    // The hint is asked for once on entering a header, not at each movement over it. Moving off
    // sets -1 without touching the hint, so coming back to the same header shows it again.
    if (index == g_palette.hoveredHeader) return;
    g_palette.hoveredHeader = index;
    if (index >= 0)
        ShowHintText(false, kHintList, static_cast<std::int16_t>(kHintPaletteHeader + index), "", false, false);
}

// Scrolling changes which rows are shown and not what they hold, so a copy from the offscreen is
// enough.
void ScrollPalette(std::int32_t /*change*/) {
    if (!g_palette.port) return;
    // The bar holds the new value; the offscreen is shown from there.
    g_palette.scroll = static_cast<std::int16_t>(GetScrollerValue(g_palette.scrollBar));
    CopyVisibleSlice();
}

}  // namespace lv6
