#pragma once
// The handlers of the motion commands: set an object moving (straight,
// from or to the scene's edges, along a path, as a pulse), stop it, and
// let the user drag it. None changes the screen.

#include <cstdint>

namespace lv6 {

void ActMotionBasic(std::int16_t commandIndex);
void ActMotionMouse(std::int16_t commandIndex);
void ActMotionStop(std::int16_t commandIndex);
void ActMotionScreen(std::int16_t commandIndex);
void ActMotionPath(std::int16_t commandIndex);
void ActMotionPulse(std::int16_t commandIndex);

}  // namespace lv6
