#include "player/authoring/stage/stage_input.h"

// TEMPORARY (replaced by the stage gestures before landing).
namespace lv6 {
void StageMouseDown(tbx::Point, std::int16_t) {}
bool StageKeyDown(char, std::int16_t) { return false; }
}  // namespace lv6
