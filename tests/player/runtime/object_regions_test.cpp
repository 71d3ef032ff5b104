#include "player/runtime/object_regions.h"

#include <gtest/gtest.h>

#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/runtime/scene_copy.h"
#include "player/toolbox/gworld.h"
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
        lv6::PathRecord* path = lv6::AddPathRecord();
        ASSERT_NE(path, nullptr);
        path->SetId(kTrianglePathId);
        path->SetLastPoint(3);
        const float points[4][2] = {{4, 2}, {20, 2}, {4, 18}, {4, 2}};
        const std::uint8_t kinds[4] = {1, 2, 2, 4};
        for (int i = 0; i < 4; ++i) {
            path->SetPoint(i, points[i][0], points[i][1]);
            path->SetPointKind(i, kinds[i]);
        }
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

}  // namespace
}  // namespace object_regions_test
