/*
 * Draws the editor's tool buttons, either in a window of their own or in the scene window's strip,
 * and turns mouse presses on them into actions. Three constant tables describe the buttons of each
 * layout; LayoutTools turns the table for the current editing state into rectangles kept in
 * g_tools, DrawTools paints from them, and HitTestTools searches them. A drawing therefore has to
 * come before a press can find anything. Presses and pointer moves read the kept layout, not the
 * current state, so the index found belongs to the buttons on screen. The window procedure feeds
 * the same functions when the tools have their own window.
 */
#include "player/authoring/stage/tools_window.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <span>

#include "player/authoring/editor_main.h"
#include "player/authoring/palette/tip_window.h"
#include "player/authoring/stage/command_path.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/scene_window.h"
#include "player/authoring/stage/stage_input.h"
#include "player/authoring/stage/stage_view.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/rects.h"
#include "player/model/screens.h"
#include "player/model/skin_controls.h"
#include "player/shell/editor_frame.h"
#include "player/toolbox/ports.h"

namespace lv6 {

namespace tools_window_impl {
namespace {

// The one record shared by layout, drawing, hit testing and the window procedure. Its window,
// port, created and shown members are set separately, so code tests the ones it needs.
ToolsState g_tools;

// What a button does when pressed.
enum class ToolsButtonRole : std::uint8_t { Tool, Previous, Next, Toggle, ZoomBox };

// How a button is drawn, kept apart from its role: a button of role Tool can be plain or marked,
// and Previous and Next are drawn as toggles.
enum class ToolsWidget : std::uint8_t { Tool, MarkedTool, Toggle, ZoomBox };
// When a button is greyed. NoPrevious and NoNext are asked again at each drawing and each press;
// Always makes a button that keeps its place in the layout but does nothing.
enum class ToolsDim : std::uint8_t { Never, NoPrevious, NoNext, Always };

// Offsets from the layout's origin, not port coordinates; LayoutTools adds the origin.
struct ToolsBox {
    std::int16_t left, top, right, bottom;
};

// One button of a layout. The tool is 0 for buttons that select no tool, and a toggle is told
// apart by its icon number. Both positions are stored, so moving between own window and docked
// strip changes only which box is read.
struct ToolsButtonSpec {
    ToolsButtonRole role;
    ToolsWidget widget;
    std::int16_t tool;
    std::int16_t icon;
    ToolsBox own;
    ToolsBox docked;
    ToolsDim dim;
};

using TR = ToolsButtonRole;
constexpr ToolsWidget TB = ToolsWidget::Tool;
constexpr ToolsWidget MK = ToolsWidget::MarkedTool;
constexpr ToolsWidget TG = ToolsWidget::Toggle;
constexpr ToolsWidget ZB = ToolsWidget::ZoomBox;

// In drawing order: it decides the one-pixel overlaps.
constexpr ToolsButtonSpec kStandardTools[] = {
    {TR::Tool, TB, 1, 71, {0, 0, 26, 22}, {2, 2, 27, 23}, ToolsDim::Never},
    {TR::Tool, MK, 2, 222, {25, 21, 52, 43}, {82, 2, 107, 23}, ToolsDim::Never},
    {TR::Tool, TB, 3, 73, {25, 42, 52, 64}, {132, 2, 157, 23}, ToolsDim::Never},
    {TR::Tool, TB, 4, 76, {0, 63, 26, 85}, {162, 2, 187, 23}, ToolsDim::Never},
    {TR::Tool, MK, 7, 244, {0, 42, 26, 64}, {107, 2, 132, 23}, ToolsDim::Never},
    {TR::Tool, TB, 9, 179, {25, 63, 52, 85}, {187, 2, 212, 23}, ToolsDim::Never},
    {TR::Tool, TB, 10, 74, {25, 0, 52, 22}, {27, 2, 52, 23}, ToolsDim::Never},
    {TR::Tool, TB, 12, 51, {0, 21, 26, 43}, {52, 2, 77, 23}, ToolsDim::Never},
    {TR::Previous, TG, 0, 77, {0, 84, 26, 106}, {217, 2, 242, 23}, ToolsDim::NoPrevious},
    {TR::Next, TG, 0, 78, {25, 84, 52, 106}, {242, 2, 267, 23}, ToolsDim::NoNext},
    {TR::Toggle, TG, 0, 79, {0, 105, 26, 127}, {272, 2, 297, 23}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 80, {25, 105, 52, 127}, {297, 2, 322, 23}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 81, {0, 126, 26, 148}, {327, 2, 352, 23}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 82, {25, 126, 52, 148}, {352, 2, 377, 23}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 83, {0, 147, 26, 169}, {382, 2, 407, 23}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 84, {25, 147, 52, 169}, {407, 2, 432, 23}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 171, {0, 168, 26, 190}, {437, 2, 462, 23}, ToolsDim::Never},
    {TR::ZoomBox, ZB, 0, 0, {-1, 189, 52, 210}, {462, 2, 502, 24}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 170, {25, 168, 52, 190}, {501, 2, 526, 23}, ToolsDim::Never},
};

// Tool numbers belong to a layout: 2 is icon 222 in the standard table and 148 here. Drawing
// another layout leaves currentTool as it is, so the button with the same number is highlighted
// there, or none if the layout lacks it.
constexpr ToolsButtonSpec kPathTools[] = {
    {TR::Tool, TB, 1, 147, {0, 0, 26, 22}, {2, 2, 27, 23}, ToolsDim::Never},
    {TR::Tool, TB, 2, 148, {0, 21, 26, 43}, {57, 2, 82, 23}, ToolsDim::Never},
    {TR::Tool, TB, 3, 149, {25, 21, 52, 43}, {82, 2, 107, 23}, ToolsDim::Never},
    {TR::Tool, TB, 4, 150, {0, 42, 25, 64}, {107, 2, 132, 23}, ToolsDim::Never},
    {TR::Tool, MK, 5, 222, {25, 42, 52, 64}, {132, 2, 157, 23}, ToolsDim::Never},
    {TR::Tool, TB, 10, 74, {25, 0, 52, 22}, {27, 2, 52, 23}, ToolsDim::Never},
    {TR::Previous, TG, 0, 77, {0, 62, 26, 84}, {162, 2, 187, 23}, ToolsDim::Always},
    {TR::Next, TG, 0, 78, {25, 62, 52, 84}, {187, 2, 212, 23}, ToolsDim::Always},
    {TR::Toggle, TG, 0, 79, {0, 83, 26, 105}, {217, 2, 242, 23}, ToolsDim::Always},
    {TR::Toggle, TG, 0, 80, {25, 83, 52, 105}, {242, 2, 267, 23}, ToolsDim::Always},
    {TR::Toggle, TG, 0, 81, {0, 104, 26, 126}, {272, 2, 297, 23}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 82, {25, 104, 52, 126}, {297, 2, 322, 23}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 83, {0, 125, 26, 147}, {327, 2, 352, 23}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 84, {25, 125, 52, 147}, {352, 2, 377, 23}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 171, {0, 146, 26, 168}, {382, 2, 407, 23}, ToolsDim::Never},
    {TR::ZoomBox, ZB, 0, 0, {-1, 167, 52, 188}, {407, 2, 447, 24}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 170, {25, 146, 52, 168}, {446, 2, 471, 23}, ToolsDim::Never},
};

// Has no tools 4 and 5, so the rows after the first two sit higher than in kPathTools and the
// docked boxes further left.
constexpr ToolsButtonSpec kCommandPathTools[] = {
    {TR::Tool, TB, 1, 147, {0, 0, 26, 22}, {2, 2, 27, 23}, ToolsDim::Never},
    {TR::Tool, TB, 2, 148, {0, 21, 26, 43}, {57, 2, 82, 23}, ToolsDim::Never},
    {TR::Tool, TB, 3, 149, {25, 21, 52, 43}, {82, 2, 107, 23}, ToolsDim::Never},
    {TR::Tool, TB, 10, 74, {25, 0, 52, 22}, {27, 2, 52, 23}, ToolsDim::Never},
    {TR::Previous, TG, 0, 77, {0, 42, 26, 64}, {112, 2, 137, 23}, ToolsDim::Always},
    {TR::Next, TG, 0, 78, {25, 42, 52, 64}, {137, 2, 162, 23}, ToolsDim::Always},
    {TR::Toggle, TG, 0, 79, {0, 63, 26, 85}, {167, 2, 192, 23}, ToolsDim::Always},
    {TR::Toggle, TG, 0, 80, {25, 63, 52, 85}, {192, 2, 217, 23}, ToolsDim::Always},
    {TR::Toggle, TG, 0, 81, {0, 84, 26, 106}, {222, 2, 247, 23}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 82, {25, 84, 52, 106}, {247, 2, 272, 23}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 83, {0, 105, 26, 127}, {277, 2, 302, 23}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 84, {25, 105, 52, 127}, {302, 2, 327, 23}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 171, {0, 126, 26, 148}, {332, 2, 357, 23}, ToolsDim::Never},
    {TR::ZoomBox, ZB, 0, 0, {-1, 147, 52, 168}, {357, 2, 397, 24}, ToolsDim::Never},
    {TR::Toggle, TG, 0, 170, {25, 126, 52, 148}, {396, 2, 421, 23}, ToolsDim::Never},
};

// LayoutTools writes g_tools.buttons by table index without a bounds check, so no table may
// outgrow the array. The standard table fills all 19 slots: one more button there needs a larger
// kToolsButtonSlots.
static_assert(std::size(kStandardTools) <= kToolsButtonSlots && std::size(kPathTools) <= kToolsButtonSlots &&
              std::size(kCommandPathTools) <= kToolsButtonSlots);

// Layout 1 for any value but 2 and 3, as the drawing does.
std::span<const ToolsButtonSpec> LayoutTable(std::int16_t layout) {
    if (layout == 2) return kPathTools;
    if (layout == 3) return kCommandPathTools;
    return kStandardTools;
}

// Read from the settings at each call, so a change of the setting takes effect at the next drawing
// or press.
bool ToolsInOwnWindow() { return PlayerSettings.Get(settings::ToolsOwnWindow) != 0; }

// The toggles that carry out a view aid: grid, guides and rulers, as their
// icons show.
std::optional<ViewAid> ToggleAid(std::int16_t icon) {
    switch (icon) {
        case 79: return ViewAid::Grid;
        case 80: return ViewAid::Guides;
        case 81: return ViewAid::Rulers;
        // Toggles with other icons have no aid: they are drawn off, and ToolsMouseDown does
        // nothing for them.
        default: return std::nullopt;
    }
}

bool ToggleShownOn(std::int16_t icon) {
    const std::optional<ViewAid> aid = ToggleAid(icon);
    return aid && ViewAidOn(*aid);
}

// Asked by both DrawToolsButton and ToolsMouseDown, so a button that looks grey also ignores
// presses.
bool IsDimmed(const ToolsButtonSpec& b) {
    switch (b.dim) {
        case ToolsDim::NoPrevious: return !HasPreviousScreen();
        case ToolsDim::NoNext: return !HasNextScreen();
        case ToolsDim::Always: return true;
        default: return false;
    }
}

void DrawToolsButton(const ToolsButtonSpec& b, const Rect& r) {
    // The test for 0 keeps buttons without a tool from being drawn as selected should currentTool
    // ever be 0.
    const std::int16_t state = b.tool != 0 && b.tool == g_tools.currentTool ? 1 : 0;
    switch (b.widget) {
        case ToolsWidget::Tool: DrawSkinToolButton(&r, state, b.icon); break;
        case ToolsWidget::MarkedTool: DrawSkinToolButtonMarked(&r, state, b.icon, true); break;
        case ToolsWidget::Toggle: DrawSkinToolToggle(&r, ToggleShownOn(b.icon) ? 1 : 0, b.icon); break;
        case ToolsWidget::ZoomBox: {
            char text[16];
            // Truncated, not rounded: a factor of 0.667 gives 66.7 and shows "66%".
            std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::trunc(ZoomFactor() * 100.0)));
            DrawSkinTextToolButton(&r, 0, text, 0);
            break;
        }
    }
    if (IsDimmed(b)) {
        // The overlay stops one pixel inside the box, since neighbouring boxes share their edge
        // pixels and a full overlay would grey part of the next button's border.
        Rect inner = r;
        tbx::InsetRect(&inner, 1, 1);
        DrawDisabledOverlay(&inner);
    }
}

// Pairs table entry i with kept rectangle i, so LayoutTools must have run for this same layout
// first; DrawTools sees to that.
void DrawToolsLayout(std::int16_t layout) {
    const std::span<const ToolsButtonSpec> table = LayoutTable(layout);
    for (std::size_t i = 0; i < table.size(); ++i) DrawToolsButton(table[i], g_tools.buttons[i]);
}

// The test for 0 keeps a window that maps to no editor window from matching while there is no
// tools window. It is also false until CreateToolsWindow has stored the handle, so messages sent
// during creation are not taken for the tools'.
bool IsToolsWindow(tbx::HWND window) { return g_tools.window != 0 && g_tools.window == EditorFrame::WindowOf(window); }

void RegisterToolsWindowClass() {
    tbx::WindowClass toolsClass;
    toolsClass.name = kToolsWindowClassName;
    toolsClass.procedure = &ToolsWindowProc;
    // What the buttons leave uncovered shows the windows' background.
    toolsClass.background = ThemeColor(36);
    // Refused when it is registered already, which is as good.
    tbx::RegisterWindowClass(toolsClass);
}

// The screen before (-1) or after (+1) the one shown, in sequence order.
void ShowNeighbourScreen(int step) {
    // No screen is shown, so there is none to step from.
    if (EditorScreenId == -1) return;
    BuildScreenOrderTable();
    const std::int16_t index = ScreenIndexFromId(static_cast<std::uint16_t>(EditorScreenId));
    if (index < 0) return;
    // Finds the shown screen's slot, then takes the slot beside it. With a table of 4, 2, 7, -1
    // and screen index 2 shown, +1 goes to 7 and -1 to 4; from 7, +1 meets the -1 and nothing
    // happens.
    for (int slot = 0; slot < kScreenOrderSlots; ++slot) {
        if (ScreenOrderTable[slot] != index) continue;
        const int other = slot + step;
        if (other < 0 || other >= kScreenOrderSlots || ScreenOrderTable[other] == -1) return;
        ShowScreenInSceneWindow(static_cast<std::int16_t>(ScreenListAt(ScreenOrderTable[other]).Id()), false);
        return;
    }
}

void PaintTools(tbx::HWND window) {
    tbx::PaintInfo paint;
    // Begun and ended even when nothing is drawn in between, as a paint message expects its update
    // area to be taken care of.
    tbx::BeginHostPaint(window, &paint);
    if (IsToolsWindow(window) && g_tools.port && ToolsInOwnWindow()) {
        // The buttons' see-through edges and the strip right of them would
        // show what the last layout (a path's, a longer one) left there.
        {
            // The port is switched only for the erasing; DrawTools saves and sets the port itself.
            tbx::ScopedPort kept(g_tools.port);
            EraseToBackground(GetPortBounds(g_tools.port));
        }
        DrawTools(GetPortBounds(g_tools.port));
    }
    tbx::EndHostPaint(window, paint);
}

// The person moved the window: its place is kept for the next one.
void KeepToolsPlace() {
    const Rect outer = EditorWindows().WindowScreenRect(g_tools.window);
    // An empty rectangle is not stored, so the last real place stays in the settings for
    // CreateToolsWindow.
    if (!tbx::EmptyRect(outer)) PlayerSettings.Set(settings::WindowRects, outer, 6);
}

// The vertical coordinate comes first in a Point, so the high word (y) precedes the low word (x).
// The casts to 16 bits keep the sign: 0xFFFF becomes -1.
tbx::Point ToolsPoint(tbx::LPARAM lParam) {
    return tbx::Point{static_cast<std::int16_t>(tbx::HighWord(lParam)),
                      static_cast<std::int16_t>(tbx::LowWord(lParam))};
}

}  // namespace
}  // namespace tools_window_impl

using namespace tools_window_impl;

ToolsState& Tools() { return g_tools; }

// Clears the record only; no window is hidden or destroyed here.
void ResetToolsWindow() { g_tools = ToolsState{}; }

// Path editing is asked first, so it wins if both states hold.
std::int16_t ToolsLayoutForState() {
    if (IsEditingPath()) return 2;
    if (IsEditingCommandPath()) return 3;
    return 1;
}

void CreateToolsWindow() {
    EditorWindowSystem& windows = EditorWindows();
    if (g_tools.created && g_tools.window) {
        windows.ShowWindow(g_tools.window, true);
        g_tools.shown = 1;
        return;
    }
    RegisterToolsWindowClass();
    // Only the left and top of the stored rectangle count; the size is set anew below. The 254
    // used for the search is more than the window's height in any layout, so the free place found
    // also has room for it.
    Rect place = PlayerSettings.Get(settings::WindowRects, 6);
    place.right = static_cast<std::int16_t>(place.left + kToolsWindowWidth);
    place.bottom = static_cast<std::int16_t>(place.top + 254);
    // Beside the windows already shown, not over them.
    place = FreeEditorPlace(place, true);
    // Stored before the window is made, so the chosen place is kept even when creation is refused.
    PlayerSettings.Set(settings::WindowRects, place, 6);
    const EditorWindow window =
        windows.CreateChildWindow(tbx::WS_EX_TOOLWINDOW, kToolsWindowClassName, "", tbx::WS_SYSMENU,
                                  tbx::MakeRect(place.left, place.top, place.left + kToolsWindowWidth, place.top + 234),
                                  windows.FrameClient());
    // Refused: nothing is marked made, so nothing sizes or paints a window
    // that is not there.
    if (!window) return;
    // Stored before the window is shown, because the procedure recognises its messages by this
    // handle.
    g_tools.window = window;
    windows.ShowWindow(window, true);
    g_tools.created = 1;
    g_tools.shown = 1;
    // The port has to be set before the update: PaintTools draws nothing while it is null.
    SetToolsPort(windows.WindowPort(window));
    windows.UpdateWindow(window);
}

// Does nothing when the tools are docked, as the scene window's strip then shows them.
void ShowToolsWindow() {
    if (ToolsInOwnWindow()) CreateToolsWindow();
}

void HideToolsWindow() {
    if (g_tools.created && g_tools.window) EditorWindows().ShowWindow(g_tools.window, false);
    g_tools.shown = 0;
}

bool IsToolsWindowShown() { return g_tools.created && g_tools.window && g_tools.shown; }

void SetToolsPort(CGrafPtr port) { g_tools.port = port; }

void FitToolsWindowToLayout() { SizeToolsWindow(ToolsLayoutForState()); }

// Layouts 1, 2 and 3 give heights of 233, 212 and 191, against lowest button edges of 210, 188 and
// 168. A table that gains or loses a row needs this formula checked.
void SizeToolsWindow(std::int16_t layout) {
    if (!g_tools.created) return;
    EditorWindowSystem& windows = EditorWindows();
    const Rect outer = windows.WindowScreenRect(g_tools.window);
    windows.MoveAndSizeWindow(g_tools.window, outer.left, outer.top, kToolsWindowWidth, 254 - 21 * layout, true);
}

// Docked tools ignore both arguments and have the whole strip redrawn. In their own window r is in
// port coordinates, and is replaced by the port's bounds when whole is set.
void InvalidateToolsRect(Rect r, bool whole) {
    if (!ToolsInOwnWindow()) {
        Rect strip;
        GetSceneToolStripRect(&strip);
        InvalidateSceneRect(strip);
        return;
    }
    if (!g_tools.port) return;
    if (whole) r = GetPortBounds(g_tools.port);
    const tbx::GrafPtr saved = tbx::GetPort();
    tbx::SetPort(g_tools.port);
    // The same area is marked twice, first through the port's window and then, as a host
    // rectangle, through the window handle.
    InvalWindowRect(GetWindowFromPort(g_tools.port), r);
    tbx::SetPort(saved);
    tbx::WinRect area;
    RectToWinRect(r, area);
    InvalidateToolsWindowRect(area);
}

void InvalidateToolsWindowRect(const tbx::WinRect& rect) {
    if (!g_tools.window) return;
    Rect r;
    WinRectToRect(rect, r);
    EditorWindows().InvalidateWindowRect(g_tools.window, r);
}

// Fills the kept rectangles for the current state. In their own window the origin is the port's
// corner and the argument is not used; docked it is the area's corner, or 0, 0 for null. A strip
// at left 10, top 40 puts the pointer button's docked box {2, 2, 27, 23} at 12, 42, 37, 63.
void LayoutTools(Rect* area) {
    const bool own = ToolsInOwnWindow();
    tbx::Point origin{};
    if (own) {
        g_tools.area = GetPortBounds(g_tools.port);
        origin = tbx::Point{g_tools.area.top, g_tools.area.left};
    } else if (area) {
        origin = tbx::Point{area->top, area->left};
    }
    // Layout number, count and rectangles are renewed together; a press uses the number to choose
    // the table and the position to index it, so they must not drift apart.
    g_tools.keptLayout = ToolsLayoutForState();
    const std::span<const ToolsButtonSpec> table = LayoutTable(g_tools.keptLayout);
    g_tools.keptCount = static_cast<int>(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ToolsBox& b = own ? table[i].own : table[i].docked;
        g_tools.buttons[i] =
            tbx::MakeRect(origin.h + b.left, origin.v + b.top, origin.h + b.right, origin.v + b.bottom);
    }
}

// Lays out and paints in one go, within r, and puts the caller's port back at the end. The layout
// comes from the editing state, so a change of state shows at the next drawing.
void DrawTools(Rect r) {
    const bool own = ToolsInOwnWindow();
    // Nothing to draw into before the window (or the scene window) exists.
    const CGrafPtr port = own ? g_tools.port : WindowLayer.scenePort;
    if (!port) return;
    const tbx::GrafPtr saved = tbx::GetPort();
    SetPortWindowPort(GetWindowFromPort(port));
    tbx::ClipRect(r);
    LayoutTools(&r);
    g_tools.layout = ToolsLayoutForState();
    // Only the docked strip is erased here; PaintTools has already erased the tools' own window.
    if (!own) EraseToBackground(r);
    switch (g_tools.layout) {
        case 2: DrawPathTools(); break;
        case 3: DrawCommandPathTools(); break;
        default: DrawStandardTools(); break;
    }
    ResetClip();
    tbx::SetPort(saved);
}

void DrawStandardTools() { DrawToolsLayout(1); }
void DrawPathTools() { DrawToolsLayout(2); }
void DrawCommandPathTools() { DrawToolsLayout(3); }

// Does not redraw; the caller invalidates the tools to move the highlight, as ToolsMouseDown does.
void SetCurrentTool(std::int16_t tool) { g_tools.currentTool = tool; }

std::int16_t ToolsButtonToolAt(std::int16_t layout, int button) {
    const std::span<const ToolsButtonSpec> table = LayoutTable(layout);
    if (button < 0 || button >= static_cast<int>(table.size())) return 0;
    return table[static_cast<std::size_t>(button)].tool;
}

// Runs backwards because boxes overlap by a pixel and the later one is drawn on top. In the own
// window, the point h 25, v 10 lies in both the first box (0 to 26) and that of tool 10 (25 to
// 52); tool 10, drawn later, gets it. Before the first layout the count is 0 and the answer is -1.
int HitTestTools(tbx::Point where) {
    for (int i = g_tools.keptCount - 1; i >= 0; --i)
        if (tbx::PtInRect(where, g_tools.buttons[static_cast<std::size_t>(i)])) return i;
    return -1;
}

void ToolsMouseDown(tbx::Point where) {
    const int hit = HitTestTools(where);
    if (hit < 0) return;
    // The table of the kept layout, not of the current state: if the state has changed since the
    // last drawing, the index still means the button the person sees.
    const ToolsButtonSpec& b = LayoutTable(g_tools.keptLayout)[static_cast<std::size_t>(hit)];
    if (IsDimmed(b)) return;
    switch (b.role) {
        case ToolsButtonRole::Tool:
            SetCurrentTool(b.tool);
            // With whole set, the empty rectangle is not used.
            InvalidateToolsRect(Rect{}, true);
            break;
        case ToolsButtonRole::Previous: ShowNeighbourScreen(-1); break;
        case ToolsButtonRole::Next: ShowNeighbourScreen(1); break;
        case ToolsButtonRole::Toggle:
            if (const std::optional<ViewAid> aid = ToggleAid(b.icon)) {
                ToggleViewAid(*aid);
                InvalidateToolsRect(Rect{}, true);
            }
            break;
        case ToolsButtonRole::ZoomBox: {
            const bool own = ToolsInOwnWindow();
            // The kept rectangle is in the coordinates of the port the tools were laid out in, so
            // the menu must get that same port.
            const CGrafPtr port = own ? g_tools.port : WindowLayer.scenePort;
            ChooseEditZoom(port, g_tools.buttons[static_cast<std::size_t>(hit)]);
            break;
        }
    }
}

// Shows a hint only when the pointer enters another button, not at each move within one. Leaving
// the buttons records -1, so coming back to the same one shows its hint again. Tools and toggles
// show none here.
void ToolsPointerMoved(tbx::Point where) {
    const int hit = HitTestTools(where);
    if (hit == g_tools.hovered) return;
    g_tools.hovered = hit;
    if (hit < 0) return;
    std::int16_t entry = 0;
    switch (LayoutTable(g_tools.keptLayout)[static_cast<std::size_t>(hit)].role) {
        case ToolsButtonRole::Previous: entry = kHintPreviousScreen; break;
        case ToolsButtonRole::Next: entry = kHintNextScreen; break;
        case ToolsButtonRole::ZoomBox: entry = kHintZoomBox; break;
        default: return;
    }
    ShowHintText(false, kHintList, entry, "", false, false);
}

// Messages are acted on only when the window is the recorded tools window, though the ones handled
// here still return 0 otherwise.
tbx::LRESULT ToolsWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    const bool tools = IsToolsWindow(window);
    switch (message) {
        case tbx::WM_PAINT: PaintTools(window); return 0;
        case tbx::WM_LBUTTONDOWN:
        // The second press of a quick pair arrives as a double click; treating it as a press lets
        // fast clicks on a toggle or arrow all count.
        case tbx::WM_LBUTTONDBLCLK:
            if (tools && g_tools.port && ToolsInOwnWindow()) ToolsMouseDown(ToolsPoint(lParam));
            return 0;
        case tbx::WM_MOUSEMOVE:
            if (tools && g_tools.port && ToolsInOwnWindow()) ToolsPointerMoved(ToolsPoint(lParam));
            return 0;
        // The zoom keys and the arrows act on the stage whichever of the two
        // windows has the keyboard.
        case tbx::WM_KEYDOWN:
            if (tools && WindowLayer.scenePort) {
                // Keys are handled with the scene's port in place. EditorKeyDown is offered the
                // key first, and StageKeyDown gets only what it declines.
                ScenePortScope scene;
                const tbx::HostKey key{static_cast<int>(wParam), tbx::IsNamedKey(lParam)};
                const std::int16_t modifiers = KeyboardModifiers(lParam);
                if (!EditorKeyDown(key, modifiers)) StageKeyDown(key, modifiers);
            }
            return 0;
        case tbx::WM_MOVE:
            if (tools) KeepToolsPlace();
            return 0;
        // Nothing would make it again: it stays, and follows the scene
        // window.
        case tbx::WM_CLOSE:
            // Hidden, as the scene window is: Windows > Tools shows it again.
            if (tools) {
                // Hidden before the menus are updated, so that they are refreshed with the shown
                // flag already cleared.
                HideToolsWindow();
                UpdateMenus();
            }
            // Returned without the default handling, which would destroy the window on a close
            // message.
            return 0;
        case tbx::WM_DESTROY:
            if (tools) {
                // With the handle and flags cleared, CreateToolsWindow makes a new window next
                // time. The current tool and the kept layout stay, so the choice of tool outlives
                // the window.
                g_tools.window = 0;
                g_tools.port = nullptr;
                g_tools.created = 0;
                g_tools.hovered = -1;
                g_tools.shown = 0;
            }
            return 0;
        default: return tbx::DefHostWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace lv6
