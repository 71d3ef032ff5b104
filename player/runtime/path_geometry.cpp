#include "player/runtime/path_geometry.h"

#include <climits>

#include "player/model/motion_paths.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

enum : std::int8_t {
    kPathKindEnd = 0,
    kPathKindMove = 1,
    kPathKindLine = 2,
    kPathKindCurve = 3,
    kPathKindClose = 4,
    kPathKindCurveToo = 5,
    kPathKindPolygon = 6,
    kPathKindSkipped = -1,
};

constexpr std::uint16_t kPolygonCurveSteps = 50;

PathPen gToolboxPathPen;
PathPen* gPathPen = &gToolboxPathPen;

// The kind byte is signed: 255 is the skipped -1.
std::int8_t PathKindAt(const PathRecord& path, int i) { return static_cast<std::int8_t>(path.PointKind(i)); }

bool PathKindIsCurve(std::int8_t kind) { return kind == kPathKindCurve || kind == kPathKindCurveToo; }

// A last index read from outside may lie past the arrays; the walk never
// goes there.
int PathLastIndex(const PathRecord& path) {
    const int last = path.LastPoint();
    if (last < 0) return -1;
    return last > kMaxPathLastPoint ? kMaxPathLastPoint : last;
}

FloatPoint PathPointAt(const PathRecord& path, int i) { return FloatPoint{path.PointX(i), path.PointY(i)}; }

// Truncation toward zero, held inside int so that a wild coordinate cannot
// overflow the conversion.
int PathPixel(double value) {
    if (!(value == value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

void PathPenMoveTo(FloatPoint p) { gPathPen->MoveTo(PathPixel(p.x), PathPixel(p.y)); }
void PathPenLineTo(FloatPoint p) { gPathPen->LineTo(PathPixel(p.x), PathPixel(p.y)); }

// Calls sample(point) for the n + 1 points of the curve, in single
// precision as the curves were always sampled.
template <class Sample>
void PathSampleBezier(FloatPoint s, FloatPoint c1, FloatPoint c2, FloatPoint e, std::int16_t steps, Sample sample) {
    if (steps < 0) return;
    const float du = 1.0f / static_cast<float>(steps);
    float u = 1.0f;
    float t = 0.0f;
    for (int k = 0; k <= steps; ++k) {
        const float a = u * u * u;
        const float b = 3.0f * u * u * t;
        const float c = 3.0f * u * t * t;
        const float d = t * t * t;
        sample(FloatPoint{s.x * a + c1.x * b + c2.x * c + e.x * d, s.y * a + c1.y * b + c2.y * c + e.y * d});
        u -= du;
        t = 1.0f - u;
    }
}

// Running limits of the bounds; a rectangle of zeros when nothing came in.
struct PathLimits {
    double minX = 1000000.0;
    double minY = 1000000.0;
    double maxX = -1000000.0;
    double maxY = -1000000.0;
    bool any = false;

    void Take(double x, double y) {
        if (x < minX) minX = x;
        if (y < minY) minY = y;
        if (x > maxX) maxX = x;
        if (y > maxY) maxY = y;
        any = true;
    }
    tbx::Rect Result() const {
        if (!any) return tbx::Rect{};
        return tbx::MakeRect(PathPixel(minX), PathPixel(minY), PathPixel(maxX), PathPixel(maxY));
    }
};

void ClosePolygonIfAsked(PathRecord& path) {
    if (path.LastPoint() >= 0 && PathKindAt(path, 0) == kPathKindPolygon) ClosePolygonPath(path);
}

// The walk shared by both drawings; `moved` places a point of the record.
// A figure that no move begins begins at its first point, in whichever
// frame it is drawn: a line there is taken as a move, a curve there starts
// at its first control point, and a close before any point draws nothing.
// So the figure (and an object's region) never depends on where an earlier
// drawing left the pen, and the editor's figure is the object's.
template <class Moved>
void PathDrawWalk(PathRecord& path, Moved moved) {
    ClosePolygonIfAsked(path);
    const int last = PathLastIndex(path);
    const auto steps = static_cast<std::int16_t>(path.SegmentSteps());
    FloatPoint current;
    FloatPoint first;
    bool begun = false;
    const auto begin = [&](FloatPoint at) {
        current = first = at;
        PathPenMoveTo(current);
        begun = true;
    };
    int i = 0;
    while (i <= last) {
        const std::int8_t kind = PathKindAt(path, i);
        if (kind == kPathKindSkipped) {
            ++i;
        } else if (kind == kPathKindMove || (kind == kPathKindLine && !begun)) {
            begin(moved(PathPointAt(path, i)));
            ++i;
        } else if (kind == kPathKindLine) {
            current = moved(PathPointAt(path, i));
            PathPenLineTo(current);
            ++i;
        } else if (PathKindIsCurve(kind)) {
            if (i + 2 > last) return;
            const FloatPoint c1 = moved(PathPointAt(path, i));
            if (!begun) begin(c1);
            const FloatPoint end = moved(PathPointAt(path, i + 2));
            DrawBezierSegment(current, c1, moved(PathPointAt(path, i + 1)), end, steps);
            current = end;
            i += 3;
        } else if (kind == kPathKindClose) {
            if (begun) PathPenLineTo(first);
            current = first;
            ++i;
        } else {
            return;
        }
    }
}

}  // namespace

void PathPen::MoveTo(int h, int v) { tbx::MoveTo(h, v); }
void PathPen::LineTo(int h, int v) { tbx::LineTo(h, v); }

ScopedPathPen::ScopedPathPen(PathPen& pen) : previous_(gPathPen) { gPathPen = &pen; }
ScopedPathPen::~ScopedPathPen() { gPathPen = previous_; }

void DrawPathRecord(PathRecord& path) {
    PathDrawWalk(path, [](FloatPoint p) { return p; });
}

void DrawPathRecordScaled(PathRecord& path, tbx::Point origin, double horizontal, double vertical) {
    PathDrawWalk(path, [&](FloatPoint p) {
        return FloatPoint{static_cast<float>(p.x * horizontal + origin.h), static_cast<float>(p.y * vertical + origin.v)};
    });
}

tbx::Rect GetPathBounds(PathRecord& path) {
    if (path.LastPoint() < 1) return tbx::Rect{};
    ClosePolygonIfAsked(path);
    const int last = PathLastIndex(path);
    const auto steps = static_cast<std::int16_t>(path.SegmentSteps());
    PathLimits limits;
    FloatPoint current;
    // As drawn: a figure that no move begins begins at its first point.
    bool begun = false;
    int i = 0;
    while (i <= last) {
        const std::int8_t kind = PathKindAt(path, i);
        if (kind == kPathKindMove || (kind == kPathKindLine && !begun)) {
            current = PathPointAt(path, i);
            begun = true;
            ++i;
        } else if (kind == kPathKindLine) {
            const FloatPoint p = PathPointAt(path, i);
            limits.Take(p.x, p.y);
            limits.Take(current.x, current.y);
            current = p;
            ++i;
        } else if (PathKindIsCurve(kind)) {
            if (i + 2 > last) break;
            if (!begun) current = PathPointAt(path, i);
            begun = true;
            const FloatPoint end = PathPointAt(path, i + 2);
            const tbx::Rect r =
                GetBezierBounds(current, PathPointAt(path, i), PathPointAt(path, i + 1), end, steps);
            limits.Take(r.left, r.top);
            limits.Take(r.right, r.bottom);
            current = end;
            i += 3;
        } else if (kind == kPathKindClose) {
            ++i;
        } else {
            return tbx::Rect{};
        }
    }
    return limits.Result();
}

tbx::Rect GetPathPointsBounds(PathRecord& path) {
    if (path.LastPoint() < 1) return tbx::Rect{};
    ClosePolygonIfAsked(path);
    const int last = PathLastIndex(path);
    PathLimits limits;
    FloatPoint current;
    bool begun = false;
    int i = 0;
    while (i <= last) {
        const std::int8_t kind = PathKindAt(path, i);
        if (kind == kPathKindMove || kind == kPathKindLine) {
            current = PathPointAt(path, i);
            begun = true;
            ++i;
        } else if (PathKindIsCurve(kind)) {
            if (i + 2 > last) break;
            // A figure that no move begins begins at the curve's first point.
            if (!begun) current = PathPointAt(path, i);
            begun = true;
            // The current point stays: the next curve's centre is taken
            // from the same start, as it always was.
            const FloatPoint a = PathPointAt(path, i);
            const FloatPoint b = PathPointAt(path, i + 1);
            const FloatPoint c = PathPointAt(path, i + 2);
            limits.Take(PathPixel((current.x + a.x + b.x + c.x) / 4.0), PathPixel((current.y + a.y + b.y + c.y) / 4.0));
            i += 3;
        } else {
            break;
        }
    }
    return limits.Result();
}

void ScalePathRecord(PathRecord& path, double horizontal, double vertical) {
    if (horizontal < 0.001) horizontal = 0.001;
    if (vertical < 0.001) vertical = 0.001;
    const int last = PathLastIndex(path);
    for (int i = 0; i <= last; ++i)
        path.SetPoint(i, static_cast<float>(path.PointX(i) * horizontal), static_cast<float>(path.PointY(i) * vertical));
}

bool GetPathPoint(const PathRecord& path, std::int32_t n, PathPointInfo& out) {
    if (n < 0 || n > PathLastIndex(path)) return false;
    out.kind = PathKindAt(path, n);
    out.x = path.PointX(n);
    out.y = path.PointY(n);
    out.index = n;
    return true;
}

void SetPathPoint(PathRecord& path, std::int32_t n, tbx::Point point) {
    if (n < 0 || n > PathLastIndex(path)) return;
    path.SetPoint(n, static_cast<float>(point.h), static_cast<float>(point.v));
}

bool IsPathStraight(const PathRecord& path) {
    const int last = PathLastIndex(path);
    for (int i = 0; i <= last; ++i)
        if (PathKindIsCurve(PathKindAt(path, i))) return false;
    return true;
}

void DrawBezierSegment(FloatPoint start, FloatPoint control1, FloatPoint control2, FloatPoint end,
                       std::int16_t steps) {
    PathSampleBezier(start, control1, control2, end, steps, [](FloatPoint p) { PathPenLineTo(p); });
}

tbx::Rect GetBezierBounds(FloatPoint start, FloatPoint control1, FloatPoint control2, FloatPoint end,
                          std::int16_t steps) {
    float minX = start.x, maxX = start.x, minY = start.y, maxY = start.y;
    PathSampleBezier(start, control1, control2, end, steps, [&](FloatPoint p) {
        if (p.x < minX) minX = p.x;
        if (p.x > maxX) maxX = p.x;
        if (p.y < minY) minY = p.y;
        if (p.y > maxY) maxY = p.y;
    });
    return tbx::MakeRect(PathPixel(minX), PathPixel(minY), PathPixel(maxX), PathPixel(maxY));
}

void ClosePolygonPath(PathRecord& path) {
    const int last = PathLastIndex(path);
    if (last < 0 || PathKindAt(path, 0) != kPathKindPolygon) return;
    path.SetPointKind(0, static_cast<std::uint8_t>(kPathKindMove));
    for (int i = 1; i <= last; ++i) path.SetPointKind(i, static_cast<std::uint8_t>(kPathKindLine));
    // A full record has no room for the close point; the vertices stay.
    if (last < kMaxPathLastPoint) {
        path.SetPoint(last + 1, 0.0f, 0.0f);
        path.SetPointKind(last + 1, static_cast<std::uint8_t>(kPathKindClose));
        path.SetLastPoint(static_cast<std::int16_t>(last + 1));
    }
    path.SetSegmentSteps(kPolygonCurveSteps);
}

}  // namespace lv6
