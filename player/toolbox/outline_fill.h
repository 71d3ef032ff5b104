#pragma once
// Inside the toolbox only: the pixels that closed outlines enclose by the
// even-odd rule, row by row, within a limit. Each outline is a polygon of
// at least three points closed back to its first; a pixel belongs when an
// odd number of edge crossings lie at or left of it on its row. The edges
// are placed on rows as Qt's polygon regions place them, so the result
// inside the limit is that region's; the work is one row of the limit
// times the edges the row meets, however far the outlines reach.

#include <QPolygon>
#include <QRect>

#include <vector>

#include "player/toolbox/raster.h"

namespace tbx::raster {

Spans EvenOddSpans(const std::vector<QPolygon>& outlines, const QRect& limit);

}  // namespace tbx::raster
