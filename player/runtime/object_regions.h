#pragma once
// An object's shape region: the figure of its vertex path or its
// rectangle, at the scene zoom, kept in the object record. It masks the
// object's drawing and is its hit area.

#include <cstdint>

#include "player/toolbox/region.h"

namespace lv6 {

// Builds the region and its offset and stores both in the object record
// (a region held there before is disposed). A path figure is recorded as
// BeginFigureRegion records one, whatever port is current (none
// included), and kept over the scene and a margin around it; the current
// port's clip is left wide open. The offset is the zoomed top-left corner
// of the object minus that of the region.
void BuildObjectRegion(std::int16_t objectIndex);
// The same at another scale than the scene zoom's (the edit view's).
void BuildObjectRegion(std::int16_t objectIndex, double scale);
// Moves the region to the object's current zoomed position, keeping its
// offset from the object's corner; a path figure moved so far that the
// scene passes what was kept of it is recorded again there.
void PlaceObjectRegion(tbx::RgnHandle region, std::int16_t objectIndex);
void PlaceObjectRegion(tbx::RgnHandle region, std::int16_t objectIndex, double scale);
// A figure recorded into a shape region as BuildObjectRegion records a
// path's: what the pen draws between the two becomes the region, kept over
// the scene at that scale and a margin around it. The drawing goes to a
// port kept for the figures, current between the two; the caller's port
// is current again afterwards, its pen and clip untouched.
void BeginFigureRegion();
void EndFigureRegion(tbx::RgnHandle region, double scale);
// Where a drawing of an object reaches: its bounds with the box of its
// shape, which a path figure may take past them.
tbx::Rect DrawingReach(const tbx::Rect& bounds, tbx::RgnHandle shape);
// The same for an object of the list (an empty rectangle for an index
// outside it).
tbx::Rect ObjectDrawingReach(std::int16_t objectIndex);
// Where a drawing of an object reaches (into reach), and whether it meets
// the area, whose bounds are box: the shape where there is one, else the
// bounds.
bool ObjectReachMeetsArea(const tbx::Rect& bounds, tbx::RgnHandle shape, tbx::RgnHandle area, const tbx::Rect& box,
                          tbx::Rect& reach);
// Nothing when the object holds none. Indexes outside the object list are
// ignored by all three.
void DisposeObjectRegion(std::int16_t objectIndex);

}  // namespace lv6
