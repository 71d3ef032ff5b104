/*
 * Keeps the edit view's offscreen and carries pictures and coordinates between it and the scene
 * window. BeginStageRender switches to the target world and paints the ground, painters draw on
 * top, and EndStageRender puts the earlier world back; CopyStageToSceneWindow then brings
 * rectangles to the window. They all share g_stage, whose single set of saved values means that
 * render brackets must not nest. The copy reads the stage itself, so a render sent to
 * targetOverride does not reach the window through it.
 */
#include "player/authoring/stage/edit_stage.h"

#include <algorithm>
#include <cmath>

#include "player/model/number_utils.h"
#include "player/model/blit.h"
#include "player/model/interface_resources.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/shell/scene_strip.h"
#include "player/shell/window_layer.h"
#include "player/shell/window_skin.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/panorama.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace {

EditStageState g_stage;

constexpr std::int16_t kFallbackWidth = 640;
constexpr std::int16_t kFallbackHeight = 480;
// How far past the zoomed scene a copy to the window may reach.
constexpr double kCopyReach = 800.0;

tbx::Rect StageBounds() {
    const double f = ZoomFactor();
    // The bounds start at minus the margin, which puts the scene's corner at 0, 0 without any
    // shift in the painters. A 640 by 480 document at zoom 0.5 gives -200 to 520 across and -200
    // to 440 down.
    return tbx::MakeRect(-kStageMargin, -kStageMargin, TruncToInt16(TheScenario.DocumentWidth * f + kStageMargin),
                         TruncToInt16(TheScenario.DocumentHeight * f + kStageMargin));
}

tbx::Rect SceneBounds() {
    const double f = ZoomFactor();
    return tbx::MakeRect(0, 0, TruncToInt16(TheScenario.DocumentWidth * f), TruncToInt16(TheScenario.DocumentHeight * f));
}

// The editor's screen colour; white while no screen is shown.
tbx::RGBColor ScreenBackground() {
    if (EditorScreenId < 0) return tbx::RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    const std::int16_t index = ScreenIndexFromId(static_cast<std::uint16_t>(EditorScreenId));
    // An id with no screen behind it is treated like no screen at all.
    if (index < 0) return tbx::RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    return ScreenListAt(index).Background();
}

}  // namespace

EditStageState& EditStage() { return g_stage; }

void ResetEditStage() {
    // The offscreen and the region must go before the state is overwritten, since the assignment
    // drops the only references kept here.
    DisposeOffscreen(g_stage.stage);
    if (g_stage.overlayClip) tbx::DisposeRgn(g_stage.overlayClip);
    g_stage = EditStageState{};
}

GWorldPtr StageTarget() { return g_stage.targetOverride ? g_stage.targetOverride : g_stage.stage.world; }

void CreateStageOffscreen() {
    // The stage is made anew for each set-up of the scene window.
    DisposeOffscreen(g_stage.stage);
    if (NewOffscreen(g_stage.stage, StageBounds(), 0)) return;
    // NewOffscreen said so once; the document falls back to a size that
    // fits, and whatever the second try gives is the stage.
    PlayerSettings.Set(settings::DocumentWidth, kFallbackWidth);
    PlayerSettings.Set(settings::DocumentHeight, kFallbackHeight);
    // StageBounds reads these two, so they have to change before the second try. At zoom 1 that
    // try asks for 1040 by 880, margins included.
    TheScenario.DocumentWidth = kFallbackWidth;
    TheScenario.DocumentHeight = kFallbackHeight;
    NewOffscreen(g_stage.stage, StageBounds(), 0);
}

void BeginStageRender() {
    const GWorldPtr target = StageTarget();
    // Leaves the rendering flag unset, so the matching EndStageRender does nothing either.
    if (!target) return;
    // Read before the switch; afterwards the current world would be the target itself.
    tbx::GetGWorld(&g_stage.savedWorld, &g_stage.savedDevice);
    g_stage.rendering = true;
    tbx::SetGWorld(target, nullptr);

    tbx::Pattern gray;
    MakeGrayPattern(&gray);
    const tbx::RGBColor checker = ThemeColor(35);
    tbx::PenPat(gray);
    tbx::BackColor(tbx::whiteColor);
    tbx::RGBForeColor(&checker);
    // The scene's colour covers the checker inside: only the margin gets it.
    const tbx::Rect scene = SceneBounds();
    const tbx::RgnHandle margin = tbx::NewRgn();
    const tbx::RgnHandle inside = tbx::NewRgn();
    tbx::RectRgn(margin, target->portRect);
    tbx::RectRgn(inside, scene);
    // Port minus scene leaves just the frame around it.
    tbx::DiffRgn(margin, inside, margin);
    tbx::PaintRgn(margin);
    tbx::DisposeRgn(margin);
    tbx::DisposeRgn(inside);
    // The checker pattern must be off before the scene is filled, or the background would come out
    // patterned.
    tbx::PenNormal();

    const tbx::RGBColor background = ScreenBackground();
    tbx::RGBForeColor(&background);
    tbx::PaintRect(&scene);
    tbx::ForeColor(tbx::blackColor);
    tbx::PenNormal();
    DrawWindowSkinInEditView(target, scene);
}

void EndStageRender() {
    // Without this test an unmatched call would set a null world.
    if (!g_stage.rendering) return;
    tbx::SetGWorld(g_stage.savedWorld, g_stage.savedDevice);
    g_stage.rendering = false;
    g_stage.savedWorld = nullptr;
    g_stage.savedDevice = nullptr;
}

void CopyStageToSceneWindow(tbx::Rect r) {
    const CGrafPtr window = WindowLayer.scenePort;
    if (!window || !g_stage.stage) return;
    tbx::ScopedPort kept(window);
    PushClip();

    const double f = ZoomFactor();
    const double reachH = TheScenario.DocumentWidth * f + kCopyReach;
    const double reachV = TheScenario.DocumentHeight * f + kCopyReach;
    // Only the far edges are cut: a 640-wide document at zoom 0.5 is copied up to 320 + 800 =
    // 1120.
    if (static_cast<double>(r.right) > reachH) r.right = TruncToInt16(reachH);
    if (static_cast<double>(r.bottom) > reachV) r.bottom = TruncToInt16(reachV);

    std::int16_t h = 0;
    std::int16_t v = 0;
    GetSceneHScroll(nullptr, nullptr, &h);
    GetSceneVScroll(nullptr, nullptr, &v);
    const tbx::Rect destination = r;
    // The scroll position is the stage coordinate at the window's origin: at scroll 50, window
    // pixel 10 shows stage pixel 60.
    const tbx::Rect source = tbx::MakeRect(TruncToInt16(r.left + h), TruncToInt16(r.top + v), TruncToInt16(r.right + h),
                                           TruncToInt16(r.bottom + v));

    // Black on white, because QuickDraw copies tint the picture with any other pair of colours.
    tbx::ForeColor(tbx::blackColor);
    tbx::BackColor(tbx::whiteColor);
    const tbx::RgnHandle area = tbx::NewRgn();
    const tbx::RgnHandle visible = tbx::NewRgn();
    tbx::RectRgn(area, r);
    GetPortVisibleRegion(window, visible);
    // Limits the copy to the part of r that can be seen; the visible region doubles as the result.
    tbx::SectRgn(area, visible, visible);
    tbx::SetClip(visible);
    BlitImage(g_stage.stage.world, window, &source, &destination, kBlitCopy, 0, visible);
    tbx::DisposeRgn(area);
    tbx::DisposeRgn(visible);
    // BlitImage leaves the window current; the clip goes back on it.
    tbx::SetPort(window);
    PopClip();
}

void BeginSceneOverlay() {
    std::int16_t v = 0;
    std::int16_t h = 0;
    GetSceneVScroll(nullptr, nullptr, &v);
    GetSceneHScroll(nullptr, nullptr, &h);
    // Not nested: a second bracket replaces the clip the first one kept.
    if (g_stage.overlayClip) tbx::DisposeRgn(g_stage.overlayClip);
    g_stage.overlayClip = tbx::NewRgn();
    // Saved before the origin moves, because a clip region is expressed in the port's own
    // coordinates.
    tbx::GetClip(g_stage.overlayClip);
    tbx::SetOrigin(h, v);
}

void EndSceneOverlay() {
    // The origin goes back first, so that the saved clip is read in the coordinates it was taken
    // in.
    tbx::SetOrigin(0, 0);
    if (!g_stage.overlayClip) return;
    tbx::SetClip(g_stage.overlayClip);
    tbx::DisposeRgn(g_stage.overlayClip);
    g_stage.overlayClip = nullptr;
}

void IdleStageComponent() {
    if (g_stage.component) tbx::QTVRControllerIdle(g_stage.component);
}

PathPoint* CopyPathPoint(PathPoint* destination, const PathPoint* source) {
    if (destination && source) *destination = *source;
    return destination;
}

void MakeGrayPattern(tbx::Pattern* pattern) {
    if (!pattern) return;
    // 0x55 and 0xAA are opposite bits, so each row is shifted one pixel against the one before.
    for (int i = 0; i < 8; ++i) pattern->pat[i] = (i % 2 == 0) ? 0x55 : 0xAA;
}

ScenePortScope::ScenePortScope() : saved_(tbx::GetPort()) {
    // The earlier port was saved above in either case, so the destructor needs no test of its own.
    if (WindowLayer.scenePort) tbx::SetPort(WindowLayer.scenePort);
}

ScenePortScope::~ScenePortScope() { tbx::SetPort(saved_); }

// f must not be zero. Whole pixels are cut toward zero: 7 at zoom 2 gives 3, -7 gives -3.
std::int16_t StageUnscaleAt(int s, double f) { return TruncToInt16(s * (1.0 / f)); }

// The same offset CopyStageToSceneWindow uses for its source, so a point maps to the pixel shown
// there.
tbx::Point WindowToStage(tbx::Point window) {
    std::int16_t h = 0;
    std::int16_t v = 0;
    GetSceneHScroll(nullptr, nullptr, &h);
    GetSceneVScroll(nullptr, nullptr, &v);
    return tbx::Point{HeldToInt16(window.v + v), HeldToInt16(window.h + h)};
}

tbx::Point StageMouse() {
    // Must stand before GetMouse, which answers in the current port's coordinates. The scroll is
    // added afterwards, so the port's origin has to be 0, 0: inside a BeginSceneOverlay bracket it
    // would count twice.
    const ScenePortScope port;
    tbx::Point p;
    tbx::GetMouse(&p);
    return WindowToStage(p);
}

}  // namespace lv6
