#pragma once
// The command-path overlay: while a motion-path command's path is edited,
// the stage shows the positions an object takes along it, the control
// points of each segment and the path's points, from a working copy in
// stage coordinates.

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

bool IsEditingCommandPath();
// The overlay of the working copy, into the current port (the stage render
// calls it).
void DrawCommandPath();
// Loads the path of the motion-path command at that index and turns the
// mode on; false when the command has no path.
bool BeginCommandPathEditing(std::int16_t commandIndex);
// Turns the mode off, storing the working copy back when asked.
void EndCommandPathEditing(bool store);
// A press at a stage point while the mode is on: true when it took it (a
// drag of a point or handle square).
bool CommandPathMouseDown(tbx::Point stagePoint, std::int16_t modifiers);

}  // namespace lv6
