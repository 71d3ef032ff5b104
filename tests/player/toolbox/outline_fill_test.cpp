// Regions recorded from line outlines: filled by the even-odd rule as Qt's
// polygon regions fill them (the player's regions were those until the
// fill became its own), closed whole or within a limit, and at a cost set
// by the limit however far the outlines reach.
#include <QPolygon>
#include <QRegion>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "player/toolbox/drawing_work.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/region.h"
#include "player/toolbox/shapes.h"

namespace outline_fill_test {
namespace {

using drawtest::World;
using tbx::MakeRect;
using tbx::Rect;

using Figure = std::vector<QPoint>;

// Each figure drawn as the path drawer draws one: a move, lines, and a
// line back to its first point.
void DrawFigures(const std::vector<Figure>& figures) {
    for (const Figure& f : figures) {
        tbx::MoveTo(f.front().x(), f.front().y());
        for (std::size_t i = 1; i < f.size(); ++i) tbx::LineTo(f[i].x(), f[i].y());
        tbx::LineTo(f.front().x(), f.front().y());
    }
}

QRegion QtRegionOf(const std::vector<Figure>& figures) {
    QRegion out;
    for (const Figure& f : figures) out = out.xored(QRegion(QPolygon(QList<QPoint>(f.begin(), f.end())), Qt::OddEvenFill));
    return out;
}

// Points spread over ±reach around the middle of a w × h area.
Figure Scattered(int count, int reach, int w, int h, std::uint32_t seed) {
    Figure f;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(2 * reach + w)) - reach;
        seed = seed * 1103515245u + 12345u;
        const int y = static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(2 * reach + h)) - reach;
        f.emplace_back(x, y);
    }
    return f;
}

// Pixels of `area` where the region and the expected set disagree.
int Mismatches(tbx::RgnHandle rgn, const QRegion& expected, const QRect& area) {
    // Looked at through a cut of the region, as a far-reaching region holds
    // many rectangles to search for each pixel.
    tbx::RgnHandle cut = tbx::NewRgn();
    tbx::SetRectRgn(cut, area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    tbx::SectRgn(rgn, cut, cut);
    const QRegion wanted = expected.intersected(area);
    int wrong = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const bool got = tbx::PtInRgn(tbx::Point{static_cast<std::int16_t>(y), static_cast<std::int16_t>(x)}, cut);
            if (got != wanted.contains(QPoint(x, y))) ++wrong;
        }
    tbx::DisposeRgn(cut);
    return wrong;
}

struct Shape {
    const char* name;
    std::vector<Figure> figures;
};

std::vector<Shape> Shapes() {
    return {
        {"a five-pointed star, its middle a hole", {{{50, 0}, {79, 90}, {2, 34}, {98, 34}, {21, 90}}}},
        {"a ring across the limit's corner", {{{-40, -40}, {60, -40}, {60, 60}, {-40, 60}}, {{10, 10}, {30, 10}, {30, 30}, {10, 30}}}},
        {"steep and shallow slivers", {{{0, 0}, {3, 140}, {1, 2}}, {{-50, 70}, {150, 71}, {-50, 73}}}},
        {"two triangles overlapping", {{{5, 5}, {90, 20}, {20, 75}}, {{95, 75}, {10, 60}, {70, 2}}}},
        {"forty points reaching 300 past every side", {Scattered(40, 300, 100, 80, 11)}},
        {"a figure wholly outside the limit", {{{200, 200}, {260, 210}, {230, 280}}}},
    };
}

const Rect kLimit = MakeRect(0, 0, 100, 80);
const QRect kQtLimit(0, 0, 100, 80);
// The limit and the band around it where the figures cross its edges.
const QRect kLooked(-60, -60, 220, 200);

TEST(OutlineFill, RecordedOutlinesFillAsQtPolygonRegionsWholeAndWithinALimit) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        World w(100, 80);
        const QRegion expected = QtRegionOf(shape.figures);

        tbx::RgnHandle whole = tbx::NewRgn();
        tbx::OpenRgn();
        DrawFigures(shape.figures);
        tbx::CloseRgn(whole);
        EXPECT_EQ(Mismatches(whole, expected, kLooked), 0);
        const QRect box = expected.boundingRect();
        EXPECT_EQ(tbx::RegionBounds(whole), MakeRect(box.left(), box.top(), box.right() + 1, box.bottom() + 1));
        EXPECT_TRUE(tbx::RegionWholeOver(whole, MakeRect(-30000, -30000, 30000, 30000)));

        tbx::RgnHandle limited = tbx::NewRgn();
        tbx::OpenRgn();
        DrawFigures(shape.figures);
        tbx::CloseRgnWithin(limited, kLimit);
        EXPECT_EQ(Mismatches(limited, expected.intersected(kQtLimit), kLooked), 0);
        EXPECT_TRUE(tbx::RegionWholeOver(limited, kLimit));
        EXPECT_FALSE(tbx::RegionWholeOver(limited, MakeRect(-1, 0, 100, 80)));
        // The limit goes where the region goes.
        tbx::OffsetRgn(limited, 7, -5);
        EXPECT_TRUE(tbx::RegionWholeOver(limited, MakeRect(7, -5, 107, 75)));
        EXPECT_FALSE(tbx::RegionWholeOver(limited, kLimit));
        EXPECT_EQ(Mismatches(limited, expected.intersected(kQtLimit).translated(7, -5), kLooked), 0);
        // What is made of it is whole where it was.
        tbx::RgnHandle copy = tbx::NewRgn();
        tbx::UnionRgn(limited, whole, copy);
        EXPECT_FALSE(tbx::RegionWholeOver(copy, kLimit));
        tbx::RectRgn(copy, kLimit);
        EXPECT_TRUE(tbx::RegionWholeOver(copy, MakeRect(-500, -500, 500, 500)));
        tbx::DisposeRgn(copy);
        tbx::DisposeRgn(limited);
        tbx::DisposeRgn(whole);
    }
}

// Frames recorded beside the lines count in the same parity.
TEST(OutlineFill, FramesAndLinesShareOneParityWithinTheLimit) {
    World w(100, 80);
    const Figure triangle = {{-20, -10}, {150, 40}, {-20, 90}};
    const Rect frame = MakeRect(30, 20, 70, 60);
    tbx::RgnHandle rgn = tbx::NewRgn();
    tbx::OpenRgn();
    DrawFigures({triangle});
    tbx::FrameRect(&frame);
    tbx::CloseRgnWithin(rgn, kLimit);
    const QRegion expected = QtRegionOf({triangle}).xored(QRegion(30, 20, 40, 40)).intersected(kQtLimit);
    EXPECT_EQ(Mismatches(rgn, expected, kLooked), 0);
    EXPECT_FALSE(tbx::PtInRgn(tbx::Point{40, 50}, rgn));  // inside both: even
    tbx::DisposeRgn(rgn);
}

// A path of 141 points reaching 5000 pixels past a 640 × 480 scene: the
// fill goes over the limit's rows only, each meeting at most every edge.
TEST(OutlineFill, FarReachingOutlinesCostTheRowsOfTheLimit) {
    World w(64, 48);
    const Figure far = Scattered(141, 5000, 640, 480, 29);
    const Rect limit = MakeRect(-640, -480, 1280, 960);
    const tbx::DrawingWork before = tbx::DrawingWorkDone;
    tbx::RgnHandle rgn = tbx::NewRgn();
    tbx::OpenRgn();
    DrawFigures({far});
    tbx::CloseRgnWithin(rgn, limit);
    const std::uint64_t rows = tbx::DrawingWorkDone.rows - before.rows;
    const std::uint64_t crossings = tbx::DrawingWorkDone.steps - before.steps;
    EXPECT_GT(rows, 0u);
    EXPECT_LE(rows, 960u + 480u);
    EXPECT_LE(crossings, rows * 141u);
    const Rect bounds = tbx::RegionBounds(rgn);
    EXPECT_FALSE(tbx::EmptyRgn(rgn));
    EXPECT_GE(bounds.left, limit.left);
    EXPECT_GE(bounds.top, limit.top);
    EXPECT_LE(bounds.right, limit.right);
    EXPECT_LE(bounds.bottom, limit.bottom);
    tbx::DisposeRgn(rgn);
}

}  // namespace
}  // namespace outline_fill_test
