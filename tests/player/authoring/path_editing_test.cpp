// Path editing of an object's path: the edit state loaded in stage
// coordinates and stored back at each zoom, the edit equal to the default
// rectangle leaving the object without a path, new paths keeping their
// own id, the path-bounds rectangle, the region made from the edit state
// against the run time's, the squares and control lines drawn into a world,
// the undo stack, the one undo step that storing a changed path records,
// and the mends (a gone object, the curve cut off by the end, the stack
// emptied on entering, Undo's state while editing).
#include "player/authoring/stage/path_editing.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/authoring/editor_main.h"
#include "player/model/input_state.h"
#include "player/model/snapshot_files.h"
#include "player/runtime/object_regions.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/region.h"
#include "player/toolbox/system_folders.h"
#include "stage_gesture_fixture.h"

namespace path_editing_test {
namespace {

using lv6::ObjectListAt;
using stagefix::PathPointSpec;
using stagefix::Pt;
using tbx::MakeRect;
using tbx::Rect;

// ReadPixel's value is masked with 0xFFFFFF before it is compared, so these colours carry no
// alpha, while the worlds are filled with 0xFF000000 | kGround. The ground has to differ from the
// four square colours, since a pixel still holding it is what proves that nothing was drawn there.
constexpr std::uint32_t kGround = 0x404040;
constexpr std::uint32_t kAnchor = 0x756441;
constexpr std::uint32_t kAnchorSelected = 0x000075;
constexpr std::uint32_t kControl = 0xE32A21;
constexpr std::uint32_t kControlSelected = 0x0000C8;

// The object every case edits: (100, 50) to (300, 250) in scenario units.
const Rect kBounds = MakeRect(100, 50, 300, 250);

// SetEdit writes into the live edit state, so it belongs between BeginPathEditing and
// EndPathEditing. It pushes nothing on the undo stack; a test that wants an undo state calls
// PushPathEditState itself first.
class PathEditingTest : public stagefix::StageGestureTest {
protected:
    // The edit state's points and kinds, as the gestures would leave them.
    static void SetEdit(const std::vector<PathPointSpec>& points) {
        // The points are in stage coordinates, already multiplied by the zoom factor, unlike those
        // given to GivePath, which are relative to the object in scenario units.
        lv6::PathRecord& path = Editing().edit.path;
        for (std::size_t i = 0; i < points.size(); ++i) {
            path.SetPoint(static_cast<int>(i), points[i].x, points[i].y);
            path.SetPointKind(static_cast<int>(i), points[i].kind);
        }
        // The last point is an index, not a count: three points give 2. Points past it keep what
        // they held, and the selection flags are untouched, so a test reusing one edit state
        // clears those itself.
        path.SetLastPoint(static_cast<std::int16_t>(points.size()) - 1);
    }
    // Gives a stored point relative to its object, with fractions truncated. The id must name a
    // path in the list, because PathIndexFromId answers a negative index for one that does not.
    static tbx::Point StoredPoint(std::uint16_t pathId, int i) {
        const lv6::PathRecord& path = lv6::PathListAt(lv6::PathIndexFromId(pathId));
        return Pt(static_cast<int>(path.PointX(i)), static_cast<int>(path.PointY(i)));
    }
};

// --- Loading and storing ----------------------------------------------------------

TEST_F(PathEditingTest, EndingStoresTheEditUnlessItIsTheObjectsOwnRectangle) {
    // Start tells whether the object has a path record when editing begins, Result whether it has
    // one after editing ends.
    enum class Start { NoPath, Path };
    enum class Result { NoPath, Stored };
    struct Case {
        const char* what;
        Start start;
        std::vector<PathPointSpec> edit;  // empty: as loaded
        Result result;
        // The index of the stored path's last point, so five points give 4. It is not read for the
        // NoPath cases.
        int storedLast;
    };
    // The corners of kBounds from the top left clockwise, the order in which the ending compares
    // them.
    const std::vector<PathPointSpec> corners = {{100, 50, 1}, {300, 50, 2}, {300, 250, 2}, {100, 250, 2}};
    // The comparison truncates each coordinate, so (300.7, 250.4) still counts as (300, 250),
    // while 99 against 100 is a change. The number of points and their order count too; the kinds
    // do not.
    const Case cases[] = {
        {"no path, nothing changed", Start::NoPath, {}, Result::NoPath, 0},
        {"a path set to the corners is deleted", Start::Path, corners, Result::NoPath, 0},
        {"the kinds are not compared", Start::Path, {{100, 50, 2}, {300, 50, 3}, {300, 250, 3}, {100, 250, 2}},
         Result::NoPath, 0},
        {"fractions within the pixel", Start::Path,
         {{100.5f, 50.9f, 1}, {300.2f, 50.1f, 2}, {300.7f, 250.4f, 2}, {100.1f, 250.8f, 2}}, Result::NoPath, 0},
        {"five points on the same corners", Start::Path,
         {{100, 50, 1}, {300, 50, 2}, {300, 250, 2}, {100, 250, 2}, {100, 50, 2}}, Result::Stored, 4},
        {"the corners in another order", Start::Path,
         {{100, 50, 1}, {100, 250, 2}, {300, 250, 2}, {300, 50, 2}}, Result::Stored, 3},
        {"a corner a pixel off", Start::Path, {{100, 50, 1}, {300, 50, 2}, {300, 250, 2}, {99, 250, 2}},
         Result::Stored, 3},
        {"no path, a triangle drawn", Start::NoPath, {{100, 50, 1}, {300, 50, 2}, {100, 250, 2}}, Result::Stored, 2},
    };
    // At factor 1 stage and scenario coordinates are the same, so the cases can be written in the
    // units of kBounds.
    ShowScreen(1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int16_t index = AddObject(kBounds, "Door");
        if (c.start == Start::Path) GivePath(index, {{0, 0, 1}, {200, 0, 2}, {0, 200, 2}});
        // Both settings start away from 1, so that the checks below show the ending setting them
        // to 1 whether it stores a path or deletes it.
        ObjectListAt(index).SetPathSetting1(0.5f);
        ObjectListAt(index).SetPathSetting2(2.0f);
        const std::uint16_t before = ObjectListAt(index).VertexPathId();
        // Cases add to the same document without a reset, so the number of paths is compared with
        // the number just before this edit.
        const std::int16_t paths = lv6::PathListCount();
        ASSERT_TRUE(lv6::BeginPathEditing(index));
        if (!c.edit.empty()) SetEdit(c.edit);
        // An id the edit state carries is not the stored path's.
        Editing().edit.path.SetId(77);
        lv6::EndPathEditing();

        EXPECT_FALSE(lv6::IsEditingPath());
        const lv6::ObjectRecord& object = ObjectListAt(index);
        EXPECT_EQ(object.PathSetting1(), 1.0f);
        EXPECT_EQ(object.PathSetting2(), 1.0f);
        if (c.result == Result::NoPath) {
            EXPECT_EQ(object.VertexPathId(), lv6::kNoId);
            // Going back to the rectangle removes the record from the list as well as the id from
            // the object: one path fewer if there was one, the same number otherwise.
            EXPECT_EQ(lv6::PathListCount(), paths - (c.start == Start::Path ? 1 : 0));
            if (before != lv6::kNoId) {
                // The old id must no longer lead to a record, or the deleted path would still be
                // reachable.
                EXPECT_LT(lv6::PathIndexFromId(before), 0);
            }
            continue;
        }
        const std::uint16_t id = object.VertexPathId();
        // An object that had a path keeps its id and its record is overwritten; one that had none
        // gets a new record at the end of the list.
        if (c.start == Start::Path) {
            EXPECT_EQ(id, before);
            EXPECT_EQ(lv6::PathListCount(), paths);
        } else {
            EXPECT_NE(id, 77);
            EXPECT_EQ(lv6::PathListCount(), paths + 1);
            EXPECT_EQ(lv6::PathIndexFromId(id), lv6::PathListCount() - 1);
        }
        // Checked before the index is used, since a negative one must not reach PathListAt.
        ASSERT_GE(lv6::PathIndexFromId(id), 0);
        const lv6::PathRecord& stored = lv6::PathListAt(lv6::PathIndexFromId(id));
        EXPECT_EQ(stored.Id(), id);
        EXPECT_EQ(stored.LastPoint(), c.storedLast);
        for (int i = 0; i <= c.storedLast; ++i) {
            // Stored points are relative to the object's top left corner (100, 50): the stage
            // point (300, 250) is stored as (200, 200) and (99, 250) as (-1, 200). The values are
            // small whole numbers, so floats compare exactly.
            EXPECT_EQ(stored.PointX(i), c.edit[static_cast<std::size_t>(i)].x - 100) << i;
            EXPECT_EQ(stored.PointY(i), c.edit[static_cast<std::size_t>(i)].y - 50) << i;
            EXPECT_EQ(stored.PointKind(i), c.edit[static_cast<std::size_t>(i)].kind) << i;
        }
        // A new path has what AddPathRecord gives, the edit state carried it.
        EXPECT_EQ(stored.SegmentSteps(), 50);
        EXPECT_EQ(stored.EditorSetting(), 40);
    }
}

TEST_F(PathEditingTest, PointsGoToTheStageByTheZoomAndComeBackAsTheyWere) {
    struct Case {
        // A negative zoom is a divisor: -2 gives the factor 1/2 and -4 gives 1/4. For -2, (20 +
        // 100, 30 + 50) / 2 is (60, 40); for -4, (-20 + 100, 10 + 50) / 4 is (20, 15).
        float zoom;
        tbx::Point stored;  // object-relative, scenario units
        tbx::Point stage;   // (stored + corner) × f
    };
    // The object starts at left 100, top 50.
    const Case cases[] = {
        {-2.0f, Pt(20, 30), Pt(60, 40)},
        {1.0f, Pt(20, 30), Pt(120, 80)},
        {2.0f, Pt(20, 30), Pt(240, 160)},
        {-4.0f, Pt(-20, 10), Pt(20, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        // Each zoom starts from a reset state, so that the object and path of the last one play no
        // part.
        ResetAll();
        ShowScreen(c.zoom);
        const std::int16_t index = AddObject(kBounds, "Door");
        // Point 1 is the one under test; the other two keep the figure from being the default
        // rectangle, which the ending would delete instead of storing.
        const std::uint16_t id = GivePath(index, {{0, 0, 1}, {static_cast<float>(c.stored.h),
                                                              static_cast<float>(c.stored.v), 2}, {0, 200, 2}});
        ASSERT_TRUE(lv6::BeginPathEditing(index));
        EXPECT_EQ(EditPoint(1), c.stage);
        // The point moved there from elsewhere is stored at the same place.
        lv6::PushPathEditState();
        // The push comes before the change, so the pushed copy holds the loaded point. Undo brings
        // that copy back, and the ending then has to turn (60, 40) at half size into (20, 30)
        // again.
        Editing().edit.path.SetPoint(1, 0, 0);
        lv6::UndoPathEdit();
        lv6::EndPathEditing();
        EXPECT_EQ(StoredPoint(id, 1), c.stored);
        // The object's own corner must come back as exactly (0, 0), which shows that the offset
        // added on loading is the one taken off on storing.
        EXPECT_EQ(StoredPoint(id, 0), Pt(0, 0));
    }
}

TEST_F(PathEditingTest, AStagePointAtHalfSizeIsStoredInScenarioUnits) {
    ShowScreen(-2.0f);
    const std::int16_t index = AddObject(kBounds, "Door");
    const std::uint16_t id = GivePath(index, {{0, 0, 1}, {200, 0, 2}, {0, 200, 2}});
    ASSERT_TRUE(lv6::BeginPathEditing(index));
    // Stored as (60, 40) / 0.5 = (120, 80), less the object's corner (100, 50), which gives (20,
    // 30).
    Editing().edit.path.SetPoint(2, 60, 40);
    lv6::EndPathEditing();
    EXPECT_EQ(StoredPoint(id, 2), Pt(20, 30));
}

TEST_F(PathEditingTest, AnObjectFollowingItsPathTakesItsBoundsThenItsPointsComeFromThere) {
    ShowScreen(-2.0f);
    const std::int16_t index = AddObject(kBounds, "Door");
    // With this flag set the ending also moves the object: its bounds are taken from the edited
    // path.
    ObjectListAt(index).SetTextInPath(1);
    const std::uint16_t id = GivePath(index, {{0, 0, 1}, {200, 0, 2}, {0, 200, 2}});
    ASSERT_TRUE(lv6::BeginPathEditing(index));
    // A figure whose corner differs from the object's zoomed corner (50, 25), so that the old and
    // the new bounds give different stored points.
    SetEdit({{60, 40, 1}, {160, 40, 2}, {60, 140, 2}});
    lv6::EndPathEditing();
    // The path spans (60, 40) to (160, 140) on the stage; divided by the factor 1/2 that is (120,
    // 80) to (320, 280).
    EXPECT_EQ(ObjectListAt(index).Bounds(), MakeRect(120, 80, 320, 280));
    // The bounds have to be set before the points are made relative. Measured from the old corner
    // (100, 50), point 0 would be stored as (20, 30), and the figure would be shifted twice when
    // drawn from the new one.
    EXPECT_EQ(StoredPoint(id, 0), Pt(0, 0));
    EXPECT_EQ(StoredPoint(id, 1), Pt(200, 0));
    EXPECT_EQ(StoredPoint(id, 2), Pt(0, 200));
}

TEST_F(PathEditingTest, TheDefaultRectangleTestTruncatesAndComparesTheFourCornersInOrder) {
    ShowScreen(-2.0f);
    // Zoomed: (50, 25) to (151, 125), the odd right edge truncated.
    const std::int16_t index = AddObject(MakeRect(100, 50, 303, 250), "Door");
    // An object without a path is loaded as the four corners of its zoomed rectangle, so the test
    // is true before anything is edited.
    ASSERT_TRUE(lv6::BeginPathEditing(index));
    EXPECT_TRUE(lv6::IsPathEditDefaultRect());
    struct Case {
        const char* what;
        std::vector<PathPointSpec> edit;
        bool expected;
    };
    // The right edge is 303 / 2 = 151.5, which truncates to 151. So 151 and 151.5 match and 152
    // does not. Corners are compared index by index, so the same four starting from the top right
    // are a different path.
    const Case cases[] = {
        {"the corners", {{50, 25, 1}, {151, 25, 2}, {151, 125, 2}, {50, 125, 2}}, true},
        {"within the pixels", {{50.9f, 25.9f, 1}, {151.5f, 25, 2}, {151, 125.99f, 2}, {50, 125, 2}}, true},
        {"other kinds", {{50, 25, 3}, {151, 25, 3}, {151, 125, 3}, {50, 125, 4}}, true},
        {"the edge untruncated", {{50, 25, 1}, {152, 25, 2}, {151, 125, 2}, {50, 125, 2}}, false},
        {"clockwise from another corner", {{151, 25, 1}, {151, 125, 2}, {50, 125, 2}, {50, 25, 2}}, false},
        {"three points", {{50, 25, 1}, {151, 25, 2}, {151, 125, 2}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetEdit(c.edit);
        EXPECT_EQ(lv6::IsPathEditDefaultRect(), c.expected);
    }
}

// --- Mends of the ending ---------------------------------------------------------------

TEST_F(PathEditingTest, EndingAfterTheObjectIsGoneStillLeavesTheMode) {
    ShowScreen(1.0f);
    const std::int16_t index = AddObject(kBounds, "Door");
    // The id is taken while the record exists; after the deletion the index no longer stands for
    // this object.
    const std::uint16_t objectId = ObjectListAt(index).Id();
    ASSERT_TRUE(lv6::BeginPathEditing(index));
    // A triangle, not the default rectangle: with the object still there the ending would store it
    // as a new path, so the unchanged path count below means that nothing was stored.
    SetEdit({{100, 50, 1}, {300, 50, 2}, {100, 250, 2}});
    const std::int16_t paths = lv6::PathListCount();
    lv6::DeleteObjectRecord(objectId, false);
    // Cleared so that the counts below are of the calls made by the ending alone.
    authoring.calls.clear();

    lv6::EndPathEditing();
    EXPECT_FALSE(lv6::IsEditingPath());
    // The edited object's id is dropped too, although there was no record to write back to.
    EXPECT_EQ(Editing().objectId, lv6::kNoId);
    EXPECT_EQ(lv6::PathListCount(), paths);
    // Every redraw of the ending ran, the tools back to their first tool.
    EXPECT_EQ(authoring.CountOf("SetCurrentTool 1"), 1u);
    EXPECT_EQ(authoring.CountOf("FitToolsWindowToLayout"), 1u);
    EXPECT_EQ(authoring.CountOf("InvalidateToolsRect 0,0,0,0 whole"), 1u);
    EXPECT_EQ(authoring.CountOf("RenderStage"), 1u);
    EXPECT_EQ(windows.calls.back(), "invalidate " + std::to_string(lv6::WindowLayer.sceneWindow) + " 0,0,500,400");
    // The edit drew nothing any more.
    EXPECT_EQ(lv6::FindPathEditSquare(Pt(100, 50)), -1);
}

TEST_F(PathEditingTest, APathIdNamingNoPathStoresNothingAndLeavesTheMode) {
    ShowScreen(1.0f);
    const std::int16_t index = AddObject(kBounds, "Door");
    GivePath(index, {{0, 0, 1}, {200, 0, 2}, {0, 200, 2}});
    // The record made by GivePath stays in the list, but the object's id now leads nowhere.
    ObjectListAt(index).SetVertexPathId(999);
    ASSERT_TRUE(lv6::BeginPathEditing(index));
    // Loaded as an object without a path.
    EXPECT_TRUE(lv6::IsPathEditDefaultRect());
    // Differs from the default rectangle, so the ending goes to store it and must cope with the id
    // finding no record.
    SetEdit({{100, 50, 1}, {300, 50, 2}, {100, 250, 2}});
    const std::int16_t paths = lv6::PathListCount();
    lv6::EndPathEditing();
    EXPECT_FALSE(lv6::IsEditingPath());
    // The id is left as it was: the ending neither clears it nor adds a path in its place.
    EXPECT_EQ(ObjectListAt(index).VertexPathId(), 999);
    EXPECT_EQ(lv6::PathListCount(), paths);
}

// --- The region --------------------------------------------------------------------

TEST_F(PathEditingTest, TheEditStateGivesTheRegionAndOffsetTheRunTimeBuildsFromThePath) {
    struct Case {
        const char* what;
        float zoom;
        Rect bounds;
        std::vector<PathPointSpec> path;  // empty: none
    };
    // Odd corners at half size fall between pixels, 101 / 2 = 50.5, so both ways of building the
    // region must round alike. The other cases cover lines, a curve and points outside the
    // object's rectangle.
    const Case cases[] = {
        {"no path", 1.0f, kBounds, {}},
        {"no path at half size, odd corners", -2.0f, MakeRect(101, 51, 303, 251), {}},
        {"a triangle", 1.0f, kBounds, {{0, 0, 1}, {200, 0, 2}, {0, 200, 2}, {0, 0, 4}}},
        {"a triangle at half size", -2.0f, kBounds, {{0, 0, 1}, {200, 0, 2}, {0, 200, 2}, {0, 0, 4}}},
        {"a curve twice the size", 2.0f, kBounds,
         {{0, 100, 1}, {50, -40, 3}, {150, 240, 3}, {200, 100, 2}, {0, 0, 4}}},
        {"a figure past the rectangle", 1.0f, kBounds, {{-50, -20, 1}, {260, 10, 2}, {100, 300, 2}, {0, 0, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetAll();
        ShowScreen(c.zoom);
        const std::int16_t index = AddObject(c.bounds, "Door");
        if (!c.path.empty()) {
            lv6::PathRecord* path = lv6::AddPathRecord();
            ASSERT_NE(path, nullptr);
            for (std::size_t i = 0; i < c.path.size(); ++i) {
                path->SetPoint(static_cast<int>(i), c.path[i].x, c.path[i].y);
                path->SetPointKind(static_cast<int>(i), c.path[i].kind);
            }
            // The closing row counts as a point: four rows give the last index 3.
            path->SetLastPoint(static_cast<std::int16_t>(c.path.size() - 1));
            ObjectListAt(index).SetVertexPathId(path->Id());
        }
        // Both recorded in the scene window's port.
        tbx::SetPort(lv6::WindowLayer.scenePort);
        // The run time's region is built first and serves as the expected one.
        lv6::BuildObjectRegion(index, lv6::ZoomFactor());
        tbx::RgnHandle expected = tbx::NewRgn();
        // Copied rather than kept by handle, because entering the mode rebuilds the region in the
        // same object record and the comparison would otherwise be of the region with itself.
        tbx::CopyRgn(ObjectListAt(index).shapeRegion.Get(), expected);
        const std::int16_t offsetH = ObjectListAt(index).RegionOffsetH();
        const std::int16_t offsetV = ObjectListAt(index).RegionOffsetV();

        ASSERT_TRUE(lv6::BeginPathEditing(index));
        ASSERT_NE(ObjectListAt(index).shapeRegion.Get(), nullptr);
        // Two empty regions are equal, so an empty expected one would let the comparison below
        // pass without proving anything.
        EXPECT_FALSE(tbx::EmptyRgn(expected));
        EXPECT_TRUE(tbx::EqualRgn(ObjectListAt(index).shapeRegion.Get(), expected))
            << windowfix::RectText(tbx::RegionBounds(ObjectListAt(index).shapeRegion.Get())) << " against "
            << windowfix::RectText(tbx::RegionBounds(expected));
        // The offset is held apart from the region, so equal regions alone would not show that the
        // shape lands at the same place.
        EXPECT_EQ(ObjectListAt(index).RegionOffsetH(), offsetH);
        EXPECT_EQ(ObjectListAt(index).RegionOffsetV(), offsetV);
        // The copy is the test's own region and has to be given back here.
        tbx::DisposeRgn(expected);
    }
}

// --- The squares ---------------------------------------------------------------------

TEST_F(PathEditingTest, TheSquaresShowThePointsByKindAndSelection) {
    struct Square {
        int point;
        std::uint32_t colour;
    };
    struct Case {
        const char* what;
        std::vector<PathPointSpec> points;
        std::vector<int> selected;
        bool followsPath;
        std::vector<Square> squares;
        std::vector<int> none;  // points without a square
    };
    // Kinds 1 and 2 have an anchor's square and kind 3 a control point's. A move directly followed
    // by another move has none, nor do kinds 255 and 4. An object following its path shows its
    // last point alone.
    const Case cases[] = {
        {"a lone point", {{50, 50, 1}}, {}, false, {{0, kAnchor}}, {}},
        {"lines show their last point too",
         {{20, 20, 1}, {60, 20, 2}, {60, 60, 2}}, {}, false, {{0, kAnchor}, {1, kAnchor}, {2, kAnchor}}, {}},
        {"a move followed by a move", {{20, 20, 1}, {60, 20, 1}, {100, 20, 2}}, {}, false,
         {{1, kAnchor}, {2, kAnchor}}, {0}},
        {"a move as the last point", {{20, 20, 1}, {60, 20, 2}, {100, 60, 1}}, {}, false,
         {{0, kAnchor}, {1, kAnchor}, {2, kAnchor}}, {}},
        {"a curve ending on the last point",
         {{20, 100, 1}, {40, 40, 3}, {120, 40, 3}, {140, 100, 2}}, {}, false,
         {{0, kAnchor}, {1, kControl}, {2, kControl}, {3, kAnchor}}, {}},
        {"a curve at point 0", {{20, 100, 3}, {60, 40, 3}, {120, 100, 2}, {160, 100, 2}}, {}, false,
         {{0, kControl}, {1, kControl}, {2, kAnchor}, {3, kAnchor}}, {}},
        {"selected points", {{20, 100, 1}, {40, 40, 3}, {120, 40, 3}, {140, 100, 2}}, {0, 2, 3}, false,
         {{0, kAnchorSelected}, {1, kControl}, {2, kControlSelected}, {3, kAnchorSelected}}, {}},
        {"skipped and close kinds", {{20, 20, 1}, {60, 20, 255}, {60, 60, 4}, {100, 60, 2}, {140, 60, 2}}, {}, false,
         {{0, kAnchor}, {3, kAnchor}, {4, kAnchor}}, {1, 2}},
        {"an object following its path shows its last point",
         {{20, 20, 1}, {60, 20, 2}, {60, 60, 2}}, {2}, true, {{2, kAnchorSelected}}, {0, 1}},
    };
    ShowScreen(1.0f);
    const std::int16_t index = AddObject(kBounds, "Door");
    ASSERT_TRUE(lv6::BeginPathEditing(index));
    tbx::ScopedGWorld world(MakeRect(0, 0, 200, 200), 32);
    ASSERT_TRUE(world.valid());
    // The handles are drawn into the current port, so the world is made current once the mode has
    // been entered.
    tbx::SetGWorld(world.get(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Refilled for each case, or squares left by the one before would be taken for this one's.
        tbx::FillPixMap(world.pixels(), 0xFF000000u | kGround);
        // SetEdit leaves the selection alone, so the flags of the last case are cleared here.
        Editing().edit.selected.fill(0);
        SetEdit(c.points);
        for (const int i : c.selected) Editing().edit.selected[static_cast<std::size_t>(i)] = 1;
        ObjectListAt(index).SetTextInPath(c.followsPath ? 1 : 0);
        lv6::DrawPathEditHandles(&Editing().edit);
        for (const Square& s : c.squares) {
            const PathPointSpec& p = c.points[static_cast<std::size_t>(s.point)];
            const int h = static_cast<int>(p.x);
            const int v = static_cast<int>(p.y);
            // The 8 × 8 square's corners (a later control line may cross
            // its middle), and nothing past them.
            for (const tbx::Point corner : {Pt(h - 4, v - 4), Pt(h + 3, v - 4), Pt(h - 4, v + 3), Pt(h + 3, v + 3)})
                EXPECT_EQ(tbx::ReadPixel(world.pixels(), corner.h, corner.v) & 0xFFFFFF, s.colour)
                    << s.point << " " << corner.h << "," << corner.v;
            // The square covers h - 4 to h + 3 and v - 4 to v + 3. For a point at (50, 50) that is
            // 46 to 53, and the pixels tried here are (45, 54) and (54, 45), diagonally just
            // outside. They need not be ground, as a line may pass there.
            for (const tbx::Point past : {Pt(h - 5, v + 4), Pt(h + 4, v - 5)})
                EXPECT_NE(tbx::ReadPixel(world.pixels(), past.h, past.v) & 0xFFFFFF, s.colour)
                    << s.point << " " << past.h << "," << past.v;
            // The search must agree with the drawing to the pixel, so it is asked at the square's
            // top right corner rather than its middle.
            EXPECT_EQ(lv6::FindPathEditSquare(Pt(h + 3, v - 4)), s.point);
        }
        for (const int i : c.none) {
            const PathPointSpec& p = c.points[static_cast<std::size_t>(i)];
            EXPECT_EQ(tbx::ReadPixel(world.pixels(), static_cast<int>(p.x), static_cast<int>(p.y)) & 0xFFFFFF, kGround)
                << i;
            // A point that shows no square must not be found by a press on it either.
            EXPECT_EQ(lv6::FindPathEditSquare(Pt(static_cast<int>(p.x), static_cast<int>(p.y))), -1) << i;
        }
    }
    // The last case leaves the flag set, and an object following its path is treated differently
    // when editing ends.
    ObjectListAt(index).SetTextInPath(0);
}

TEST_F(PathEditingTest, ACurveRowJoinsItsControlPointsToTheirEndsInTheControlColour) {
    ShowScreen(1.0f);
    const std::int16_t index = AddObject(kBounds, "Door");
    ASSERT_TRUE(lv6::BeginPathEditing(index));
    tbx::ScopedGWorld world(MakeRect(0, 0, 200, 200), 32);
    tbx::SetGWorld(world.get(), nullptr);
    tbx::FillPixMap(world.pixels(), 0xFF000000u | kGround);
    // A colour the handles do not use, so that the check at the end can tell whether drawing put
    // the pen's colour back.
    tbx::ForeColor(tbx::redColor);
    // Horizontal control lines: 0 to 1 along y = 100, 2 to 3 along y = 40.
    SetEdit({{20, 100, 1}, {120, 100, 3}, {40, 40, 3}, {160, 40, 2}});
    lv6::DrawPathEditHandles(&Editing().edit);
    // Halfway between 20 and 120, clear of the squares at both ends, so the colour found is the
    // line's.
    EXPECT_EQ(tbx::ReadPixel(world.pixels(), 70, 100) & 0xFFFFFF, kControl);
    EXPECT_EQ(tbx::ReadPixel(world.pixels(), 100, 40) & 0xFFFFFF, kControl);
    // Not between the two control points.
    EXPECT_EQ(tbx::ReadPixel(world.pixels(), 80, 70) & 0xFFFFFF, kGround);
    // The colours are put back.
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    EXPECT_EQ(fore, tbx::StandardColor(tbx::redColor));
}

TEST_F(PathEditingTest, ACurveCutOffByTheEndDrawsNoRowFromPointsPastIt) {
    ShowScreen(1.0f);
    const std::int16_t index = AddObject(kBounds, "Door");
    ASSERT_TRUE(lv6::BeginPathEditing(index));
    tbx::ScopedGWorld world(MakeRect(0, 0, 200, 200), 32);
    tbx::SetGWorld(world.get(), nullptr);
    tbx::FillPixMap(world.pixels(), 0xFF000000u | kGround);
    // A stale point past the last one, where the row would end.
    SetEdit({{20, 20, 1}, {60, 20, 3}, {100, 20, 3}, {150, 150, 2}});
    // A curve takes two control points and an end point. With the last index at 2 the end, point
    // 3, lies outside the path, so the row is incomplete and neither its squares nor its lines may
    // be drawn.
    Editing().edit.path.SetLastPoint(2);
    lv6::DrawPathEditHandles(&Editing().edit);
    // The points before the incomplete curve are still shown.
    EXPECT_EQ(tbx::ReadPixel(world.pixels(), 20, 20) & 0xFFFFFF, kAnchor);
    // The two control points, the stale end, and (125, 85), the middle of the line that would join
    // (100, 20) to (150, 150).
    for (const tbx::Point p : {Pt(60, 20), Pt(100, 20), Pt(150, 150), Pt(125, 85)})
        EXPECT_EQ(tbx::ReadPixel(world.pixels(), p.h, p.v) & 0xFFFFFF, kGround) << p.h << "," << p.v;
    EXPECT_EQ(lv6::FindPathEditSquare(Pt(150, 150)), -1);
}

TEST_F(PathEditingTest, TheEditDrawsThePathItsSquaresAndTheMarqueeInBlack) {
    ShowScreen(1.0f);
    const std::int16_t index = AddObject(kBounds, "Door");
    tbx::ScopedGWorld world(MakeRect(0, 0, 200, 200), 32);
    tbx::SetGWorld(world.get(), nullptr);
    tbx::FillPixMap(world.pixels(), 0xFF000000u | kGround);
    // Nothing while the mode is off.
    lv6::DrawPathEdit();
    EXPECT_EQ(tbx::ReadPixel(world.pixels(), 100, 20) & 0xFFFFFF, kGround);

    ASSERT_TRUE(lv6::BeginPathEditing(index));
    // Made current again after entering, since the drawing goes to whichever port is current.
    tbx::SetGWorld(world.get(), nullptr);
    SetEdit({{20, 20, 1}, {180, 20, 2}, {180, 180, 2}});
    // The marquee is set by hand, as a drag over empty stage would; it is drawn only while this
    // flag is set.
    Editing().marqueeShown = 1;
    Editing().marquee = MakeRect(50, 60, 90, 120);
    tbx::ForeColor(tbx::redColor);
    lv6::DrawPathEdit();
    // The path in the pen's colour, the marquee framed in black.
    const tbx::RGBColor red = tbx::StandardColor(tbx::redColor);
    // A colour component has 16 bits and a pixel's has 8, so each is shifted down by 8 before the
    // three are packed: 0xFFFF becomes 0xFF.
    EXPECT_EQ(tbx::ReadPixel(world.pixels(), 100, 20) & 0xFFFFFF,
              static_cast<std::uint32_t>((red.red >> 8) << 16 | (red.green >> 8) << 8 | red.blue >> 8));
    // (70, 60) lies on the marquee's top edge, and (70, 80) inside it, where the ground must show
    // because the marquee is framed and not filled.
    EXPECT_EQ(tbx::ReadPixel(world.pixels(), 70, 60) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(tbx::ReadPixel(world.pixels(), 70, 80) & 0xFFFFFF, kGround);
    EXPECT_EQ(tbx::ReadPixel(world.pixels(), 20, 20) & 0xFFFFFF, kAnchor);
    // The open figure's closing edge, back to its first point, in the pen's
    // colour; the last point has its square.
    EXPECT_EQ(tbx::ReadPixel(world.pixels(), 100, 100) & 0xFFFFFF, tbx::ReadPixel(world.pixels(), 100, 20) & 0xFFFFFF);
    // The bottom right pixel of the square around (180, 180), which reaches from 176 to 183.
    EXPECT_EQ(tbx::ReadPixel(world.pixels(), 183, 183) & 0xFFFFFF, kAnchor);
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    EXPECT_EQ(fore, tbx::StandardColor(tbx::redColor));
}

// --- The undo stack --------------------------------------------------------------------

TEST_F(PathEditingTest, UndoRestoresThePushedStatesInReverseThenDoesNothing) {
    ShowScreen(1.0f);
    const std::int16_t index = AddObject(kBounds, "Door");
    const std::uint16_t id = GivePath(index, {{0, 0, 1}, {200, 0, 2}, {0, 200, 2}});
    ASSERT_TRUE(lv6::BeginPathEditing(index));
    const tbx::Point loaded = EditPoint(0);
    // Each push saves the state before its change, so the stack ends up holding the loaded state,
    // then (10, 10), then (20, 20). The last change, (30, 30), is in the edit state alone.
    for (int k = 1; k <= 3; ++k) {
        lv6::PushPathEditState();
        Editing().edit.path.SetPoint(0, static_cast<float>(k * 10), static_cast<float>(k * 10));
        // One more point is selected in each round, which shows that a pushed state carries the
        // selection along with the path.
        Editing().edit.selected[static_cast<std::size_t>(k)] = 1;
    }
    ASSERT_EQ(lv6::CountPathEditStates(), 3);
    struct Step {
        tbx::Point point0;
        int selected;  // points 1.. selected
        int left;
        bool shown;
    };
    // Three undos walk back through (20, 20) and (10, 10) to the loaded point. The fourth finds
    // the stack empty: it changes nothing and must not draw the stage.
    const Step steps[] = {
        {Pt(20, 20), 2, 2, true}, {Pt(10, 10), 1, 1, true}, {loaded, 0, 0, true}, {loaded, 0, 0, false}};
    for (const Step& s : steps) {
        authoring.calls.clear();
        lv6::UndoPathEdit();
        EXPECT_EQ(EditPoint(0), s.point0);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(Editing().edit.selected[static_cast<std::size_t>(k)], k <= s.selected ? 1 : 0) << k;
        EXPECT_EQ(lv6::CountPathEditStates(), s.left);
        // Each step shown on the stage; the stored path untouched.
        EXPECT_EQ(authoring.CountOf("RenderStage"), s.shown ? 1u : 0u);
        // Undo works on the edit state; the path record is not written before the ending.
        EXPECT_EQ(StoredPoint(id, 0), Pt(0, 0));
    }
    // The scene window left at its own origin, its overlay closed.
    EXPECT_EQ(lv6::WindowLayer.scenePort->portRect.left, 0);
    // An undo that shows its result has to close the overlay it draws through, or later drawing
    // would be clipped by it.
    EXPECT_EQ(lv6::EditStage().overlayClip, nullptr);
}

TEST_F(PathEditingTest, EnteringEmptiesTheStackThatEndingKept) {
    ShowScreen(1.0f);
    const std::int16_t first = AddObject(kBounds, "Door");
    const std::int16_t second = AddObject(MakeRect(400, 50, 500, 150), "Window");
    ASSERT_TRUE(lv6::BeginPathEditing(first));
    lv6::PushPathEditState();
    lv6::PushPathEditState();
    lv6::EndPathEditing();
    // Ending leaves the stack as it is, so emptying it falls to the next BeginPathEditing.
    EXPECT_EQ(lv6::CountPathEditStates(), 2);

    ASSERT_TRUE(lv6::BeginPathEditing(second));
    EXPECT_EQ(lv6::CountPathEditStates(), 0);
    // With the first object's states still on the stack, this would put its corner (100, 50) into
    // the second object's edit.
    lv6::UndoPathEdit();
    // Still the second object's corners, not the first's.
    EXPECT_EQ(EditPoint(0), Pt(400, 50));
    EXPECT_TRUE(lv6::IsPathEditDefaultRect());
}

TEST_F(PathEditingTest, WhileEditingUndoAnswersForAndStepsThroughThePathsOwnStack) {
    // The model's own lists replace the fixture's, so that real snapshots are written and counted.
    lv6::SetModelLists(nullptr);
    editorfix::UseModelUndoFile(dir.path() + "/prefs");
    lv6::DocumentOpen = 1;
    ShowScreen(1.0f);
    const std::int16_t index = AddObject(kBounds, "Door");
    ObjectListAt(index).SetSelected(1);
    // A snapshot in the undo file makes Undo available before the mode is entered, which shows
    // below that the path's stack takes over the answer.
    lv6::SaveUndoSnapshot(lv6::kSnapshotObject, static_cast<std::int16_t>(ObjectListAt(index).Id()));
    ASSERT_TRUE(authoring.CanUndo());

    ASSERT_TRUE(lv6::BeginPathEditing(index));
    // The undo file's snapshot waits: the path's stack is empty.
    EXPECT_FALSE(authoring.CanUndo());
    // Entry 13001 follows CanUndo here, as 13002 follows CanRedo further down.
    EXPECT_FALSE(windows.enabled[13001]);
    lv6::PushPathEditState();
    Editing().edit.path.SetPoint(0, 5, 5);
    EXPECT_TRUE(authoring.CanUndo());
    // Even with the scenario's undo off.
    lv6::PlayerSettings.Set(lv6::settings::UndoOption, std::uint8_t{0});
    EXPECT_TRUE(authoring.CanUndo());
    lv6::PlayerSettings.Set(lv6::settings::UndoOption, std::uint8_t{1});
    lv6::UpdateMenus();
    EXPECT_TRUE(windows.enabled[13001]);

    // Edit > Undo goes to the path.
    lv6::RestoreUndoSnapshot();
    // The pushed copy held the loaded corner, so the change to (5, 5) is gone.
    EXPECT_EQ(EditPoint(0), Pt(100, 50));
    EXPECT_EQ(lv6::CountPathEditStates(), 0);
    // The object's snapshot is still there: while editing, Undo steps through the path's stack and
    // leaves the file alone.
    EXPECT_EQ(lv6::UndoSnapshotCount(), 1);
    EXPECT_FALSE(windows.enabled[13001]);

    // Edit > Redo makes the path's change again, the file untouched; the
    // step follows the zoom as the undo stack's do, and a new change of the
    // path leaves nothing to redo.
    EXPECT_TRUE(authoring.CanRedo());
    EXPECT_TRUE(windows.enabled[13002]);
    // States waiting to be redone are scaled as well: the point (5, 5) going from factor 1 to 2
    // comes back as (10, 10).
    lv6::RezoomPathEdit(1.0, 2.0);
    lv6::EditorCommand(lv6::kMenuRedo);
    EXPECT_EQ(EditPoint(0), Pt(10, 10));
    // Redo puts the state it replaces back on the undo stack, so the step can be undone once more.
    EXPECT_EQ(lv6::CountPathEditStates(), 1);
    EXPECT_EQ(lv6::UndoSnapshotCount(), 1);
    EXPECT_FALSE(authoring.CanRedo());
    lv6::RestoreUndoSnapshot();
    EXPECT_TRUE(authoring.CanRedo());
    // A push marks a new change and so empties the redo states, which no longer follow from the
    // present path.
    lv6::PushPathEditState();
    EXPECT_FALSE(authoring.CanRedo());
    EXPECT_EQ(lv6::CountPathRedoStates(), 0);

    lv6::EndPathEditing();
    // Out of the mode the undo file answers again, with the snapshot taken at the start.
    EXPECT_TRUE(authoring.CanUndo());
}

// Storing an edited path is one undo step of its own: Undo takes the path
// back alone (a move made before stays), Redo puts it back; with no step
// before it, Undo is offered for it all the same.
TEST_F(PathEditingTest, StoringAnEditedPathIsOneUndoStepThatUndoAndRedoTakeAlone) {
    lv6::SetModelLists(nullptr);
    lv6::DocumentOpen = 1;
    ShowScreen(1.0f);
    struct Case {
        const char* what;
        bool withPath;
        bool movedBefore;
    };
    const Case cases[] = {
        {"a rectangle given a path, nothing before", false, false},
        {"a path reshaped after another object moved", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a fresh undo file, so the steps of the first are not counted in the
        // second.
        editorfix::UseModelUndoFile(dir.path() + "/prefs");
        const std::int16_t door = AddObject(kBounds, "Door");
        const std::int16_t tile = AddObject(MakeRect(400, 50, 450, 100), "Tile");
        if (c.withPath) GivePath(door, {{0, 0, 1}, {200, 0, 2}, {200, 200, 2}, {0, 200, 2}, {0, 0, 4}});
        const std::uint16_t pathId = ObjectListAt(door).VertexPathId();
        // A copy of the whole record, taken before the edit, since the store overwrites the one in
        // the list.
        const lv6::PathRecord before =
            pathId == lv6::kNoId ? lv6::PathRecord{} : lv6::PathListAt(lv6::PathIndexFromId(pathId));
        const std::int16_t paths = lv6::PathListCount();
        if (c.movedBefore) {
            // The arrow key moves the selected object. The tile is deselected afterwards so that
            // the door alone is selected when path editing is switched on.
            ObjectListAt(tile).SetSelected(1);
            ASSERT_TRUE(lv6::StageKeyDown({tbx::VK_RIGHT, true}, lv6::kStageShiftKey));
            ObjectListAt(tile).SetSelected(0);
        }
        // Counted after the move, so the checks below measure what the path edit itself adds.
        const int steps = lv6::UndoSnapshotCount();
        const Rect tileBefore = ObjectListAt(tile).Bounds();

        ObjectListAt(door).SetSelected(1);
        lv6::ToggleObjectPathEditing();
        ASSERT_TRUE(lv6::IsEditingPath());
        // The top-right square dragged 10 to the right, then Escape.
        Press(Pt(300, 50), {Pt(305, 50), Pt(310, 50)});
        // One drag is one state on the path's stack, however many pointer positions it passes
        // through.
        ASSERT_EQ(lv6::CountPathEditStates(), 1);
        ASSERT_TRUE(lv6::EditorKeyDown({tbx::VK_ESCAPE, false}, 0));
        ASSERT_FALSE(lv6::IsEditingPath());
        const std::uint16_t stored = ObjectListAt(door).VertexPathId();
        ASSERT_NE(stored, lv6::kNoId);
        // The square ends at (310, 50) on the stage; less the door's corner (100, 50) that is
        // (210, 0).
        EXPECT_EQ(StoredPoint(stored, 1), Pt(210, 0));
        EXPECT_EQ(lv6::UndoSnapshotCount(), steps + 1);
        EXPECT_TRUE(windows.enabled[13001]);

        lv6::EditorCommand(lv6::kMenuUndo);
        // In the first case this is kNoId: Undo must detach the new path, and the unchanged count
        // below shows that its record is removed too.
        EXPECT_EQ(ObjectListAt(door).VertexPathId(), pathId);
        EXPECT_EQ(lv6::PathListCount(), paths);
        if (c.withPath) {
            // Compared byte by byte, so that fields other than the points must come back as well.
            EXPECT_EQ(lv6::PathListAt(lv6::PathIndexFromId(pathId)).bytes, before.bytes);
        }
        EXPECT_EQ(ObjectListAt(tile).Bounds(), tileBefore);
        EXPECT_EQ(lv6::UndoSnapshotCount(), steps);
        // Undo stays available where the earlier move is still in the file, and goes off where the
        // path was the first step.
        EXPECT_EQ(windows.enabled[13001], c.movedBefore);

        lv6::EditorCommand(lv6::kMenuRedo);
        ASSERT_NE(ObjectListAt(door).VertexPathId(), lv6::kNoId);
        // The id is read from the object again, so the check does not depend on Redo giving the
        // path the same id as before.
        EXPECT_EQ(StoredPoint(ObjectListAt(door).VertexPathId(), 1), Pt(210, 0));
        EXPECT_EQ(ObjectListAt(tile).Bounds(), tileBefore);
        EXPECT_EQ(lv6::UndoSnapshotCount(), steps + 1);
        // Deselected because the next case's door joins the same screen and the switch into path
        // editing goes by the selection.
        ObjectListAt(door).SetSelected(0);
    }
}

TEST_F(PathEditingTest, AnEditEndedAsItWasLoadedRecordsNoUndoStep) {
    lv6::SetModelLists(nullptr);
    editorfix::UseModelUndoFile(dir.path() + "/prefs");
    lv6::DocumentOpen = 1;
    ShowScreen(1.0f);
    const std::int16_t plain = AddObject(kBounds, "Door");
    const std::int16_t shaped = AddObject(MakeRect(400, 50, 450, 100), "Roof");
    // Fractions that a load and a store may round.
    GivePath(shaped, {{0.3f, 0.7f, 1}, {50, 0.1f, 2}, {25.55f, 50, 2}});
    // The plain object passes through the default rectangle, the shaped one through a stored path;
    // both must be recognised as unchanged.
    for (const std::int16_t index : {plain, shaped}) {
        SCOPED_TRACE(index);
        // Entered and left; then a point moved and that change undone.
        ASSERT_TRUE(lv6::BeginPathEditing(index));
        lv6::EndPathEditing();
        ASSERT_TRUE(lv6::BeginPathEditing(index));
        lv6::PushPathEditState();
        Editing().edit.path.SetPoint(0, 1, 1);
        // The edit is back to what was loaded although a change was made on the way, so the ending
        // has to judge by the resulting state and not by whether anything was pushed.
        lv6::UndoPathEdit();
        lv6::EndPathEditing();
        // The count covers the whole file, so a step recorded by either object in either of its
        // two edits would show here.
        EXPECT_EQ(lv6::UndoSnapshotCount(), 0);
    }
    // Factors other than 1 are a change the store makes.
    ObjectListAt(plain).SetPathSetting1(0.5f);
    ASSERT_TRUE(lv6::BeginPathEditing(plain));
    lv6::EndPathEditing();
    // The ending sets the factor 0.5 back to 1, which alters the object even though its points are
    // untouched, so one step is recorded.
    EXPECT_EQ(lv6::UndoSnapshotCount(), 1);
}

}  // namespace
}  // namespace path_editing_test
