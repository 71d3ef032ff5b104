// The statements that ask for another screen or scenario, keep the screen
// history, make and remove screens while playing and switch the screen
// refresh, over four screens in two sequences of the headless scene.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/command_records.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/script_records.h"
#include "player/model/variables.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/media_commands.h"
#include "player/runtime/player_state.h"
#include "player/runtime/screen_opening.h"
#include "player/script/functions.h"
#include "player/script/script_runner.h"
#include "player/toolbox/scripted_user.h"
#include "statements_fixture.h"

namespace screen_statements_test {
namespace {

using namespace lv6;
using displaytest::kBlue;
using displaytest::kGreen;
using displaytest::kGrey;
using displaytest::kRed;

constexpr std::uint16_t kFadeId = 40;
// In the transition record this value stands for no target, no page turn and no effect.
constexpr std::uint16_t kNone = 65535;

// Screens: 0 "Main", 1 "Second" and 3 "Last" in the sequence "Main"; 2
// "Next" in the sequence "Other", so that a next screen skips it and the
// word Next can also be a name.
class ScreenStatementsTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        ClearScreenHistory();
        // A new screen joins the current sequence, and adding a sequence makes that one current.
        // The id is therefore read before and after "Other" is made, and set back before "Last",
        // which is what puts screen 3 behind screen 2 but in the sequence of 0 and 1.
        mainSequence = TheScenario.CurrentSequenceId;
        AddScreen("Second", kBlue);
        ASSERT_NE(AddSequenceRecord("Other"), nullptr);
        otherSequence = TheScenario.CurrentSequenceId;
        AddScreen("Next", kGreen);
        TheScenario.CurrentSequenceId = mainSequence;
        AddScreen("Last", kRed);
        MediaRecord& fade = AddMedia(kFadeId, kMediaEffect);
        fade.SetName("Fade");
        x = AddNumber("x", 0);
    }

    static void AddScreen(std::string_view name, std::uint32_t background) {
        ScreenRecord* screen = AddScreenRecord(tbx::MakeRect(0, 0, 200, 150), false);
        ASSERT_NE(screen, nullptr);
        screen->SetName(name);
        screen->SetBackground(displaytest::ColorOf(background));
    }
    // Compares names exactly, unlike the statements, which ignore case, and answers -1 for no
    // match. LastScreenIndex is itself a valid index, hence the inclusive bound.
    static std::int16_t ScreenNamed(std::string_view name) {
        for (std::int16_t i = 0; i <= TheScenario.LastScreenIndex; ++i) {
            if (ScreenListAt(i).Name() == name) return i;
        }
        return -1;
    }
    static std::vector<std::string> ScreenNames() {
        std::vector<std::string> names;
        for (std::int16_t i = 0; i <= TheScenario.LastScreenIndex; ++i) names.push_back(ScreenListAt(i).Name());
        return names;
    }
    static std::vector<std::int16_t> ObjectsOwnedBy(std::uint16_t screenId) {
        std::vector<std::int16_t> owned;
        for (std::int16_t i = 0; i <= TheScenario.LastObjectIndex; ++i) {
            const ObjectRecord& o = ObjectListAt(i);
            // Sequence and screen owners share one id field, so the flag has to be tested as well
            // as the number.
            if (o.OwnerIsSequence() == 0 && o.OwnerId() == screenId) owned.push_back(i);
        }
        return owned;
    }
    // A request left by nothing in particular, to see which fields a
    // statement sets.
    static void ScramblePendingTransition() {
        // In order: target, page direction, effect, duration and margin. A row that expects 7, 9,
        // 5, 3, 2 therefore says that the statement changed nothing, and a 7 alone that it set no
        // target.
        PendingTransition = PendingTransitionRecord{7, 9, 5, 3, 2};
    }
    double X() const { return VariableListAt(x).CurrentValue(); }
    // The first object's records moved, nothing drawn.
    static void MoveBox(const tbx::Rect& bounds) {
        // Regions are built from the bounds, so both steps go together. Object 0 has to be the
        // box, which means that a test adds it before any other object.
        ObjectListAt(0).SetBounds(bounds);
        BuildObjectRegion(0);
    }

    tbx::ScriptedUser user;
    // Declared after user, so it is destroyed first and the backend is withdrawn while user still
    // exists.
    tbx::ScopedUserBackend userScope{user};
    std::uint16_t mainSequence = 0;
    std::uint16_t otherSequence = 0;
    std::int16_t x = -1;
};

// The error is 999 for a request to change screen, 16 for an unknown screen name and 2 for a wrong
// number of arguments; the last five numbers are the transition expected afterwards.
struct NavigationCase {
    std::int16_t current;
    const char* statement;
    std::int16_t error;  // left by the line
    std::uint16_t target, book, effect, duration, margin;
};

// Arguments are worked out as expressions before use: "Fa" ++ "de" finds the effect named Fade,
// and 12.9 gives a duration of 12. An unknown effect name does not fail; the change goes ahead
// with no effect. With no transition arguments the duration is 50 and the margin 0.
TEST_F(ScreenStatementsTest, GotoScreenRequestsAChangeAndSetsTheTransition) {
    const NavigationCase cases[] = {
        // Names: case folded; "?" drops the last character and then needs
        // only to occur in the name.
        {1, "GotoScreen(\"main\")", 999, 0, kNone, 5, 50, 0},
        {1, "GotoScreen(\"Las?\", \"Fade\", 30)", 999, 3, kNone, kFadeId, 30, 0},
        {1, "GotoScreen(\"econ?\", \"Fa\" ++ \"de\", 12.9, 4)", 999, 1, kNone, kFadeId, 12, 4},
        {1, "GotoScreen(\"Main\", \"Nothing\", 30)", 999, 0, kNone, kNone, 30, 0},
        // A page turn: forward to a later screen, backward to an earlier or
        // the same one.
        {1, "GotoScreen(\"Last\", \"@BOOK\", 20, 6)", 999, 3, 2, 5, 20, 6},
        {1, "GotoScreen(\"Main\", \"@book\", 20)", 999, 0, 1, 5, 20, 0},
        {1, "GotoScreen(\"Second\", \"@book\", 20)", 999, 1, 1, 5, 20, 0},
        // Next and Previous stay within the current screen's sequence.
        {1, "GotoScreen(Next)", 999, 3, kNone, 5, 50, 0},
        {1, "GotoScreen(next, \"@book\", 8)", 999, 3, 2, 5, 8, 0},
        {3, "GotoScreen(Previous, \"@book\", 8)", 999, 1, 1, 5, 8, 0},
        {2, "GotoScreen(Previous)", 999, kNone, kNone, 5, 50, 0},
        // No next screen: "Next" is looked up as a name.
        {3, "GotoScreen(Next)", 999, 2, kNone, 5, 50, 0},
        // No previous screen: a request for none, and no page turn left.
        {0, "GotoScreen(Previous, \"@book\", 8)", 999, kNone, kNone, 5, 8, 0},
        // The direction and duration are set also when no screen matches.
        {1, "GotoScreen(\"Nowhere\")", 16, 7, kNone, 5, 50, 0},
        {1, "GotoScreen(\"Nowhere\", \"@book\", 4)", 16, 7, 2, 5, 4, 0},
        // A wrong count changes nothing.
        {1, "GotoScreen(\"Main\", \"@book\")", 2, 7, 9, 5, 3, 2},
        {1, "GotoScreen(\"Main\", \"@book\", 1, 2, 3)", 2, 7, 9, 5, 3, 2},
    };
    for (const NavigationCase& c : cases) {
        SCOPED_TRACE(c.statement);
        // Setting the field is enough, without opening the screen: Next, Previous and the
        // direction of a page turn are worked out from it. From 1 to 3 the direction is 2; from 1
        // to 0, or to 1 itself, it is 1.
        ThePlayerState.currentScreen = c.current;
        ScramblePendingTransition();
        EXPECT_EQ(Line(c.statement), c.error);
        EXPECT_EQ(PendingTransition.target, c.target);
        EXPECT_EQ(PendingTransition.bookDirection, c.book);
        EXPECT_EQ(PendingTransition.effect, c.effect);
        EXPECT_EQ(PendingTransition.duration, c.duration);
        EXPECT_EQ(PendingTransition.margin, c.margin);
    }
}

struct RunCase {
    const char* statement;
    // The target's index, -1 when there is nothing to change to, or -2 for a scenario to load.
    std::int16_t answer;
    bool goesOn;  // the line after it ran
    bool errorShown;
};

TEST_F(ScreenStatementsTest, TheScriptEndsWithTheRequestOrGoesOn) {
    const RunCase cases[] = {
        {"GotoScreen(\"Last\")", 3, false, false},
        {"GotoScreen(Next, \"@book\", 3)", 1, false, false},
        // Previous on the first screen of the sequence: ends, no change.
        {"GotoScreen(Previous)", -1, false, false},
        {"GotoScreen(\"Nowhere\")", -1, false, true},
        {"GotoScreen(\"Main\", \"@book\")", -1, false, true},
        // The history is empty: the script goes on.
        {"ReturnToStack", -1, true, false},
        {"ReturnToStack(\"@book\", 5)", -1, true, false},
        {"ReturnToStack(\"@book\")", -1, false, true},
        {"SaveScreenToStack(\"whatever\")", -1, true, false},
        {"LoadScenario(\"other.lv6\", \"Start\")", -2, false, false},
        {"LoadScenario(\"other.lv6\")", -1, false, true},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.statement);
        ThePlayerState.currentScreen = 0;
        ClearScreenHistory();
        VariableListAt(x).SetCurrentValue(0);
        user.boxes.clear();
        user.QueueAnswer(tbx::kAnswerNo);
        EXPECT_EQ(Run(std::string(c.statement) + "\rx = 1"), c.answer);
        EXPECT_EQ(X(), c.goesOn ? 1 : 0);
        EXPECT_EQ(user.boxes.size(), c.errorShown ? 1u : 0u);
        // An answer was queued for every row, but a row without an error box does not use it; what
        // is left must not reach the next row.
        user.answers.clear();
    }
}

TEST_F(ScreenStatementsTest, LoadScenarioFillsTheRequest) {
    // Both arguments are read as text: the first is joined to "dir/other.lv6", and the bare word
    // Start is taken as it stands. The request sits in a shared record, which the failed call
    // below leaves alone.
    EXPECT_EQ(Line("LoadScenario(\"dir/other\" ++ \".lv6\", Start)"), kLoadScenarioRequest);
    EXPECT_EQ(ScenarioLoadRequest.fileName, "dir/other.lv6");
    EXPECT_EQ(ScenarioLoadRequest.screenName, "Start");
    // A wrong count leaves the last request as it was.
    EXPECT_EQ(Line("LoadScenario(\"x\", \"y\", \"z\")"), 2);
    EXPECT_EQ(ScenarioLoadRequest.fileName, "dir/other.lv6");
}

struct HistoryCase {
    std::vector<std::int16_t> history;  // pushed in order
    const char* statement;
    std::int16_t error;
    std::uint16_t target, book, effect, duration, margin;
    std::int16_t depthAfter;
};

// The last screen pushed is the first one back: of 3 and 0, 0 is requested and 3 stays, depth 1.
// An empty history raises neither error nor request, but direction, duration and margin are still
// written, so 7 remains as the target beside a duration of 6.
TEST_F(ScreenStatementsTest, ReturnToStackPopsTheHistory) {
    const HistoryCase cases[] = {
        {{3, 0}, "ReturnToStack", 999, 0, kNone, 5, 50, 0, 1},
        // With "@book" always forward, even to an earlier screen.
        {{3, 0}, "ReturnToStack(\"@book\", 6)", 999, 0, 2, 5, 6, 0, 1},
        {{0}, "ReturnToStack(\"Fade\", 6, 2)", 999, 0, kNone, kFadeId, 6, 2, 0},
        {{0}, "ReturnToStack(\"Wipe\", 6)", 999, 0, kNone, kNone, 6, 0, 0},
        // Empty: the transition is set, nothing requested.
        {{}, "ReturnToStack(\"@book\", 6)", 0, 7, 2, 5, 6, 0, 0},
        // One argument alone is refused before anything is popped.
        {{3}, "ReturnToStack(\"@book\")", 2, 7, 9, 5, 3, 2, 1},
        {{3}, "ReturnToStack(\"@book\", 1, 2, 3)", 2, 7, 9, 5, 3, 2, 1},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.statement);
        ClearScreenHistory();
        for (const std::int16_t screen : c.history) PushScreenHistory(screen);
        // Screen 1 is current, so going to 0 is a step back; GotoScreen would give direction 1
        // here, ReturnToStack gives 2.
        ThePlayerState.currentScreen = 1;
        ScramblePendingTransition();
        EXPECT_EQ(Line(c.statement), c.error);
        EXPECT_EQ(PendingTransition.target, c.target);
        EXPECT_EQ(PendingTransition.bookDirection, c.book);
        EXPECT_EQ(PendingTransition.effect, c.effect);
        EXPECT_EQ(PendingTransition.duration, c.duration);
        EXPECT_EQ(PendingTransition.margin, c.margin);
        EXPECT_EQ(ScreenHistoryDepth(), c.depthAfter);
    }
}

TEST_F(ScreenStatementsTest, SaveScreenToStackPushesTheCurrentScreenOnly) {
    ThePlayerState.currentScreen = 3;
    // The argument is ignored: screen 3 is pushed although "Main" is screen 0.
    EXPECT_EQ(Line("SaveScreenToStack(\"Main\")"), 0);
    ThePlayerState.currentScreen = 1;
    EXPECT_EQ(Line("SaveScreenToStack"), 0);
    // A change requested by a script pushes nothing by itself.
    EXPECT_EQ(Line("GotoScreen(\"Main\")"), 999);
    EXPECT_EQ(ScreenHistoryDepth(), 2);
    EXPECT_EQ(PopScreenHistory(), 1);
    EXPECT_EQ(PopScreenHistory(), 3);
}

struct MakingCase {
    const char* statement;
    // Left by the line itself. A bad name leaves it at 0 and is reported through the last error
    // code, so the script can go on.
    std::int16_t error;
    // 0 for success, 1 for an empty name, 2 for a name already taken, 4 for a screen not found; 9
    // is no result but the value set beforehand, so it marks a statement refused for its argument
    // count.
    std::uint16_t lastErrorCode;
    const char* madeName;  // nullptr: no screen made
    bool inOtherSequence;
};

// A name is cut to 21 characters before it is compared, and case is ignored: "Main plus more than
// enough" becomes "Main plus more than e" and is free, while "SECOND" is taken. DuplicateScreen
// looks for its source first, so "Nowhere" with an empty new name reports 4 and not 1. An unknown
// sequence name falls back to the current sequence.
TEST_F(ScreenStatementsTest, CreateNewScreenAndDuplicateScreenFollowTheErrorTable) {
    const MakingCase cases[] = {
        {"CreateNewScreen(\"Extra\")", 0, 0, "Extra", false},
        {"CreateNewScreen(\"Extra\", \"other\")", 0, 0, "Extra", true},
        {"CreateNewScreen(\"Extra\", \"No such sequence\")", 0, 0, "Extra", false},
        {"CreateNewScreen(\"SECOND\")", 0, 2, nullptr, false},
        {"CreateNewScreen(\"\")", 0, 1, nullptr, false},
        // Cut to the name field before the checks.
        {"CreateNewScreen(\"A name of twenty-five chars\")", 0, 0, "A name of twenty-five", false},
        {"CreateNewScreen(\"Main plus more than enough\")", 0, 0, "Main plus more than e", false},
        {"CreateNewScreen(\"Extra\", \"Other\", 3)", 2, 9, nullptr, false},
        {"DuplicateScreen(\"Main\", \"Copy\")", 0, 0, "Copy", false},
        {"DuplicateScreen(\"main\", \"Copy\", \"Other\")", 0, 0, "Copy", true},
        {"DuplicateScreen(\"Main\", \"Copy\", \"No such sequence\")", 0, 0, "Copy", false},
        {"DuplicateScreen(\"Nowhere\", \"Copy\")", 0, 4, nullptr, false},
        {"DuplicateScreen(\"Nowhere\", \"\")", 0, 4, nullptr, false},
        {"DuplicateScreen(\"Main\", \"last\")", 0, 2, nullptr, false},
        {"DuplicateScreen(\"Main\", \"\")", 0, 1, nullptr, false},
        {"DuplicateScreen(\"Main\")", 2, 9, nullptr, false},
    };
    const std::vector<std::string> before = ScreenNames();
    for (const MakingCase& c : cases) {
        SCOPED_TRACE(c.statement);
        SetLastErrorCode(9);
        EXPECT_EQ(Line(c.statement), c.error);
        EXPECT_EQ(GetLastErrorCode(), c.lastErrorCode);
        if (!c.madeName) {
            EXPECT_EQ(ScreenNames(), before);
            continue;
        }
        // before.size() is 4, the index a fifth screen gets; a new screen goes to the end of the
        // list.
        ASSERT_EQ(TheScenario.LastScreenIndex, static_cast<std::int16_t>(before.size()));
        const ScreenRecord& made = ScreenListAt(TheScenario.LastScreenIndex);
        EXPECT_EQ(made.Name(), c.madeName);
        EXPECT_EQ(made.MadeWhilePlaying(), 1);
        EXPECT_EQ(made.SequenceId(), c.inOtherSequence ? otherSequence : mainSequence);
        // Deleted again for the next case; a made screen can be.
        EXPECT_EQ(Line(std::string("DeleteScreen(\"") + c.madeName + "\")"), 0);
        EXPECT_EQ(GetLastErrorCode(), 0);
        EXPECT_EQ(ScreenNames(), before);
    }
}

// Both long names begin with the same 21 characters, "Twenty-one characters", so the second is a
// duplicate. Duplicating and deleting cut their argument the same way, which lets a script go on
// using the full name it made the screen with.
TEST_F(ScreenStatementsTest, TheSameLongNameFindsTheScreenItMade) {
    EXPECT_EQ(Line("CreateNewScreen(\"Twenty-one characters and more\")"), 0);
    EXPECT_EQ(GetLastErrorCode(), 0);
    EXPECT_EQ(Line("CreateNewScreen(\"Twenty-one characters, again\")"), 0);
    EXPECT_EQ(GetLastErrorCode(), 2);
    EXPECT_EQ(Line("DuplicateScreen(\"Twenty-one characters and more\", \"Twin\")"), 0);
    EXPECT_EQ(GetLastErrorCode(), 0);
    EXPECT_EQ(Line("DeleteScreen(\"Twenty-one characters and more\")"), 0);
    EXPECT_EQ(GetLastErrorCode(), 0);
    EXPECT_EQ(ScreenNamed("Twenty-one characters"), -1);
    EXPECT_GE(ScreenNamed("Twin"), 0);
}

TEST_F(ScreenStatementsTest, AnEmptyScreenIsMadeAndCanBeVisited) {
    EXPECT_EQ(Line("CreateNewScreen(\"Extra\")"), 0);
    const std::int16_t extra = ScreenNamed("Extra");
    ASSERT_EQ(extra, 4);
    EXPECT_TRUE(tbx::EmptyRect(ScreenListAt(extra).Bounds()));
    EXPECT_TRUE(ObjectsOwnedBy(ScreenListAt(extra).Id()).empty());
    EXPECT_EQ(Run("GotoScreen(Extra)"), extra);
    // Made screens go when playing stops.
    DeleteRuntimeScreens();
    EXPECT_EQ(ScreenNamed("Extra"), -1);
}

// Code 3 covers two refusals, a screen that was not made while playing and a made screen that is
// open; 4 means that the name was not found. In neither case may the list or the copy's objects
// change.
TEST_F(ScreenStatementsTest, DeleteScreenRemovesOnlyScreensMadeWhilePlayingAndNotTheOpenOne) {
    AddNamedObject("Box", tbx::MakeRect(10, 10, 50, 50));
    const std::uint16_t mainId = ScreenListAt(0).Id();
    ASSERT_EQ(Line("DuplicateScreen(\"Main\", \"Copy\")"), 0);
    const std::int16_t copy = ScreenNamed("Copy");
    const std::uint16_t copyId = ScreenListAt(copy).Id();
    ASSERT_EQ(ObjectsOwnedBy(copyId).size(), 1u);
    const std::vector<std::string> before = ScreenNames();

    struct Case {
        std::int16_t current;
        const char* name;
        std::uint16_t lastErrorCode;
    };
    for (const Case c : {Case{0, "Main", 3}, Case{0, "Nowhere", 4}, Case{copy, "Copy", 3}}) {
        SCOPED_TRACE(c.name);
        ThePlayerState.currentScreen = c.current;
        EXPECT_EQ(Line(std::string("DeleteScreen(\"") + c.name + "\")"), 0);
        EXPECT_EQ(GetLastErrorCode(), c.lastErrorCode);
        EXPECT_EQ(ScreenNames(), before);
        EXPECT_EQ(ObjectsOwnedBy(copyId).size(), 1u);
    }
    EXPECT_EQ(Line("DeleteScreen(\"Copy\", \"Main\")"), 2);

    // The last row left the copy as the open screen, and it would be refused again without this.
    ThePlayerState.currentScreen = 0;
    EXPECT_EQ(Line("DeleteScreen(\"copy\")"), 0);
    EXPECT_EQ(GetLastErrorCode(), 0);
    EXPECT_EQ(ScreenNamed("Copy"), -1);
    EXPECT_TRUE(ObjectsOwnedBy(copyId).empty());
    EXPECT_EQ(ObjectsOwnedBy(mainId).size(), 1u);
}

// The open screen's instances name objects by index; deleting an earlier
// made screen with its objects must leave them naming the same objects.
TEST_F(ScreenStatementsTest, DeletingAnEarlierMadeScreenKeepsTheOpenScreenWhole) {
    AddNamedObject("Box", tbx::MakeRect(10, 10, 50, 50));
    ASSERT_EQ(Line("DuplicateScreen(\"Main\", \"First copy\")"), 0);
    ASSERT_EQ(Line("DuplicateScreen(\"Main\", \"Second copy\")"), 0);
    // The two copies come after screens 0 to 3 as 4 and 5. Deleting 4 moves the open screen to 4,
    // so its id, which does not change, is what identifies it later.
    const std::int16_t second = ScreenNamed("Second copy");
    const std::uint16_t secondId = ScreenListAt(second).Id();
    // The copy's box, moved so that it shows where it is drawn from.
    const std::vector<std::int16_t> owned = ObjectsOwnedBy(secondId);
    ASSERT_EQ(owned.size(), 1u);
    ObjectListAt(owned[0]).SetBounds(tbx::MakeRect(100, 60, 140, 100));
    // The screen is opened in full here, since it is the open screen's instances that hold object
    // indexes; setting currentScreen alone would not put them to the test.
    OpenScreen(second, 1);
    ComposeAndShowScreen(second, -1, -1, 0);
    ASSERT_EQ(ThePlayerState.currentScreen, second);
    const std::int16_t first = ScreenNamed("First copy");
    // Pushes 1, 4, 5, 4. The deletion has to drop both 4s and turn 5 into 4, which leaves 1, 4 and
    // a depth of 2.
    for (const std::int16_t screen : {std::int16_t{1}, first, second, first}) PushScreenHistory(screen);

    EXPECT_EQ(Line("DeleteScreen(\"First copy\")"), 0);
    EXPECT_EQ(GetLastErrorCode(), 0);
    EXPECT_EQ(ThePlayerState.currentScreen, second - 1);
    // Back through the history without the deleted screen.
    EXPECT_EQ(ScreenHistoryDepth(), 2);
    EXPECT_EQ(Run("ReturnToStack"), second - 1);
    EXPECT_EQ(Run("ReturnToStack"), 1);
    EXPECT_EQ(ScreenListAt(ThePlayerState.currentScreen).Id(), secondId);
    const std::int16_t box = ObjectsOwnedBy(secondId).at(0);
    ASSERT_GE(InstanceOfObject(box), 0);

    EXPECT_EQ(Line("RefreshScreen"), 0);
    // The open copy's box lies at 100 to 140 by 60 to 100, the box it was copied from at 10 to 50.
    // Red here and grey at (20, 20) mean that the instance still names the moved box.
    EXPECT_EQ(WindowPixel(120, 80), kRed);
    EXPECT_EQ(WindowPixel(20, 20), kGrey);
}

// Other arguments turn the refresh off, 1 and yes included, and the argument is worked out first:
// "x" ++ "true" is xtrue and not the word. A wrong count raises error 2 and leaves the switch
// alone.
TEST_F(ScreenStatementsTest, SetScreenRefreshTurnsOnOnlyForTheWordTrue) {
    struct Case {
        std::uint8_t before;
        const char* statement;
        std::int16_t error;
        std::uint8_t after;
    };
    const Case cases[] = {
        {0, "SetScreenRefresh(true)", 0, 1},  {0, "SetScreenRefresh(TRUE)", 0, 1},
        {1, "SetScreenRefresh(TRUE)", 0, 1},  {1, "SetScreenRefresh(1)", 0, 0},
        {1, "SetScreenRefresh(false)", 0, 0}, {1, "SetScreenRefresh(yes)", 0, 0},
        {0, "SetScreenRefresh(\"x\" ++ \"true\")", 0, 0},
        {1, "SetScreenRefresh", 2, 1},        {1, "SetScreenRefresh(true, true)", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        ThePlayerState.screenRefresh = c.before;
        EXPECT_EQ(Line(c.statement), c.error);
        EXPECT_EQ(ThePlayerState.screenRefresh, c.after);
    }
}

TEST_F(ScreenStatementsTest, TurningTheRefreshOnShowsTheSceneAsItIs) {
    AddNamedObject("Box", tbx::MakeRect(10, 10, 50, 50));
    ComposeScene();
    // Composing fills the scene but not the window, so the pixel still differs from the box's red.
    // Turning the switch from 0 to 1 is what copies the scene across.
    const std::uint32_t unshown = WindowPixel(20, 20);
    ASSERT_NE(unshown, kRed);
    EXPECT_EQ(Line("SetScreenRefresh(false)"), 0);
    EXPECT_EQ(WindowPixel(20, 20), unshown);
    EXPECT_EQ(Line("SetScreenRefresh(true)"), 0);
    EXPECT_EQ(WindowPixel(20, 20), kRed);
    EXPECT_EQ(WindowPixel(100, 100), kGrey);

    // Already on: no copy, the window keeps what it had.
    MoveBox(tbx::MakeRect(90, 90, 130, 130));
    ComposeScene();
    ASSERT_EQ(ScenePixel(100, 100), kRed);
    EXPECT_EQ(Line("SetScreenRefresh(true)"), 0);
    EXPECT_EQ(WindowPixel(100, 100), kGrey);
}

TEST_F(ScreenStatementsTest, RefreshScreenRedrawsFromTheInstancesAndKeepsTheSwitch) {
    AddNamedObject("Box", tbx::MakeRect(10, 10, 50, 50));
    for (const std::uint8_t refresh : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(refresh));
        // The box lies elsewhere in the second pass, so the picture left in the window by the
        // first cannot satisfy the checks.
        MoveBox(refresh ? tbx::MakeRect(100, 60, 140, 100) : tbx::MakeRect(10, 10, 50, 50));
        ThePlayerState.screenRefresh = refresh;
        EXPECT_EQ(Line("RefreshScreen"), 0);
        EXPECT_EQ(ThePlayerState.screenRefresh, refresh);
        EXPECT_EQ(WindowPixel(20, 20), refresh ? kGrey : kRed);
        EXPECT_EQ(WindowPixel(120, 80), refresh ? kRed : kGrey);
    }
}

// A command record of type 26 (script) of the object running the text.
class RunnerCarriesOutTest : public ScreenStatementsTest {
protected:
    // Stores the text as a script with a command that runs it, and answers the command's index.
    // The runtime reaches scripts through the recorder, which is told here to pass the call on to
    // the real RunScript; the answer then goes back to the runtime, which changes the screen.
    std::int16_t ScriptCommand(std::string_view text) {
        ScriptRecord* record = AddScriptRecord();
        EXPECT_NE(record, nullptr);
        if (!record) return -1;
        EXPECT_TRUE(SetScriptText(record->Id(), text));
        CommandRecord command;
        command.SetType(26);
        command.SetParam1(record->Id());
        EXPECT_NE(AppendCommandRecord(command), nullptr);
        TheScenario.LastCommandIndex = static_cast<std::int16_t>(TheScenario.Commands.Count() - 1);
        recorder.onRunScript = [](std::uint16_t id, std::int16_t commandIndex, std::int16_t objectIndex,
                                  std::int16_t kind, std::string_view name) {
            return RunScript(id, commandIndex, objectIndex, kind, name);
        };
        return TheScenario.LastCommandIndex;
    }
};

TEST_F(RunnerCarriesOutTest, AnObjectScriptTurnsThePageToTheNamedScreen) {
    const std::int16_t box = AddNamedObject("Box", tbx::MakeRect(10, 10, 50, 50));
    ComposeAndShowScreen(0, -1, -1, 0);
    ASSERT_EQ(WindowPixel(20, 20), kRed);
    const std::int16_t command = ScriptCommand("GotoScreen(\"Second\", \"@book\", 2, 0)\rx = 1");

    // The script answers 1, and the caller, not the statement, opens that screen. x stays 0
    // because the request ended the script before its second line.
    EXPECT_TRUE(RunObjectScript(command, box, 0, ""));
    EXPECT_EQ(ThePlayerState.currentScreen, 1);
    EXPECT_EQ(X(), 0);
    // The page turn was used by the composition.
    EXPECT_EQ(PendingTransition.bookDirection, kNone);
    EXPECT_EQ(PendingTransition.target, kNone);
    EXPECT_EQ(WindowPixel(20, 20), kBlue);
    EXPECT_EQ(WindowPixel(190, 140), kBlue);
}

TEST_F(RunnerCarriesOutTest, TheRunnersChangeNothingWithoutATarget) {
    ThePlayerState.currentScreen = 0;
    // Screen 0 has no previous one, so the request carries no target and the statement itself
    // drops the page turn. Both ways of running the script then answer false and leave the screen
    // as it is.
    const std::int16_t previous = ScriptCommand("GotoScreen(Previous, \"@book\", 2)");
    EXPECT_FALSE(RunObjectScript(previous, -1, 0, ""));
    EXPECT_FALSE(ActScript(previous, -1, ""));
    EXPECT_EQ(ThePlayerState.currentScreen, 0);
    EXPECT_EQ(PendingTransition.bookDirection, kNone);
}

TEST_F(RunnerCarriesOutTest, TheScriptCommandUsesTheEffectOnceAndClearsIt) {
    const std::int16_t command = ScriptCommand("GotoScreen(\"Last\", \"Fade\", 2)");
    EXPECT_TRUE(ActScript(command, -1, ""));
    EXPECT_EQ(ThePlayerState.currentScreen, 3);
    // Cleared once the change has used it, so the fade belongs to this one change of screen.
    EXPECT_EQ(PendingTransition.effect, kNone);
    EXPECT_EQ(WindowPixel(100, 75), kRed);
}

}  // namespace
}  // namespace screen_statements_test
