/*
 * Checks how screen timers are gathered when a screen opens and fired as its clock advances, then
 * how variables are read and command conditions judged. A typical timer test adds records through
 * the fixture's helpers, opens a screen, moves a clock and calls Run to learn which command
 * indices ran. The command handlers are static, so they report through static lists that SetUp
 * empties. Opening comes before running, because SetupScreenTimers fills the table from the
 * current screen and sequence. Timer values are ticks, 60 to the second, while the fake clock
 * takes milliseconds.
 */
#include "player/runtime/screen_timers.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/command_records.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"
#include "support/player/headless_host.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_fixture.h"

// Apart from the other files of the suite, which build as one unit.
namespace screen_timers_test {
namespace {

using namespace lv6;

// Command types no built-in row uses: one notes that it ran, the other
// opens screen 1 of the fixture as a go-to-screen command would.
constexpr std::uint16_t kNoteType = 200;
constexpr std::uint16_t kSwitchType = 201;

// Sequences Main (id 40: screens 0 and 1) and Other (id 41: screen 2);
// screen ids 10, 11, 12, so that ids and indices differ.
class ScreenTimersTest : public lv6test::ScenarioTest {
protected:
    // The base class is set up first and torn down last. The two lists outlive a test, so without
    // the clearing here the indices of an earlier test would show up.
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        lv6test::ResetRuntime();
        ran().clear();
        ranAt().clear();
        runningHost() = &host;
        AddSequence(40);
        AddScreen(10, 40);
        AddScreen(11, 40);
        AddSequence(41);
        AddScreen(12, 41);
        SetCommandHandler(kNoteType, &NoteRun, false);
        SetCommandHandler(kSwitchType, &SwitchToSecondScreen, false);
        ThePlayerState.running = 1;
    }
    // The host is a member and dies with the fixture, so the static pointer to it is dropped
    // first.
    void TearDown() override {
        runningHost() = nullptr;
        lv6test::ResetRuntime();
        lv6test::ScenarioTest::TearDown();
    }

    // A function static rather than a member, because the handlers are installed as plain function
    // pointers and have no fixture object to write to.
    static std::vector<std::int16_t>& ran() {
        static std::vector<std::int16_t> commands;
        return commands;
    }
    // When each noted command ran, in fake-clock milliseconds.
    static std::vector<std::int64_t>& ranAt() {
        static std::vector<std::int64_t> times;
        return times;
    }
    static lv6test::HeadlessHost*& runningHost() {
        static lv6test::HeadlessHost* current = nullptr;
        return current;
    }
    static bool NoteRun(std::int16_t commandIndex, std::int32_t, std::int16_t, std::string_view) {
        ran().push_back(commandIndex);
        if (runningHost()) ranAt().push_back(runningHost()->Now());
        return false;
    }
    // The note is taken before Open, which rebuilds the timer table while RunScreenTimers is still
    // walking it.
    static bool SwitchToSecondScreen(std::int16_t commandIndex, std::int32_t, std::int16_t, std::string_view) {
        ran().push_back(commandIndex);
        Open(1);
        return true;
    }

    static void AddSequence(std::uint16_t id) {
        SequenceRecord* r = AddSequenceRecord("Sequence" + std::to_string(id));
        ASSERT_NE(r, nullptr);
        r->SetId(id);
    }
    static void AddScreen(std::uint16_t id, std::uint16_t sequenceId) {
        ScreenRecord* r = AddScreenRecord(Rect{0, 0, 480, 640}, false);
        ASSERT_NE(r, nullptr);
        r->SetId(id);
        r->SetSequenceId(sequenceId);
    }
    // An object on a screen (flag 0) or in a sequence (flag 1).
    static std::uint16_t AddObject(std::uint16_t id, std::uint8_t ownerIsSequence, std::uint16_t ownerId) {
        ObjectRecord* r = AddObjectRecord(ownerId, Rect{10, 10, 50, 50}, false, false);
        EXPECT_NE(r, nullptr);
        r->SetId(id);
        r->SetOwnerIsSequence(ownerIsSequence);
        r->SetOwnerId(ownerId);
        return id;
    }
    static std::int16_t AddCommand(std::uint16_t trigger, std::uint16_t scope, std::uint16_t ownerId,
                                   std::uint16_t timerValue, std::uint16_t type = kNoteType) {
        // The record is enabled and has no conditions, so a timer test depends on trigger, scope,
        // owner and time alone. 65535 means no variable or no object, as the condition tests
        // confirm.
        CommandRecord r;
        r.SetType(type);
        r.SetTrigger(trigger);
        r.SetScope(scope);
        r.SetOwnerId(ownerId);
        r.SetTimerValue(timerValue);
        r.SetConditionVariableId(65535);
        r.SetConditionObjectId(65535);
        r.SetConditionOperator(1);
        r.SetEnabled(1);
        EXPECT_NE(AppendCommandRecord(r), nullptr);
        return ++TheScenario.LastCommandIndex;
    }
    static std::int16_t AddTimer(std::uint16_t scope, std::uint16_t ownerId, std::uint16_t ticks,
                                 std::uint16_t type = kNoteType) {
        return AddCommand(32, scope, ownerId, ticks, type);
    }
    // What OpenScreen does around the timers.
    static void Open(std::int16_t screenIndex) {
        // Screen and sequence are set before SetupScreenTimers, since they decide whose timers are
        // taken. Open(2) finds sequence id 41 on the screen and stores its index, 1.
        ThePlayerState.currentScreen = screenIndex;
        ThePlayerState.currentSequence = SequenceIndexFromId(ScreenListAt(screenIndex).SequenceId());
        ThePlayerState.screenStartTick = static_cast<std::uint32_t>(TickCount());
        SetupScreenTimers();
    }
    // The commands run by one call.
    static std::vector<std::int16_t> Run() {
        ran().clear();
        RunScreenTimers();
        return ran();
    }

    lv6test::HeadlessHost host;
};

using Ran = std::vector<std::int16_t>;

TEST_F(ScreenTimersTest, TimersOfZeroAndOneSecondFireOnceEachAtTheirTime) {
    const std::int16_t atOpen = AddTimer(kScopeScreen, 10, 0);
    const std::int16_t atSecond = AddTimer(kScopeScreen, 10, 60);
    Open(0);
    struct Step {
        std::int64_t advanceMs;
        Ran fired;
    };
    // The opening is at 1000 ms, which is tick 60. After 983 ms the time is 1983 ms, or 118 whole
    // ticks, so 58 have passed and the one-second timer still waits; 17 ms more make 120 and it
    // fires.
    const Step steps[] = {
        {0, {atOpen}},      // the first idle turn, no tick passed yet
        {500, {}},          // 30 ticks
        {483, {}},          // 58 ticks after the opening
        {17, {atSecond}},   // 60
        {10000, {}},        // neither again
    };
    std::int64_t elapsed = 0;
    for (const Step& step : steps) {
        host.clock().Advance(step.advanceMs);
        elapsed += step.advanceMs;
        EXPECT_EQ(Run(), step.fired) << "after " << elapsed << " ms";
    }
    EXPECT_EQ(ScreenClock, (1000 + elapsed) * 60 / 1000 - 60);
}

TEST_F(ScreenTimersTest, AnOpenedScreensTimersRunFromTheIdleTurns) {
    const std::int16_t atOpen = AddTimer(kScopeScreen, 10, 0);
    const std::int16_t atSecond = AddTimer(kScopeScreen, 10, 60);
    AddTimer(kScopeScreen, 11, 0);
    ASSERT_TRUE(CreateSceneOffscreens());
    OpenScreen(0, 1);
    ASSERT_EQ(ran(), Ran{}) << "nothing runs before the first idle turn";
    const std::int64_t openedAt = host.Now();
    // PlayerIdle drives the timers here through the host's loop; Run is not called, so the list
    // gathers over the turns.
    host.onIdle = [] { return PlayerIdle(); };
    host.Pump(180);
    ASSERT_EQ(ran(), (Ran{atOpen, atSecond}));
    EXPECT_EQ(ranAt()[0], openedAt + host.turnMilliseconds());
    // 60 ticks after the opening at the first turn that reaches them.
    EXPECT_GE(ranAt()[1], openedAt + 1000);
    EXPECT_LT(ranAt()[1], openedAt + 1000 + host.turnMilliseconds());
}

TEST_F(ScreenTimersTest, MovingTheClockFiresEveryPassedTimerAgainAtTheNextCall) {
    const Ran timers = {AddTimer(kScopeScreen, 10, 0), AddTimer(kScopeScreen, 10, 60), AddTimer(kScopeScreen, 10, 120),
                        AddTimer(kScopeScreen, 10, 200)};
    Open(0);
    EXPECT_EQ(Run(), (Ran{timers[0]}));
    host.clock().Advance(1000);
    EXPECT_EQ(Run(), (Ran{timers[1]}));

    // Setting the clock to 120 re-arms the timers up to and including 120: 0 and 60 fire again,
    // 120 joins them, and 200 still waits.
    SetScreenClock(120);
    EXPECT_EQ(ran(), Ran{timers[1]}) << "moving the clock runs nothing by itself";
    EXPECT_EQ(Run(), (Ran{timers[0], timers[1], timers[2]}));
    EXPECT_EQ(Run(), Ran{});

    // Moving back by more than has passed stops at 0 instead of going negative, and the timer at 0
    // is due again.
    MoveScreenClockBack(1000);
    EXPECT_EQ(ScreenClock, 0);
    EXPECT_EQ(Run(), (Ran{timers[0]}));

    MoveScreenClockForward(150);
    EXPECT_EQ(Run(), (Ran{timers[0], timers[1], timers[2]}));
    MoveScreenClockForward(50);
    EXPECT_EQ(ScreenClock, 200);
    EXPECT_EQ(Run(), (Ran{timers[0], timers[1], timers[2], timers[3]}));
    MoveScreenClockBack(30);
    EXPECT_EQ(ScreenClock, 170);
}

// An owner matches when it is the open screen, its sequence, or an object on either. Timers fire
// in the order of the command list, not grouped by scope, so the AddTimer calls below set the
// expected order.
TEST_F(ScreenTimersTest, EachScreenGetsTheTimersOfItsOwnersWhenItOpens) {
    AddObject(500, 0, 10);  // on screen 0
    AddObject(501, 1, 40);  // in sequence Main
    AddObject(502, 0, 12);  // on screen 2
    AddObject(503, 1, 41);  // in sequence Other
    const std::int16_t ofMain = AddTimer(kScopeSequence, 40, 0);
    const std::int16_t ofScreen1 = AddTimer(kScopeScreen, 11, 0);
    const std::int16_t ofObjectOnScreen0 = AddTimer(kScopeObject, 500, 0);
    const std::int16_t ofObjectOfMain = AddTimer(kScopeObject, 501, 0);
    const std::int16_t ofObjectOnScreen2 = AddTimer(kScopeObject, 502, 0);
    AddTimer(kScopeObject, 777, 0);          // no such object
    AddTimer(kScopeGroupMember, 40, 0);      // not a scope that timers serve
    AddTimer(kScopeScreen, 0, 0);            // the index, not the id, of screen 0
    AddCommand(6, kScopeScreen, 10, 0);      // another trigger
    const std::int16_t ofObjectOfOther = AddTimer(kScopeObject, 503, 0);

    struct Case {
        std::int16_t screen;
        Ran fired;
    };
    // Screens 0 and 1 share sequence 40, so its timer and that of object 501 fire on both.
    // Returning to screen 0 builds the table anew and its timers fire again.
    const Case cases[] = {
        {0, {ofMain, ofObjectOnScreen0, ofObjectOfMain}},
        {1, {ofMain, ofScreen1, ofObjectOfMain}},
        {2, {ofObjectOnScreen2, ofObjectOfOther}},
        {0, {ofMain, ofObjectOnScreen0, ofObjectOfMain}},
    };
    for (const Case& c : cases) {
        Open(c.screen);
        EXPECT_EQ(Run(), c.fired) << "screen " << c.screen;
        EXPECT_EQ(Run(), Ran{}) << "screen " << c.screen;
    }
}

// Times must not be read as signed 16-bit numbers: 40000 would become -25536 and the timer would
// fire at once.
TEST_F(ScreenTimersTest, TimersBeyondHalfTheSixteenBitRangeWaitTheirTime) {
    const std::int16_t long1 = AddTimer(kScopeScreen, 10, 40000);
    const std::int16_t longest = AddTimer(kScopeScreen, 10, 65535);
    Open(0);
    EXPECT_EQ(Run(), Ran{});
    host.clock().Advance(666000);  // 39960 ticks
    EXPECT_EQ(Run(), Ran{});
    host.clock().Advance(1000);
    EXPECT_EQ(Run(), Ran{long1});
    // One tick short of the longest timer, yet setting the clock re-arms the one at 40000. The
    // single tick that follows re-arms it once more and reaches 65535.
    SetScreenClock(65534);
    EXPECT_EQ(Run(), Ran{long1});
    MoveScreenClockForward(1);
    EXPECT_EQ(Run(), (Ran{long1, longest}));
}

// Of the 405 timers the first 401 are kept, at table indices 0 to 400, and the last four are
// dropped. Timer i has command index i and time i, so entry 400 shows 400 in both fields.
TEST_F(ScreenTimersTest, TheTableHoldsFourHundredAndOneTimers) {
    for (int i = 0; i < 405; ++i) AddTimer(kScopeScreen, 10, static_cast<std::uint16_t>(i));
    Open(0);
    ASSERT_EQ(LastScreenTimerIndex, kScreenTimerSize - 1);
    EXPECT_EQ(ScreenTimers[400].commandIndex, 400);
    EXPECT_EQ(ScreenTimers[400].time, 400);
    SetScreenClock(1000);
    EXPECT_EQ(Run().size(), 401u);
}

// The old table has entries 0 to 2 and the new one just entry 0, so a walk that kept the old end
// would go on to leftovers of screen 0.
TEST_F(ScreenTimersTest, ACommandThatOpensAnotherScreenEndsTheOldTablesWalk) {
    const std::int16_t leave = AddTimer(kScopeScreen, 10, 0, kSwitchType);
    AddTimer(kScopeScreen, 10, 0);
    AddTimer(kScopeScreen, 10, 0);
    const std::int16_t arrive = AddTimer(kScopeScreen, 11, 0);
    Open(0);
    ASSERT_EQ(LastScreenTimerIndex, 2);
    // The new screen's table has one entry: the walk, at its second entry,
    // is past it and runs nothing of the old screen.
    EXPECT_EQ(Run(), Ran{leave});
    EXPECT_EQ(ThePlayerState.currentScreen, 1);
    EXPECT_EQ(Run(), Ran{arrive});
}

TEST_F(ScreenTimersTest, WithoutACurrentScreenTimersNeitherBuildNorRun) {
    AddTimer(kScopeScreen, 10, 0);
    AddTimer(kScopeSequence, 40, 0);
    ThePlayerState.currentScreen = -1;
    ThePlayerState.currentSequence = -1;
    SetupScreenTimers();
    EXPECT_EQ(LastScreenTimerIndex, -1);
    EXPECT_FALSE(RunScreenTimers());

    // A screen index past the list, as a failed scenario load leaves it.
    Open(0);
    ASSERT_EQ(LastScreenTimerIndex, 1);
    // The scenario has screens 0 to 2, so index 7 must leave both timers unfired and the clock at
    // 0.
    ThePlayerState.currentScreen = 7;
    host.clock().Advance(1000);
    EXPECT_EQ(Run(), Ran{});
    EXPECT_EQ(ScreenClock, 0);
    // Once the index is valid again, the 1000 ms that passed meanwhile count: the clock goes from
    // 0 to 60 and both timers fire.
    ThePlayerState.currentScreen = 0;
    EXPECT_EQ(Run().size(), 2u);
    EXPECT_EQ(ScreenClock, 60);
}

// --- Variable values ------------------------------------------------------

TEST_F(ScreenTimersTest, ScreenAndSceneTimeCountWholeSeconds) {
    ThePlayerState.sceneStartTick = static_cast<std::uint32_t>(TickCount());
    host.clock().Advance(2000);
    Open(0);
    VariableListAt(2).SetCurrentValue(99);  // stored values of the built-ins do not count
    VariableListAt(3).SetCurrentValue(99);
    struct Case {
        std::int64_t advanceMs;
        double screenSeconds;
        double sceneSeconds;
    };
    // Seconds are cut, not rounded: 999 ms still gives 0 and 2, and one more gives 1 and 3. The
    // last row stands 61500 ms after the opening and gives 61.
    const Case cases[] = {{0, 0, 2}, {999, 0, 2}, {1, 1, 3}, {59000, 60, 62}, {1500, 61, 63}};
    for (const Case& c : cases) {
        host.clock().Advance(c.advanceMs);
        EXPECT_EQ(GetVariableValue(2), c.screenSeconds) << "at " << host.Now() << " ms";
        EXPECT_EQ(GetVariableValue(3), c.sceneSeconds) << "at " << host.Now() << " ms";
    }
}

TEST_F(ScreenTimersTest, TheMouseIsReadInThePlayerPort) {
    tbx::GrafPort other{tbx::MakeRect(0, 0, 50, 50), false};
    tbx::SetPort(&other);
    const tbx::Point origin = host.WindowOrigin();
    // The point takes v before h and lies 40 right of and 25 below the window origin. Variable 0
    // must give the horizontal 40, not the stored -7, and variable 1 the vertical 25.
    host.user().pointer = tbx::Point{static_cast<std::int16_t>(origin.v + 25), static_cast<std::int16_t>(origin.h + 40)};
    VariableListAt(0).SetCurrentValue(-7);
    EXPECT_EQ(GetVariableValue(0), 40);
    EXPECT_EQ(GetVariableValue(1), 25);
    EXPECT_EQ(tbx::GetPort(), &other);
    // The other port is a local variable, so the window is made current again before it goes out
    // of scope.
    tbx::SetPort(&host.window());
}

TEST_F(ScreenTimersTest, RandomStaysInAByteAndOtherVariablesAnswerTheirStoredValue) {
    std::set<double> seen;
    // With 256 possible values, 300 draws give far more than 50 distinct ones unless the generator
    // is stuck or its range is narrow.
    for (int i = 0; i < 300; ++i) {
        const double r = GetVariableValue(6);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 255);
        ASSERT_EQ(r, static_cast<int>(r));
        seen.insert(r);
    }
    EXPECT_GT(seen.size(), 50u);

    VariableListAt(4).SetCurrentValue(-3.25);
    VariableListAt(5).SetCurrentValue(8);
    ASSERT_NE(AddVariableRecord("Score"), nullptr);
    VariableListAt(TheScenario.LastVariableIndex).SetCurrentValue(1234.5);
    EXPECT_EQ(GetVariableValue(4), -3.25);
    EXPECT_EQ(GetVariableValue(5), 8);
    EXPECT_EQ(GetVariableValue(TheScenario.LastVariableIndex), 1234.5);
}

// --- Conditions -------------------------------------------------------------

class CommandConditionsTest : public ScreenTimersTest {
protected:
    // Trigger 6 keeps the command out of the timer table; the tests pass its index straight to the
    // condition functions.
    std::int16_t ConditionCommand() { return AddCommand(6, kScopeScreen, 10, 0); }
};

TEST_F(CommandConditionsTest, TheVariableConditionComparesByItsOperator) {
    VariableRecord* score = AddVariableRecord("Score");
    ASSERT_NE(score, nullptr);
    score->SetCurrentValue(5);
    const std::uint16_t scoreId = score->Id();
    const std::int16_t command = ConditionCommand();
    CommandRecord& r = CommandListAt(command);
    r.SetConditionVariableId(scoreId);
    struct Case {
        std::uint16_t op;
        double k;
        bool holds;
    };
    // The variable, 5, stands on the left: operator 3 holds for 5 <= 5 and fails for 5 <= 4. The
    // numbers 0, 7 and 65535 name no operator and fail even when both sides are equal.
    const Case cases[] = {
        {1, 5, true},  {1, 4.5, false}, {2, 5, false}, {2, 4, true},  {3, 5, true},  {3, 4, false},
        {4, 5, true},  {4, 6, false},   {5, 5, false}, {5, 6, true},  {6, 5, false}, {6, 4, true},
        {0, 5, false}, {7, 5, false},   {65535, 5, false},
    };
    for (const Case& c : cases) {
        r.SetConditionOperator(c.op);
        r.SetConditionValue(c.k);
        EXPECT_EQ(CommandVariableConditionHolds(command), c.holds) << "operator " << c.op << " k " << c.k;
    }

    r.SetConditionOperator(1);
    // 5 does not equal -1, so with id 65535 the condition can hold only because there is none.
    r.SetConditionValue(-1);
    r.SetConditionVariableId(65535);
    EXPECT_TRUE(CommandVariableConditionHolds(command)) << "no condition";
    r.SetConditionVariableId(4321);
    EXPECT_FALSE(CommandVariableConditionHolds(command)) << "no such variable";

    // A built-in variable compares its live value.
    Open(0);
    // The stored 7 would fail against 0; the condition holds because no whole second has passed
    // since the opening.
    VariableListAt(2).SetCurrentValue(7);
    r.SetConditionVariableId(VariableListAt(2).Id());
    r.SetConditionValue(0);
    EXPECT_TRUE(CommandVariableConditionHolds(command));

    // The same unknown id failed while the list had entries, but an empty list counts as no
    // condition.
    DisposeVariableList();
    r.SetConditionVariableId(4321);
    EXPECT_TRUE(CommandVariableConditionHolds(command)) << "an empty variable list";
}

TEST_F(CommandConditionsTest, TheObjectConditionTestsTheFirstInstance) {
    AddObject(500, 0, 10);
    AddObject(501, 0, 11);  // not on the current screen
    ObjectInstance instance;
    instance.objectIndex = 0;
    AppendObjectInstance(TheInstanceList, instance);
    LastInstanceIndex = 0;
    const std::int16_t command = ConditionCommand();
    CommandRecord& r = CommandListAt(command);

    struct Case {
        std::uint8_t shown, active, checked, playing;
        // Object conditions 0 to 12.
        std::vector<bool> holds;
    };
    // The rows have opposite flags: conditions 1, 5, 7 and 11 hold in the first, and 2, 4, 8 and
    // 10 in the second. Conditions 0, 3, 6, 9 and 12 hold in neither.
    const Case cases[] = {
        {1, 0, 1, 0, {false, true, false, false, false, true, false, true, false, false, false, true, false}},
        {0, 1, 0, 1, {false, false, true, false, true, false, false, false, true, false, true, false, false}},
    };
    for (const Case& c : cases) {
        ObjectInstance& live = ObjectInstanceAt(0);
        live.shown = c.shown;
        live.active = c.active;
        live.checked = c.checked;
        live.playing = c.playing;
        r.SetConditionObjectId(500);
        for (std::uint16_t state = 0; state < c.holds.size(); ++state) {
            r.SetConditionObjectState(state);
            EXPECT_EQ(CommandObjectConditionHolds(command), c.holds[state])
                << "state " << state << " shown " << int(c.shown) << " active " << int(c.active);
        }
    }

    r.SetConditionObjectState(2);  // "not shown" would hold for a missing instance
    r.SetConditionObjectId(501);
    EXPECT_FALSE(CommandObjectConditionHolds(command)) << "no instance";
    r.SetConditionObjectId(999);
    EXPECT_FALSE(CommandObjectConditionHolds(command)) << "no such object";
    // State 0 held for neither row above, so a true result can come only from id 65535.
    r.SetConditionObjectId(65535);
    r.SetConditionObjectState(0);
    EXPECT_TRUE(CommandObjectConditionHolds(command)) << "no condition";
}

}  // namespace
}  // namespace screen_timers_test
