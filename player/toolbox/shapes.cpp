#include "player/toolbox/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "player/toolbox/pen.h"
#include "player/toolbox/raster.h"

namespace tbx {
namespace {

using raster::Span;
using raster::SpanBuilder;
using raster::Spans;

enum class Verb { Frame, Paint, Erase, Invert, Fill };

int FloorDiv2(int a) { return a >= 0 ? a / 2 : -((-a + 1) / 2); }

// Runs of the oval inscribed in r, one per row.
Spans OvalSpans(const Rect& r) {
    Spans out;
    if (EmptyRect(r)) return out;
    const double cx = (r.left + r.right) / 2.0;
    const double cy = (r.top + r.bottom) / 2.0;
    const double rx = (r.right - r.left) / 2.0;
    const double ry = (r.bottom - r.top) / 2.0;
    for (int y = r.top; y < r.bottom; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        const double dx = rx * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        int x0 = std::max<int>(static_cast<int>(std::lround(cx - dx)), r.left);
        // Whatever its size, the oval touches the rectangle's four sides.
        if (r.left + r.right - x0 <= x0) x0 = FloorDiv2(r.left + r.right) - ((r.right - r.left) % 2 ? 0 : 1);
        const int x1 = r.left + r.right - x0;
        if (x0 < x1) out.push_back(Span{y, x0, x1});
    }
    return out;
}

// Runs of the rectangle with its corners rounded by an ow × oh ellipse.
Spans RoundRectSpans(const Rect& r, int ow, int oh) {
    if (EmptyRect(r)) return {};
    ow = std::clamp(ow, 0, r.right - r.left);
    oh = std::clamp(oh, 0, r.bottom - r.top);
    if (ow < 2 || oh < 2) return raster::SpansOfRect(raster::QRectOf(r));
    const Spans top = OvalSpans(MakeRect(r.left, r.top, r.left + ow, r.top + oh));
    const Spans bottom = OvalSpans(MakeRect(r.left, r.bottom - oh, r.left + ow, r.bottom));
    Spans out;
    const int band = oh / 2;
    for (int y = r.top; y < r.bottom; ++y) {
        int inset = 0;
        if (y < r.top + band) {
            for (const Span& s : top)
                if (s.y == y) inset = s.x0 - r.left;
        } else if (y >= r.bottom - band) {
            for (const Span& s : bottom)
                if (s.y == y) inset = s.x0 - r.left;
        }
        if (r.left + inset < r.right - inset) out.push_back(Span{y, r.left + inset, r.right - inset});
    }
    return out;
}

// outer minus inner, row by row (inner has at most one run a row).
Spans Subtract(const Spans& outer, const Spans& inner) {
    Spans out;
    std::size_t j = 0;
    for (const Span& s : outer) {
        while (j < inner.size() && inner[j].y < s.y) ++j;
        if (j < inner.size() && inner[j].y == s.y && inner[j].x0 < s.x1 && inner[j].x1 > s.x0) {
            if (inner[j].x0 > s.x0) out.push_back(Span{s.y, s.x0, inner[j].x0});
            if (inner[j].x1 < s.x1) out.push_back(Span{s.y, inner[j].x1, s.x1});
        } else {
            out.push_back(s);
        }
    }
    return out;
}

Point PenSizeNow() {
    GrafPtr p = GetPort();
    return p ? p->pnSize : Point{1, 1};
}

Rect Inset(const Rect& r, int dh, int dv) { return MakeRect(r.left + dh, r.top + dv, r.right - dh, r.bottom - dv); }

Spans FrameRectSpans(const Rect& r) {
    const Point pen = PenSizeNow();
    const Spans outer = raster::SpansOfRect(raster::QRectOf(r));
    const Rect inner = Inset(r, pen.h, pen.v);
    if (EmptyRect(inner)) return outer;
    return Subtract(outer, raster::SpansOfRect(raster::QRectOf(inner)));
}

Spans FrameOvalSpans(const Rect& r) {
    const Point pen = PenSizeNow();
    const Rect inner = Inset(r, pen.h, pen.v);
    if (EmptyRect(inner)) return OvalSpans(r);
    return Subtract(OvalSpans(r), OvalSpans(inner));
}

Spans FrameRoundRectSpans(const Rect& r, int ow, int oh) {
    const Point pen = PenSizeNow();
    const Rect inner = Inset(r, pen.h, pen.v);
    if (EmptyRect(inner)) return RoundRectSpans(r, ow, oh);
    return Subtract(RoundRectSpans(r, ow, oh), RoundRectSpans(inner, ow - 2 * pen.h, oh - 2 * pen.v));
}

double AngleOf(const Rect& r, double x, double y) {
    const double w = (r.right - r.left) / 2.0;
    const double h = (r.bottom - r.top) / 2.0;
    const double nx = w > 0 ? (x - (r.left + r.right) / 2.0) / w : 0.0;
    const double ny = h > 0 ? (y - (r.top + r.bottom) / 2.0) / h : 0.0;
    double a = std::atan2(nx, -ny) * 180.0 / M_PI;
    if (a < 0) a += 360.0;
    return a;
}

// The pixels of `shape` whose centres lie in the angle range.
Spans WedgeOf(const Spans& shape, const Rect& r, int start, int arc) {
    if (arc < 0) {
        start += arc;
        arc = -arc;
    }
    if (arc >= 360) return shape;
    const double from = std::fmod(std::fmod(static_cast<double>(start), 360.0) + 360.0, 360.0);
    Spans out;
    for (const Span& s : shape) {
        int runStart = -1;
        for (int x = s.x0; x <= s.x1; ++x) {
            bool in = false;
            if (x < s.x1) {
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

bool Recording(GrafPtr port) { return port && port->extras && port->extras->region; }

void RecordArea(GrafPtr port, const QRegion& area) {
    detail::RegionRecording& rec = *port->extras->region;
    rec.area = rec.area.xored(area);
}

void FlushOutline(detail::RegionRecording& rec) {
    if (rec.open.size() >= 3) rec.area = rec.area.xored(QRegion(rec.open, Qt::OddEvenFill));
    rec.open.clear();
}

void Draw(Verb verb, const Spans& shape, const Pattern* fill = nullptr) {
    GrafPtr port = GetPort();
    if (!port || port->pnVis < 0) return;
    raster::Target t = raster::CurrentTarget();
    if (!t.pixels) return;
    const Spans spans = raster::Intersect(shape, raster::SpansOfRegion(t.clip, raster::QRectOf(t.pixels->bounds)));
    raster::ModeColors colors = raster::CurrentColors();
    switch (verb) {
        case Verb::Frame:
        case Verb::Paint: raster::PaintSpans(t.pixels, spans, port->pnMode, port->pnPat, colors); break;
        case Verb::Erase: raster::PaintSpans(t.pixels, spans, patCopy, port->bkPat, colors); break;
        case Verb::Invert: raster::PaintSpans(t.pixels, spans, patXor, kBlackPattern, colors); break;
        case Verb::Fill: raster::PaintSpans(t.pixels, spans, patCopy, *fill, colors); break;
    }
}

// Frames while a region is recorded add their outline instead.
bool Recorded(Verb verb, const QRegion& area) {
    GrafPtr port = GetPort();
    if (verb != Verb::Frame || !Recording(port)) return false;
    RecordArea(port, area);
    return true;
}

void RectVerb(Verb verb, const Rect* r, const Pattern* fill = nullptr) {
    if (!r || EmptyRect(*r)) return;
    if (Recorded(verb, QRegion(raster::QRectOf(*r)))) return;
    Draw(verb, verb == Verb::Frame ? FrameRectSpans(*r) : raster::SpansOfRect(raster::QRectOf(*r)), fill);
}

void OvalVerb(Verb verb, const Rect* r, const Pattern* fill = nullptr) {
    if (!r || EmptyRect(*r)) return;
    if (Recorded(verb, raster::RegionOfSpans(OvalSpans(*r)))) return;
    Draw(verb, verb == Verb::Frame ? FrameOvalSpans(*r) : OvalSpans(*r), fill);
}

void RoundRectVerb(Verb verb, const Rect* r, int ow, int oh, const Pattern* fill = nullptr) {
    if (!r || EmptyRect(*r)) return;
    if (Recorded(verb, raster::RegionOfSpans(RoundRectSpans(*r, ow, oh)))) return;
    Draw(verb, verb == Verb::Frame ? FrameRoundRectSpans(*r, ow, oh) : RoundRectSpans(*r, ow, oh), fill);
}

void ArcVerb(Verb verb, const Rect* r, int start, int arc, const Pattern* fill = nullptr) {
    if (!r || EmptyRect(*r)) return;
    const Spans base = verb == Verb::Frame ? FrameOvalSpans(*r) : OvalSpans(*r);
    Draw(verb, WedgeOf(base, *r, start, arc), fill);
}

void RgnVerb(Verb verb, RgnHandle rgn, const Pattern* fill = nullptr) {
    if (!rgn) return;
    if (Recorded(verb, rgn->area)) return;
    QRegion area = rgn->area;
    if (verb == Verb::Frame) {
        const Point pen = PenSizeNow();
        RgnHandle inner = NewRgn();
        CopyRgn(rgn, inner);
        InsetRgn(inner, pen.h, pen.v);
        area = area.subtracted(inner->area);
        DisposeRgn(inner);
    }
    raster::Target t = raster::CurrentTarget();
    if (!t.pixels) return;
    Draw(verb, raster::SpansOfRegion(area, raster::QRectOf(t.pixels->bounds)), fill);
}

}  // namespace

void LineTo(int h, int v) {
    GrafPtr port = GetPort();
    if (!port) return;
    const Point from = port->pnLoc;
    MoveTo(h, v);
    const Point to = port->pnLoc;
    if (Recording(port)) {
        detail::RegionRecording& rec = *port->extras->region;
        if (rec.open.isEmpty() || rec.open.last() != QPoint(from.h, from.v)) {
            FlushOutline(rec);
            rec.open << QPoint(from.h, from.v);
        }
        rec.open << QPoint(to.h, to.v);
        return;
    }
    const Point pen = port->pnSize;
    if (pen.h <= 0 || pen.v <= 0) return;
    int x = from.h, y = from.v;
    const int dx = std::abs(to.h - from.h), dy = std::abs(to.v - from.v);
    const int sx = to.h >= from.h ? 1 : -1, sy = to.v >= from.v ? 1 : -1;
    SpanBuilder rows(std::min<int>(from.v, to.v), std::max<int>(from.v, to.v) + pen.v);
    // Bresenham's walk; at each step the pen rectangle hangs below right.
    int err = dx - dy;
    for (;;) {
        for (int k = 0; k < pen.v; ++k) rows.Add(y + k, x, x + pen.h);
        if (x == to.h && y == to.v) break;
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
    Draw(Verb::Paint, rows.Finish());
}

void Line(int dh, int dv) {
    if (GrafPtr port = GetPort()) LineTo(port->pnLoc.h + dh, port->pnLoc.v + dv);
}

void FrameRect(const Rect* r) { RectVerb(Verb::Frame, r); }
void PaintRect(const Rect* r) { RectVerb(Verb::Paint, r); }
void EraseRect(const Rect* r) { RectVerb(Verb::Erase, r); }
void InvertRect(const Rect* r) { RectVerb(Verb::Invert, r); }
void FillRect(const Rect* r, const Pattern& pattern) { RectVerb(Verb::Fill, r, &pattern); }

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
    delete extras.region;
    extras.region = new detail::RegionRecording();
    HidePen();
}

void CloseRgn(RgnHandle dst) {
    GrafPtr port = GetPort();
    if (!Recording(port)) return;
    detail::RegionRecording* rec = port->extras->region;
    FlushOutline(*rec);
    if (dst) dst->area = rec->area;
    delete rec;
    port->extras->region = nullptr;
    ShowPen();
}

void PtToAngle(const Rect* r, Point pt, std::int16_t* angle) {
    if (!r || !angle) return;
    int a = static_cast<int>(std::lround(AngleOf(*r, pt.h, pt.v)));
    if (a >= 360) a -= 360;
    *angle = static_cast<std::int16_t>(a);
}

void GetCPixel(int h, int v, RGBColor* color) {
    if (!color) return;
    GrafPtr port = GetPort();
    *color = ColorOfArgb(ReadPixel(port ? port->pixMap : nullptr, h, v));
}

void SetCPixel(int h, int v, const RGBColor* color) {
    if (!color) return;
    raster::Target t = raster::CurrentTarget();
    if (!t.pixels || !t.clip.contains(QPoint(h, v))) return;
    WritePixel(t.pixels, h, v, ArgbOfColor(*color));
}

}  // namespace tbx
