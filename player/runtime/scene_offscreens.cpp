#include "player/runtime/scene_offscreens.h"

#include "player/model/message_boxes.h"
#include "player/model/ports_clip.h"
#include "player/model/screens.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/still_layer.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

Offscreen SceneOffscreen;
Offscreen TransitionSourceOffscreen;
Offscreen TransitionTargetOffscreen;
Offscreen PreviousSceneOffscreen;
tbx::HDC SceneDC = nullptr;
std::int16_t LastGraphicsErr = 0;
std::uint32_t OffscreenCreationFlags = 0;

namespace {

// The drawing target BeginSceneDrawing replaced: one slot, no nesting.
tbx::GWorldPtr g_savedSceneTarget = nullptr;
tbx::GDHandle g_savedSceneDevice = nullptr;

Offscreen* const kSceneOffscreensInOrder[] = {&SceneOffscreen, &TransitionSourceOffscreen, &TransitionTargetOffscreen,
                                              &PreviousSceneOffscreen};

bool MakeSceneOffscreen(Offscreen& offscreen, tbx::OSType format) {
    tbx::GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    tbx::GetGWorld(&savedWorld, &savedDevice);
    tbx::GWorldPtr world = nullptr;
    LastGraphicsErr = tbx::QTNewGWorld(&world, format, &SceneRect, nullptr, nullptr, OffscreenCreationFlags);
    if (LastGraphicsErr != 0 || !world) {
        if (LastGraphicsErr == 0) LastGraphicsErr = tbx::memFullErr;
        tbx::DisposeGWorld(world);
        return false;
    }
    offscreen.world = world;
    offscreen.pixels = tbx::GetGWorldPixMap(world);
    if (!tbx::LockPixels(offscreen.pixels)) return false;
    tbx::SetGWorld(world, nullptr);
    tbx::SetGWorld(savedWorld, savedDevice);
    return true;
}

}  // namespace

bool CreateSceneOffscreens() {
    // A second run start (or one after a failed start) leaves nothing of
    // the first behind.
    ReleaseSceneOffscreens();
    SceneRect = tbx::MakeRect(0, 0, SceneWidth, SceneHeight);
    for (Offscreen* offscreen : kSceneOffscreensInOrder) {
        const tbx::OSType format = offscreen == &SceneOffscreen ? 0 : ScenePixelFormat;
        // Each of a large scene's takes long to make: a stop asked for
        // meanwhile ends the start, and the program, without a word.
        const bool stopped = tbx::StopRequested();
        if (stopped || !MakeSceneOffscreen(*offscreen, format)) {
            // The drawing code takes all four for granted: a run without
            // them does not start.
            ReleaseSceneOffscreens();
            if (!stopped) ShowMessage(12);
            return false;
        }
        if (offscreen == &SceneOffscreen) SceneDC = tbx::GetPortHDC(SceneOffscreen.world);
    }
    return true;
}

void ReleaseSceneOffscreens() {
    ReleaseStillLayer();
    // A scene offscreen still current (between the drawing bracket's two
    // halves) must not stay the drawing target once it is gone.
    for (Offscreen* offscreen : kSceneOffscreensInOrder) {
        if (offscreen->world) offscreen->pixels = tbx::GetGWorldPixMap(offscreen->world);
        if (g_savedSceneTarget == offscreen->world) g_savedSceneTarget = nullptr;
        DisposeOffscreen(*offscreen);
    }
    SceneDC = nullptr;
}

void BeginSceneDrawing(tbx::RgnHandle clip) {
    tbx::GetGWorld(&g_savedSceneTarget, &g_savedSceneDevice);
    tbx::SetGWorld(SceneOffscreen.world, nullptr);
    if (clip) {
        tbx::SetClip(clip);
        Services().DrawWindowSkin();
        ResetClip();
    }
}

void EndSceneDrawing() { tbx::SetGWorld(g_savedSceneTarget, g_savedSceneDevice); }

void EraseSceneOffscreen() {
    BeginSceneDrawing(nullptr);
    const tbx::RGBColor background = ScreenListAt(ThePlayerState.currentScreen).Background();
    tbx::RGBBackColor(&background);
    if (SceneOffscreen.world) {
        const tbx::Rect all = SceneOffscreen.world->portRect;
        tbx::EraseRect(&all);
    }
    tbx::BackColor(tbx::whiteColor);
    Services().DrawWindowSkin();
}

void KeepScenePicture() {
    // The picture kept is the one the window shows.
    ShowWaitingScreen();
    if (!SceneOffscreen.world) return;
    const tbx::Rect& all = SceneOffscreen.world->portRect;
    CopyOffscreenBits(SceneOffscreen.world, PreviousSceneOffscreen.world, all, all, tbx::srcCopy, nullptr);
}

void ShowSceneRect(tbx::Rect rect) {
    if (rect.top < 0 || rect.left < 0) return;
    if (rect.right > SceneRect.right) rect.right = SceneRect.right;
    if (rect.bottom > SceneRect.bottom) rect.bottom = SceneRect.bottom;
    tbx::ForeColor(tbx::blackColor);
    tbx::BackColor(tbx::whiteColor);
    ClipToRect(rect);
    BlitSceneToWindow(rect, tbx::Point{rect.top, rect.left});
    ClipToMaxRect();
}

void ClipToMaxRect() { tbx::ClipRect(tbx::MakeRect(-32767, -32767, 32767, 32767)); }

void ResetSceneOffscreens() {
    ReleaseSceneOffscreens();
    g_savedSceneTarget = nullptr;
    g_savedSceneDevice = nullptr;
    LastGraphicsErr = 0;
    OffscreenCreationFlags = 0;
}

}  // namespace lv6
