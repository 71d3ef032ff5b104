// The motion commands played on a scenario read from a written packed file:
// the motion fields each one leaves in the target's instance for the motion
// turn, what it posts, and what it leaves alone.

#include "player/runtime/motion_commands.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands_fixture.h"
#include "player/model/motion_paths.h"
#include "player/model/number_utils.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_motion.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/shapes.h"

namespace motion_commands_test {
namespace {

using namespace lv6;
using cmdtest::CommandsTest;

// Opaque 32-bit ARGB values, as `ReadPixel` is expected to return them, so a pixel check compares
// the whole word with the alpha byte included.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Objects of screen 1 (scene 160 x 120). The mover is red on white.
enum : std::uint16_t { kMover = 1, kHidden = 2, kFrame = 3, kLeftEdge = 4, kRightEdge = 5 };
// Paths: one point, two points.
enum : std::uint16_t { kOnePointPath = 1, kTwoPointPath = 2, kExtraPaths = 10 };
// Command type numbers, passed as the `type` of `Motion`. The meaning of each parameter depends on
// the type, so the parameter lists in the tests can only be read together with this value.
enum : std::uint16_t { kBasic = 12, kMouse = 13, kStop = 14, kScreen = 22, kPath = 23, kPulse = 24 };

// The mover covers h 100 to 130 and v 50 to 70. The point (kMoverLeft + 5, kMoverTop + 5) is
// therefore inside it at its place, and (5, 5) is inside it only after it has moved to the origin.
constexpr std::int16_t kMoverLeft = 100, kMoverTop = 50, kMoverWidth = 30, kMoverHeight = 20;

// `bounds` is given as top, left, bottom, right, unlike `tbx::MakeRect`, which the tests call with
// left, top, right, bottom.
lv6test::TestObject Box(std::uint16_t id, lv6test::TestRect bounds, std::uint8_t hidden = 0) {
    lv6test::TestObject o = cmdtest::Object(id, 1);
    o.bounds = bounds;
    o.backColor = lv6write::WideColor(kRed);
    o.hidden = hidden;
    return o;
}

// A command of `type` on `target`; params[0] is param1.
lv6test::TestCommand Motion(std::uint16_t id, std::uint16_t type, std::uint16_t target,
                            std::vector<std::int32_t> params = {}, std::string text = {}) {
    lv6test::TestCommand c = cmdtest::Command(id, type, kScopeScreen, 1, 6, target);
    // Surplus values are dropped and parameters not given keep what `cmdtest::Command` set. Index
    // 1 is skipped, so the second value in every list is only a place holder: {2, 0, 10, 0, 0}
    // sets param1 to 2 and param3 to 10 but leaves param2 alone.
    for (std::size_t i = 0; i < params.size() && i < c.params.size(); ++i)
        if (i != 1) c.params[i] = params[i];
    c.textParam = std::move(text);
    return c;
}

// A copy of the event fields the tests compare. The defaulted comparison covers all three, so a
// wrong object or name fails a check just as a wrong kind does.
struct QueuedEvent {
    std::int16_t kind;
    std::int16_t object;
    std::string name;
    bool operator==(const QueuedEvent&) const = default;
};

// Lets GoogleTest print readable events when a comparison fails. It has to stay in the namespace
// of `QueuedEvent` to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const QueuedEvent& e) {
    return out << "{" << e.kind << ", " << e.object << ", \"" << e.name << "\"}";
}

// Copies the queue in order without consuming it, so it can be called repeatedly. `LastEventIndex`
// is the index of the last entry, not a count: at 0 there is one event, and below 0 the result is
// empty.
std::vector<QueuedEvent> Queued() {
    std::vector<QueuedEvent> events;
    for (std::int16_t i = 0; i <= LastEventIndex; ++i)
        events.push_back({EventQueue[i].kind, EventQueue[i].object, EventQueue[i].name});
    return events;
}

class MotionCommandsTest : public CommandsTest {
protected:
    // Path tables outlive screens and runs.
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the motion reset runs inside its
        // lifetime on both sides. Tables left from one test would otherwise take slots that
        // another test counts on.
        CommandsTest::SetUp();
        ResetObjectMotion();
    }
    void TearDown() override {
        ResetObjectMotion();
        CommandsTest::TearDown();
    }

    // Loads the scenario with these commands and starts a run on screen 1,
    // the queue emptied.
    void Play(std::vector<lv6test::TestCommand> commands) {
        // Objects, paths and commands of the stock scenario are replaced as a whole, so a test's
        // command ids can't clash with stock ones. After the swap below the list order is frame,
        // hidden, mover, and so on; an object's index does not follow from its id, which is why
        // the helpers look it up.
        lv6test::TestScenario s = cmdtest::TwoScreens();
        s.objects = {Box(kMover, {kMoverTop, kMoverLeft, kMoverTop + kMoverHeight, kMoverLeft + kMoverWidth}),
                     Box(kHidden, {10, 10, 30, 40}, 1), Box(kFrame, {20, 20, 110, 150}),
                     Box(kLeftEdge, {80, 5, 100, 25}), Box(kRightEdge, {80, 125, 100, 155})};
        // The frame is behind the others so the mover shows red.
        std::swap(s.objects[0], s.objects[2]);
        lv6test::TestPath one;
        one.id = kOnePointPath;
        one.points = {{0, 0}};
        lv6test::TestPath two;
        two.id = kTwoPointPath;
        // The points are relative offsets in the sense of the data only: two entries are the least
        // a path motion accepts, as the one-point path shows by being refused.
        two.points = {{0, 0}, {40, 20}};
        two.segmentSteps = 10;
        s.paths = {one, two};
        // The same two-point path is copied under the ids 10, 11, 12 and so on. With `extraPaths`
        // at 101 the last id is 110.
        for (int k = 0; k < extraPaths; ++k) {
            two.id = static_cast<std::uint16_t>(kExtraPaths + k);
            s.paths.push_back(two);
        }
        s.commands = std::move(commands);
        Load(s);
        // A fatal assertion inside `Load` returns only from `Load`, so its failure has to be
        // checked here before a run is started on a scenario that did not load.
        if (HasFatalFailure()) return;
        Start();
        // Starting the run may post events of its own. Emptying the queue here lets tests compare
        // `Queued()` with exactly what their commands posted.
        ResetEventQueue();
    }

    int extraPaths = 0;  // two-point paths with ids from kExtraPaths

    // Executes the command directly, without waiting for its trigger. `eventParam` stands for the
    // value the triggering event carries; the collision pulse test passes an angle in it.
    static void Run(std::uint16_t commandId, std::int32_t eventParam = 0) {
        ExecuteCommand(IndexOfCommand(commandId), eventParam, -1, "");
    }
    // Goes from id to object index to instance index, since the instance list has its own
    // numbering. The result is a reference into the live list, so tests also use it to plant
    // values before a command runs.
    static ObjectInstance& InstanceOf(std::uint16_t objectId) {
        return ObjectInstanceAt(InstanceIndexOfObject(IndexOfObject(objectId)));
    }
    static tbx::Rect BoundsOf(std::uint16_t objectId) { return ObjectListAt(IndexOfObject(objectId)).Bounds(); }
    static CommandRecord& CommandOf(std::uint16_t commandId) { return CommandListAt(IndexOfCommand(commandId)); }
    static QueuedEvent Started(std::uint16_t objectId) {
        return {kEventMotionStarted, IndexOfObject(objectId), ""};
    }
    static QueuedEvent Shown(std::uint16_t objectId) { return {kEventObjectShown, IndexOfObject(objectId), ""}; }
    // Motion turns, each with a step due, until the object stops; the
    // number of steps taken, -1 when it still moves after `most`.
    static int StepsUntilStopped(std::uint16_t objectId, int most) {
        if (LastLoadedMediaIndex < 0) {
            // Media-less objects move only while something is loaded.
            LoadedMediaTable[0].mediaId = 4321;
            LastLoadedMediaIndex = 0;
        }
        for (int turn = 1; turn <= most; ++turn) {
            // Setting the last step one tick back makes a step due now, so each turn takes a step
            // without waiting for the clock. The subtraction is unsigned, so a tick count of 0
            // wraps instead of overflowing.
            InstanceOf(objectId).lastStepTick = static_cast<std::uint32_t>(TickCount()) - 1;
            RunMotions();
            // The turn that clears `moving` is counted: a motion of 10 steps returns 10 and not 9.
            // A `most` below the real step count gives -1.
            if (!InstanceOf(objectId).moving) return turn;
        }
        return -1;
    }
    std::uint32_t WindowPixel(int h, int v) { return tbx::ReadPixel(window.pixMap, h, v); }
    // Reads the offscreen scene, while `WindowPixel` reads what has reached the window. Checking
    // both tells a change painted offscreen from one that was also copied out.
    static std::uint32_t ScenePixel(int h, int v) {
        return tbx::ReadPixel(*tbx::GetGWorldPixMap(SceneOffscreen.world), h, v);
    }
};

// Where a straight motion arrives after its steps.
tbx::Point Arrival(const ObjectInstance& instance) {
    // Points are built v first, so y comes before x. From (0, 0) with 10 steps of dx 10 and dy 5
    // this gives v 50, h 100. Rounding takes up the small error that fractional speeds leave after
    // several steps.
    return {static_cast<std::int16_t>(std::lround(instance.y + instance.steps * instance.dy)),
            static_cast<std::int16_t>(std::lround(instance.x + instance.steps * instance.dx))};
}

// Action 2 reverses the usual roles: the given point is where the motion starts, and the place the
// object had becomes its target. From (0, 0) to h 100, v 50 in 10 steps gives the speeds 10 and 5.
TEST_F(MotionCommandsTest, FromPlacesTheObjectAtOnceWithoutRepaintingAndComesBack) {
    Play({Motion(1, kBasic, kMover, {2, 0, 10, 0, 0}, "Home again")});
    ASSERT_EQ(ScenePixel(kMoverLeft + 5, kMoverTop + 5), kRed);
    ASSERT_EQ(ScenePixel(5, 5), kWhite);
    const std::uint32_t windowAtPlace = WindowPixel(kMoverLeft + 5, kMoverTop + 5);
    const std::uint32_t windowAtOrigin = WindowPixel(5, 5);

    Run(1);
    const ObjectInstance& mover = InstanceOf(kMover);
    EXPECT_EQ(BoundsOf(kMover), tbx::MakeRect(0, 0, kMoverWidth, kMoverHeight));
    EXPECT_EQ(mover.motionTarget, (tbx::Point{kMoverTop, kMoverLeft}));
    EXPECT_EQ(mover.motionKind, 1);
    EXPECT_EQ(mover.moving, 1);
    EXPECT_EQ(mover.steps, 10);
    EXPECT_EQ(mover.x, 0);
    EXPECT_EQ(mover.y, 0);
    EXPECT_DOUBLE_EQ(mover.dx, 10.0);
    EXPECT_DOUBLE_EQ(mover.dy, 5.0);
    EXPECT_EQ(Arrival(mover), (tbx::Point{kMoverTop, kMoverLeft}));
    EXPECT_EQ(mover.motionMessage, "Home again");
    EXPECT_EQ(mover.messageObject, -1);
    // Neither the old place nor the new one is painted until the first step.
    EXPECT_EQ(ScenePixel(kMoverLeft + 5, kMoverTop + 5), kRed);
    EXPECT_EQ(ScenePixel(5, 5), kWhite);
    EXPECT_EQ(WindowPixel(kMoverLeft + 5, kMoverTop + 5), windowAtPlace);
    EXPECT_EQ(WindowPixel(5, 5), windowAtOrigin);
    EXPECT_EQ(Queued(), std::vector<QueuedEvent>{Started(kMover)});

    // The steps bring the object back to its exact old bounds, and now the painting catches up:
    // red at the old place, white at the origin.
    EXPECT_EQ(StepsUntilStopped(kMover, 30), 10);
    EXPECT_EQ(BoundsOf(kMover), tbx::MakeRect(kMoverLeft, kMoverTop, kMoverLeft + kMoverWidth, kMoverTop + kMoverHeight));
    EXPECT_EQ(ScenePixel(kMoverLeft + 5, kMoverTop + 5), kRed);
    EXPECT_EQ(ScenePixel(5, 5), kWhite);
}

TEST_F(MotionCommandsTest, BasicTargetsByAction) {
    struct Case {
        std::int32_t action, a, b;
        tbx::Point target;  // v, h
    };
    // Action 1 takes a and b as an absolute h and v, so 7 and 9 become the point {9, 7}. Action 4
    // adds them to the current place: -30 and 12 give h 70, v 62. Zero offsets still start a
    // motion whose target is the object's own place.
    const Case cases[] = {
        {1, 7, 9, {9, 7}},
        {4, -30, 12, {kMoverTop + 12, kMoverLeft - 30}},
        {4, 0, 0, {kMoverTop, kMoverLeft}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " a " << c.a << " b " << c.b);
        Play({Motion(1, kBasic, kMover, {c.action, 0, 4, c.a, c.b, 0, 1})});
        Run(1);
        const ObjectInstance& mover = InstanceOf(kMover);
        EXPECT_EQ(mover.motionTarget, c.target);
        EXPECT_EQ(mover.x, kMoverLeft);
        EXPECT_EQ(mover.y, kMoverTop);
        EXPECT_EQ(Arrival(mover), c.target);
        EXPECT_EQ(mover.collisionTest, 1);
        // The command only records the motion. The bounds change when the motion turns run, unlike
        // with action 2, which moves the object at once.
        EXPECT_EQ(BoundsOf(kMover).left, kMoverLeft);
        StartAfresh();
    }
}

TEST_F(MotionCommandsTest, ValuesNamingAVariableAreResolved) {
    // Variable id 4 (DeltaH) and 5 (DeltaV).
    Play({Motion(1, kBasic, kMover, {4, 0, 1, kVariableReferenceBase + 4, kVariableReferenceBase + 5}),
          Motion(2, kPulse, kMover, {0, 0, kVariableReferenceBase + 5, kVariableReferenceBase + 4, 0, 0, 0})});
    // The values are rounded to whole numbers, not cut: 12.5 becomes 13 and -90.4 becomes -90, so
    // the first target is h 113, v -40. In the pulse the same variables serve as power 13 and
    // angle -90, straight left, hence dx -13 and dy 0.
    VariableListAt(4).SetCurrentValue(12.5);
    VariableListAt(5).SetCurrentValue(-90.4);
    Run(1);
    EXPECT_EQ(InstanceOf(kMover).motionTarget, (tbx::Point{kMoverTop - 90, kMoverLeft + 13}));
    Run(2);
    EXPECT_EQ(InstanceOf(kMover).pathOrPower, 13);
    EXPECT_DOUBLE_EQ(InstanceOf(kMover).dx, -13);
    EXPECT_DOUBLE_EQ(InstanceOf(kMover).dy, 0);
}

TEST_F(MotionCommandsTest, ToOriginalGoesBackToTheRunStartPlace) {
    Play({Motion(1, kBasic, kMover, {3, 0, 5, 0, 0})});
    // Moves the object away after the run has started, so its current place and its starting place
    // differ. From h 10, v 20 back to h 100, v 50 in 5 steps is 18 across and 6 down per step.
    ObjectListAt(IndexOfObject(kMover)).SetBounds(tbx::MakeRect(10, 20, 10 + kMoverWidth, 20 + kMoverHeight));
    Run(1);
    const ObjectInstance& mover = InstanceOf(kMover);
    EXPECT_EQ(mover.motionTarget, (tbx::Point{kMoverTop, kMoverLeft}));
    EXPECT_EQ(mover.x, 10);
    EXPECT_EQ(mover.y, 20);
    EXPECT_DOUBLE_EQ(mover.dx, (kMoverLeft - 10) / 5.0);
    EXPECT_DOUBLE_EQ(mover.dy, (kMoverTop - 20) / 5.0);
}

TEST_F(MotionCommandsTest, RandomMovesOnlyAcrossAndStaysInTheScene) {
    // The boxes stand 5 from the scene's left and right edges; a spread of
    // 20 reaches past both.
    Play({Motion(1, kBasic, kRightEdge, {5, 0, 4, 20, 0}), Motion(2, kBasic, kLeftEdge, {5, 0, 4, -20, 0})});
    struct Case {
        std::uint16_t command, object;
        std::int16_t left, top, width;
    };
    for (const Case c : {Case{1, kRightEdge, 125, 80, 30}, Case{2, kLeftEdge, 5, 80, 20}}) {
        SCOPED_TRACE(testing::Message() << "object " << c.object);
        bool clamped = false;
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            SeedRandom(seed);
            Run(c.command);
            const tbx::Point target = InstanceOf(c.object).motionTarget;
            // Seeding again replays the draw the command made, so the expected place can be worked
            // out here. This relies on the command's first draw being `RandomBetween(-20, 20)`; a
            // draw added before it would break the match.
            SeedRandom(seed);
            int expected = c.left + RandomBetween(-20, 20);
            // The right box can be drawn to h 105 to 145 but is held at 160 - 30 = 130. The left
            // box can be drawn to -15 to 25 and is held at 0. No motion turn runs between seeds,
            // so `c.left` stays the base for each draw.
            expected = std::max(expected, 0);
            expected = std::min(expected, 160 - c.width);
            clamped = clamped || expected == 0 || expected == 160 - c.width;
            EXPECT_EQ(target.h, expected) << "seed " << seed;
            EXPECT_EQ(target.v, c.top) << "seed " << seed;
            EXPECT_EQ(InstanceOf(c.object).dy, 0.0);
        }
        // Shows that at least one seed reached a limit; without it the loop could pass on draws
        // that never test the clamping.
        EXPECT_TRUE(clamped);
    }
}

TEST_F(MotionCommandsTest, UnknownActionKeepsTheLastTarget) {
    // Action 9 is not a known one, so its 33 and 44 are ignored and the target already stored in
    // the instance is used. The motion still starts: first -100 / 10 = -10 across, then, after
    // command 2 has stored h 60, v 40, -4 across and -1 down.
    Play({Motion(1, kBasic, kMover, {9, 0, 10, 33, 44}), Motion(2, kBasic, kMover, {1, 0, 10, 60, 40})});
    // Never moved: towards (0, 0).
    Run(1);
    EXPECT_EQ(InstanceOf(kMover).motionTarget, (tbx::Point{0, 0}));
    EXPECT_DOUBLE_EQ(InstanceOf(kMover).dx, -kMoverLeft / 10.0);
    Run(2);
    Run(1);
    EXPECT_EQ(InstanceOf(kMover).motionTarget, (tbx::Point{40, 60}));
    EXPECT_DOUBLE_EQ(InstanceOf(kMover).dx, (60 - kMoverLeft) / 10.0);
    EXPECT_DOUBLE_EQ(InstanceOf(kMover).dy, (40 - kMoverTop) / 10.0);
}

TEST_F(MotionCommandsTest, StepCountsBelowOneMoveInOneStep) {
    // The distance is divided by the step count, so 0 would give infinite speeds and -3 would move
    // the object away from its target. Both are taken as 1, which makes the speed the whole
    // distance, such as 20 - 100 = -80.
    for (const std::int32_t steps : {0, -3}) {
        SCOPED_TRACE(testing::Message() << "steps " << steps);
        Play({Motion(1, kBasic, kMover, {1, 0, steps, 20, 30}), Motion(2, kScreen, kMover, {3, 0, steps, 0, 2})});
        Run(1);
        EXPECT_EQ(InstanceOf(kMover).steps, 1);
        EXPECT_DOUBLE_EQ(InstanceOf(kMover).dx, 20 - kMoverLeft);
        EXPECT_DOUBLE_EQ(InstanceOf(kMover).dy, 30 - kMoverTop);
        Run(2);
        EXPECT_EQ(InstanceOf(kMover).steps, 1);
        EXPECT_DOUBLE_EQ(InstanceOf(kMover).dx, 160 - kMoverLeft);
        EXPECT_TRUE(std::isfinite(InstanceOf(kMover).dy));
        EXPECT_EQ(StepsUntilStopped(kMover, 5), 1);
        EXPECT_EQ(BoundsOf(kMover).left, 160);
        StartAfresh();
    }
}

TEST_F(MotionCommandsTest, MessagesKeepTwentyOneCharacters) {
    Play({Motion(1, kBasic, kMover, {4, 0, 2, 1, 1}, "Twenty-one characters and more")});
    // Planted so that the -1 checked below proves the command resets the field, rather than
    // finding it unset. The expected text is cut to exactly 21 characters, the space included.
    InstanceOf(kMover).messageObject = 3;
    Run(1);
    EXPECT_EQ(InstanceOf(kMover).motionMessage, "Twenty-one characters");
    EXPECT_EQ(InstanceOf(kMover).messageObject, -1);
}

TEST_F(MotionCommandsTest, ScreenStartPointsAndWays) {
    constexpr std::int16_t L = kMoverLeft, T = kMoverTop, w = kMoverWidth, h = kMoverHeight;
    struct Case {
        std::int32_t direction;
        tbx::Point outside;  // v, h
    };
    // Directions 1 to 4 are left, top, right and bottom, and 6 to 9 the corners from top left
    // clockwise. Each point puts the object just out of view: at h -30 its right edge touches 0,
    // and at h 160 its left edge touches the scene's right side. An edge direction keeps the other
    // coordinate.
    const Case cases[] = {{1, {T, -w}},  {2, {-h, L}},  {3, {T, 160}},  {4, {120, L}},
                          {6, {-h, -w}}, {7, {-h, 160}}, {8, {120, 160}}, {9, {120, -w}}};
    for (const Case& c : cases) {
        for (const std::int32_t way : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "direction " << c.direction << " way " << way);
            Play({Motion(1, kScreen, kMover, {c.direction, 0, 8, 1, way})});
            Run(1);
            const ObjectInstance& mover = InstanceOf(kMover);
            const tbx::Point place{T, L};
            // Way 1 comes in from outside to the object's place and way 2 leaves from that place.
            // The same two points are used with their roles exchanged.
            const tbx::Point from = way == 2 ? place : c.outside;
            const tbx::Point to = way == 2 ? c.outside : place;
            EXPECT_EQ(mover.motionTarget, to);
            EXPECT_EQ(mover.x, from.h);
            EXPECT_EQ(mover.y, from.v);
            EXPECT_EQ(Arrival(mover), to);
            EXPECT_EQ(mover.collisionTest, 1);
            EXPECT_EQ(mover.moving, 1);
            // Not moved to the start point now.
            EXPECT_EQ(BoundsOf(kMover).left, L);
            EXPECT_EQ(Queued(), std::vector<QueuedEvent>{Started(kMover)});
            StartAfresh();
        }
    }
}

TEST_F(MotionCommandsTest, RightOutLeavesUntilTheLeftEdgeReachesTheSceneWidth) {
    // The distance is 160 - 100 = 60, so 6 steps of 10 each. The object ends wholly outside, its
    // left edge on 160, and its bounds are not clipped to the scene.
    Play({Motion(1, kScreen, kMover, {3, 0, 6, 0, 2})});
    Run(1);
    const ObjectInstance& mover = InstanceOf(kMover);
    EXPECT_EQ(mover.x, kMoverLeft);
    EXPECT_DOUBLE_EQ(mover.dx, (160 - kMoverLeft) / 6.0);
    EXPECT_DOUBLE_EQ(mover.dy, 0);
    EXPECT_EQ(mover.motionTarget, (tbx::Point{kMoverTop, 160}));
    EXPECT_EQ(StepsUntilStopped(kMover, 20), 6);
    EXPECT_EQ(BoundsOf(kMover), tbx::MakeRect(160, kMoverTop, 160 + kMoverWidth, kMoverTop + kMoverHeight));
}

TEST_F(MotionCommandsTest, ScreenWithoutAStartPointDoesNothing) {
    // 5 lies between the valid directions, and 0, 10 and -1 lie just outside them. A hidden target
    // is used because a command that showed the object before checking the direction would be
    // caught by `shown` and by the queue.
    for (const std::int32_t direction : {5, 0, 10, -1}) {
        SCOPED_TRACE(testing::Message() << "direction " << direction);
        Play({Motion(1, kScreen, kHidden, {direction, 0, 8, 1, 1}, "Never")});
        Run(1);
        const ObjectInstance& hidden = InstanceOf(kHidden);
        EXPECT_EQ(hidden.shown, 0);
        EXPECT_EQ(hidden.moving, 0);
        EXPECT_EQ(hidden.motionKind, 0);
        EXPECT_EQ(hidden.motionMessage, "");
        EXPECT_TRUE(Queued().empty());
        StartAfresh();
    }
}

TEST_F(MotionCommandsTest, HiddenObjectIsShownBeforeTheMotionStarts) {
    Play({Motion(1, kBasic, kHidden, {4, 0, 5, 10, 0})});
    // (15, 15) lies inside the hidden box but outside the frame, which begins at 20, so it stays
    // white until the box itself is painted.
    ASSERT_EQ(ScenePixel(15, 15), kWhite);
    Run(1);
    EXPECT_EQ(InstanceOf(kHidden).shown, 1);
    EXPECT_EQ(Queued(), (std::vector<QueuedEvent>{Shown(kHidden), Started(kHidden)}));
    // Shown without a repaint.
    EXPECT_EQ(ScenePixel(15, 15), kWhite);
    // Shown already: no second event.
    ResetEventQueue();
    Run(1);
    EXPECT_EQ(Queued(), std::vector<QueuedEvent>{Started(kHidden)});
}

TEST_F(MotionCommandsTest, PathsOfFewerThanTwoPointsOrNoneDoNothing) {
    // 77 and -1 are ids no path has, while `kOnePointPath` exists but has no segment to move
    // along. All three have to be refused before the object is shown or an event is posted.
    for (const std::int32_t path : {static_cast<std::int32_t>(kOnePointPath), 77, -1}) {
        SCOPED_TRACE(testing::Message() << "path " << path);
        Play({Motion(1, kPath, kHidden, {0, 0, 2, 1, 0, 1, path}, "Point")});
        Run(1);
        EXPECT_EQ(InstanceOf(kHidden).shown, 0);
        EXPECT_EQ(InstanceOf(kHidden).moving, 0);
        EXPECT_TRUE(Queued().empty());
        StartAfresh();
    }
}

TEST_F(MotionCommandsTest, PathMotionOnAHiddenObject) {
    lv6test::TestCommand command = Motion(1, kPath, kHidden, {0, 0, 3, 1, 0, 1, kTwoPointPath, 1}, "Point");
    // The anchor comes from the real parameter with its fraction cut off: 4.9 gives 4, where
    // rounding would give 5.
    command.realParam = 4.9;
    Play({command});
    // A leftover index from an earlier path; the command has to start again at point 0.
    InstanceOf(kHidden).pointIndex = 5;
    Run(1);
    const ObjectInstance& hidden = InstanceOf(kHidden);
    EXPECT_EQ(hidden.shown, 1);
    EXPECT_EQ(Queued(), (std::vector<QueuedEvent>{Shown(kHidden), Started(kHidden)}));
    EXPECT_EQ(hidden.motionKind, 2);
    EXPECT_EQ(hidden.moving, 1);
    EXPECT_EQ(hidden.pathAnchor, 4);
    EXPECT_EQ(hidden.pathOrPower, PathIndexFromId(kTwoPointPath));
    EXPECT_EQ(hidden.steps, 3);
    EXPECT_EQ(hidden.loop, 1);
    EXPECT_EQ(hidden.backAndForth, 0);
    EXPECT_EQ(hidden.pathMessages, 1);
    EXPECT_EQ(hidden.collisionTest, 1);
    EXPECT_EQ(hidden.pointIndex, 0);
    EXPECT_EQ(hidden.direction, 1);
    // The target field holds the object's own top-left at the start, not a point of the path.
    EXPECT_EQ(hidden.motionTarget, (tbx::Point{10, 10}));
    EXPECT_EQ(hidden.motionMessage, "Point");
    // The command itself builds the path's table. A last index of at least 1 means it holds two or
    // more entries.
    EXPECT_GE(PathTableLastIndex(hidden.pathOrPower), 1);
}

TEST_F(MotionCommandsTest, PathMotionWithoutAFreeTableDoesNothing) {
    // Has to be set before `Play`, which writes the paths into the scenario. Building a table for
    // each of the 101 leaves none for the command's own path, which is not among them.
    extraPaths = 101;
    Play({Motion(1, kPath, kHidden, {0, 0, 3, 0, 0, 0, kTwoPointPath}, "Point")});
    for (int k = 0; k < extraPaths; ++k) BuildPathTable(PathIndexFromId(static_cast<std::uint16_t>(kExtraPaths + k)));
    Run(1);
    // The missing table is noticed before anything changes: the object stays hidden, the instance
    // is untouched and no event is posted. That is why the same command can simply be run again
    // once a table is free.
    EXPECT_EQ(InstanceOf(kHidden).shown, 0);
    EXPECT_EQ(InstanceOf(kHidden).moving, 0);
    EXPECT_EQ(InstanceOf(kHidden).motionKind, 0);
    EXPECT_TRUE(Queued().empty());

    // A slot freed: the same command runs.
    FreePathTable(PathIndexFromId(kExtraPaths));
    Run(1);
    EXPECT_EQ(InstanceOf(kHidden).moving, 1);
    EXPECT_EQ(InstanceOf(kHidden).motionKind, 2);
    EXPECT_EQ(Queued(), (std::vector<QueuedEvent>{Shown(kHidden), Started(kHidden)}));
}

TEST(SlopeFromAngleTest, NegativeTangentInSixteenSixteen) {
    struct Case {
        std::int16_t angle;
        double slope;
    };
    const Case cases[] = {
        {0, 0.0},
        {45, -1.0},
        {-45, 1.0},
        {135, 1.0},
        // -tan(10 deg) = -0.176327..., held to the nearest 1/65536.
        {10, -11556.0 / 65536.0},
        {-10, 11556.0 / 65536.0},
        {30, -37837.0 / 65536.0},
        {60, -113512.0 / 65536.0},
        {180, 0.0},
    };
    // Exact comparison works because each expected value is a whole number over 65536, which a
    // double holds without error. For 30 degrees, 0.57735 * 65536 is about 37837.2 and is held as
    // 37837.
    for (const Case& c : cases) EXPECT_EQ(tbx::SlopeFromAngle(c.angle), c.slope) << "angle " << c.angle;
    // Every answer is a whole number of 1/65536.
    for (int angle = -179; angle <= 179; ++angle) {
        // The tangent has no finite value at 90 and -90, so these two are left out of the
        // comparison and only checked below for a finite answer. The tolerance of half of 1/65536
        // is the largest error rounding to the nearest can make.
        if (angle == 90 || angle == -90) continue;
        const double fixed = tbx::SlopeFromAngle(static_cast<std::int16_t>(angle)) * 65536.0;
        EXPECT_EQ(fixed, std::round(fixed)) << "angle " << angle;
        EXPECT_NEAR(fixed / 65536.0, -std::tan(angle * 3.14159265358979323846 / 180.0), 0.5 / 65536.0)
            << "angle " << angle;
    }
    EXPECT_TRUE(std::isfinite(tbx::SlopeFromAngle(90)));
    EXPECT_TRUE(std::isfinite(tbx::SlopeFromAngle(-90)));
}

TEST_F(MotionCommandsTest, PulseSpeedsByAngle) {
    Play({Motion(1, kPulse, kMover, {0, 0, 0, 10, 1, 1, 0}, "Pulse over")});
    struct Case {
        std::int32_t angle;
        double dx, dy;
    };
    // The power is the speed across, not along the direction: dx is 10 with the sign of the side,
    // and dy follows from dividing by the slope, 10 / 0.17633 = 56.71. Steep angles therefore move
    // much faster. Angles 0 and 180 have no side, so the power goes into dy alone.
    const double steep = -10.0 / (11556.0 / 65536.0);  // angle 10: about 56.71 upwards
    const Case cases[] = {
        {45, 10, -10},   {10, 10, steep},   {-10, -10, steep}, {135, 10, 10},  {-135, -10, 10},
        {0, 0, -10},     {180, 0, 10},      {-180, 0, 10},     {90, 10, 0},    {-90, -10, 0},
        // Outside (-180, 180]: brought into it first, keeping the direction.
        {360, 0, -10},   {270, -10, 0},     {-270, 10, 0},     {405, 10, -10}, {-360, 0, -10},
        {540, 0, 10},    {370, 10, steep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        // Changes the loaded command in place, so one `Play` serves all angles. Angle 0 points up
        // and 90 to the right; 405 has to act as 45, and 270 as -90.
        CommandOf(1).SetParam3(c.angle);
        Run(1);
        const ObjectInstance& mover = InstanceOf(kMover);
        EXPECT_NEAR(mover.dx, c.dx, 1e-9);
        EXPECT_NEAR(mover.dy, c.dy, 1e-9);
    }
    EXPECT_NEAR(steep, -56.71, 0.01);
    const ObjectInstance& mover = InstanceOf(kMover);
    EXPECT_EQ(mover.motionKind, 3);
    EXPECT_EQ(mover.pathOrPower, 10);
    EXPECT_EQ(mover.collisionTest, 1);
    EXPECT_EQ(mover.bounce, 1);
    EXPECT_EQ(mover.x, kMoverLeft);
    EXPECT_EQ(mover.y, kMoverTop);
    EXPECT_EQ(mover.moving, 1);
    EXPECT_EQ(mover.motionMessage, "Pulse over");
}

TEST_F(MotionCommandsTest, PulseTakesTheCollisionAngleOnlyFromACollisionWithTheFlag) {
    struct Case {
        std::uint16_t trigger;
        double collisionAngle;
        double dx, dy;  // power 10; own angle 45, the event's -90
    };
    // The flag counts from 1.0 on: 0.999 is not rounded up. With it set and a collision as
    // trigger, the event's -90 gives dx -10 and dy 0; in the other cases the command's own 45
    // gives 10 and -10.
    const Case cases[] = {
        {kEventReceivedCollision, 1.0, -10, 0},
        {kEventReceivedCollision, 0.999, 10, -10},
        {kEventReceivedCollision, 0.0, 10, -10},
        {kEventMouseUp, 1.0, 10, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trigger " << c.trigger << " flag " << c.collisionAngle);
        lv6test::TestCommand command = Motion(1, kPulse, kMover, {0, 0, 45, 10, 0, 0, 0});
        command.trigger = c.trigger;
        command.realParam = c.collisionAngle;
        Play({command});
        Run(1, -90);
        EXPECT_DOUBLE_EQ(InstanceOf(kMover).dx, c.dx);
        EXPECT_DOUBLE_EQ(InstanceOf(kMover).dy, c.dy);
        StartAfresh();
    }
}

TEST_F(MotionCommandsTest, RandomPulseAngleComesFromTheModel) {
    // The last parameter asks for a random angle, so the 45 given here must not be used. Replaying
    // the seed gives the angle, and `PulseSpeedsOf` turns it into the speeds to compare.
    Play({Motion(1, kPulse, kMover, {0, 0, 45, 10, 0, 0, 1})});
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SeedRandom(seed);
        Run(1);
        SeedRandom(seed);
        const PulseSpeeds expected = PulseSpeedsOf(10, RandomBetween(-179, 179));
        EXPECT_DOUBLE_EQ(InstanceOf(kMover).dx, expected.dx) << "seed " << seed;
        EXPECT_DOUBLE_EQ(InstanceOf(kMover).dy, expected.dy) << "seed " << seed;
        // Depends on none of these seeds drawing angle 0, where dx would be 0 instead of 10 or
        // -10.
        EXPECT_EQ(std::abs(InstanceOf(kMover).dx), 10.0);
    }
}

TEST_F(MotionCommandsTest, StopOneAndStopAll) {
    Play({Motion(1, kBasic, kMover, {1, 0, 10, 0, 0}), Motion(2, kStop, kMover, {1}),
          Motion(3, kStop, kMover, {2}), Motion(4, kStop, kMover, {3})});
    Run(1);
    // As a script would start them.
    for (const std::uint16_t id : {kHidden, kFrame, kLeftEdge, kRightEdge}) {
        InstanceOf(id).motionKind = 3;
        InstanceOf(id).moving = 1;
    }
    ResetEventQueue();
    // The order matters, as each stop leaves fewer objects moving. Mode 3 is unknown and stops
    // nothing, mode 1 stops just the target, and mode 2 stops the rest. None of them posts an
    // event.
    Run(4);
    EXPECT_EQ(InstanceOf(kMover).moving, 1);
    Run(2);
    EXPECT_EQ(InstanceOf(kMover).moving, 0);
    EXPECT_EQ(InstanceOf(kFrame).moving, 1);
    Run(3);
    for (const std::uint16_t id : {kMover, kHidden, kFrame, kLeftEdge, kRightEdge}) EXPECT_EQ(InstanceOf(id).moving, 0) << id;
    EXPECT_TRUE(Queued().empty());
}

TEST_F(MotionCommandsTest, MouseSetsDeltasFromTheDropEvenWithAnEmptyMessage) {
    // The button is up: the drag ends at once, the object where it was. The
    // deltas are its top-left relative to the bounds less the margin: the
    // frame's when kept inside it, else the scene's.
    struct Case {
        std::int32_t keepInside, boundingId, margin;
        std::string message;
        double deltaH, deltaV;
    };
    // The frame's top-left is (20, 20), so with margin 5 the origin is 25 and the deltas are 100 -
    // 25 = 75 and 50 - 25 = 25. Without keeping inside, the frame is ignored but the margin still
    // counts, from the scene's corner: 95 and 45.
    const Case cases[] = {
        {0, 0, 0, "", kMoverLeft, kMoverTop},
        {0, 0, 0, "Dropped", kMoverLeft, kMoverTop},
        {1, kFrame, 5, "", kMoverLeft - 25, kMoverTop - 25},
        {0, kFrame, 5, "", kMoverLeft - 5, kMoverTop - 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keep inside " << c.keepInside << " margin " << c.margin << " \""
                                        << c.message << "\"");
        Play({Motion(1, kMouse, kMover, {1, 0, c.keepInside, c.boundingId, c.margin, 0, 0}, c.message)});
        // The checks stop the test before it reads variables 4 and 5 of a list that might be
        // shorter or ordered differently.
        ASSERT_GE(TheScenario.LastVariableIndex, 5);
        ASSERT_EQ(VariableListAt(4).Name(), "DeltaH");
        ASSERT_EQ(VariableListAt(5).Name(), "DeltaV");
        // Values no case expects, so an untouched variable can't pass for a written one.
        VariableListAt(4).SetCurrentValue(999);
        VariableListAt(5).SetCurrentValue(998);
        Run(1);
        EXPECT_EQ(VariableListAt(4).CurrentValue(), c.deltaH);
        EXPECT_EQ(VariableListAt(5).CurrentValue(), c.deltaV);
        EXPECT_EQ(BoundsOf(kMover).left, kMoverLeft);
        ASSERT_FALSE(Queued().empty());
        // The named event is the last one posted, is tied to no object (-1), and is posted even
        // when its name is empty.
        EXPECT_EQ(Queued().back(), (QueuedEvent{kEventNamed, -1, c.message}));
        StartAfresh();
    }
}

}  // namespace
}  // namespace motion_commands_test
