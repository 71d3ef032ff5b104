#pragma once
// The edit view's stage: one offscreen holding the current screen at the
// edit zoom with a 200-pixel margin all round, in stage coordinates (the
// scene's top-left corner at (0, 0)). Every render of the edit view draws
// into it between BeginStageRender and EndStageRender, and rectangles of it
// are copied into the scene window at the window's scroll position.

#include <cstdint>

#include "player/model/offscreens.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"

namespace tbx {
struct MovieControllerRecord;
}  // namespace tbx

namespace lv6 {

inline constexpr int kStageMargin = 200;

// A point of the motion-path geometry.
struct PathPoint {
    std::int32_t h = 0;
    std::int32_t v = 0;
};

struct EditStageState {
    Offscreen stage;
    // Where painters draw: the stage, or the offscreen a thumbnail render
    // puts in its place for one render (null: the stage).
    GWorldPtr targetOverride = nullptr;
    // The world current when a render began.
    GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    bool rendering = false;
    // The clip region saved by BeginSceneOverlay.
    tbx::RgnHandle overlayClip = nullptr;
    // A panorama's controller to idle after each sound-fade step. No part
    // of the program stores one, so it stays empty.
    tbx::MovieControllerRecord* component = nullptr;
};

EditStageState& EditStage();
// Disposes the stage and the saved clip (tests, closing the editor).
void ResetEditStage();

// The world the painters draw into.
GWorldPtr StageTarget();

// Makes the stage for the document size and zoom; a stage made before is
// disposed first.
void CreateStageOffscreen();
// Into StageTarget(), so that a world standing in for the stage gets the
// render. Without a target both do nothing.
void BeginStageRender();
void EndStageRender();
// r in scene-window coordinates. Nothing without a scene window or a stage.
void CopyStageToSceneWindow(tbx::Rect r);
// The scene window's port is current: its origin moves to the scroll
// position, so that stage coordinates land where the window shows them.
void BeginSceneOverlay();
void EndSceneOverlay();
void IdleStageComponent();
PathPoint* CopyPathPoint(PathPoint* destination, const PathPoint* source);
// A scene-window point as the stage point it shows (plus the scroll values).
tbx::Point WindowToStage(tbx::Point window);
// The pointer as a stage point, read in the scene window's port (the
// current port is left as it was).
tbx::Point StageMouse();
// Stage to scenario at a zoom factor kept from earlier: trunc(s × (1 / f)),
// held to 16 bits.
std::int16_t StageUnscaleAt(int s, double f);
// The one-pixel checker that starts 0x55.
void MakeGrayPattern(tbx::Pattern* pattern);

// The scene window's port current for the scope (a gesture, a paint, a
// region recorded in it); the caller's put back after. Without a scene
// window the current port stays.
class ScenePortScope {
public:
    ScenePortScope();
    ~ScenePortScope();
    ScenePortScope(const ScenePortScope&) = delete;
    ScenePortScope& operator=(const ScenePortScope&) = delete;

private:
    tbx::GrafPtr saved_;
};

}  // namespace lv6
