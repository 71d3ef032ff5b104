#include "player/authoring/stage/edit_stage.h"

namespace lv6 {

namespace {

EditStageState g_stage;

}  // namespace

EditStageState& EditStage() { return g_stage; }

GWorldPtr StageTarget() { return g_stage.targetOverride ? g_stage.targetOverride : g_stage.stage.world; }

}  // namespace lv6

// TEMPORARY (replaced by the stage's implementation before landing).
namespace lv6 {
void CreateStageOffscreen() {}
void BeginStageRender() {}
void EndStageRender() {}
void CopyStageToSceneWindow(tbx::Rect) {}
}  // namespace lv6
