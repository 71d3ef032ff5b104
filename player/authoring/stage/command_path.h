#pragma once
// The command-path overlay: while a motion-path command's path is edited,
// the stage shows the positions an object takes along it, the control
// points of each segment and the path's points, from a working copy in
// stage coordinates. The positions come from the motion's own segment
// sampler (SegmentMotionPlaces, with RaiseToPower, in
// player/runtime/object_motion.h).

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

// The command type whose path the overlay shows ("motionPath").
inline constexpr std::uint16_t kMotionPathCommandType = 23;

class PathRecord;

// The working copy, zoomed into stage coordinates.
PathRecord& EditedCommandPath();
// Off, no path, nothing kept (tests, closing the editor).
void ResetCommandPath();

bool IsEditingCommandPath();
std::uint16_t GetEditedPathSpacing();
std::uint16_t GetEditedPathFrameInterval();
// The overlay of the working copy, into the current port (the stage render
// calls it), over a screen the command acts on.
void DrawCommandPath();
// Every point's square, its handles and, segment by segment, the positions
// of the motion as dots, into the current port in the path's coordinates.
// Points past index 100 have no handle entries: they get their square only.
void DrawMotionPathOverlay(const PathRecord& path);
// One pen-sized dot at each position the motion takes along the segment;
// none for 0 steps.
void PlotBezierDots(tbx::Point p0, tbx::Point c1, tbx::Point c2, tbx::Point p3, std::uint16_t steps);

// Loads the path of the motion-path command at that index (its id in the
// low 16 bits of p6) zoomed into stage coordinates and turns the mode on
// (storing a path edited before); false when the index holds no
// motion-path command or its path is missing.
bool BeginCommandPathEditing(std::int16_t commandIndex);
// Turns the mode off, storing the working copy back (unzoomed) when asked.
void EndCommandPathEditing(bool store);
// The path is drawn, and its squares taken, only over a screen its command
// acts on (CommandBelongsToScreen): unless the scene window shows one, it
// shows the first in screen order; nothing when the command acts on none.
void ShowCommandScreen(std::int16_t commandIndex);
// The edit zoom changed: the working copy follows into the new stage
// coordinates (what was not moved is loaded again from the stored path).
void RezoomCommandPath();
// A press at a stage point while the mode is on: true when it took it (a
// drag of a point or handle square, followed until the button comes up).
bool CommandPathMouseDown(tbx::Point stagePoint, std::int16_t modifiers);

}  // namespace lv6
