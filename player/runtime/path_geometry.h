#pragma once
// Geometry on a path figure: drawing it with the pen (plain, or moved and
// scaled for an object's region), its bounds, scaling, single points, and
// whether it is straight. Point kinds: 1 move, 2 line, 3 and 5 a cubic
// Bezier segment (this point and the next control it, the one after ends
// it), 4 close, 6 at point 0 a polygon of vertices, 0 the end, -1 skipped.
// Float coordinates become pixels by truncation toward zero.

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

class PathRecord;

struct PathPointInfo {
    std::int16_t kind = 0;
    float x = 0;
    float y = 0;
    std::int32_t index = 0;
};

struct FloatPoint {
    float x = 0;
    float y = 0;
};

// Where the drawing puts its pen calls: the toolbox pen of the current port,
// unless another pen is installed for a scope (tests watch the calls so).
class PathPen {
public:
    virtual ~PathPen() = default;
    virtual void MoveTo(int h, int v);
    virtual void LineTo(int h, int v);
};

class ScopedPathPen {
public:
    explicit ScopedPathPen(PathPen& pen);
    ~ScopedPathPen();
    ScopedPathPen(const ScopedPathPen&) = delete;
    ScopedPathPen& operator=(const ScopedPathPen&) = delete;

private:
    PathPen* previous_;
};

// A curve kind at one of the last two points has no end point: the figure
// ends there, for the drawing and both bounds. Bounds that took in no point
// at all are (0, 0, 0, 0). A figure that no move begins begins at its first
// point, for the drawing and both bounds: a line there is a move, a curve
// there starts at its first control point (a close returns to it), and a
// close before any point draws nothing; the pen is never drawn from where
// an earlier drawing left it.

// A polygon path is closed first (the record changes).
void DrawPathRecord(PathRecord& path);
// Each point drawn at (x × horizontal + origin.h, y × vertical + origin.v).
void DrawPathRecordScaled(PathRecord& path, tbx::Point origin, double horizontal, double vertical);
tbx::Rect GetPathBounds(PathRecord& path);
// Around the centres of the curve segments.
tbx::Rect GetPathPointsBounds(PathRecord& path);
// Factors below 0.001 count as 0.001.
void ScalePathRecord(PathRecord& path, double horizontal, double vertical);
// False (and out untouched) past the last point or on an empty path.
bool GetPathPoint(const PathRecord& path, std::int32_t n, PathPointInfo& out);
// Nothing for an index outside 0..last.
void SetPathPoint(PathRecord& path, std::int32_t n, tbx::Point point);
bool IsPathStraight(const PathRecord& path);
// Pen lines to n + 1 samples; the pen must be at the start.
void DrawBezierSegment(FloatPoint start, FloatPoint control1, FloatPoint control2, FloatPoint end, std::int16_t steps);
tbx::Rect GetBezierBounds(FloatPoint start, FloatPoint control1, FloatPoint control2, FloatPoint end,
                          std::int16_t steps);
// Rebuilds a polygon path (point 0 of kind 6) as a move, lines and a close
// point at (0, 0), with 50 curve steps; a path already full gets no close
// point. Any other path stays as it is.
void ClosePolygonPath(PathRecord& path);

}  // namespace lv6
