#pragma once
// An object's shape region: the figure of its vertex path or its
// rectangle, at the scene zoom, kept in the object record. It masks the
// object's drawing and is its hit area.

#include <cstdint>

#include "player/toolbox/region.h"

namespace lv6 {

// Builds the region and its offset and stores both in the object record
// (a region held there before is replaced).
void BuildObjectRegion(std::int16_t objectIndex);
// Moves the region to the object's current zoomed position.
void PlaceObjectRegion(tbx::RgnHandle region, std::int16_t objectIndex);
void DisposeObjectRegion(std::int16_t objectIndex);

}  // namespace lv6
