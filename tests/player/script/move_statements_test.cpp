// The statements that move and size objects of the current screen and set
// them sliding or pulsed, run as script lines over the headless scene, with
// the motion turn run on the fake clock.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/motion_paths.h"
#include "player/model/record_list.h"
#include "player/runtime/object_motion.h"
#include "player/script/variables.h"
#include "player/toolbox/region.h"
#include "player/toolbox/shapes.h"
#include "statements_fixture.h"

namespace move_statements_test {
namespace {

using displaytest::kBlack;
using displaytest::kGrey;
using displaytest::kRed;
using lv6::kEventMotionEnded;
using lv6::kEventMotionStarted;
using lv6::kEventNamed;
using lv6::kEventObjectShown;
using queuetest::QueuedSummary;
using tbx::MakeRect;
using tbx::Rect;

// Fixture for scripted moves: a test adds objects, runs one script line, and compares the object
// record, its shape region, its instance, the event queue and the pixels of scene and window. The
// scene and the window are separate images here, so a test can tell whether a statement only
// changed records, redrew the scene, or also copied the result to the window.
class MoveStatementsTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        lv6::ResetObjectMotion();
        // The motion turn moves media-less objects only once some media is
        // loaded.
        lv6::LoadedMediaTable[0].mediaId = 4321;
        lv6::LastLoadedMediaIndex = 0;
        // Black where nothing was copied to the window.
        tbx::FillPixMap(host.window().pixMap, 0xFF000000);
        // Draws into the scene only, so the window stays black until a statement or a motion turn
        // copies part of it. A black window pixel therefore means that nothing was shown there,
        // while grey means the screen background was repainted.
        ComposeScene();
    }
    void TearDown() override {
        lv6::ResetObjectMotion();
        StatementsTest::TearDown();
    }

    static Rect BoundsOf(std::int16_t object) { return lv6::ObjectListAt(object).Bounds(); }
    // Gives the bounding box of the shape region, which is kept apart from the rectangle in the
    // record. Checking both catches a move that updates the one and leaves the other behind.
    static Rect RegionOf(std::int16_t object) {
        return tbx::RegionBounds(lv6::ObjectListAt(object).shapeRegion.Get());
    }
    // The object must be on the current screen: InstanceOfObject gives -1 for one that is not, and
    // that is no index to read an instance by.
    static lv6::ObjectInstance& InstanceOf(std::int16_t object) {
        return lv6::ObjectInstanceAt(InstanceOfObject(object));
    }
    // Child lists hold ids while the tests work with indexes, so the child's index is turned into
    // its id first. Nothing here refuses a cycle or an object as its own child, which the cyclic
    // test relies on.
    static void AddChild(std::int16_t parent, std::int16_t child) {
        lv6::AppendIdListEntry(lv6::ObjectListAt(parent).children, lv6::ObjectListAt(child).Id(), 10);
    }
    // An array t of 3 elements: t[9] is an evaluation error (4).
    static void DimShortArray() {
        std::string dim = "t, 3";
        lv6::Dim(dim);
        // An ASSERT in a helper leaves only the helper, so a test that calls this goes on after
        // the failure is recorded.
        ASSERT_EQ(lv6::PendingScriptError(), 0);
    }
    // 20 ms is more than a tick: every turn has a step due.
    void Turn() {
        host.clock().Advance(20);
        lv6::RunMotions();
    }
    // Counts the turns an object needs to stop. The limit ends the loop for an object that never
    // stops, and then the limit itself is returned, so a caller has to expect an exact count or a
    // result below the limit.
    int TurnsUntilStopped(std::int16_t object, int limit) {
        int turns = 0;
        while (InstanceOf(object).moving && turns < limit) {
            Turn();
            ++turns;
        }
        return turns;
    }
};

TEST_F(MoveStatementsTest, MoveObjectTakesItsChildrenAndGrandchildrenAlong) {
    const std::int16_t a = AddNamedObject("A", MakeRect(10, 10, 50, 30));
    const std::int16_t b = AddNamedObject("B", MakeRect(60, 10, 70, 20));
    const std::int16_t c = AddNamedObject("C", MakeRect(80, 10, 90, 20));
    const std::int16_t loose = AddNamedObject("Loose", MakeRect(150, 110, 160, 120));
    // A child with no instance on this screen stays.
    const std::int16_t elsewhere = AddObject(MakeRect(120, 100, 130, 110));
    AddChild(a, b);
    AddChild(a, elsewhere);
    AddChild(b, c);
    // The objects were added after the fixture composed the scene, so it is composed again to have
    // them drawn at their old places before the move.
    ComposeScene();

    EXPECT_EQ(Line("MoveObject A, 100, 50"), 0);

    // The two numbers are the new top left corner of A, not a distance. A goes from (10, 10) to
    // (100, 50), a shift of 90 and 40, and the same shift takes B from 60 to 150 and C from 80 to
    // 170, although C is only a child of B.
    EXPECT_EQ(BoundsOf(a), MakeRect(100, 50, 140, 70));
    EXPECT_EQ(BoundsOf(b), MakeRect(150, 50, 160, 60));
    EXPECT_EQ(BoundsOf(c), MakeRect(170, 50, 180, 60));
    EXPECT_EQ(BoundsOf(elsewhere), MakeRect(120, 100, 130, 110));
    EXPECT_EQ(BoundsOf(loose), MakeRect(150, 110, 160, 120));
    // Hit tests follow the object.
    EXPECT_EQ(RegionOf(a), MakeRect(100, 50, 140, 70));
    EXPECT_EQ(RegionOf(c), MakeRect(170, 50, 180, 60));

    // New places drawn, old places repainted without the objects, the rest
    // of the window not touched.
    EXPECT_EQ(WindowPixel(120, 60), kRed);
    EXPECT_EQ(WindowPixel(155, 55), kRed);
    EXPECT_EQ(WindowPixel(175, 55), kRed);
    EXPECT_EQ(WindowPixel(20, 20), kGrey);
    EXPECT_EQ(WindowPixel(65, 15), kGrey);
    EXPECT_EQ(WindowPixel(85, 15), kGrey);
    // This point lies inside Loose, which is red in the scene. Black in the window shows that only
    // the areas touched by the move were copied.
    EXPECT_EQ(WindowPixel(155, 115), kBlack);
    // A plain move posts no event, unlike a slide or a pulse.
    EXPECT_TRUE(Queued().empty());
}

TEST_F(MoveStatementsTest, ACyclicChildListMovesEachObjectOnce) {
    const std::int16_t a = AddNamedObject("A", MakeRect(10, 10, 50, 30));
    const std::int16_t b = AddNamedObject("B", MakeRect(60, 10, 70, 20));
    const std::int16_t c = AddNamedObject("C", MakeRect(80, 40, 90, 50));
    // A lists itself, C leads back to A, and B is reached from both A and C. A walk without a
    // record of the objects already visited would not end, or would shift some of them twice.
    AddChild(a, b);
    AddChild(a, a);
    AddChild(b, c);
    AddChild(c, a);
    AddChild(c, b);

    EXPECT_EQ(Line("MoveObject A, 30, 20"), 0);

    // The shift is 20 and 10. An object visited twice would be off by 40 and 20, so B at 80 and C
    // at 100 prove a single visit.
    EXPECT_EQ(BoundsOf(a), MakeRect(30, 20, 70, 40));
    EXPECT_EQ(BoundsOf(b), MakeRect(80, 20, 90, 30));
    EXPECT_EQ(BoundsOf(c), MakeRect(100, 50, 110, 60));
}

TEST_F(MoveStatementsTest, WithTheRefreshSwitchOffOnlyTheRecordsMove) {
    const std::int16_t a = AddNamedObject("A", MakeRect(10, 10, 50, 30));
    lv6::ThePlayerState.screenRefresh = 0;

    EXPECT_EQ(Line("MoveObject A, 100.5, 49.5"), 0);

    // Halves away from zero.
    EXPECT_EQ(BoundsOf(a), MakeRect(101, 50, 141, 70));
    EXPECT_EQ(RegionOf(a), MakeRect(101, 50, 141, 70));
    // Neither the new place nor the old one reaches the window, yet the record and the region
    // above have both followed the move.
    EXPECT_EQ(WindowPixel(120, 60), kBlack);
    EXPECT_EQ(WindowPixel(20, 20), kBlack);
}

TEST_F(MoveStatementsTest, BadArgumentsAndMissingObjectsChangeNothing) {
    DimShortArray();
    // Added hidden, so that a slide or pulse which shows its object before it has checked its
    // arguments would be caught by the shown flag below.
    const std::int16_t a = AddNamedObject("A", MakeRect(10, 10, 50, 30), false);
    // Three outcomes are told apart: a wrong number of arguments gives 2, an argument that fails
    // to evaluate gives 4, and an unknown object name is passed over with no error. SlideObject
    // takes four or five arguments and PulseObject three or four, so the rows sit just outside
    // those counts.
    const struct {
        const char* line;
        std::int16_t error;
    } cases[] = {
        {"MoveObject A, 1", 2},
        {"MoveObject A, 1, 2, 3", 2},
        {"MoveObject Nobody, 1, 2", 0},
        {"MoveObject A, t[9], 2", 4},
        {"MoveObject A, 1, t[9]", 4},
        {"SizeObject A, 5", 2},
        {"SizeObject Nobody, 5, 5", 0},
        {"SizeObject A, 5, t[9]", 4},
        {"SlideObject A, 1, 2", 2},
        {"SlideObject A, 1, 2, 3, \"x\", 6", 2},
        {"SlideObject Nobody, 1, 2, 3", 0},
        {"SlideObject A, 1, 2, t[9]", 4},
        {"SlideObject A, 1, 2, 3, t[9]", 4},
        {"PulseObject A, 1", 2},
        {"PulseObject A, 1, 2, \"x\", 6", 2},
        {"PulseObject Nobody, 10, 90", 0},
        {"PulseObject A, t[9], 90", 4},
        {"PulseObject A, 10, 90, t[9]", 4},
    };
    // The rows share one object and nothing is reset between them, so a change made by one row
    // would also fail the rows after it. The first failing line names the culprit.
    for (const auto& c : cases) {
        EXPECT_EQ(Line(c.line), c.error) << c.line;
        EXPECT_EQ(BoundsOf(a), MakeRect(10, 10, 50, 30)) << c.line;
        EXPECT_EQ(InstanceOf(a).moving, 0) << c.line;
        EXPECT_EQ(InstanceOf(a).motionKind, 0) << c.line;
        EXPECT_EQ(InstanceOf(a).shown, 0) << c.line;
        EXPECT_TRUE(Queued().empty()) << c.line;
    }
}

TEST_F(MoveStatementsTest, SizeObjectKeepsTheCornerAndLeavesChildrenWhenTheWidthChanges) {
    const std::int16_t a = AddNamedObject("A", MakeRect(100, 50, 140, 70));
    const std::int16_t b = AddNamedObject("B", MakeRect(20, 100, 30, 110));
    AddChild(a, b);
    ComposeScene();

    // The corner (100, 50) stays and the right edge becomes 100 + 80 = 180. The child keeps its
    // place, since sizing moves no corner that it could follow.
    EXPECT_EQ(Line("SizeObject A, 80, 20"), 0);
    EXPECT_EQ(BoundsOf(a), MakeRect(100, 50, 180, 70));
    EXPECT_EQ(RegionOf(a), MakeRect(100, 50, 180, 70));
    EXPECT_EQ(BoundsOf(b), MakeRect(20, 100, 30, 110));
    EXPECT_EQ(WindowPixel(170, 60), kRed);

    // Only the height: the children are moved by nothing, so stay too.
    EXPECT_EQ(Line("SizeObject A, 80, 35.6"), 0);
    EXPECT_EQ(BoundsOf(a), MakeRect(100, 50, 180, 86));
    EXPECT_EQ(BoundsOf(b), MakeRect(20, 100, 30, 110));
    EXPECT_EQ(WindowPixel(170, 80), kRed);

    // Smaller again: the part given up is repainted as the screen.
    EXPECT_EQ(Line("SizeObject A, 10, 10"), 0);
    EXPECT_EQ(BoundsOf(a), MakeRect(100, 50, 110, 60));
    EXPECT_EQ(WindowPixel(170, 80), kGrey);
    EXPECT_EQ(WindowPixel(105, 55), kRed);
}

TEST_F(MoveStatementsTest, SizeObjectScalesThePathUnlessTheOldSizeIsFlat) {
    const std::int16_t shaped = AddNamedObject("Shaped", MakeRect(10, 10, 70, 70));
    lv6::ObjectListAt(shaped).SetVertexPathId(77);
    AddTrianglePath(77);
    // Left and right are both 100, so the old width is 0 and there is no factor to scale a path
    // by.
    const std::int16_t flat = AddNamedObject("Flat", MakeRect(100, 80, 100, 100));
    lv6::ObjectListAt(flat).SetVertexPathId(78);
    AddTrianglePath(78);
    const std::int16_t noPath = AddNamedObject("NoPath", MakeRect(100, 10, 120, 30));
    lv6::ObjectListAt(noPath).SetVertexPathId(79);

    EXPECT_EQ(Line("SizeObject Shaped, 120, 30"), 0);
    // The object was 60 by 60, the same reach as its path, and becomes 120 by 30. The factors are
    // 2 across and 0.5 down, which takes the point at 60 across to 120 and the point at 60 down to
    // 30.
    const lv6::PathRecord& scaled = lv6::PathListAt(lv6::PathIndexFromId(77));
    EXPECT_FLOAT_EQ(scaled.PointX(1), 120.0f);
    EXPECT_FLOAT_EQ(scaled.PointY(1), 0.0f);
    EXPECT_FLOAT_EQ(scaled.PointX(2), 0.0f);
    EXPECT_FLOAT_EQ(scaled.PointY(2), 30.0f);
    EXPECT_EQ(BoundsOf(shaped), MakeRect(10, 10, 130, 40));

    EXPECT_EQ(Line("SizeObject Flat, 50, 40"), 0);
    // With no width to divide by, the path keeps its points at 60 in both directions, the height
    // included, while the rectangle still takes its new size.
    const lv6::PathRecord& kept = lv6::PathListAt(lv6::PathIndexFromId(78));
    EXPECT_FLOAT_EQ(kept.PointX(1), 60.0f);
    EXPECT_FLOAT_EQ(kept.PointY(2), 60.0f);
    EXPECT_EQ(BoundsOf(flat), MakeRect(100, 80, 150, 120));

    // A path id naming no path: sized all the same.
    EXPECT_EQ(Line("SizeObject NoPath, 40, 40"), 0);
    EXPECT_EQ(BoundsOf(noPath), MakeRect(100, 10, 140, 50));
}

// A 40 x 40 object shaped as a triangle reaching 160 pixels past its
// corner, sized down to 10 x 10: its shape, scaled with it, gives up most
// of where it reached, which shows the screen again, in the scene and in
// the window.
TEST_F(MoveStatementsTest, SizeObjectRepaintsWhereTheOldShapeReached) {
    const std::int16_t wide = AddNamedObject("Wide", MakeRect(20, 10, 60, 50));
    lv6::ObjectListAt(wide).SetVertexPathId(80);
    AddTrianglePath(80, 160);
    // The path was attached after the object was made, so the region is built again to take the
    // triangle's outline before the scene is drawn with it.
    lv6::BuildObjectRegion(wide);
    ComposeScene();
    // Copies the whole scene to the window. Without this the window would still be black there,
    // and the later grey pixels would not show that red had been replaced.
    lv6::ShowSceneRect(lv6::SceneRect);
    ASSERT_EQ(WindowPixel(150, 20), kRed) << "the shape reaches far past the rectangle";

    EXPECT_EQ(Line("SizeObject Wide, 10, 10"), 0);
    EXPECT_EQ(BoundsOf(wide), MakeRect(20, 10, 30, 20));
    // All three points were inside the old triangle, whose sides ran 160 pixels from the corner
    // (20, 10). For (60, 60) the offsets are 40 and 50, and their sum of 90 is below 160. They lie
    // outside both the old rectangle and the new triangle, so repainting by rectangle alone would
    // leave them red.
    for (const auto& [h, v] : {std::pair{150, 20}, std::pair{25, 140}, std::pair{60, 60}}) {
        EXPECT_EQ(WindowPixel(h, v), kGrey) << h << "," << v;
        EXPECT_EQ(ScenePixel(h, v), kGrey) << h << "," << v;
    }
    // The new triangle: 40 pixels along the top and left edges.
    EXPECT_EQ(WindowPixel(40, 15), kRed);
    EXPECT_EQ(WindowPixel(25, 40), kRed);
}

TEST_F(MoveStatementsTest, SlideObjectGlidesToItsTargetAndPostsItsMessage) {
    const std::int16_t a = AddNamedObject("A", MakeRect(100, 50, 120, 70));
    ComposeScene();

    // The message is an expression, evaluated when the statement runs: the instance already holds
    // the joined text before the first step.
    EXPECT_EQ(Line("SlideObject A, 200, 50, 10, \"Do\" ++ \"ne\""), 0);
    const lv6::ObjectInstance& in = InstanceOf(a);
    EXPECT_EQ(in.motionKind, 1);
    EXPECT_EQ(in.moving, 1);
    EXPECT_EQ(in.steps, 10);
    EXPECT_EQ(in.motionTarget, displaytest::At(200, 50));
    // The way of 100 pixels is split over 10 steps, so dx is 10 and dy is 0. The exact position
    // starts from the object's corner.
    EXPECT_DOUBLE_EQ(in.dx, 10.0);
    EXPECT_DOUBLE_EQ(in.dy, 0.0);
    EXPECT_DOUBLE_EQ(in.x, 100.0);
    EXPECT_DOUBLE_EQ(in.y, 50.0);
    EXPECT_EQ(in.motionMessage, "Done");
    EXPECT_EQ(in.messageObject, a);
    EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{{kEventMotionStarted, a, ""}}));
    // Nothing moves before the motion turn.
    EXPECT_EQ(BoundsOf(a), MakeRect(100, 50, 120, 70));

    Turn();
    EXPECT_EQ(BoundsOf(a), MakeRect(110, 50, 130, 70));
    for (int k = 0; k < 4; ++k) Turn();
    EXPECT_EQ(BoundsOf(a), MakeRect(150, 50, 170, 70));
    EXPECT_EQ(WindowPixel(160, 60), kRed);
    EXPECT_EQ(WindowPixel(110, 60), kGrey);

    // Five of the ten steps are done, so five are left. The end event comes before the message,
    // and both are posted by the turn that makes the last step.
    EXPECT_EQ(TurnsUntilStopped(a, 50), 5);
    EXPECT_EQ(BoundsOf(a), MakeRect(200, 50, 220, 70));
    EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{
                            {kEventMotionStarted, a, ""}, {kEventMotionEnded, a, ""}, {kEventNamed, a, "Done"}}));
}

TEST_F(MoveStatementsTest, SlideObjectShowsAHiddenObjectBeforeStarting) {
    const std::int16_t a = AddNamedObject("A", MakeRect(100, 50, 120, 70), false);
    ComposeScene();

    EXPECT_EQ(Line("SlideObject A, 100, 90, 4"), 0);
    EXPECT_EQ(InstanceOf(a).shown, 1);
    EXPECT_EQ(InstanceOf(a).motionMessage, "");
    // Order matters here: the object is shown first and the motion started after it, so a script
    // that reacts to both sees them in that order.
    EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{{kEventObjectShown, a, ""}, {kEventMotionStarted, a, ""}}));
    // The motion draws it, not the statement.
    EXPECT_EQ(WindowPixel(110, 60), kBlack);

    Turn();
    // The way down is 40 pixels in 4 steps, so the first turn moves the object by 10. The pixel at
    // height 75 lies below the old bottom edge of 70, so it can only be red if the object was
    // drawn at its new place.
    EXPECT_EQ(BoundsOf(a), MakeRect(100, 60, 120, 80));
    EXPECT_EQ(WindowPixel(110, 75), kRed);
}

TEST_F(MoveStatementsTest, SlideStepCountsBelowOneArriveAtTheNextStep) {
    const struct {
        const char* steps;
        // Counts are rounded with halves away from zero and then raised to at least 1, so 2.5
        // gives 3 while 0.4, 0 and -3 give 1. This keeps the division of the way by the step count
        // from meeting a zero.
        std::int16_t count;
    } cases[] = {{"0", 1}, {"-3", 1}, {"0.4", 1}, {"1", 1}, {"2.5", 3}, {"4", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        lv6::ResetInstanceLists();
        lv6::EmptyEventQueue();
        // The object records of earlier rows stay behind when the instances are reset. A name made
        // from the row's index keeps the statement from finding an earlier object.
        const std::string name = "S" + std::to_string(&c - cases);
        const std::int16_t a = AddNamedObject(name, MakeRect(100, 50, 120, 70));
        EXPECT_EQ(Line("SlideObject " + name + ", 160, 20, " + c.steps), 0);
        EXPECT_EQ(InstanceOf(a).steps, c.count);
        // The way is 60 across and -30 down. With a count of 3 that is 20 and -10 for a step, and
        // the last step must land exactly on (160, 20).
        EXPECT_DOUBLE_EQ(InstanceOf(a).dx, 60.0 / c.count);
        EXPECT_DOUBLE_EQ(InstanceOf(a).dy, -30.0 / c.count);
        EXPECT_EQ(TurnsUntilStopped(a, 20), c.count);
        EXPECT_EQ(BoundsOf(a), MakeRect(160, 20, 180, 40));
        EXPECT_EQ(Queued().back(), (QueuedSummary{kEventMotionEnded, a, ""}));
    }
}

TEST_F(MoveStatementsTest, PulseObjectStartsWithTheImpulseOfItsAngle) {
    // The angle of 200 degrees is 200 - 360 = -160 once brought into range, which is the angle its
    // slope is taken from.
    const double slope200 = tbx::SlopeFromAngle(-160);
    // Angles run clockwise from straight up, and negative dy is up. For a slanted angle dx is the
    // full power, left or right, and dy is dx divided by the slope. The impulse is not shortened
    // to the power: 45 degrees gives 10 and -10. Straight up and down have dx 0 and the power in
    // dy.
    const struct {
        const char* arguments;
        double dx;
        double dy;
        std::int16_t power;
    } cases[] = {
        {"10, 90", 10, 0, 10},
        {"10, -90", -10, 0, 10},
        {"10, 45", 10, -10, 10},
        {"10, 0", 0, -10, 10},
        {"10, 180", 0, 10, 10},
        {"10, -180", 0, 10, 10},
        {"10, 135", 10, 10, 10},
        {"10, -45", -10, -10, 10},
        {"10, -135", -10, 10, 10},
        // Truncated, not rounded.
        {"10.9, 90.9", 10, 0, 10},
        {"10, 45.9", 10, -10, 10},
        // Whole turns and beyond: the angle is brought into (-180, 180].
        {"10, 360", 0, -10, 10},
        {"10, 450", 10, 0, 10},
        {"10, 200", -10, -10 / slope200, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        lv6::ResetInstanceLists();
        lv6::EmptyEventQueue();
        const std::string name = "P" + std::to_string(&c - cases);
        const std::int16_t a = AddNamedObject(name, MakeRect(100, 50, 120, 70));
        EXPECT_EQ(Line("PulseObject " + name + ", " + c.arguments), 0);
        const lv6::ObjectInstance& in = InstanceOf(a);
        EXPECT_NEAR(in.dx, c.dx, 1e-9);
        EXPECT_NEAR(in.dy, c.dy, 1e-9);
        EXPECT_EQ(in.pathOrPower, c.power);
        EXPECT_EQ(in.motionKind, 3);
        EXPECT_EQ(in.moving, 1);
        EXPECT_EQ(in.bounce, 1);
        EXPECT_DOUBLE_EQ(in.x, 100.0);
        EXPECT_DOUBLE_EQ(in.y, 50.0);
        EXPECT_EQ(in.messageObject, a);
        EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{{kEventMotionStarted, a, ""}}));
    }
    // 200 degrees clockwise from straight up points down and to the left.
    EXPECT_GT(-10 / slope200, 0);
}

TEST_F(MoveStatementsTest, APulseSlowsDownByItsPowerBouncesAndEnds) {
    const std::int16_t a = AddNamedObject("A", MakeRect(10, 60, 30, 80));
    const std::int16_t b = AddNamedObject("B", MakeRect(100, 60, 120, 80));

    EXPECT_EQ(Line("PulseObject A, 100, 90"), 0);
    EXPECT_EQ(Line("PulseObject B, 1, 0"), 0);
    // The power is also the first speed.
    Turn();
    EXPECT_EQ(BoundsOf(a), MakeRect(110, 60, 130, 80));
    // The speed is divided by 1 plus 0.1 over the power after a step: 1.001 for a power of 100 and
    // 1.1 for a power of 1. A strong pulse therefore loses its speed far more slowly than a weak
    // one.
    EXPECT_NEAR(InstanceOf(a).dx, 100 / 1.001, 1e-9);
    EXPECT_EQ(BoundsOf(b), MakeRect(100, 59, 120, 79));
    EXPECT_NEAR(InstanceOf(b).dy, -1 / 1.1, 1e-9);

    // A would pass the right edge of the scene: it stops there and turns.
    Turn();
    // A is at 110 and would go on by 99.9 to about 210, but with a width of 20 its left edge can
    // be at most 180 in a scene 200 wide.
    EXPECT_EQ(BoundsOf(a), MakeRect(180, 60, 200, 80));
    EXPECT_LT(InstanceOf(a).dx, 0);
    EXPECT_EQ(WindowPixel(190, 70), kRed);
    EXPECT_EQ(WindowPixel(120, 70), kGrey);

    // B, of the least power, runs out after eight steps in all, where its
    // seventh left it; a pulse kept inside the scene goes on from whole
    // pixels, so each of its seven steps took one.
    lv6::EmptyEventQueue();
    // Two turns have already run, so six more make the eight steps. A, a hundred times stronger,
    // is still moving then and posts no end.
    EXPECT_EQ(TurnsUntilStopped(b, 100), 6);
    EXPECT_EQ(BoundsOf(b), MakeRect(100, 53, 120, 73));
    EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{{kEventMotionEnded, b, ""}}));
    EXPECT_EQ(InstanceOf(a).moving, 1);
}

TEST_F(MoveStatementsTest, APulsePostsItsEndMessageForTheObject) {
    const std::int16_t a = AddNamedObject("A", MakeRect(170, 60, 190, 80), false);

    EXPECT_EQ(Line("PulseObject A, 50, 90, \"Stop\""), 0);
    EXPECT_EQ(InstanceOf(a).shown, 1);
    // Staying below the limit proves that the pulse ended by itself. The object starts 10 pixels
    // from the right edge with a speed of 50, so it has to bounce on the way, and the bounds check
    // after it holds only if the bounce keeps it inside.
    EXPECT_LT(TurnsUntilStopped(a, 2000), 2000);
    const Rect r = BoundsOf(a);
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, 200);
    EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{{kEventObjectShown, a, ""},
                                                    {kEventMotionStarted, a, ""},
                                                    {kEventMotionEnded, a, ""},
                                                    {kEventNamed, a, "Stop"}}));
}

}  // namespace
}  // namespace move_statements_test
