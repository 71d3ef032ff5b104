#pragma once
// Page 1 of the outline: each sequence a group box holding its screens'
// thumbnails, laid out in 32-bit rectangles so that only what meets the
// content area is drawn.

#include <cstdint>

#include "player/model/interface_drawing.h"
#include "player/model/ports_clip.h"

namespace lv6 {

std::int32_t ScreenOverviewHeight();
// Into the current port; the content rectangle is asked of the shell again.
void DrawOutlineScreenMap(Rect content);
// The id of the screen whose thumbnail, or the name above it, holds the
// point (outline port coordinates, page scrolled as drawn); -1 for none,
// for the gaps between them and outside the content area.
std::int32_t ScreenOverviewScreenAt(Point where);

}  // namespace lv6
