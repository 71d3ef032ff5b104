/*
 * Turns the host messages of the scene window into work for the stage, the scroll bars and the
 * docked tools. SceneWindowProc takes each message and, for input and size, goes on only when the
 * window is the one recorded in WindowLayer and its port exists. Presses are then sorted by place,
 * and keys are offered to the editor before the stage. Closing takes two passes through the
 * procedure, told apart by g_closing. Destroying the window clears the WindowLayer record, after
 * which the handlers take no window for the scene's.
 */
#include "player/authoring/stage/scene_window.h"

#include "player/authoring/commands/command_editor_window.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/stage/command_path.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/stage_input.h"
#include "player/authoring/stage/tools_window.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace scene_window_impl {
namespace {

constexpr tbx::WPARAM kMouseShift = 0x0004;
constexpr tbx::WPARAM kMouseControl = 0x0008;
// These three must equal kStageShiftKey, kStageOptionKey and kStageControlKey in stage_input.h,
// which StageMouseDown and StageKeyDown test.
constexpr std::int16_t kShiftBit = 0x0200;
constexpr std::int16_t kOptionBit = 0x0800;
constexpr std::int16_t kControlBit = 0x1000;

// Set while CloseSceneWindow sends the close: that one hides the window.
bool g_closing = false;

// The test against 0 comes first, so that nothing matches before the window is recorded or after
// WM_DESTROY has cleared it.
bool IsSceneWindow(tbx::HWND window) {
    return WindowLayer.sceneWindow != 0 && WindowLayer.sceneWindow == EditorFrame::WindowOf(window);
}


void Paint(tbx::HWND window) {
    tbx::PaintInfo paint;
    tbx::BeginHostPaint(window, &paint);
    if (IsSceneWindow(window) && WindowLayer.scenePort) {
        ScenePortScope scope;
        UpdateSceneWindow(8);
        // Set again after the update, so that the bars and the strip draw in the scene port
        // whatever port the update left current.
        tbx::SetPort(WindowLayer.scenePort);
        DrawScroller(SceneStrip.sceneVBar, -1);
        DrawScroller(SceneStrip.sceneHBar, -1);
        DrawSceneToolStrip();
    }
    tbx::EndHostPaint(window, paint);
}

// A double-click on a command's icon opens the command; anywhere else it
// is a press as the first click was. A path's squares lie over the icons.
bool OpenIconCommand(tbx::Point where) {
    if (EditorScreenId == -1 || IsEditingPath() || IsEditingCommandPath()) return false;
    Rect view;
    GetSceneViewRect(&view);
    // Tested in window coordinates, before the scroll values enter through WindowToStage.
    if (!tbx::PtInRect(where, view)) return false;
    return OpenCommandAtStagePoint(WindowToStage(where));
}

// The first area that holds the point takes the press. A double-click that opens no command falls
// through and is handled as a single press.
void Press(tbx::Point where, tbx::WPARAM keys, bool doubleClick) {
    ScenePortScope scope;
    if (doubleClick && OpenIconCommand(where)) return;
    Rect bar;
    GetSceneVBarRect(&bar);
    if (tbx::PtInRect(where, bar)) {
        ScrollerMouseDown(SceneStrip.sceneVBar);
        return;
    }
    GetSceneHBarRect(&bar);
    if (tbx::PtInRect(where, bar)) {
        ScrollerMouseDown(SceneStrip.sceneHBar);
        return;
    }
    // Docked tools: the strip's buttons, as in their own window.
    if (GetSceneToolStripHeight() > 0) {
        Rect strip;
        GetSceneToolStripRect(&strip);
        if (tbx::PtInRect(where, strip)) {
            ToolsMouseDown(where);
            return;
        }
    }
    // The rulers take no press of their own yet.
    Rect view;
    GetSceneViewRect(&view);
    // The point is passed in window coordinates, since StageMouseDown converts it itself. A drag
    // runs inside this call until the button comes up.
    if (tbx::PtInRect(where, view)) StageMouseDown(where, SceneWindowModifiers(keys));
}

// The bars follow the window's edges; the ranges its new view.
void Resized() {
    Rect bar;
    GetSceneVBarRect(&bar);
    SetScrollerRect(SceneStrip.sceneVBar, bar);
    GetSceneHBarRect(&bar);
    SetScrollerRect(SceneStrip.sceneHBar, bar);
    UpdateSceneScrollRanges();
}

// The window and its port stay recorded, so it can be shown again. The shown flag is cleared
// before UpdateMenus, so that the menus are updated from the new state.
void Hide() {
    EditorWindows().ShowWindow(WindowLayer.sceneWindow, false);
    HideToolsWindow();
    WindowLayer.sceneWindowShown = 0;
    UpdateMenus();
}

// An empty result, with no port and no bars, for a window that is not the scene's.
WheelBars SceneWheel(tbx::HWND window) {
    if (!IsSceneWindow(window) || !WindowLayer.scenePort) return {};
    return {WindowLayer.scenePort, {SceneStrip.sceneVBar, SceneStrip.sceneHBar}};
}

}  // namespace
}  // namespace scene_window_impl

using namespace scene_window_impl;

void RegisterSceneWindowClass() {
    tbx::WindowClass sceneClass;
    sceneClass.name = kSceneWindowClassName;
    sceneClass.procedure = &SceneWindowProc;
    // A double-click on a command opens it.
    sceneClass.doubleClicks = true;
    // Refused when it is registered already, which is as good.
    RegisterScrolledWindowClass(sceneClass, SceneWheel);
}

// The mouse flags carry Shift and Control but not Alt, so Alt is asked of the keyboard. Shift with
// Control, 0x000C, gives 0x1200.
std::int16_t SceneWindowModifiers(tbx::WPARAM mouseKeys) {
    std::int16_t modifiers = 0;
    if (mouseKeys & kMouseShift) modifiers |= kShiftBit;
    if (mouseKeys & kMouseControl) modifiers |= kControlBit;
    if (tbx::User().IsKeyDown(tbx::Key::Alt)) modifiers |= kOptionBit;
    return modifiers;
}

// Shift with Alt gives 0x0A00.
std::int16_t KeyboardModifiers(tbx::LPARAM keyDown) {
    std::int16_t modifiers = 0;
    if (tbx::KeyHeldWith(keyDown, tbx::Key::Shift)) modifiers |= kShiftBit;
    if (tbx::KeyHeldWith(keyDown, tbx::Key::Control)) modifiers |= kControlBit;
    if (tbx::KeyHeldWith(keyDown, tbx::Key::Alt)) modifiers |= kOptionBit;
    return modifiers;
}

tbx::LRESULT SceneWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    const bool scene = IsSceneWindow(window);
    switch (message) {
        case tbx::WM_PAINT: Paint(window); return 0;
        case tbx::WM_LBUTTONDOWN:
        case tbx::WM_LBUTTONDBLCLK:
            // The high word is the vertical place and comes first in a Point. The casts keep the
            // sign of a place left of or above the window's area.
            if (scene && WindowLayer.scenePort)
                Press(tbx::Point{static_cast<std::int16_t>(tbx::HighWord(lParam)),
                                 static_cast<std::int16_t>(tbx::LowWord(lParam))},
                      wParam, message == tbx::WM_LBUTTONDBLCLK);
            return 0;
        case tbx::WM_MOUSEMOVE:
            // The docked tools' hints.
            if (scene && WindowLayer.scenePort && GetSceneToolStripHeight() > 0)
                ToolsPointerMoved(tbx::Point{static_cast<std::int16_t>(tbx::HighWord(lParam)),
                                             static_cast<std::int16_t>(tbx::LowWord(lParam))});
            return 0;
        case tbx::WM_KEYDOWN:
            if (scene && WindowLayer.scenePort) {
                ScenePortScope scope;
                const tbx::HostKey key{static_cast<int>(wParam), tbx::IsNamedKey(lParam)};
                const std::int16_t modifiers = KeyboardModifiers(lParam);
                // The stage gets the key only when the editor did not take it.
                if (!EditorKeyDown(key, modifiers)) StageKeyDown(key, modifiers);
            }
            return 0;
        case tbx::WM_SIZE:
            // A size that arrives before the window and its port are recorded is passed over.
            if (scene && WindowLayer.scenePort) Resized();
            return 0;
        case tbx::WM_CLOSE:
            if (!scene) return 0;
            // The close box goes through CloseSceneWindow, which keeps the
            // scroll values and sends the close that hides the window.
            if (g_closing) {
                Hide();
            } else {
                // The close box comes here first: the flag is set, CloseSceneWindow sends a second
                // WM_CLOSE, and that one finds the flag set and hides the window. The flag must
                // stay set until the call returns, or the second close would start the round
                // again.
                g_closing = true;
                CloseSceneWindow();
                g_closing = false;
            }
            return 0;
        case tbx::WM_DESTROY:
            if (scene) {
                WindowLayer.sceneWindow = 0;
                WindowLayer.scenePort = nullptr;
                WindowLayer.sceneWindowMade = 0;
                WindowLayer.sceneWindowShown = 0;
            }
            return 0;
        default: return tbx::DefHostWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace lv6
