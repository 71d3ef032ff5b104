#pragma once
// Regions: sets of pixels made of rectangles, in 16-bit coordinates. A
// region is owned by whoever made it with NewRgn and freed with DisposeRgn;
// every operation accepts a null region and then does nothing (or answers
// the empty value).

#include <vector>

#include "player/toolbox/geometry.h"

namespace tbx {

struct Region;
using RgnHandle = Region*;

RgnHandle NewRgn();
void DisposeRgn(RgnHandle rgn);
// dst becomes a copy of src.
void CopyRgn(RgnHandle src, RgnHandle dst);
void SetEmptyRgn(RgnHandle rgn);
void RectRgn(RgnHandle rgn, const Rect& r);
void SetRectRgn(RgnHandle rgn, int left, int top, int right, int bottom);
void OffsetRgn(RgnHandle rgn, int dh, int dv);
// dst = a ∩ b, a ∪ b, a − b (dst may be a or b).
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
// dst = the pixels in exactly one of a and b.
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
// Shrinks the region by dh on its left and right sides and dv on its top
// and bottom (grows it for negative values).
void InsetRgn(RgnHandle rgn, int dh, int dv);

bool EmptyRgn(RgnHandle rgn);
bool EqualRgn(RgnHandle a, RgnHandle b);
bool PtInRgn(Point pt, RgnHandle rgn);
bool RectInRgn(const Rect& r, RgnHandle rgn);
// Every pixel of the (not empty) rectangle lies in the region.
bool RectWithinRgn(const Rect& r, RgnHandle rgn);
// SectRgn would leave a pixel, without making the intersection.
bool RgnsMeet(RgnHandle a, RgnHandle b);
// dst becomes the union of the rectangles, each grown out to a grid of
// `grid` pixels (as SetRectRgn and UnionRgn one by one), united in pairs so
// that no rectangle walks the whole of the rest.
void RectsRgn(RgnHandle dst, const std::vector<Rect>& rects, int grid = 1);
// dst = src ∩ r, as SectRgn with a rectangle's region; it costs the rows
// of r, not the whole of a large src.
void SectRgnRect(RgnHandle src, const Rect& r, RgnHandle dst);
// The bounding box; all zero for an empty or null region.
Rect RegionBounds(RgnHandle rgn);
// The region is its bounding box (empty regions too); false for null.
bool RegionIsRect(RgnHandle rgn);
// False when the region was closed within a limit (CloseRgnWithin) that
// leaves part of r out, so that its shape over r is not all there.
bool RegionWholeOver(RgnHandle rgn, const Rect& r);
// Number of live regions (made and not yet disposed), for leak checks.
int LiveRegionCount();

}  // namespace tbx
