/*
 * Brings the player window's port up to date and copies an area of that port into a new offscreen.
 * CaptureWindowArea takes the pixels the port holds at that moment, so a caller that wants current
 * ones runs BringWindowUpToDate first.
 */
#include "player/runtime/window_capture.h"

#include "player/runtime/html_objects.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/ports.h"

namespace lv6 {

void BringWindowUpToDate() {
    if (PlayerPort) {
        tbx::ScopedPort keep(PlayerPort);
        ShowSceneRect(SceneRect);
    }
    RuntimeServices& services = Services();
    services.InvalidateTextControls();
    services.UpdateTextControls();
    services.InvalidateHtmlObjectWindows();
    services.UpdateHtmlObjectWindows();
    // Browser panes float over the port: what they show is copied into it
    // so that a capture holds it.
    if (PlayerPort) DrawHtmlObjectWindowsInto(PlayerPort);
    // Drawn last, so that neither the scene nor the browser panes copied above cover the
    // controllers.
    services.DrawMovieControllers();
}

bool ClipToPlayerWindow(const tbx::Rect& area, tbx::Rect& captured) {
    if (!PlayerPort || !PlayerPort->pixMap) return false;
    return tbx::SectRect(area, PlayerPort->portRect, &captured);
}

tbx::GWorldPtr CaptureWindowArea(const tbx::Rect& area, tbx::Rect& captured) {
    if (!ClipToPlayerWindow(area, captured)) return nullptr;
    // The offscreen starts at 0,0 with the clipped size: left 100 and right 300 give a width of
    // 200, so nothing is scaled.
    const tbx::Rect bounds = tbx::MakeRect(0, 0, captured.right - captured.left, captured.bottom - captured.top);
    tbx::GWorldPtr world = nullptr;
    if (tbx::NewGWorld(&world, 32, &bounds) != tbx::noErr || !world) return nullptr;
    tbx::CopyBits(PlayerPort->pixMap, world->pixMap, &captured, &bounds, 0, nullptr);
    return world;
}

}  // namespace lv6
