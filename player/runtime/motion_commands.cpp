#include "player/runtime/motion_commands.h"

namespace lv6 {

void ActMotionBasic(std::int16_t) {}
void ActMotionMouse(std::int16_t) {}
void ActMotionStop(std::int16_t) {}
void ActMotionScreen(std::int16_t) {}
void ActMotionPath(std::int16_t) {}
void ActMotionPulse(std::int16_t) {}

}  // namespace lv6
