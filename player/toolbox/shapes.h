#pragma once
// Lines, rectangles, ovals, rounded rectangles, arcs and wedges, regions,
// and single pixels, drawn into the current port with its pen and colours.
//
// The rules:
// - Coordinates lie between pixels; a pixel is named by its top-left
//   corner. A shape covers the pixels inside its rectangle.
// - The pen hangs below and to the right of its location: a line from A to
//   B covers every position of the pen rectangle along the line, so a
//   zero-length line plots one pen-sized dot. LineTo leaves the pen at B.
// - Frames lie inside their shape: the frame of a rectangle is pen width
//   wide at its left and right and pen height at its top and bottom.
// - Paint uses the pen's mode and pattern; Erase the back pattern and
//   colour (patCopy); Invert inverts every pixel; Fill takes a pattern in
//   patCopy mode.
// - Angles are degrees clockwise from 12 o'clock, proportional to the
//   rectangle (45 always points at its top-right corner); a negative arc
//   angle runs counter-clockwise.
// - Everything obeys the port's clip and visible regions and draws nothing
//   while the pen is hidden. While a region is open (OpenRgn), lines and
//   frames add their outlines to it instead of drawing.

#include <cstddef>
#include <cstdint>

#include "player/toolbox/ports.h"

namespace tbx {

void LineTo(int h, int v);
void Line(int dh, int dv);

void FrameRect(const Rect* r);
void PaintRect(const Rect* r);
void EraseRect(const Rect* r);
void InvertRect(const Rect* r);
void FillRect(const Rect* r, const Pattern& pattern);
// InvertRect of each in turn (where two overlap, the pixels come back), the
// port's state looked up once: the many small rectangles of the editor's
// handles.
void InvertRects(const Rect* rects, std::size_t count);

void FrameOval(const Rect* r);
void PaintOval(const Rect* r);
void EraseOval(const Rect* r);
void InvertOval(const Rect* r);
void FillOval(const Rect* r, const Pattern& pattern);

// ovalWidth × ovalHeight is the size of the ellipse that rounds the corners.
void FrameRoundRect(const Rect* r, int ovalWidth, int ovalHeight);
void PaintRoundRect(const Rect* r, int ovalWidth, int ovalHeight);
void EraseRoundRect(const Rect* r, int ovalWidth, int ovalHeight);
void InvertRoundRect(const Rect* r, int ovalWidth, int ovalHeight);
void FillRoundRect(const Rect* r, int ovalWidth, int ovalHeight, const Pattern& pattern);

// The arc of the oval's frame (FrameArc), or the wedge (the others).
void FrameArc(const Rect* r, int startAngle, int arcAngle);
void PaintArc(const Rect* r, int startAngle, int arcAngle);
void EraseArc(const Rect* r, int startAngle, int arcAngle);
void InvertArc(const Rect* r, int startAngle, int arcAngle);
void FillArc(const Rect* r, int startAngle, int arcAngle, const Pattern& pattern);

// FrameRgn frames the inside of the region's outline with the pen.
void FrameRgn(RgnHandle rgn);
void PaintRgn(RgnHandle rgn);
void EraseRgn(RgnHandle rgn);
void InvertRgn(RgnHandle rgn);
void FillRgn(RgnHandle rgn, const Pattern& pattern);

// Records the outlines drawn from now on (lines, and the frames of
// rectangles, ovals, rounded rectangles and regions) into a region of the
// current port; the pen is hidden meanwhile. CloseRgn forms the region by
// the even-odd rule (a point inside an odd number of outlines belongs to
// it) into dst and shows the pen again.
void OpenRgn();
void CloseRgn(RgnHandle dst);
// CloseRgn keeping only what lies inside the limit: the same pixels there,
// at a cost bounded by the limit's rows rather than the outlines' reach.
// The region remembers the limit (see RegionWholeOver).
void CloseRgnWithin(RgnHandle dst, const Rect& limit);

// The angle of pt seen from the rectangle's centre, 0 to 359.
void PtToAngle(const Rect* r, Point pt, std::int16_t* angle);
// dh/dv of a line `angle` degrees clockwise from straight up: -tan(angle),
// rounded to 16.16 fixed point (held to its range at 90 degrees).
double SlopeFromAngle(std::int16_t angle);

// One pixel of the current port; black outside its pixels. SetCPixel obeys
// the clip.
void GetCPixel(int h, int v, RGBColor* color);
void SetCPixel(int h, int v, const RGBColor* color);

}  // namespace tbx
