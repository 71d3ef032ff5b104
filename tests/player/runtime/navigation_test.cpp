// The commands that move between screens: their targets over sequences
// whose screens are not contiguous, what they refuse, the history the
// go-back command pops, and the screen shown in the window afterwards.

#include "player/model/command_records.h"
#include "player/model/scenario.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/input_events.h"
#include "player/runtime/navigation_commands.h"
#include "player/runtime/player_state.h"
#include "player/runtime/screen_opening.h"
#include "screens_fixture.h"

namespace screentest {
namespace {

using namespace lv6;

// Gives each test one reusable command record, kGoCommand, in the loaded command list. Go fills
// the record in and Run hands its index to the matching handler, so the handlers read the
// parameters from the list. A test has to load the screens before it uses either.
class NavigationTest : public ScreensTest {
protected:
    // The screen current and shown, the notes and the history emptied.
    void ShowScreen(std::int16_t screen) {
        OpenScreen(screen, 1);
        ComposeAndShowScreen(screen, -1, -1, 0);
        // Clearing comes after the opening because opening a screen writes an "Open" note itself.
        // Emptying the queue also keeps an event posted for one case from reaching the next one.
        ClearScreenHistory();
        EmptyEventQueue();
        Log().clear();
    }
    // Returns the live record, not a copy, so a caller can set further fields on it. Only the type
    // and the first three parameters are written; others, such as parameter 7, keep what an
    // earlier call left there.
    CommandRecord& Go(std::uint16_t type, std::int32_t param1, std::int32_t param2, std::int32_t push = 0) {
        CommandRecord& go = CommandListAt(kGoCommand);
        go.SetType(type);
        go.SetParam1(param1);
        go.SetParam2(param2);
        go.SetParam3(push);
        return go;
    }
    // Runs the command as its type's handler.
    bool Run(const CommandRecord& go) {
        // The record passed in only selects the handler. The handler is given kGoCommand, so the
        // argument has to be that same record.
        switch (go.Type()) {
        case 0:
            return ActGotoScreen(kGoCommand);
        case 1:
            return ActGotoSequence(kGoCommand);
        default:
            ActGoBack(kGoCommand);
            // Going back reports no result here, so false says nothing about whether the screen
            // changed. Tests of it have to look at the current screen, the notes and the history
            // depth.
            return false;
        }
    }
    std::size_t Closings() { return static_cast<std::size_t>(std::count(Log().begin(), Log().end(), "Close")); }
};

TEST_F(NavigationTest, LookupsFollowTheSequenceIdsWhereverTheScreensAre) {
    LoadScreens();
    struct Case {
        const char* what;
        std::int16_t got;
        std::int16_t expected;
    };
    // The sequence searched is the one given, not the one the starting screen belongs to: Fifth
    // lies in 20, yet its previous screen in 30 is Fourth. FirstScreenOfSequence takes a
    // sequence's position instead of its id, so 0 stands for sequence 10, and -1 and 4 lie outside
    // the four positions.
    for (const Case c : {
             Case{"next of Home in 10", NextScreenInSequence(kHome, 10), kThird},
             Case{"next of Third in 10", NextScreenInSequence(kThird, 10), -1},
             Case{"next of Away in 20", NextScreenInSequence(kAway, 20), kFifth},
             Case{"next of the last screen", NextScreenInSequence(kFifth, 20), -1},
             Case{"next in a sequence without screens", NextScreenInSequence(kHome, 40), -1},
             Case{"previous of Third in 10", PreviousScreenInSequence(kThird, 10), kHome},
             Case{"previous of Home", PreviousScreenInSequence(kHome, 10), -1},
             Case{"previous of Fifth in 20", PreviousScreenInSequence(kFifth, 20), kAway},
             Case{"previous of Fifth in 30", PreviousScreenInSequence(kFifth, 30), kFourth},
             Case{"first of A", FirstScreenOfSequence(0), kHome},
             Case{"first of B", FirstScreenOfSequence(1), kAway},
             Case{"first of C", FirstScreenOfSequence(2), kFourth},
             Case{"first of D, empty", FirstScreenOfSequence(3), -1},
             Case{"first past the sequences", FirstScreenOfSequence(4), -1},
             Case{"first of -1", FirstScreenOfSequence(-1), -1},
         })
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(NavigationTest, GoToScreenAndSequenceChangeOnlyToAnotherScreenThatExists) {
    LoadScreens();
    Start(kHome);
    struct Case {
        std::uint16_t type;  // 0 screen, 1 sequence
        std::int32_t param1;
        std::int32_t param2;
        std::int16_t from;
        std::int16_t to;  // -1: refused
    };
    // Parameter 1 selects next (1), previous (2) or the id in parameter 2 (3); other values are
    // refused. A sequence is entered at its first screen, so previous from Fourth gives Away and
    // not Fifth. Asking for sequence 10 from Third therefore moves to Home, while asking for 20
    // from Away is refused because Away is already its first screen. Next from Fourth is refused
    // too, as the only sequence after it has no screens.
    const Case cases[] = {
        {0, 1, 0, kHome, kThird},       {0, 1, 0, kThird, -1},          {0, 1, 0, kAway, kFifth},
        {0, 2, 0, kThird, kHome},       {0, 2, 0, kHome, -1},           {0, 2, 0, kFifth, kAway},
        {0, 3, 5, kHome, kFifth},       {0, 3, 1, kHome, -1},           {0, 3, 77, kHome, -1},
        {0, 3, 70001, kHome, -1},       {0, 4, 5, kHome, -1},           {0, 0, 5, kHome, -1},
        {1, 1, 0, kHome, kAway},        {1, 1, 0, kThird, kAway},       {1, 1, 0, kFifth, kFourth},
        {1, 1, 0, kFourth, -1},         {1, 2, 0, kFifth, kHome},       {1, 2, 0, kFourth, kAway},
        {1, 2, 0, kThird, -1},          {1, 3, 20, kHome, kAway},       {1, 3, 20, kAway, -1},
        {1, 3, 20, kFifth, kAway},      {1, 3, 40, kHome, -1},          {1, 3, 99, kHome, -1},
        {1, 3, 10, kThird, kHome},      {1, 5, 20, kHome, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " param1 " << c.param1 << " param2 " << c.param2
                                        << " from " << c.from);
        ShowScreen(c.from);
        const bool changed = Run(Go(c.type, c.param1, c.param2));
        // A refused command has to leave the starting screen both current and in the window, so
        // the two checks below share this value.
        const std::int16_t shown = c.to < 0 ? c.from : c.to;
        EXPECT_EQ(changed, c.to >= 0);
        EXPECT_EQ(ThePlayerState.currentScreen, shown);
        EXPECT_EQ(host.Pixel(5, 5), kBackgrounds[shown]);
        // A refusal runs nothing, not even "Close screen".
        const std::vector<std::string> notes =
            c.to < 0 ? std::vector<std::string>{} : std::vector<std::string>{"Close", "Open"};
        EXPECT_EQ(Log(), notes);
        // The push parameter is left at 0 in these cases, so even a successful move must not add
        // to the history.
        EXPECT_EQ(ScreenHistoryDepth(), 0);
    }
}

TEST_F(NavigationTest, GoBackReturnsToTheScreensThatWerePushedAndThenDoesNothing) {
    LoadScreens();
    Start(kHome);
    ShowScreen(kHome);

    ASSERT_TRUE(Run(Go(0, 3, 4, 1)));  // to Fourth, Home pushed
    ASSERT_TRUE(Run(Go(1, 3, 20, 0))); // to Away, nothing pushed
    ASSERT_TRUE(Run(Go(0, 1, 0, 1)));  // to Fifth, Away pushed
    EXPECT_EQ(ScreenHistoryDepth(), 2);
    // The three moves above left their own notes, which are no part of what the go-back steps are
    // measured by.
    Log().clear();

    struct Step {
        std::int16_t back;
        std::size_t closings;
        std::int16_t depth;
    };
    // The push flag of a go-back itself pushes nothing.
    for (const Step s : {Step{kAway, 1, 1}, Step{kHome, 1, 0}, Step{kHome, 0, 0}}) {
        SCOPED_TRACE(s.back);
        Log().clear();
        Run(Go(2, 0, 0, 1));
        EXPECT_EQ(ThePlayerState.currentScreen, s.back);
        EXPECT_EQ(host.Pixel(5, 5), kBackgrounds[s.back]);
        EXPECT_EQ(Closings(), s.closings);
        EXPECT_EQ(ScreenHistoryDepth(), s.depth);
    }
}

TEST_F(NavigationTest, TheDropFlagOfTheCommandDecidesWhetherPeriodicEventsFollow) {
    LoadScreens();
    Start(kHome);
    for (const std::int32_t drop : {0, 1}) {
        SCOPED_TRACE(drop);
        ShowScreen(kHome);
        // Posted after ShowScreen, which empties the queue and would otherwise remove it.
        PostEvent(0, kEventNamed, -1, "Tick", 30, 1, 0, 0, nullptr);
        // Parameter 7 is the drop flag. It is set in both passes because Go does not reset it.
        Go(0, 3, 2).SetParam7(drop);
        ASSERT_TRUE(Run(CommandListAt(kGoCommand)));
        EXPECT_EQ(IsNamedEventQueued("Tick", -1), drop == 0);
    }
}

TEST_F(NavigationTest, NothingMovesWhileThereIsNoCurrentScreen) {
    LoadScreens();
    Start(kHome);
    ShowScreen(kHome);
    // Pushing Home gives the later go-back something to pop, so its doing nothing comes from the
    // missing current screen and not from an empty history.
    ASSERT_TRUE(Run(Go(0, 3, 2, 1)));
    Log().clear();
    ThePlayerState.currentScreen = -1;

    EXPECT_FALSE(Run(Go(0, 3, 4)));
    EXPECT_FALSE(Run(Go(1, 3, 30)));
    Run(Go(2, 0, 0));

    EXPECT_EQ(ThePlayerState.currentScreen, -1);
    EXPECT_TRUE(Log().empty());
    // The window still shows Away, the last screen composed, although no screen is current any
    // more.
    EXPECT_EQ(host.Pixel(5, 5), kBackgrounds[kAway]);
}

TEST_F(NavigationTest, AClickWhoseCommandGoesToAnotherScreenShowsItAndThePeriodicEventGoesOn) {
    LoadScreens([](lv6test::TestScenario& s) {
        lv6test::TestCommand& go = s.commands[kGoCommand];
        go.ownerId = 1;  // the picture
        go.trigger = 4;  // mouse down
        // Goes to the screen with id 2, Away, and pushes the one being left. The seventh value is
        // 0, so queued periodic events survive the move.
        go.params = {3, 2, 1, -1, -1, 0, 0, 0, 0};
        lv6test::TestCommand tick;
        tick.name = "Tick";
        tick.type = kNoteCommand;
        tick.id = 20;
        tick.scope = kScopeScreen;
        // Owned by the screen with id 2, so the notes counted at the end come from the event
        // running on Away, after the move.
        tick.ownerId = 2;
        tick.trigger = 26;
        tick.eventName = "Tick";
        s.commands.push_back(tick);
    });
    Start(kHome);
    host.onMouseDown = [] { HandleMouseDown(); };
    host.onMouseUp = [] { HandleMouseUp(); };
    host.onMouseMove = [] { HandleMouseMove(); };
    PostEvent(0, kEventNamed, -1, "Tick", 6, 1, 0, 0, nullptr);
    host.ClickAt(200, 45, 45);

    // The move happens while the host runs its events, so the test waits for it, within a limit,
    // before checking the window.
    host.RunUntil([] { return ThePlayerState.currentScreen == kAway; }, 100);
    EXPECT_EQ(host.Pixel(5, 5), kBackgrounds[kAway]);
    EXPECT_EQ(ScreenHistoryDepth(), 1);

    // About one second: the event runs every 6 ticks on the new screen,
    // and only one of it waits at a time.
    host.Pump(60);
    // One run every 6 ticks makes about ten in that second; asking for only five leaves room for
    // uneven timing.
    EXPECT_GE(std::count(Log().begin(), Log().end(), "Tick"), 5);
    // Exactly one entry shows both that the event is still queued after its runs and that the
    // repeats do not pile up.
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{"Tick"});
}

}  // namespace
}  // namespace screentest
