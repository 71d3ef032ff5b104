#pragma once
// Objects that move by themselves: the motion turn of the idle loop over
// every moving instance (straight, along a path, pulse), the point tables
// of path motions, collisions between objects, and moving an object's
// children with it.

#include <cstdint>
#include <vector>

#include "player/toolbox/geometry.h"

namespace lv6 {

// One motion turn.
void RunMotions();
// Ticks from now until the next step of a shown moving object (0: due
// now); kNoIdleWorkDue when none moves.
std::int32_t TicksUntilNextMotionStep();
inline void RunObjectMotions() { RunMotions(); }

// The places a path motion gives an object along one Bezier segment of
// `steps` motion steps, in order: the start, the curve at t = 1/steps,
// 2/steps, ... (once at least, then while t stays below 1 - 1/steps) and
// the end; none for 0 steps. The point tables and the editor's overlay of a
// command's path both take them from here, so what the author sees is where
// the object goes.
std::vector<tbx::Point> SegmentMotionPlaces(tbx::Point p0, tbx::Point c1, tbx::Point c2, tbx::Point p1,
                                            std::uint16_t steps);
// x multiplied by itself n times; 1.0 when n < 1.
double RaiseToPower(double x, std::int16_t n);

// Point tables of path motions, by path index. A path has one table at
// most, shared by the motions along it: each build adds a reference, each
// free drops one and the last frees it, so restarting a path motion does
// not use up the 101 slots. ClearPathMotionTable frees what they hold.
void BuildPathTable(std::int16_t pathIndex);
void FreePathTable(std::int16_t pathIndex);
void FreeAllPathTables();
void ClearPathMotionTable();
tbx::Point PathTablePoint(std::int16_t pathIndex, std::int16_t pointIndex);
std::int16_t PathTableVertex(std::int16_t pathIndex, std::int16_t pointIndex);
std::int16_t PathTableLastIndex(std::int16_t pathIndex);

// Posts "Received collision" to the objects the mover meets; the last
// instance met, -1 when none.
std::int16_t TestCollisions(std::int16_t objectIndex);
void MoveChildObject(std::uint16_t childObjectId, std::int16_t dh, std::int16_t dv);
// The same, passing over the objects `moved` holds (the mover and what this
// move has moved already) and adding those it moves: a child list that
// leads back to one of them (files can hold one) ends there.
void MoveChildObjectOnce(std::uint16_t childObjectId, std::int16_t dh, std::int16_t dv,
                         std::vector<std::int16_t>& moved);

// Every table freed and every slot emptied (tests).
void ResetObjectMotion();

}  // namespace lv6
