/*
 * Checks how path records turn into pen calls, rectangles and edited points. MakePath builds a
 * record from a short list, Drawn and DrawnScaled log the pen calls as text, and the tests compare
 * these and the two kinds of bounds with values worked out by hand. A point's kind steers the
 * walk: 1 moves, 2 draws a line, 3 starts a curve that also takes the next two points, 4 closes, 5
 * is a curve that ends the figure, and 6 at point 0 marks a polygon. Drawing or measuring a
 * polygon rewrites its record, so the order of calls on one path matters.
 */
#include "player/runtime/path_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/model/motion_paths.h"
#include "player/toolbox/drawing_fixture.h"
#include "player/toolbox/region.h"

// Apart from the other files of the suite, which build as one unit.
namespace path_geometry_test {
namespace {

using lv6::FloatPoint;
using lv6::PathRecord;

// Every pen call of the path drawing, as "M h v" or "L h v".
class PenLog : public lv6::PathPen {
public:
    // Each call becomes one string, so a whole drawing can be compared as a list, order included.
    void MoveTo(int h, int v) override { calls.push_back("M " + std::to_string(h) + " " + std::to_string(v)); }
    void LineTo(int h, int v) override { calls.push_back("L " + std::to_string(h) + " " + std::to_string(v)); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// The kind is an int so that lists can hold 255 or 254 without a cast; MakePath narrows it to the
// stored byte.
struct PathPt {
    int kind;
    float x;
    float y;
};

PathRecord MakePath(std::initializer_list<PathPt> points, std::uint16_t steps = 4) {
    PathRecord path;
    lv6::InitPathRecord(path);
    int i = 0;
    for (const PathPt& p : points) {
        path.SetPoint(i, p.x, p.y);
        path.SetPointKind(i, static_cast<std::uint8_t>(p.kind));
        ++i;
    }
    // The last point is an index, not a count: three points give 2.
    path.SetLastPoint(static_cast<std::int16_t>(i - 1));
    path.SetSegmentSteps(steps);
    return path;
}

// The path is not const because drawing may close a polygon in place. The scoped pen is declared
// after the log it uses, so it ends first.
Calls Drawn(PathRecord& path) {
    PenLog pen;
    lv6::ScopedPathPen use(pen);
    lv6::DrawPathRecord(path);
    return pen.calls;
}

Calls DrawnScaled(PathRecord& path, int h, int v, double horizontal, double vertical) {
    PenLog pen;
    lv6::ScopedPathPen use(pen);
    // A Point holds v before h, so the arguments are swapped here.
    lv6::DrawPathRecordScaled(path, tbx::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}, horizontal,
                              vertical);
    return pen.calls;
}

tbx::Rect R(int left, int top, int right, int bottom) { return tbx::MakeRect(left, top, right, bottom); }

// (0,0) to (40,0) bulging down to y = 30; the controls are not symmetric
// in x, so swapping them moves the inner samples.
constexpr FloatPoint kStart{0, 0}, kC1{0, 40}, kC2{40, 40}, kEnd{40, 0};

TEST(BezierSegment, SamplesFromStartToEndWithStepsPlusOneLines) {
    PenLog pen;
    lv6::ScopedPathPen use(pen);
    lv6::DrawBezierSegment(kStart, kC1, kC2, kEnd, 4);
    // At a quarter of the way x is 6.25 and y 22.5, which become 6 and 22; the middle gives
    // exactly 20 and 30. The first line goes to the start itself, so 4 steps make 5 calls.
    EXPECT_EQ(pen.calls, (Calls{"L 0 0", "L 6 22", "L 20 30", "L 33 22", "L 40 0"}));
    EXPECT_EQ(lv6::GetBezierBounds(kStart, kC1, kC2, kEnd, 4), R(0, 0, 40, 30));
}

TEST(BezierSegment, ZeroStepsGiveOneLineToTheStartAndNegativeNone) {
    const FloatPoint start{5.5f, -7.5f};
    PenLog pen;
    lv6::ScopedPathPen use(pen);
    // The samples run from 0 to the step count inclusive, so 0 steps still give the start. With -3
    // there is no sample, yet the bounds still hold the start point.
    lv6::DrawBezierSegment(start, kC1, kC2, kEnd, 0);
    EXPECT_EQ(pen.calls, (Calls{"L 5 -7"}));
    EXPECT_EQ(lv6::GetBezierBounds(start, kC1, kC2, kEnd, 0), R(5, -7, 5, -7));

    pen.calls.clear();
    lv6::DrawBezierSegment(start, kC1, kC2, kEnd, -3);
    EXPECT_TRUE(pen.calls.empty());
    EXPECT_EQ(lv6::GetBezierBounds(start, kC1, kC2, kEnd, -3), R(5, -7, 5, -7));
}

TEST(BezierSegment, BoundsTruncateTowardZero) {
    // The curve reaches y = 22.5 at its middle sample, x runs -10.9 to 10.9.
    const FloatPoint start{-10.9f, 0}, c1{-10.9f, 30}, c2{10.9f, 30}, end{10.9f, 0};
    // Two steps sample only the start, middle and end. Rounding down would give -11 on the left,
    // and rounding to nearest 11 on the right.
    EXPECT_EQ(lv6::GetBezierBounds(start, c1, c2, end, 2), R(-10, 0, 10, 22));
}

TEST(PathDrawing, MoveTwoLinesAndCloseMakeATriangle) {
    PathRecord path = MakePath({{1, 10, 10}, {2, 30, 10}, {2, 20, 25}, {4, 0, 0}});
    // The close goes back to the move's (10,10). Its own stored (0,0) is neither drawn nor counted
    // in the bounds.
    EXPECT_EQ(Drawn(path), (Calls{"M 10 10", "L 30 10", "L 20 25", "L 10 10"}));
    EXPECT_TRUE(lv6::IsPathStraight(path));
    EXPECT_EQ(lv6::GetPathBounds(path), R(10, 10, 30, 25));
}

// Begun by a move or not, the figure is the same wherever an earlier
// drawing left the pen.
TEST(PathDrawing, DefaultPenDrawsIntoTheCurrentPort) {
    // No scoped pen is set here, so the lines go to the port. The two pen positions are the lower
    // left and upper right corners, where a stray line from the old position would blacken pixels
    // outside the figure.
    for (const int start : {1, 2}) {
        for (const tbx::Point pen : {tbx::Point{7, 0}, tbx::Point{0, 7}}) {
            SCOPED_TRACE(testing::Message() << "kind " << start << ", pen at " << pen.h << ", " << pen.v);
            drawtest::World world(8, 8);
            tbx::MoveTo(pen.h, pen.v);
            PathRecord path = MakePath({{start, 1, 1}, {2, 6, 1}, {2, 1, 6}, {4, 0, 0}});
            lv6::DrawPathRecord(path);
            EXPECT_EQ(world.Picture(), drawtest::Rows({
                                           "........",
                                           ".######.",
                                           ".#...#..",
                                           ".#..#...",
                                           ".#.#....",
                                           ".##.....",
                                           ".#......",
                                           "........",
                                       }));
        }
    }
}

TEST(PathDrawing, ScaledFigureOutlinesAnObjectRegion) {
    drawtest::World world(40, 40);
    PathRecord path = MakePath({{1, 0, 0}, {2, 10, 0}, {2, 10, 10}, {2, 0, 10}, {4, 0, 0}});
    tbx::RgnHandle shape = tbx::NewRgn();
    tbx::OpenRgn();
    // The origin is v 3, h 5, so the right edge is 5 + 10 * 2 = 25 and the bottom 3 + 10 * 1.5 =
    // 18.
    lv6::DrawPathRecordScaled(path, tbx::Point{3, 5}, 2.0, 1.5);
    tbx::CloseRgn(shape);
    EXPECT_EQ(tbx::RegionBounds(shape), R(5, 3, 25, 18));
    // While a region is open the lines are collected into it and not painted.
    EXPECT_EQ(world.Count(drawtest::kBlack), 0);
    tbx::DisposeRgn(shape);
}

TEST(PathDrawing, CurvesStartAtTheCurrentPointAndGoOnFromTheirEnd) {
    // The point of kind 3 is the first control; the two of kind 0 after it are the second control
    // and the end. The line that follows starts from that end, (40,0).
    PathRecord path = MakePath({{1, 0, 0}, {3, 0, 40}, {0, 40, 40}, {0, 40, 0}, {2, 40, 10}});
    EXPECT_EQ(Drawn(path), (Calls{"M 0 0", "L 0 0", "L 6 22", "L 20 30", "L 33 22", "L 40 0", "L 40 10"}));
    EXPECT_FALSE(lv6::IsPathStraight(path));
    EXPECT_EQ(lv6::GetPathBounds(path), R(0, 0, 40, 30));
}

TEST(PathDrawing, KindsAreSignedBytes) {
    // 255 is the skipped -1; 254 (-2) and 6 past point 0 end the figure.
    PathRecord path = MakePath({{1, 1, 1}, {255, 50, 50}, {2, 2, 2}, {254, 60, 60}, {2, 3, 3}});
    // The walk stops at point 3, so the valid line to (3,3) after it is not drawn.
    EXPECT_EQ(Drawn(path), (Calls{"M 1 1", "L 2 2"}));
    path.SetPointKind(3, 6);
    EXPECT_EQ(Drawn(path), (Calls{"M 1 1", "L 2 2"}));
    lv6::PathPointInfo info;
    ASSERT_TRUE(lv6::GetPathPoint(path, 1, info));
    // The stored byte 255 comes back as 255 - 256 = -1.
    EXPECT_EQ(info.kind, -1);
}

TEST(PathDrawing, EndPointStopsDrawingAndBoundsButNotCentreBounds) {
    // Both curves' centres come from the move at (0,0): the current point
    // does not follow a curve in the centre bounds.
    PathRecord path = MakePath({{1, 0, 0},
                                {3, 8, 0},
                                {0, 8, 8},
                                {0, 0, 8},
                                {5, 20, 0},
                                {0, 20, 20},
                                {0, 40, 40},
                                {0, 500, 500},
                                {2, 600, 600}},
                               1);
    // With one step each curve gives only its start and end. The curve of kind 5 is still drawn
    // whole, and the points at 500 and 600 are never reached.
    EXPECT_EQ(Drawn(path), (Calls{"M 0 0", "L 0 0", "L 0 8", "L 0 8", "L 40 40"}));
    EXPECT_EQ(lv6::GetPathBounds(path), tbx::Rect{});
    // A centre is the mean of a curve's four points. The second has x (0 + 20 + 20 + 40) / 4 = 20
    // and y (0 + 0 + 20 + 40) / 4 = 15.
    EXPECT_EQ(lv6::GetPathPointsBounds(path), R(4, 4, 20, 15));
}

TEST(PathDrawing, PixelsTruncateTowardZero) {
    PathRecord path = MakePath({{1, 10.9f, -10.9f}, {2, -10.9f, 10.9f}});
    EXPECT_EQ(Drawn(path), (Calls{"M 10 -10", "L -10 10"}));
    EXPECT_EQ(lv6::GetPathBounds(path), R(-10, -10, 10, 10));
    PathRecord moved = MakePath({{1, 1.5f, 2.5f}, {2, -4.5f, -1.0f}});
    // The sum is truncated, not the scaled part: 100 - 4.5 * 3 = 86.5 gives 86, while cutting
    // -13.5 to -13 first would give 87.
    EXPECT_EQ(DrawnScaled(moved, 100, 50, 3.0, 2.0), (Calls{"M 104 55", "L 86 48"}));
}

// A figure that no move begins begins at its first point in either
// drawing, and both bounds measure it so: a line there is a move, a curve
// there starts at its first control point (where a close returns), a close
// before any point draws nothing. Nothing comes from the frame's origin or
// from where the pen was.
TEST(PathDrawing, AFigureWithoutAMoveBeginsAtItsFirstPoint) {
    struct Case {
        PathRecord path;
        Calls plain;
        Calls scaled;  // at (30, 40), twice the size
        tbx::Rect bounds;
        tbx::Rect centres;
    };
    // The last two paths draw nothing: one begins with a point of kind 0, the other with a curve
    // that lacks its end. Centres come from curves alone, so the figures made of lines have an
    // empty rectangle there.
    const Case cases[] = {
        {MakePath({{2, 10, 10}, {2, 20, 10}, {4, 0, 0}}), {"M 10 10", "L 20 10", "L 10 10"},
         {"M 50 60", "L 70 60", "L 50 60"}, R(10, 10, 20, 10), tbx::Rect{}},
        // The bounds stop at a skipped point, as always.
        {MakePath({{255, 50, 50}, {2, 10, 10}, {2, 20, 10}}), {"M 10 10", "L 20 10"}, {"M 50 60", "L 70 60"},
         tbx::Rect{}, tbx::Rect{}},
        {MakePath({{3, 20, 20}, {0, 40, 20}, {0, 40, 40}, {4, 0, 0}}, 1), {"M 20 20", "L 20 20", "L 40 40", "L 20 20"},
         {"M 70 80", "L 70 80", "L 110 120", "L 70 80"}, R(20, 20, 40, 40), R(30, 25, 30, 25)},
        {MakePath({{4, 0, 0}, {1, 7, 7}}), {"M 7 7"}, {"M 44 54"}, tbx::Rect{}, tbx::Rect{}},
        {MakePath({{0, 10, 10}, {2, 20, 20}}), {}, {}, tbx::Rect{}, tbx::Rect{}},
        {MakePath({{3, 10, 10}, {0, 20, 20}}), {}, {}, tbx::Rect{}, tbx::Rect{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        // The cases are const, while the calls take a path they may change.
        PathRecord path = c.path;
        EXPECT_EQ(Drawn(path), c.plain);
        EXPECT_EQ(DrawnScaled(path, 30, 40, 2.0, 2.0), c.scaled);
        EXPECT_EQ(lv6::GetPathBounds(path), c.bounds);
        EXPECT_EQ(lv6::GetPathPointsBounds(path), c.centres);
    }
    // A move still sets where a close returns, in either drawing.
    PathRecord moved = MakePath({{1, 1, 2}, {2, 20, 10}, {4, 0, 0}});
    // The close returns to the scaled move: 100 + 1 * 2 = 102 and 5 + 2 * 3 = 11.
    EXPECT_EQ(DrawnScaled(moved, 100, 5, 2.0, 3.0), (Calls{"M 102 11", "L 140 35", "L 102 11"}));
}

TEST(PathDrawing, CurveWithoutAnEndPointEndsTheFigure) {
    // Bytes past the last point hold an old figure that must not be read.
    for (int at : {2, 3}) {
        SCOPED_TRACE(at);
        PathRecord path = MakePath({{1, 0, 0}, {2, 10, 0}, {2, 10, 5}, {2, 20, 20}, {2, 1000, 1000}, {2, 900, 900}});
        path.SetPointKind(at, 3);
        // A curve at point 2 needs points 3 and 4, one at point 3 needs 4 and 5. With the last
        // point at 3 neither is complete, though the bytes behind it look usable.
        path.SetLastPoint(3);
        const Calls drawn = Drawn(path);
        EXPECT_EQ(drawn, (Calls(at == 2 ? Calls{"M 0 0", "L 10 0"} : Calls{"M 0 0", "L 10 0", "L 10 5"})));
        EXPECT_EQ(lv6::GetPathBounds(path), (at == 2 ? R(0, 0, 10, 0) : R(0, 0, 10, 5)));
        EXPECT_EQ(lv6::GetPathPointsBounds(path), tbx::Rect{});
    }
}

TEST(PathBounds, NothingTakenGivesAnEmptyRectangle) {
    // A move only sets a position, so two moves far apart still enclose nothing.
    PathRecord moves = MakePath({{1, 5, 5}, {1, 70, 80}});
    EXPECT_EQ(lv6::GetPathBounds(moves), tbx::Rect{});
    EXPECT_EQ(lv6::GetPathPointsBounds(moves), tbx::Rect{});
    PathRecord lines = MakePath({{1, 5, 5}, {2, 70, 80}});
    EXPECT_EQ(lv6::GetPathBounds(lines), R(5, 5, 70, 80));
    EXPECT_EQ(lv6::GetPathPointsBounds(lines), tbx::Rect{});
    // The only line begins the figure and so counts as a move, which leaves nothing to measure.
    PathRecord single = MakePath({{2, 5, 5}});
    EXPECT_EQ(lv6::GetPathBounds(single), tbx::Rect{});
}

TEST(PathBounds, SkippedPointEndsOnlyTheCentreWalkAndEmptiesTheCurveBounds) {
    PathRecord path = MakePath({{1, 0, 0}, {3, 8, 0}, {0, 8, 8}, {0, 0, 8}, {255, 90, 90}, {3, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    EXPECT_EQ(lv6::GetPathBounds(path), tbx::Rect{});
    // The second curve's centre would be (0,0) and stretch the rectangle to that corner. Its
    // absence shows that the walk stopped at the skipped point.
    EXPECT_EQ(lv6::GetPathPointsBounds(path), R(4, 4, 4, 4));
}

TEST(PathScaling, SmallZeroAndNegativeFactorsCountAsOneThousandth) {
    struct Case {
        double horizontal, vertical;
        float x, y;
    };
    // Factors below 0.001 are raised to it, so 1000 becomes 1 and -2000 becomes -2. The third case
    // has one factor below the limit and one exactly on it.
    for (const Case& c : {Case{2.0, 0.5, 2000, -1000}, Case{0, -5, 1, -2}, Case{0.0005, 0.001, 1, -2},
                          Case{-0.0, 1e-9, 1, -2}}) {
        SCOPED_TRACE(c.horizontal);
        PathRecord path = MakePath({{1, 1000, -2000}, {2, 0, 4000}, {2, 77, 77}});
        path.SetLastPoint(1);
        lv6::ScalePathRecord(path, c.horizontal, c.vertical);
        EXPECT_FLOAT_EQ(path.PointX(0), c.x);
        EXPECT_FLOAT_EQ(path.PointY(0), c.y);
        // Point 1 began at y 4000, which is -2 times the -2000 of point 0, and scaling keeps that
        // ratio. Point 2 lies past the last point and must keep its 77.
        EXPECT_FLOAT_EQ(path.PointY(1), -2 * c.y);
        EXPECT_EQ(path.PointX(2), 77.0f);
    }
}

TEST(PathPoints, ReadAndMoveOnlyInsideTheFigure) {
    PathRecord path = MakePath({{1, 1.5f, 2.5f}, {5, 3, 4}, {2, 5, 6}});
    lv6::PathPointInfo info;
    ASSERT_TRUE(lv6::GetPathPoint(path, 1, info));
    EXPECT_EQ(info.kind, 5);
    EXPECT_EQ(info.x, 3.0f);
    EXPECT_EQ(info.y, 4.0f);
    EXPECT_EQ(info.index, 1);

    // The last point is 2, so 3 is the first index outside the figure.
    for (int n : {-1, 3, 200}) {
        // Filled with 9 to show that a refused read leaves the caller's record alone.
        lv6::PathPointInfo untouched{9, 9, 9, 9};
        EXPECT_FALSE(lv6::GetPathPoint(path, n, untouched)) << n;
        EXPECT_EQ(untouched.index, 9);
        const PathRecord before = path;
        lv6::SetPathPoint(path, n, tbx::Point{70, 80});
        EXPECT_TRUE(path.bytes == before.bytes) << n;
    }

    lv6::SetPathPoint(path, 2, tbx::Point{-70, 80});
    // The Point was given as v -70, h 80, so x takes the second number.
    EXPECT_EQ(path.PointX(2), 80.0f);
    EXPECT_EQ(path.PointY(2), -70.0f);

    // A last point of -1 is an empty figure: point 0 is refused although its bytes are still
    // there, and a path without curves counts as straight.
    path.SetLastPoint(-1);
    EXPECT_FALSE(lv6::GetPathPoint(path, 0, info));
    EXPECT_TRUE(lv6::IsPathStraight(path));
}

TEST(PolygonPath, ClosesIntoMoveLinesAndACloseAtTheOrigin) {
    PathRecord path = MakePath({{6, 10, 10}, {6, 30, 10}, {0, 20, 25}, {2, 90, 90}}, 4);
    // Leaves (90,90) outside the figure. Closing then writes the close over that place, as point
    // 3.
    path.SetLastPoint(2);
    // Drawing closes the polygon first: kind 6 becomes a move, the others lines, and the steps go
    // from 4 to 50.
    EXPECT_EQ(Drawn(path), (Calls{"M 10 10", "L 30 10", "L 20 25", "L 10 10"}));
    EXPECT_EQ(path.LastPoint(), 3);
    EXPECT_EQ(path.SegmentSteps(), 50);
    const int kinds[] = {1, 2, 2, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(path.PointKind(i), kinds[i]) << i;
    EXPECT_EQ(path.PointX(3), 0.0f);
    EXPECT_EQ(path.PointY(3), 0.0f);

    // Closed once: the bounds see the same figure.
    EXPECT_EQ(lv6::GetPathBounds(path), R(10, 10, 30, 25));
    // Point 0 is now a move and no longer kind 6, so a second pass adds no second close.
    EXPECT_EQ(path.LastPoint(), 3);
}

TEST(PolygonPath, BoundsCloseItToo) {
    PathRecord path = MakePath({{6, 10, 10}, {0, 30, 10}, {0, 20, 25}});
    EXPECT_EQ(lv6::GetPathBounds(path), R(10, 10, 30, 25));
    EXPECT_EQ(path.LastPoint(), 3);
    // A fresh record is needed, because the call above has already closed the first one. The
    // centre bounds are empty for want of curves, but they close the record all the same.
    PathRecord again = MakePath({{6, 10, 10}, {0, 30, 10}, {0, 20, 25}});
    EXPECT_EQ(lv6::GetPathPointsBounds(again), tbx::Rect{});
    EXPECT_EQ(again.PointKind(3), 4);
}

TEST(PolygonPath, FullRecordIsClosedWithoutAClosePoint) {
    PathRecord path;
    lv6::InitPathRecord(path);
    for (int i = 0; i < lv6::kPathPointCount; ++i) {
        path.SetPoint(i, static_cast<float>(i), static_cast<float>(i % 2));
        path.SetPointKind(i, i == 0 ? 6 : 0);
    }
    // The record is full, so there is no place for a close point.
    path.SetLastPoint(lv6::kMaxPathLastPoint);
    path.SetSegmentSteps(4);
    const Calls drawn = Drawn(path);
    // One move and 150 lines. The last goes to point 150, and no line returns to the start.
    ASSERT_EQ(drawn.size(), 151u);
    EXPECT_EQ(drawn.front(), "M 0 0");
    EXPECT_EQ(drawn.back(), "L 150 0");
    EXPECT_EQ(path.LastPoint(), lv6::kMaxPathLastPoint);
    EXPECT_EQ(path.SegmentSteps(), 50);
    EXPECT_EQ(path.PointKind(0), 1);
    EXPECT_EQ(path.PointKind(150), 2);
    EXPECT_EQ(path.PointX(150), 150.0f);
}

TEST(PolygonPath, OtherPathsStayAsTheyAre) {
    // Kind 6 counts as a polygon only at point 0; here it stands at point 1, so not a byte may
    // change.
    PathRecord path = MakePath({{1, 10, 10}, {6, 30, 10}});
    const PathRecord before = path;
    lv6::ClosePolygonPath(path);
    EXPECT_TRUE(path.bytes == before.bytes);
}

}  // namespace
}  // namespace path_geometry_test
