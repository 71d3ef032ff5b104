/*
 * Switches the display's depth and resolution and moves the player window in and out of full
 * screen. All functions share one state, which holds the target window, the scene rectangle and
 * the values to go back to. SetFullScreenTarget has to come before EnterFullScreen, which takes
 * its resolution from that rectangle.
 */
#include "player/model/display_modes.h"

#include "player/toolbox/display.h"

namespace lv6 {
namespace {

struct State {
    tbx::WindowRef window = nullptr;
    tbx::Rect scene{};
    int savedDepth = 0;
    bool depthSet = false;
    int savedWidth = 0;
    int savedHeight = 0;
    bool fullScreen = false;
    tbx::Point savedPosition{};
};

State g;

void RedrawScene() {
    if (!g.window) return;
    tbx::SetPort(g.window);
    tbx::InvalRect(g.window, g.scene);
}

}  // namespace

void SetFullScreenTarget(tbx::WindowRef playerWindow, const tbx::Rect& sceneRect) {
    g.window = playerWindow;
    g.scene = sceneRect;
}

void SetScreenDepth(int bitsPerPixel) {
    g.savedDepth = tbx::Display().Current().bitsPerPixel;
    tbx::Display().ChangeMode(std::nullopt, std::nullopt, bitsPerPixel);
    g.depthSet = true;
}

void RestoreScreenDepth() {
    if (g.depthSet) tbx::Display().ChangeMode(std::nullopt, std::nullopt, g.savedDepth);
}

void EnterFullScreen() {
    if (g.fullScreen) return;
    // The resolution is read before ChangeMode replaces it, because LeaveFullScreen asks for these
    // values again.
    const tbx::DisplayMode now = tbx::Display().Current();
    g.savedWidth = now.width;
    g.savedHeight = now.height;
    // Only the rectangle's size counts here: left 10 and right 650 ask for a width of 640.
    tbx::Display().ChangeMode(g.scene.right - g.scene.left, g.scene.bottom - g.scene.top, std::nullopt);
    // The window's place on the screen, so that leaving puts it back there.
    g.savedPosition = tbx::WindowPosition(g.window);
    if (g.window) {
        tbx::MoveWindow(g.window, 0, 0);
        tbx::SetWindowFullScreen(g.window, true);
    }
    RedrawScene();
    g.fullScreen = true;
}

void LeaveFullScreen() {
    // Without this check, a call with no EnterFullScreen before it would ask for the initial saved
    // size of 0 by 0.
    if (!g.fullScreen) return;
    tbx::Display().ChangeMode(g.savedWidth, g.savedHeight, std::nullopt);
    g.fullScreen = false;
    if (g.window) {
        tbx::SetWindowFullScreen(g.window, false);
        tbx::MoveWindow(g.window, g.savedPosition.h, g.savedPosition.v);
    }
    RedrawScene();
}

bool IsFullScreen() { return g.fullScreen; }

void ResetDisplayModes() {
    g = State();
    tbx::Display().Reset();
}

}  // namespace lv6
