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
// eventParam: parameter 1 of the event that ran the command (the angle of a
// "Received collision").
void ActMotionPulse(std::int16_t commandIndex, std::int32_t eventParam);

// The pulse speeds for a power and an angle in degrees clockwise from
// straight up; the angle is first brought into (-180, 180].
struct PulseSpeeds {
    double dx = 0;
    double dy = 0;
};
PulseSpeeds PulseSpeedsOf(std::int16_t power, std::int32_t angle);

}  // namespace lv6
