#include "player/authoring/stage/stage_render.h"

// TEMPORARY (replaced by the stage render before landing).
namespace lv6 {
void RenderStage(std::int16_t) {}
void RenderScreenToWorld(const Offscreen&, std::uint16_t) {}
}  // namespace lv6
