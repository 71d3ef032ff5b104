/*
 * Keeps pixel sets as QRegion values and turns the toolbox's region calls into set arithmetic on
 * them. Beside its pixels in `area`, a Region may carry `whole`, the rectangle inside which its
 * shape is complete. Combining two regions narrows that limit to what both share, while rebuilding
 * one from rectangles drops it. Rectangles come in through ToQRect with exclusive right and bottom
 * edges, and RegionBounds gives them back that way, clamped to 16 bits. Queries about a rectangle
 * use the sorted bands of a QRegion, through RectsOver, to look only at the rows they need.
 */
#include "player/toolbox/region.h"

#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "player/toolbox/drawing_work.h"
#include "player/toolbox/qt_storage.h"

namespace tbx {
namespace {

// Raised by NewRgn and lowered by DisposeRgn with no lock; the temporary Region values assigned in
// this file are not counted.
int g_live = 0;

// Right and bottom are exclusive here but inclusive in QRect, so the size is passed: left 2 and
// right 5 give width 3 and right() 4. Empty or inverted edges become the null rectangle.
QRect ToQRect(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return QRect();
    return QRect(left, top, right - left, bottom - top);
}

QRect ToQRect(const Rect& r) { return ToQRect(r.left, r.top, r.right, r.bottom); }

std::int16_t Clamp16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

// What a region made from a and b is whole within: where both are.
std::optional<QRect> WholeOfBoth(const Region& a, const Region& b) {
    // No value means whole everywhere, so the other region's limit decides, and two such regions
    // give no limit.
    if (!a.whole) return b.whole;
    if (!b.whole) return a.whole;
    // Limits that do not overlap give an empty rectangle, not "no limit": the result is then whole
    // nowhere.
    return a.whole->intersected(*b.whole);
}

}  // namespace

RgnHandle NewRgn() {
    ++g_live;
    return new Region();
}

void DisposeRgn(RgnHandle rgn) {
    if (!rgn) return;
    --g_live;
    delete rgn;
}

void CopyRgn(RgnHandle src, RgnHandle dst) {
    if (src && dst) *dst = *src;
}

void SetEmptyRgn(RgnHandle rgn) {
    if (rgn) *rgn = Region{};
}

void RectRgn(RgnHandle rgn, const Rect& r) {
    if (rgn) *rgn = Region{QRegion(ToQRect(r)), std::nullopt};
}

void SetRectRgn(RgnHandle rgn, int left, int top, int right, int bottom) {
    if (rgn) *rgn = Region{QRegion(ToQRect(left, top, right, bottom)), std::nullopt};
}

void OffsetRgn(RgnHandle rgn, int dh, int dv) {
    if (!rgn) return;
    rgn->area.translate(dh, dv);
    if (rgn->whole) rgn->whole->translate(dh, dv);
}

void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
    if (!a || !b || !dst) return;
    // dst may be a or b: the limit is worked out before dst is written, and the area is finished
    // before it is assigned.
    std::optional<QRect> whole = WholeOfBoth(*a, *b);
    dst->area = a->area.intersected(b->area);
    dst->whole = whole;
}

void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
    if (!a || !b || !dst) return;
    std::optional<QRect> whole = WholeOfBoth(*a, *b);
    // A union is limited like an intersection: beyond either limit, pixels of that region may be
    // missing.
    dst->area = a->area.united(b->area);
    dst->whole = whole;
}

void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
    if (!a || !b || !dst) return;
    std::optional<QRect> whole = WholeOfBoth(*a, *b);
    dst->area = a->area.subtracted(b->area);
    dst->whole = whole;
}

void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
    if (!a || !b || !dst) return;
    std::optional<QRect> whole = WholeOfBoth(*a, *b);
    dst->area = a->area.xored(b->area);
    dst->whole = whole;
}

void InsetRgn(RgnHandle rgn, int dh, int dv) {
    if (!rgn) return;
    // Near the edge of where it is whole, the pixels beyond it would count.
    if (rgn->whole) *rgn->whole = rgn->whole->adjusted(std::abs(dh), std::abs(dv), -std::abs(dh), -std::abs(dv));
    // Box erosion (or dilation), one axis after the other. A region already
    // worked by ±done takes the shifts ±step with step ≤ 2 × done + 1 and
    // is then worked by ±(done + step): few steps even for large amounts.
    auto pass = [&](int amount, bool horizontal) {
        // A rectangle (most shapes) moves its two sides.
        if (amount != 0 && rgn->area.rectCount() == 1) {
            const QRect r = rgn->area.boundingRect();
            const QRect moved = horizontal ? r.adjusted(amount, 0, -amount, 0) : r.adjusted(0, amount, 0, -amount);
            // Shrinking past the middle leaves no valid rectangle: 4 columns inset by 2 would run
            // from 2 to 1, so the region becomes empty.
            rgn->area = moved.isValid() ? QRegion(moved) : QRegion();
            return;
        }
        const int total = std::abs(amount);
        int done = 0;
        while (done < total && !rgn->area.isEmpty()) {
            // A run grown by done is at least 2 × done + 1 wide, so shifts up to that leave no gap
            // between the copies. An amount of 10 takes steps 1, 3 and 6.
            const int step = std::min(total - done, 2 * done + 1);
            ++DrawingWorkDone.steps;
            const QRegion plus = rgn->area.translated(horizontal ? step : 0, horizontal ? 0 : step);
            const QRegion minus = rgn->area.translated(horizontal ? -step : 0, horizontal ? 0 : -step);
            // Both shifted copies come from the area before this step. Shrinking keeps the pixels
            // that all three hold, growing those that one of them holds.
            rgn->area = amount > 0 ? rgn->area.intersected(plus).intersected(minus) : rgn->area.united(plus).united(minus);
            done += step;
        }
    };
    pass(dh, true);
    pass(dv, false);
}

bool EmptyRgn(RgnHandle rgn) { return !rgn || rgn->area.isEmpty(); }

bool EqualRgn(RgnHandle a, RgnHandle b) {
    // Two null handles are equal, but null never equals a real region, not even an empty one. The
    // limits are not compared below.
    if (!a || !b) return a == b;
    return a->area == b->area;
}

bool PtInRgn(Point pt, RgnHandle rgn) { return rgn && rgn->area.contains(QPoint(pt.h, pt.v)); }

// One shared pixel is enough; RectWithinRgn asks for all of them.
bool RectInRgn(const Rect& r, RgnHandle rgn) { return rgn && rgn->area.intersects(ToQRect(r)); }


namespace {

// The rectangles of the whole bands of the region that reach the rows of
// r: a region keeps its rectangles in bands from top to bottom.
std::pair<const QRect*, const QRect*> RectsOver(const QRegion& area, const QRect& r) {
    const QRect* first = area.begin();
    const QRect* last = area.end();
    // Bottoms never fall along the bands, so a binary search finds the first rectangle that is not
    // wholly above r.
    const QRect* from =
        std::lower_bound(first, last, r.top(), [](const QRect& a, int top) { return a.bottom() < top; });
    const QRect* to = from;
    while (to != last && to->top() <= r.bottom()) ++to;
    return {from, to};
}

// Only rows are narrowed: the result can still reach left, right, above or below r, so the caller
// must cut it.
QRegion BandsOver(const QRegion& area, const QRect& r) {
    if (area.rectCount() <= 1 || r.isEmpty()) return area;
    const auto [from, to] = RectsOver(area, r);
    QRegion out;
    // setRects needs sorted bands without overlaps, which an unbroken slice of whole bands still
    // is.
    if (to != from) out.setRects(from, static_cast<int>(to - from));
    return out;
}

}  // namespace

bool RgnsMeet(RgnHandle a, RgnHandle b) {
    if (!a || !b) return false;
    // Only a is tested for being a single rectangle, so the cheap path depends on the order of the
    // arguments.
    if (a->area.rectCount() == 1) {
        const QRect box = a->area.boundingRect();
        const auto [from, to] = RectsOver(b->area, box);
        return std::any_of(from, to, [&box](const QRect& r) { return r.intersects(box); });
    }
    return a->area.intersects(b->area);
}

namespace {

// Grid rectangles (in grid cells) over at most this many cells are united
// on a map of the cells.
constexpr long kMostMappedCells = 1 << 16;

// The union of rectangles of whole cells, from a map of the cells: each
// row's runs of cells, rows of the same runs one band, as a region keeps
// them. Empty when the cells are too many to map.
std::optional<QRegion> CellsUnion(const std::vector<QRect>& cells, int grid) {
    if (cells.empty()) return QRegion();
    int left = cells.front().left(), top = cells.front().top();
    int right = cells.front().right(), bottom = cells.front().bottom();
    for (const QRect& c : cells) {
        left = std::min(left, c.left());
        top = std::min(top, c.top());
        right = std::max(right, c.right());
        bottom = std::max(bottom, c.bottom());
    }
    const long width = static_cast<long>(right) - left + 1;
    const long height = static_cast<long>(bottom) - top + 1;
    // The box around the cells counts, not the cells themselves: two cells 300 apart on both axes
    // need 301 × 301 = 90601 and are refused.
    if (width * height > kMostMappedCells) return std::nullopt;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    std::vector<std::uint8_t> map(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (const QRect& c : cells) {
        for (int y = c.top(); y <= c.bottom(); ++y) {
            std::uint8_t* row = map.data() + static_cast<std::size_t>(y - top) * static_cast<std::size_t>(w);
            std::fill(row + (c.left() - left), row + (c.right() - left) + 1, std::uint8_t{1});
        }
    }
    std::vector<QRect> out;
    std::vector<std::pair<int, int>> runs;
    std::vector<std::pair<int, int>> next;
    // Collects the filled stretches of a map row as [from, to) pairs, so equal rows compare equal
    // as vectors.
    const auto rowRuns = [&](int y, std::vector<std::pair<int, int>>& into) {
        into.clear();
        const std::uint8_t* row = map.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < w && row[x]) ++x;
            into.emplace_back(from, x);
        }
    };
    rowRuns(0, runs);
    int bandTop = 0;
    // Goes one past the last row so that the final band is written too.
    for (int y = 1; y <= h; ++y) {
        if (y < h) rowRuns(y, next);
        if (y < h && next == runs) continue;
        // Back from cells to pixels: with left 2, grid 8 and run [1, 3), the rectangle starts at x
        // 24 and is 16 wide. A band without runs writes nothing.
        for (const auto& [from, to] : runs)
            out.emplace_back((left + from) * grid, (top + bandTop) * grid, (to - from) * grid, (y - bandTop) * grid);
        runs.swap(next);
        bandTop = y;
    }
    QRegion region;
    if (!out.empty()) region.setRects(out.data(), static_cast<int>(out.size()));
    return region;
}

}  // namespace

bool RectWithinRgn(const Rect& r, RgnHandle rgn) {
    const QRect q = ToQRect(r);
    if (!rgn || q.isEmpty()) return false;
    // Bands one under the other from its top row down, one rectangle of
    // each spanning its columns: within. Otherwise the cut decides.
    const auto [from, to] = RectsOver(rgn->area, q);
    // The first row not yet known to be covered. For rows 10 to 19 over bands 5 to 14 and 15 to 30
    // it goes 10, 15, 31, and 31 is past the end.
    int row = q.top();
    for (const QRect* p = from; p != to && p->top() <= row;) {
        const int top = p->top();
        bool spans = false;
        for (; p != to && p->top() == top; ++p) spans = spans || (p->left() <= q.left() && p->right() >= q.right());
        if (!spans) break;
        row = (p - 1)->bottom() + 1;
        if (row > q.bottom()) return true;
    }
    return QRegion(q).subtracted(rgn->area).isEmpty();
}

void RectsRgn(RgnHandle dst, const std::vector<Rect>& rects, int grid) {
    if (!dst || grid < 1) return;
    // Rounds down for negative values as well, where % alone would round toward zero: -3 on a grid
    // of 8 gives -8.
    const auto down = [grid](int v) { return v - ((v % grid) + grid) % grid; };
    if (grid > 1) {
        std::vector<QRect> cells;
        cells.reserve(rects.size());
        for (const Rect& r : rects) {
            if (EmptyRect(r)) continue;
            // Cells are inclusive, so the last pixel picks the last one: left 5 and right 17 on a
            // grid of 8 cover cells 0 to 2.
            cells.emplace_back(QPoint(down(r.left) / grid, down(r.top) / grid),
                               QPoint(down(r.right - 1) / grid, down(r.bottom - 1) / grid));
        }
        if (std::optional<QRegion> united = CellsUnion(cells, grid)) {
            *dst = Region{*united, std::nullopt};
            return;
        }
    }
    std::vector<QRegion> parts;
    parts.reserve(rects.size());
    for (const Rect& r : rects) {
        if (EmptyRect(r)) continue;
        // The same growth in pixels, with exclusive ends: 5 to 17 becomes 0 to 24. A grid of 1
        // leaves the edges alone.
        const QRect q = ToQRect(down(r.left), down(r.top), down(r.right - 1) + grid, down(r.bottom - 1) + grid);
        if (!q.isEmpty()) parts.emplace_back(q);
    }
    // Each round halves the list, 5 parts to 3, 2 and 1, and an odd last part moves on unchanged.
    // Writing at `kept` never overtakes the reading.
    while (parts.size() > 1) {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < parts.size(); k += 2)
            parts[kept++] = k + 1 < parts.size() ? parts[k].united(parts[k + 1]) : parts[k];
        parts.resize(kept);
    }
    *dst = Region{parts.empty() ? QRegion() : parts.front(), std::nullopt};
}

void SectRgnRect(RgnHandle src, const Rect& r, RgnHandle dst) {
    if (!src || !dst) return;
    const QRect clip = ToQRect(r);
    // A plain rectangle has no limit of its own, so the limit of src carries over.
    std::optional<QRect> whole = src->whole;
    dst->area = BandsOver(src->area, clip).intersected(clip);
    dst->whole = whole;
}

bool RegionIsRect(RgnHandle rgn) { return rgn && rgn->area.rectCount() <= 1; }

Rect RegionBounds(RgnHandle rgn) {
    if (!rgn || rgn->area.isEmpty()) return Rect{};
    const QRect b = rgn->area.boundingRect();
    // The edges are exclusive again, top plus height, so one past 32767 is clamped to 32767.
    return Rect{Clamp16(b.top()), Clamp16(b.left()), Clamp16(b.top() + b.height()), Clamp16(b.left() + b.width())};
}

bool RegionWholeOver(RgnHandle rgn, const Rect& r) {
    // A null region counts as whole, like one without a limit.
    if (!rgn || !rgn->whole) return true;
    const QRect over = ToQRect(r);
    return over.isEmpty() || rgn->whole->contains(over);
}

int LiveRegionCount() { return g_live; }

}  // namespace tbx
