#include "player/toolbox/outline_fill.h"

#include <algorithm>
#include <cstdint>

#include "player/toolbox/drawing_work.h"

namespace tbx::raster {
// Named apart, as the toolbox is compiled in batches of sources.
namespace outline_fill_impl {
namespace {

// An edge not lying along a row, from its top point down; its last row is
// the one above its bottom point.
struct Edge {
    int top;
    int bottom;
    std::int64_t x;   // at the top row
    std::int64_t dx;  // over the whole edge
    std::int64_t dy;  // > 0
};

// ceil(a / b) for b > 0.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// Where the edge crosses row y: the walk of the polygon scan conversion
// Qt's regions use, which lands on the top x plus ceil(k × dx / dy) after
// k rows.
std::int64_t CrossingAt(const Edge& e, int y) { return e.x + CeilDiv(static_cast<std::int64_t>(y - e.top) * e.dx, e.dy); }

}  // namespace
}  // namespace outline_fill_impl

using namespace outline_fill_impl;

Spans EvenOddSpans(const std::vector<QPolygon>& outlines, const QRect& limit) {
    Spans out;
    if (limit.isEmpty()) return out;
    std::vector<Edge> edges;
    for (const QPolygon& outline : outlines) {
        const int n = static_cast<int>(outline.size());
        if (n < 3) continue;
        for (int i = 0; i < n; ++i) {
            QPoint a = outline[i];
            QPoint b = outline[(i + 1) % n];
            if (a.y() == b.y()) continue;
            if (a.y() > b.y()) std::swap(a, b);
            // Edges wholly above or below the limit cross none of its rows.
            if (b.y() <= limit.top() || a.y() > limit.bottom()) continue;
            edges.push_back(Edge{a.y(), b.y(), a.x(), static_cast<std::int64_t>(b.x()) - a.x(),
                                 static_cast<std::int64_t>(b.y()) - a.y()});
        }
    }
    if (edges.empty()) return out;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });

    int first = edges.front().top;
    int end = first;
    for (const Edge& e : edges) end = std::max(end, e.bottom);
    first = std::max(first, limit.top());
    end = std::min(end, limit.bottom() + 1);
    // Crossings outside the limit's columns count only for the parity.
    const std::int64_t left = limit.left();
    const std::int64_t right = static_cast<std::int64_t>(limit.right()) + 1;

    std::vector<const Edge*> active;
    std::vector<std::int64_t> xs;
    std::size_t next = 0;
    for (int y = first; y < end; ++y) {
        ++DrawingWorkDone.rows;
        while (next < edges.size() && edges[next].top <= y) active.push_back(&edges[next++]);
        xs.clear();
        std::size_t kept = 0;
        for (const Edge* e : active) {
            if (e->bottom <= y) continue;
            active[kept++] = e;
            xs.push_back(std::clamp(CrossingAt(*e, y), left, right));
        }
        active.resize(kept);
        DrawingWorkDone.steps += xs.size();
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
            if (xs[i] < xs[i + 1]) out.push_back(Span{y, static_cast<int>(xs[i]), static_cast<int>(xs[i + 1])});
    }
    return out;
}

}  // namespace tbx::raster
