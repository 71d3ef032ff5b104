#include "player/runtime/object_regions.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/runtime/path_geometry.h"
#include "player/runtime/scene_copy.h"
#include "player/toolbox/drawing_work.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "support/player/scenario_fixture.h"

// Apart from the other files of the suite, which build as one unit.
namespace object_regions_test {
namespace {

using tbx::MakeRect;
using tbx::Point;
using tbx::Rect;

Point At(int h, int v) { return Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}; }

class ObjectRegionsTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        lv6::SceneZoom = 1.0f;
        ASSERT_TRUE(stage_.valid());
        tbx::SetPort(stage_.get());
        // A right triangle whose corner lies 4 right and 2 down of the
        // object's top-left corner.
        const std::uint16_t triangle = AddFigurePath({{1, 4, 2}, {2, 20, 2}, {2, 4, 18}, {4, 4, 2}});
        ASSERT_NE(triangle, 65535);
        lv6::PathListAt(lv6::PathIndexFromId(triangle)).SetId(kTrianglePathId);
    }
    void TearDown() override {
        lv6::SceneZoom = 1.0f;
        tbx::SetPort(nullptr);
        lv6test::ScenarioTest::TearDown();
    }
    std::int16_t AddObject(Rect bounds, std::uint16_t pathId) {
        lv6::ObjectRecord* r = lv6::AddObjectRecord(0, bounds, false, false);
        EXPECT_NE(r, nullptr);
        if (!r) return -1;
        r->SetVertexPathId(pathId);
        return lv6::TheScenario.LastObjectIndex;
    }
    struct FigurePoint {
        std::uint8_t kind;
        float x;
        float y;
    };
    // A path of the points, in the object's frame; its id, 65535 when none
    // could be added.
    static std::uint16_t AddFigurePath(std::initializer_list<FigurePoint> points) {
        lv6::PathRecord* path = lv6::AddPathRecord();
        if (!path) return 65535;
        int i = 0;
        for (const FigurePoint& p : points) {
            path->SetPoint(i, p.x, p.y);
            path->SetPointKind(i++, p.kind);
        }
        path->SetLastPoint(static_cast<std::int16_t>(i - 1));
        return path->Id();
    }
    static tbx::RgnHandle RegionOf(std::int16_t index) { return lv6::ObjectListAt(index).shapeRegion.Get(); }
    static Point OffsetOf(std::int16_t index) {
        const lv6::ObjectRecord& r = lv6::ObjectListAt(index);
        return Point{r.RegionOffsetV(), r.RegionOffsetH()};
    }

    static constexpr std::uint16_t kTrianglePathId = 5;
    tbx::ScopedGWorld stage_{MakeRect(0, 0, 100, 100), 32};
};

TEST_F(ObjectRegionsTest, WithoutAKnownPathTheRegionIsTheZoomedRectangle) {
    const Rect bounds = MakeRect(11, 10, 41, 31);
    const std::int16_t none = AddObject(bounds, 65535);
    const std::int16_t unknown = AddObject(bounds, 77);
    struct Case {
        float zoom;
        Rect zoomed;
    };
    for (const Case& c : {Case{1.0f, bounds}, Case{-2.0f, MakeRect(5, 5, 20, 15)},
                          Case{1.5f, MakeRect(16, 15, 61, 46)}}) {
        lv6::SceneZoom = c.zoom;
        for (const std::int16_t index : {none, unknown}) {
            SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", object " << index);
            lv6::ObjectListAt(index).SetRegionOffsetH(9);
            lv6::ObjectListAt(index).SetRegionOffsetV(9);
            lv6::BuildObjectRegion(index);
            tbx::RgnHandle expected = tbx::NewRgn();
            tbx::RectRgn(expected, c.zoomed);
            EXPECT_TRUE(tbx::EqualRgn(RegionOf(index), expected));
            tbx::DisposeRgn(expected);
            EXPECT_EQ(OffsetOf(index), At(0, 0));
        }
    }
    // Edges zoomed past 16 bits are held at the last coordinate, never
    // wrapped round to the other side (which left nothing to draw).
    const std::int16_t large = AddObject(MakeRect(-16000, 100, 16000, 12000), 65535);
    lv6::SceneZoom = 3.0f;
    lv6::BuildObjectRegion(large);
    EXPECT_EQ(tbx::RegionBounds(RegionOf(large)), MakeRect(-32768, 300, 32767, 32767));
    // The clip of the current port is not touched without a path.
    tbx::RgnHandle clip = tbx::NewRgn();
    tbx::GetClip(clip);
    EXPECT_EQ(tbx::RegionBounds(clip), MakeRect(-32767, -32767, 32767, 32767));
    tbx::DisposeRgn(clip);
}

TEST_F(ObjectRegionsTest, APathRegionHoldsTheFigureAtTheZoomWithItsOffset) {
    const std::int16_t index = AddObject(MakeRect(30, 10, 60, 40), kTrianglePathId);
    tbx::ClipRect(MakeRect(0, 0, 5, 5));
    lv6::BuildObjectRegion(index);
    tbx::RgnHandle region = RegionOf(index);
    ASSERT_NE(region, nullptr);
    // Triangle (34, 12), (50, 12), (34, 28).
    EXPECT_TRUE(tbx::PtInRgn(At(36, 14), region));
    EXPECT_TRUE(tbx::PtInRgn(At(40, 20), region));
    EXPECT_FALSE(tbx::PtInRgn(At(48, 26), region));  // the outside corner
    EXPECT_FALSE(tbx::PtInRgn(At(31, 11), region));  // the object's corner, before the figure
    const Rect box = tbx::RegionBounds(region);
    EXPECT_NEAR(box.left, 34, 1);
    EXPECT_NEAR(box.top, 12, 1);
    EXPECT_EQ(OffsetOf(index), At(30 - box.left, 10 - box.top));
    // Built between a clip to the object and the widest clip.
    tbx::RgnHandle clip = tbx::NewRgn();
    tbx::GetClip(clip);
    EXPECT_EQ(tbx::RegionBounds(clip), MakeRect(-32767, -32767, 32767, 32767));
    tbx::DisposeRgn(clip);

    // Half size: the figure and its place are halved.
    lv6::SceneZoom = -2.0f;
    lv6::BuildObjectRegion(index);
    region = RegionOf(index);
    EXPECT_TRUE(tbx::PtInRgn(At(18, 7), region));
    EXPECT_FALSE(tbx::PtInRgn(At(24, 13), region));
    const Rect half = tbx::RegionBounds(region);
    EXPECT_NEAR(half.left, 17, 1);
    EXPECT_NEAR(half.right, 26, 1);
    EXPECT_EQ(OffsetOf(index), At(15 - half.left, 5 - half.top));
}

// A figure is recorded apart from whatever port is current: with none (as
// between two messages of the editor's loop) it is the same figure, and a
// current port keeps its place, pen and clip.
TEST_F(ObjectRegionsTest, APathRegionIsTheSameFigureWhicheverPortIsCurrentAndLeavesThatPortAsItWas) {
    const std::int16_t index = AddObject(MakeRect(30, 10, 60, 40), kTrianglePathId);
    lv6::BuildObjectRegion(index);
    tbx::RgnHandle expected = tbx::NewRgn();
    tbx::CopyRgn(RegionOf(index), expected);
    const Point offset = OffsetOf(index);

    tbx::SetPort(nullptr);
    lv6::BuildObjectRegion(index);
    EXPECT_EQ(tbx::GetPort(), nullptr);
    EXPECT_TRUE(tbx::EqualRgn(RegionOf(index), expected));
    EXPECT_EQ(OffsetOf(index), offset);

    tbx::SetPort(stage_.get());
    tbx::PenSize(3, 2);
    tbx::PenMode(tbx::patXor);
    tbx::MoveTo(7, 9);
    tbx::PenState pen{};
    tbx::GetPenState(&pen);
    lv6::BuildObjectRegion(index);
    lv6::BeginFigureRegion();
    tbx::MoveTo(50, 50);
    tbx::LineTo(60, 50);
    tbx::LineTo(60, 60);
    tbx::RgnHandle figure = tbx::NewRgn();
    lv6::EndFigureRegion(figure, 1.0);
    EXPECT_EQ(tbx::GetPort(), stage_.get());
    EXPECT_TRUE(tbx::EqualRgn(RegionOf(index), expected));
    EXPECT_TRUE(tbx::PtInRgn(At(58, 52), figure));
    tbx::PenState after{};
    tbx::GetPenState(&after);
    EXPECT_EQ(after, pen);
    tbx::DisposeRgn(figure);
    tbx::DisposeRgn(expected);
}

// A figure that no move begins begins at its first point, whatever figure
// was recorded before it: its region (what a click hits) is the same after
// any other object's, and the same as when a move begins it there.
TEST_F(ObjectRegionsTest, AFigureWithoutAMoveIsTheSameWhateverWasRecordedBefore) {
    const Rect bounds = MakeRect(30, 10, 80, 60);
    const std::int16_t lines = AddObject(bounds, AddFigurePath({{2, 40, 0}, {2, 40, 40}, {2, 0, 40}, {4, 0, 0}}));
    const std::int16_t moved = AddObject(bounds, AddFigurePath({{1, 40, 0}, {2, 40, 40}, {2, 0, 40}, {4, 0, 0}}));
    lv6::BuildObjectRegion(moved);
    const std::int16_t befores[] = {AddObject(MakeRect(5, 5, 95, 90), AddFigurePath({{1, 0, 0}, {2, 90, 85}})),
                                    AddObject(MakeRect(60, 40, 90, 70), kTrianglePathId)};
    for (const std::int16_t before : befores) {
        SCOPED_TRACE(before);
        lv6::BuildObjectRegion(before);
        lv6::BuildObjectRegion(lines);
        EXPECT_TRUE(tbx::EqualRgn(RegionOf(lines), RegionOf(moved)));
        // The triangle (70, 10), (70, 50), (30, 50): nothing from the
        // object's corner.
        EXPECT_TRUE(tbx::PtInRgn(At(66, 30), RegionOf(lines)));
        EXPECT_TRUE(tbx::PtInRgn(At(68, 48), RegionOf(lines)));
        EXPECT_FALSE(tbx::PtInRgn(At(35, 15), RegionOf(lines)));
        EXPECT_EQ(OffsetOf(lines), OffsetOf(moved));
    }
}

TEST_F(ObjectRegionsTest, PlacingFollowsTheObjectAndKeepsTheShape) {
    lv6::SceneZoom = -2.0f;
    const std::int16_t triangle = AddObject(MakeRect(30, 10, 60, 40), kTrianglePathId);
    const std::int16_t box = AddObject(MakeRect(10, 20, 30, 30), 65535);
    for (const std::int16_t index : {triangle, box}) {
        SCOPED_TRACE(index);
        lv6::BuildObjectRegion(index);
        tbx::RgnHandle built = tbx::NewRgn();
        tbx::CopyRgn(RegionOf(index), built);
        // In place already: placing changes nothing.
        lv6::PlaceObjectRegion(RegionOf(index), index);
        EXPECT_TRUE(tbx::EqualRgn(RegionOf(index), built));
        // Moved by (20, 10): the region moves by the zoomed (10, 5).
        lv6::ObjectRecord& object = lv6::ObjectListAt(index);
        Rect moved = object.Bounds();
        tbx::OffsetRect(&moved, 20, 10);
        object.SetBounds(moved);
        lv6::PlaceObjectRegion(RegionOf(index), index);
        tbx::OffsetRgn(built, 10, 5);
        EXPECT_TRUE(tbx::EqualRgn(RegionOf(index), built));
        tbx::DisposeRgn(built);
    }
    // Another region can be placed as the object's (a copy being drawn).
    tbx::RgnHandle elsewhere = tbx::NewRgn();
    tbx::RectRgn(elsewhere, MakeRect(70, 70, 75, 80));
    lv6::PlaceObjectRegion(elsewhere, box);
    EXPECT_EQ(tbx::RegionBounds(elsewhere), MakeRect(15, 15, 20, 25));
    tbx::DisposeRgn(elsewhere);
    lv6::PlaceObjectRegion(nullptr, box);  // nothing to move
}

TEST_F(ObjectRegionsTest, ARebuildReplacesTheRegionAndDisposalClearsIt) {
    const std::int16_t triangle = AddObject(MakeRect(30, 10, 60, 40), kTrianglePathId);
    const std::int16_t box = AddObject(MakeRect(10, 20, 30, 30), 65535);
    const int before = tbx::LiveRegionCount();
    lv6::DisposeObjectRegion(box);  // none held: nothing
    EXPECT_EQ(RegionOf(box), nullptr);
    EXPECT_EQ(tbx::LiveRegionCount(), before);
    lv6::BuildObjectRegion(triangle);
    lv6::BuildObjectRegion(box);
    EXPECT_EQ(tbx::LiveRegionCount(), before + 2);
    lv6::SceneZoom = 1.5f;
    lv6::BuildObjectRegion(triangle);
    lv6::BuildObjectRegion(box);
    EXPECT_EQ(tbx::LiveRegionCount(), before + 2);
    EXPECT_EQ(tbx::RegionBounds(RegionOf(box)), MakeRect(15, 30, 45, 45));
    lv6::DisposeObjectRegion(triangle);
    EXPECT_EQ(RegionOf(triangle), nullptr);
    EXPECT_EQ(tbx::LiveRegionCount(), before + 1);
    // Indexes outside the list are left alone.
    lv6::BuildObjectRegion(-1);
    lv6::BuildObjectRegion(lv6::ObjectListCount());
    lv6::DisposeObjectRegion(-1);
    EXPECT_EQ(tbx::LiveRegionCount(), before + 1);
}

// A polygon path (first point of kind 6) of 100 points, every other one
// anywhere within ±5000 pixels of a 200 × 150 scene and the others over
// the scene itself for an object whose corner is at (40, 30): its edges
// cross the scene and reach far past it.
std::uint16_t AddFarPolygonPath() {
    lv6::PathRecord* path = lv6::AddPathRecord();
    if (!path) return 65535;
    path->SetLastPoint(99);
    std::uint32_t seed = 17;
    const auto next = [&](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
    };
    for (int i = 0; i < 100; ++i) {
        if (i % 2 == 0)
            path->SetPoint(i, static_cast<float>(next(10200) - 5040), static_cast<float>(next(10150) - 5030));
        else
            path->SetPoint(i, static_cast<float>(next(200) - 40), static_cast<float>(next(150) - 30));
        path->SetPointKind(i, 2);
    }
    path->SetPointKind(0, 6);
    return path->Id();
}

// The figure of the object's path recorded whole, at the object's place.
tbx::RgnHandle WholeFigureOf(std::int16_t index) {
    const lv6::ObjectRecord& object = lv6::ObjectListAt(index);
    tbx::RgnHandle whole = tbx::NewRgn();
    tbx::OpenRgn();
    lv6::DrawPathRecordScaled(lv6::PathListAt(lv6::PathIndexFromId(object.VertexPathId())),
                              Point{object.Bounds().top, object.Bounds().left}, 1.0, 1.0);
    tbx::CloseRgn(whole);
    return whole;
}

// The scene's pixels that the region holds.
tbx::RgnHandle SceneCut(tbx::RgnHandle region) {
    tbx::RgnHandle cut = tbx::NewRgn();
    tbx::SetRectRgn(cut, 0, 0, lv6::TheScenario.DocumentWidth, lv6::TheScenario.DocumentHeight);
    tbx::SectRgn(region, cut, cut);
    return cut;
}

// The two regions hold the same pixels of the scene, some of it and not
// all of it.
void ExpectSameInScene(tbx::RgnHandle got, tbx::RgnHandle expected) {
    tbx::RgnHandle a = SceneCut(got);
    tbx::RgnHandle b = SceneCut(expected);
    EXPECT_FALSE(tbx::EmptyRgn(b));
    tbx::RgnHandle scene = tbx::NewRgn();
    tbx::SetRectRgn(scene, 0, 0, lv6::TheScenario.DocumentWidth, lv6::TheScenario.DocumentHeight);
    tbx::DiffRgn(scene, b, scene);
    EXPECT_FALSE(tbx::EmptyRgn(scene));
    tbx::XorRgn(a, b, a);
    EXPECT_TRUE(tbx::EmptyRgn(a));
    tbx::DisposeRgn(scene);
    tbx::DisposeRgn(a);
    tbx::DisposeRgn(b);
}

// A figure reaching thousands of pixels past the scene is kept over the
// scene and a scene's size around it: the same pixels in the scene, at the
// cost of those rows; an object moved past that margin has its figure
// recorded again where it is.
TEST_F(ObjectRegionsTest, AFigureFarPastTheSceneIsKeptOverTheSceneAndFollowsTheObject) {
    const std::int16_t width = lv6::TheScenario.DocumentWidth;
    const std::int16_t height = lv6::TheScenario.DocumentHeight;
    lv6::TheScenario.DocumentWidth = 200;
    lv6::TheScenario.DocumentHeight = 150;
    const std::int16_t index = AddObject(MakeRect(40, 30, 140, 110), AddFarPolygonPath());
    const tbx::DrawingWork before = tbx::DrawingWorkDone;
    lv6::BuildObjectRegion(index);
    EXPECT_LE(tbx::DrawingWorkDone.rows - before.rows, 3u * 150u);
    tbx::RgnHandle region = RegionOf(index);
    ASSERT_FALSE(tbx::EmptyRgn(region));
    const Rect box = tbx::RegionBounds(region);
    EXPECT_GE(box.left, -200);
    EXPECT_GE(box.top, -150);
    EXPECT_LE(box.right, 400);
    EXPECT_LE(box.bottom, 300);
    EXPECT_EQ(OffsetOf(index), At(40 - box.left, 30 - box.top));

    tbx::RgnHandle whole = WholeFigureOf(index);
    ExpectSameInScene(region, whole);

    // Moves within the margin keep the region; one past it brings the
    // figure's far parts in, as the whole figure moved would show them.
    struct Move {
        int dh;
        int dv;
    };
    for (const Move m : {Move{60, -40}, Move{-190, 140}, Move{400, -300}}) {
        SCOPED_TRACE(testing::Message() << "moved by " << m.dh << ", " << m.dv);
        lv6::ObjectRecord& object = lv6::ObjectListAt(index);
        Rect moved = object.Bounds();
        tbx::OffsetRect(&moved, m.dh, m.dv);
        object.SetBounds(moved);
        lv6::PlaceObjectRegion(RegionOf(index), index);
        tbx::OffsetRgn(whole, m.dh, m.dv);
        ExpectSameInScene(RegionOf(index), whole);
        EXPECT_TRUE(tbx::RegionWholeOver(RegionOf(index), MakeRect(0, 0, 200, 150)));
    }
    tbx::DisposeRgn(whole);
    lv6::TheScenario.DocumentWidth = width;
    lv6::TheScenario.DocumentHeight = height;
}

}  // namespace
}  // namespace object_regions_test
