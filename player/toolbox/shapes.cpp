/*
 * Turns rectangles, ovals, rounded rectangles, arcs, lines and regions into horizontal pixel runs
 * and paints them into the current port. A shape call passes its verb to a shared routine, which
 * takes a Canvas (target, clip and limit), computes runs for the limited rows, cuts them to the
 * clip and hands them to the raster code. Between OpenRgn and CloseRgn the port holds a recording
 * instead: framed rectangles, ovals, rounded rectangles and regions, and lines, add to it and draw
 * nothing. Closing combines what was collected into the destination region. The port's pen,
 * patterns and recording are the state that the calls share.
 */
#include "player/toolbox/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "player/toolbox/drawing_work.h"
#include "player/toolbox/outline_fill.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/raster.h"

namespace tbx {
namespace {

using raster::Span;
using raster::Spans;

// Frame and Paint reach the pixels the same way, with the pen's pattern and mode; they differ only
// in the runs computed beforehand. Fill is the one verb that needs a pattern passed along.
enum class Verb { Frame, Paint, Erase, Invert, Fill };

// Rounds down for negative values too, where plain division would round towards zero. A rectangle
// from -5 to 0 has the sum -5 and needs -3 as its middle column; -2 would leave OvalRow with an
// empty run.
int FloorDiv2(int a) { return a >= 0 ? a / 2 : -((-a + 1) / 2); }

// The rows (and columns) worth computing: those of the drawing target.
// Shapes far larger than the target cost no more than the target.
struct Limit {
    // The defaults span the whole 16-bit coordinate plane, with bottom and right exclusive.
    // Recording uses them so that a region does not depend on the target's size.
    int top = -32768;
    int bottom = 32768;
    int left = -32768;
    int right = 32768;
};

// For a rectangle wholly outside the limit the end row can lie above the first one. Loops then run
// zero times, but a size computed from the two must be held at 0 or more.
int FirstRow(const Rect& r, const Limit& lim) { return std::max<int>(r.top, lim.top); }
int EndRow(const Rect& r, const Limit& lim) { return std::min<int>(r.bottom, lim.bottom); }

// Row y of the oval inscribed in r: [x0, x1).
void OvalRow(const Rect& r, int y, int& x0, int& x1) {
    // The rectangle must not be empty, since ry divides below. The row is sampled at its centre, y
    // + 0.5: in a 10 × 10 oval at the origin, row 0 has dy = -0.9 and dx = 2.18, which gives the
    // run [3, 7).
    const double cx = (r.left + r.right) / 2.0;
    const double cy = (r.top + r.bottom) / 2.0;
    const double rx = (r.right - r.left) / 2.0;
    const double ry = (r.bottom - r.top) / 2.0;
    const double dy = (y + 0.5 - cy) / ry;
    // Rounding could push the value under the root just below zero, hence the floor of 0.
    const double dx = rx * std::sqrt(std::max(0.0, 1.0 - dy * dy));
    x0 = std::max<int>(static_cast<int>(std::lround(cx - dx)), r.left);
    // Whatever its size, the oval touches the rectangle's four sides.
    if (r.left + r.right - x0 <= x0) x0 = FloorDiv2(r.left + r.right) - ((r.right - r.left) % 2 ? 0 : 1);
    // The right end mirrors the left one, which keeps each row symmetric. When the rounded ends
    // meet, the row keeps two middle pixels for an even width and one for an odd width: an oval 4
    // wide and 400 tall starts with [1, 3).
    x1 = r.left + r.right - x0;
}

// Appends without clearing, so that InvertRects can gather many rectangles in one list. Both rows
// and columns are cut to the limit here, unlike in the oval functions, which cut rows only.
void AppendRectSpans(const Rect& r, const Limit& lim, Spans& out) {
    const int left = std::max<int>(r.left, lim.left);
    const int right = std::min<int>(r.right, lim.right);
    if (left >= right) return;
    out.reserve(out.size() + static_cast<std::size_t>(std::max(0, EndRow(r, lim) - FirstRow(r, lim))));
    for (int y = FirstRow(r, lim); y < EndRow(r, lim); ++y) {
        // A running count of the rows computed, kept beside the drawing; it has no influence on
        // the result.
        ++DrawingWorkDone.rows;
        out.push_back(Span{y, left, right});
    }
}

Spans RectSpans(const Rect& r, const Limit& lim) {
    Spans out;
    AppendRectSpans(r, lim, out);
    return out;
}

// Runs of the oval inscribed in r, one per row.
Spans OvalSpans(const Rect& r, const Limit& lim) {
    Spans out;
    if (EmptyRect(r)) return out;
    for (int y = FirstRow(r, lim); y < EndRow(r, lim); ++y) {
        ++DrawingWorkDone.rows;
        int x0 = 0, x1 = 0;
        OvalRow(r, y, x0, x1);
        if (x0 < x1) out.push_back(Span{y, x0, x1});
    }
    return out;
}

// Runs of the rectangle with its corners rounded by an ow × oh ellipse.
Spans RoundRectSpans(const Rect& r, int ow, int oh, const Limit& lim) {
    if (EmptyRect(r)) return {};
    // The corner size can arrive negative from FrameRoundRectSpans and becomes 0 here. A corner
    // less than 2 pixels wide or high has nothing to round, so the shape falls back to a plain
    // rectangle.
    ow = std::clamp(ow, 0, r.right - r.left);
    oh = std::clamp(oh, 0, r.bottom - r.top);
    if (ow < 2 || oh < 2) return RectSpans(r, lim);
    // Only the two left corner ovals are built; the right corners reuse their inset. With r 100
    // wide and 20 × 20 corners, the top row of the corner oval starts at 7, so the shape's row is
    // [7, 93).
    const Rect top = MakeRect(r.left, r.top, r.left + ow, r.top + oh);
    const Rect bottom = MakeRect(r.left, r.bottom - oh, r.left + ow, r.bottom);
    Spans out;
    out.reserve(static_cast<std::size_t>(std::max(0, EndRow(r, lim) - FirstRow(r, lim))));
    // An odd corner height leaves its middle row to the straight part: 7 gives bands of 3 rows at
    // the top and at the bottom.
    const int band = oh / 2;
    for (int y = FirstRow(r, lim); y < EndRow(r, lim); ++y) {
        ++DrawingWorkDone.rows;
        int inset = 0;
        int x0 = 0, x1 = 0;
        if (y < r.top + band) {
            OvalRow(top, y, x0, x1);
            inset = x0 - r.left;
        } else if (y >= r.bottom - band) {
            OvalRow(bottom, y, x0, x1);
            inset = x0 - r.left;
        }
        if (r.left + inset < r.right - inset) out.push_back(Span{y, r.left + inset, r.right - inset});
    }
    return out;
}

// outer minus inner, row by row (inner has at most one run a row).
Spans Subtract(const Spans& outer, const Spans& inner) {
    // Both lists must have their rows rising, because j only moves forward.
    Spans out;
    // An inner run can split an outer one in two, so each may add one run to the result.
    out.reserve(outer.size() + std::min(outer.size(), inner.size()));
    std::size_t j = 0;
    for (const Span& s : outer) {
        while (j < inner.size() && inner[j].y < s.y) ++j;
        if (j < inner.size() && inner[j].y == s.y && inner[j].x0 < s.x1 && inner[j].x1 > s.x0) {
            // Taking [2, 8) out of [0, 10) leaves [0, 2) and [8, 10). A side without remaining
            // pixels adds no run.
            if (inner[j].x0 > s.x0) out.push_back(Span{s.y, s.x0, inner[j].x0});
            if (inner[j].x1 < s.x1) out.push_back(Span{s.y, inner[j].x1, s.x1});
        } else {
            out.push_back(s);
        }
    }
    return out;
}

// Without a port the pen counts as one pixel square.
Point PenSizeNow() {
    GrafPtr p = GetPort();
    return p ? p->pnSize : Point{1, 1};
}

Rect Inset(const Rect& r, int dh, int dv) { return MakeRect(r.left + dh, r.top + dv, r.right - dh, r.bottom - dv); }

// The frame lies inside the rectangle. Only the rows are limited here; Draw cuts the columns
// later. With a pen of 0 × 0 the inner rectangle equals the outer one and nothing remains.
Spans FrameRectSpans(const Rect& r, const Limit& lim) {
    const Point pen = PenSizeNow();
    const Spans outer = RectSpans(r, Limit{lim.top, lim.bottom});
    const Rect inner = Inset(r, pen.h, pen.v);
    // A pen that is at least as thick as half the shape leaves no hole, so the whole shape is
    // drawn.
    if (EmptyRect(inner)) return outer;
    return Subtract(outer, RectSpans(inner, Limit{lim.top, lim.bottom}));
}

Spans FrameOvalSpans(const Rect& r, const Limit& lim) {
    const Point pen = PenSizeNow();
    const Rect inner = Inset(r, pen.h, pen.v);
    if (EmptyRect(inner)) return OvalSpans(r, lim);
    return Subtract(OvalSpans(r, lim), OvalSpans(inner, lim));
}

Spans FrameRoundRectSpans(const Rect& r, int ow, int oh, const Limit& lim) {
    const Point pen = PenSizeNow();
    const Rect inner = Inset(r, pen.h, pen.v);
    if (EmptyRect(inner)) return RoundRectSpans(r, ow, oh, lim);
    // The hole's corners shrink by a pen on each side. A 4-wide corner with a 3-wide pen gives -2,
    // which RoundRectSpans turns into square inner corners.
    return Subtract(RoundRectSpans(r, ow, oh, lim), RoundRectSpans(inner, ow - 2 * pen.h, oh - 2 * pen.v, lim));
}

// Degrees clockwise from the top, with 90 at the right. Offsets are divided by half the width and
// height, so a corner of the rectangle lies on a 45-degree diagonal whatever its proportions: in a
// 100 × 50 rectangle, the top right corner is at 45.
double AngleOf(const Rect& r, double x, double y) {
    const double w = (r.right - r.left) / 2.0;
    const double h = (r.bottom - r.top) / 2.0;
    // A rectangle without width or height gives an offset of 0 instead of dividing by zero.
    const double nx = w > 0 ? (x - (r.left + r.right) / 2.0) / w : 0.0;
    const double ny = h > 0 ? (y - (r.top + r.bottom) / 2.0) / h : 0.0;
    double a = std::atan2(nx, -ny) * 180.0 / M_PI;
    if (a < 0) a += 360.0;
    return a;
}

// The pixels of `shape` whose centres lie in the angle range, looked at
// only within the limit's columns.
Spans WedgeOf(const Spans& shape, const Rect& r, int start, int arc, const Limit& lim) {
    // A negative arc covers the same wedge from its other end: start 90 with arc -30 becomes start
    // 60 with arc 30.
    if (arc < 0) {
        start += arc;
        arc = -arc;
    }
    if (arc >= 360) return shape;
    // Brings the start into 0 up to 360, also from below zero: -90 becomes 270.
    const double from = std::fmod(std::fmod(static_cast<double>(start), 360.0) + 360.0, 360.0);
    Spans out;
    for (const Span& s : shape) {
        // The angle is worked out for each pixel, so columns outside the limit are dropped first
        // to bound the cost.
        const int x0 = std::max(s.x0, lim.left);
        const int x1 = std::min(s.x1, lim.right);
        if (x1 > x0) DrawingWorkDone.pixels += static_cast<std::uint64_t>(x1 - x0);
        int runStart = -1;
        for (int x = x0; x <= x1; ++x) {
            bool in = false;
            if (x < x1) {
                // Measuring from the start of the wedge handles one that crosses the top. With
                // from = 350 and arc = 20, a pixel at 5 gives -345, then 15, and is inside. The
                // far edge is excluded, so adjoining wedges share no pixel.
                double d = AngleOf(r, x + 0.5, s.y + 0.5) - from;
                if (d < 0) d += 360.0;
                in = d < arc;
            }
            if (in && runStart < 0) runStart = x;
            if (!in && runStart >= 0) {
                out.push_back(Span{s.y, runStart, x});
                runStart = -1;
            }
        }
    }
    return out;
}

// The presence of the recording object is itself the flag: OpenRgn creates it and CloseRecording
// removes it.
bool Recording(GrafPtr port) { return port && port->extras && port->extras->region; }

// A line figure of fewer than three points encloses nothing.
void FlushOutline(detail::RegionRecording& rec) {
    // The points are copied before the open line is cleared, so the recording can start its next
    // outline at once.
    if (rec.open.size() >= 3) rec.outlines.push_back(rec.open);
    rec.open.clear();
}

// Where a shape may draw now: the target and the rows and columns of its
// clip; null pixels when nothing can be drawn.
struct Canvas {
    GrafPtr port = nullptr;
    raster::Target target;
    Limit limit;
};

Canvas CanvasNow() {
    Canvas c;
    c.port = GetPort();
    // A negative pen visibility means hidden. The default target is returned, and the callers stop
    // on its null pixels.
    if (!c.port || c.port->pnVis < 0) return c;
    c.target = raster::CurrentTarget();
    if (!c.target.pixels) return c;
    const QRect box = c.target.clip.boundingRect();
    if (box.isEmpty()) {
        c.target.pixels = nullptr;
        return c;
    }
    // QRect's bottom and right are the last row and column inside, while Limit is exclusive, hence
    // the + 1.
    c.limit = Limit{box.top(), box.bottom() + 1, box.left(), box.right() + 1};
    return c;
}

// Spans already within the clip and the target's pixels.
void DrawClipped(const Canvas& c, Verb verb, const Spans& spans, const Pattern* fill) {
    if (spans.empty()) return;
    // The colours are read once per call and serve all the runs.
    const raster::ModeColors colors = raster::CurrentColors();
    switch (verb) {
        case Verb::Frame:
        case Verb::Paint: raster::PaintSpans(c.target.pixels, spans, c.port->pnMode, c.port->pnPat, colors); break;
        // Erasing ignores the pen: it copies the background pattern whatever the pen's mode is.
        case Verb::Erase: raster::PaintSpans(c.target.pixels, spans, patCopy, c.port->bkPat, colors); break;
        // Exclusive-or with solid black makes a second identical call restore the pixels.
        case Verb::Invert: raster::PaintSpans(c.target.pixels, spans, patXor, kBlackPattern, colors); break;
        // The pattern is dereferenced for this verb alone; callers pass null for the others.
        case Verb::Fill: raster::PaintSpans(c.target.pixels, spans, patCopy, *fill, colors); break;
    }
}

void Draw(const Canvas& c, Verb verb, const Spans& shape, const Pattern* fill) {
    if (shape.empty()) return;
    // Most clips are one rectangle (a window's, a panel's part).
    if (c.target.clip.rectCount() == 1) {
        DrawClipped(c, verb,
                    raster::Intersect(shape, c.target.clip.boundingRect() & raster::QRectOf(c.target.pixels->bounds)),
                    fill);
        return;
    }
    // Only the clip's rows the shape covers: a small shape on a large port
    // costs its own rows, not the port's.
    const auto [top, bottom] = std::minmax_element(shape.begin(), shape.end(),
                                                   [](const Span& a, const Span& b) { return a.y < b.y; });
    // QRect counts its bottom row as inside, so the shape's last row is set as it is, without
    // adding 1.
    QRect rows = raster::QRectOf(c.target.pixels->bounds);
    rows.setTop(std::max(rows.top(), top->y));
    rows.setBottom(std::min(rows.bottom(), bottom->y));
    DrawClipped(c, verb, raster::Intersect(shape, raster::SpansOfRegion(c.target.clip, rows)), fill);
}

// Frames while a region is recorded add their outline instead; the whole
// shape counts, whatever the target.
bool Recorded(Verb verb, const std::function<QRegion()>& outline) {
    // Returns true when the frame went into the recording and the caller must not draw. The
    // outline comes as a function so that its region is built only when needed.
    GrafPtr port = GetPort();
    if (verb != Verb::Frame || !Recording(port)) return false;
    detail::RegionRecording& rec = *port->extras->region;
    // Exclusive-or makes overlaps cancel: an oval framed inside a framed rectangle leaves an oval
    // hole in the region.
    rec.area = rec.area.xored(outline());
    return true;
}

void RectVerb(Verb verb, const Rect* r, const Pattern* fill = nullptr) {
    if (!r || EmptyRect(*r)) return;
    // This has to come before CanvasNow: OpenRgn hides the pen, and with a hidden pen there is no
    // canvas, so the frame would be lost.
    if (Recorded(verb, [&] { return QRegion(raster::QRectOf(*r)); })) return;
    const Canvas c = CanvasNow();
    if (!c.target.pixels) return;
    Draw(c, verb, verb == Verb::Frame ? FrameRectSpans(*r, c.limit) : RectSpans(*r, c.limit), fill);
}

void OvalVerb(Verb verb, const Rect* r, const Pattern* fill = nullptr) {
    if (!r || EmptyRect(*r)) return;
    // The default Limit records the full oval, including what lies outside the target.
    if (Recorded(verb, [&] { return raster::RegionOfSpans(OvalSpans(*r, Limit{})); })) return;
    const Canvas c = CanvasNow();
    if (!c.target.pixels) return;
    Draw(c, verb, verb == Verb::Frame ? FrameOvalSpans(*r, c.limit) : OvalSpans(*r, c.limit), fill);
}

void RoundRectVerb(Verb verb, const Rect* r, int ow, int oh, const Pattern* fill = nullptr) {
    if (!r || EmptyRect(*r)) return;
    if (Recorded(verb, [&] { return raster::RegionOfSpans(RoundRectSpans(*r, ow, oh, Limit{})); })) return;
    const Canvas c = CanvasNow();
    if (!c.target.pixels) return;
    Draw(c, verb, verb == Verb::Frame ? FrameRoundRectSpans(*r, ow, oh, c.limit) : RoundRectSpans(*r, ow, oh, c.limit),
         fill);
}

// Arcs never consult the recording, so framing one adds nothing to an open region.
void ArcVerb(Verb verb, const Rect* r, int start, int arc, const Pattern* fill = nullptr) {
    if (!r || EmptyRect(*r)) return;
    const Canvas c = CanvasNow();
    if (!c.target.pixels) return;
    // A framed arc is cut from the oval's ring, so it has the curved edge only and no lines to the
    // centre.
    const Spans base = verb == Verb::Frame ? FrameOvalSpans(*r, c.limit) : OvalSpans(*r, c.limit);
    Draw(c, verb, WedgeOf(base, *r, start, arc, c.limit), fill);
}

void RgnVerb(Verb verb, RgnHandle rgn, const Pattern* fill = nullptr) {
    if (!rgn) return;
    if (Recorded(verb, [&] { return rgn->area; })) return;
    const Canvas c = CanvasNow();
    if (!c.target.pixels) return;
    QRegion area = rgn->area;
    if (verb == Verb::Frame) {
        const Point pen = PenSizeNow();
        // InsetRgn changes the region it is given, so the shrinking is done on a temporary copy
        // that is disposed of below. What the shrunken copy lacks is the border, lying inside the
        // region.
        RgnHandle inner = NewRgn();
        CopyRgn(rgn, inner);
        InsetRgn(inner, pen.h, pen.v);
        area = area.subtracted(inner->area);
        DisposeRgn(inner);
    }
    // The clip lies within the target's pixels: the region meets it as
    // regions, cheaper than meeting it span by span.
    DrawClipped(c, verb, raster::SpansOfRegion(area.intersected(c.target.clip), c.target.clip.boundingRect()), fill);
}

// The pixels a pen of w × h covers moving from a to b, on the rows of the
// limit: each row holds the pen positions of one run of Bresenham's walk,
// whose ends bound it since both coordinates move one way only.
Spans LineSpans(Point a, Point b, int w, int h, const Limit& lim) {
    // Example for (0, 0) to (3, 1): the walk is (0, 0), (1, 0), (2, 1), (3, 1). A 2 × 2 pen then
    // covers [0, 3) on row 0, [0, 5) on row 1 and [2, 5) on row 2.
    std::vector<QPoint> walk;
    int x = a.h, y = a.v;
    const int dx = std::abs(b.h - a.h), dy = std::abs(b.v - a.v);
    const int sx = b.h >= a.h ? 1 : -1, sy = b.v >= a.v ? 1 : -1;
    // The walk moves one step along the longer axis each time, so this is its exact length, both
    // end points included.
    walk.reserve(static_cast<std::size_t>(std::max(dx, dy) + 1));
    int err = dx - dy;
    for (;;) {
        walk.emplace_back(x, y);
        if (x == b.h && y == b.v) break;
        // Taken before either update, so both tests see the same error and one step can move
        // diagonally.
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
    DrawingWorkDone.steps += walk.size();
    // The row loop below needs y to rise, since its two indices only move forward.
    if (sy < 0) std::reverse(walk.begin(), walk.end());  // rows rising
    Spans out;
    const int top = std::max<int>(std::min<int>(a.v, b.v), lim.top);
    // The pen hangs down and to the right of its position, so the last position reaches h rows
    // further.
    const int bottom = std::min<int>(std::max<int>(a.v, b.v) + h, lim.bottom);
    std::size_t first = 0;
    std::size_t last = 0;
    for (int row = top; row < bottom; ++row) {
        ++DrawingWorkDone.rows;
        // Positions with row − h < y ≤ row: [first, last).
        while (first < walk.size() && walk[first].y() <= row - h) ++first;
        // When the limit starts well below the line's top, first jumps ahead on the first row and
        // last has to catch up.
        last = std::max(last, first);
        while (last < walk.size() && walk[last].y() <= row) ++last;
        if (first == last) continue;
        const int x0 = std::min(walk[first].x(), walk[last - 1].x());
        const int x1 = std::max(walk[first].x(), walk[last - 1].x()) + w;
        // Cut to the limit's columns; a run that ends up empty is taken out again.
        out.push_back(Span{row, std::max(x0, lim.left), std::min(x1, lim.right)});
        if (out.back().x0 >= out.back().x1) out.pop_back();
    }
    return out;
}

}  // namespace

void LineTo(int h, int v) {
    GrafPort* port = GetPort();
    if (!port) return;
    // The start must be saved before MoveTo overwrites it. The end is read back from the port, so
    // drawing uses the position the port really holds. The pen moves even when nothing is drawn.
    const Point from = port->pnLoc;
    MoveTo(h, v);
    const Point to = port->pnLoc;
    if (Recording(port)) {
        detail::RegionRecording& rec = *port->extras->region;
        // Consecutive lines extend one outline as long as each starts where the last ended. If the
        // pen was moved in between, the former outline is finished and a new one begins here.
        if (rec.open.isEmpty() || rec.open.last() != QPoint(from.h, from.v)) {
            FlushOutline(rec);
            rec.open << QPoint(from.h, from.v);
        }
        rec.open << QPoint(to.h, to.v);
        return;
    }
    const Point pen = port->pnSize;
    // A pen without width or height covers no pixels.
    if (pen.h <= 0 || pen.v <= 0) return;
    const Canvas c = CanvasNow();
    if (!c.target.pixels) return;
    Draw(c, Verb::Paint, LineSpans(from, to, pen.h, pen.v, c.limit), nullptr);
}

void Line(int dh, int dv) {
    if (GrafPtr port = GetPort()) LineTo(port->pnLoc.h + dh, port->pnLoc.v + dv);
}

void FrameRect(const Rect* r) { RectVerb(Verb::Frame, r); }
void PaintRect(const Rect* r) { RectVerb(Verb::Paint, r); }
void EraseRect(const Rect* r) { RectVerb(Verb::Erase, r); }
void InvertRect(const Rect* r) { RectVerb(Verb::Invert, r); }
void FillRect(const Rect* r, const Pattern& pattern) { RectVerb(Verb::Fill, r, &pattern); }

void InvertRects(const Rect* rects, std::size_t count) {
    if (!rects || count == 0) return;
    const Canvas c = CanvasNow();
    if (!c.target.pixels) return;
    // With a clip of several rectangles, the limit is only its bounding box, so each rectangle has
    // to go through Draw to be cut properly.
    if (c.target.clip.rectCount() != 1) {
        for (std::size_t i = 0; i < count; ++i)
            if (!EmptyRect(rects[i])) Draw(c, Verb::Invert, RectSpans(rects[i], c.limit), nullptr);
        return;
    }
    // Within one clip rectangle the limit is the clip: the spans of every
    // rectangle, in turn, in one pass (inverting twice puts a pixel back).
    Spans spans;
    for (std::size_t i = 0; i < count; ++i)
        if (!EmptyRect(rects[i])) AppendRectSpans(rects[i], c.limit, spans);
    // The runs may overlap and their rows may start over with each rectangle. They must not be
    // merged, or pixels covered twice would stay inverted.
    DrawClipped(c, Verb::Invert, spans, nullptr);
}

void FrameOval(const Rect* r) { OvalVerb(Verb::Frame, r); }
void PaintOval(const Rect* r) { OvalVerb(Verb::Paint, r); }
void EraseOval(const Rect* r) { OvalVerb(Verb::Erase, r); }
void InvertOval(const Rect* r) { OvalVerb(Verb::Invert, r); }
void FillOval(const Rect* r, const Pattern& pattern) { OvalVerb(Verb::Fill, r, &pattern); }

void FrameRoundRect(const Rect* r, int ow, int oh) { RoundRectVerb(Verb::Frame, r, ow, oh); }
void PaintRoundRect(const Rect* r, int ow, int oh) { RoundRectVerb(Verb::Paint, r, ow, oh); }
void EraseRoundRect(const Rect* r, int ow, int oh) { RoundRectVerb(Verb::Erase, r, ow, oh); }
void InvertRoundRect(const Rect* r, int ow, int oh) { RoundRectVerb(Verb::Invert, r, ow, oh); }
void FillRoundRect(const Rect* r, int ow, int oh, const Pattern& pattern) {
    RoundRectVerb(Verb::Fill, r, ow, oh, &pattern);
}

void FrameArc(const Rect* r, int start, int arc) { ArcVerb(Verb::Frame, r, start, arc); }
void PaintArc(const Rect* r, int start, int arc) { ArcVerb(Verb::Paint, r, start, arc); }
void EraseArc(const Rect* r, int start, int arc) { ArcVerb(Verb::Erase, r, start, arc); }
void InvertArc(const Rect* r, int start, int arc) { ArcVerb(Verb::Invert, r, start, arc); }
void FillArc(const Rect* r, int start, int arc, const Pattern& pattern) { ArcVerb(Verb::Fill, r, start, arc, &pattern); }

void FrameRgn(RgnHandle rgn) { RgnVerb(Verb::Frame, rgn); }
void PaintRgn(RgnHandle rgn) { RgnVerb(Verb::Paint, rgn); }
void EraseRgn(RgnHandle rgn) { RgnVerb(Verb::Erase, rgn); }
void InvertRgn(RgnHandle rgn) { RgnVerb(Verb::Invert, rgn); }
void FillRgn(RgnHandle rgn, const Pattern& pattern) { RgnVerb(Verb::Fill, rgn, &pattern); }

void OpenRgn() {
    GrafPtr port = GetPort();
    if (!port) return;
    detail::PortExtras& extras = detail::ExtrasOf(*port);
    // Opening again drops an unfinished recording.
    delete extras.region;
    // The port's extras own the recording until CloseRecording deletes it.
    extras.region = new detail::RegionRecording();
    // The hidden pen keeps calls that are not recorded, such as paints and arcs, from drawing
    // meanwhile.
    HidePen();
}

namespace {

// The outlines' even-odd fills and the frames are one xor: a pixel's
// parity is the sum of each outline's.
void CloseRecording(RgnHandle dst, const std::optional<QRect>& limit) {
    // Without an open recording nothing happens: the destination keeps its content and the pen's
    // visibility is untouched. With a null destination the recording is discarded, but still
    // cleaned up.
    GrafPtr port = GetPort();
    if (!Recording(port)) return;
    detail::RegionRecording* rec = port->extras->region;
    // The last outline is still open at this point and would otherwise be missing.
    FlushOutline(*rec);
    if (dst) {
        // The 16-bit plane, from -32768 to 32767 in both directions.
        const QRect plane(-32768, -32768, 65536, 65536);
        const QRect within = limit ? *limit : plane;
        QRegion area = raster::RegionOfSpans(raster::EvenOddSpans(rec->outlines, within));
        // The outlines were filled within the limit only, so the framed area is cut to it as well
        // before the two are combined.
        area = area.xored(limit ? rec->area.intersected(within) : rec->area);
        dst->area = area;
        // The region keeps the limit it was closed with, or none after a plain CloseRgn.
        dst->whole = limit;
    }
    // The pointer must be cleared with the deletion, as Recording tests it.
    delete rec;
    port->extras->region = nullptr;
    ShowPen();
}

}  // namespace

void CloseRgn(RgnHandle dst) { CloseRecording(dst, std::nullopt); }

void CloseRgnWithin(RgnHandle dst, const Rect& limit) {
    CloseRecording(dst, raster::QRectOf(limit));
}

void PtToAngle(const Rect* r, Point pt, std::int16_t* angle) {
    if (!r || !angle) return;
    int a = static_cast<int>(std::lround(AngleOf(*r, pt.h, pt.v)));
    // An angle such as 359.6 rounds to 360, which is the same direction as 0.
    if (a >= 360) a -= 360;
    *angle = static_cast<std::int16_t>(a);
}

double SlopeFromAngle(std::int16_t angle) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kOne = 65536.0;
    // A line's slope repeats every 180 degrees. The remainder keeps its sign, so 270 becomes 90
    // and -45 stays as it is.
    const int reduced = angle % 180;
    // A horizontal line has no finite slope; it gets the end of the 16.16 fixed-point range
    // instead, -32768 for 90 and just under 32768 for -90.
    if (reduced == 90 || reduced == -90) return reduced > 0 ? INT32_MIN / kOne : INT32_MAX / kOne;
    // The slope is horizontal change per vertical change with y growing downwards, so 45 degrees
    // gives -1.
    const double slope = -std::tan(reduced * kPi / 180.0);
    // Rounded to steps of 1/65536, the precision of a 16.16 fixed-point number.
    const double fixed = std::clamp(std::round(slope * kOne), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    return fixed / kOne;
}

void GetCPixel(int h, int v, RGBColor* color) {
    if (!color) return;
    GrafPtr port = GetPort();
    *color = ColorOfArgb(ReadPixel(port ? port->pixMap : nullptr, h, v));
}

void SetCPixel(int h, int v, const RGBColor* color) {
    if (!color) return;
    raster::Target t = raster::CurrentTarget();
    // Writing honours the clip, while GetCPixel reads without consulting it.
    if (!t.pixels || !t.clip.contains(QPoint(h, v))) return;
    WritePixel(t.pixels, h, v, ArgbOfColor(*color));
}

}  // namespace tbx
