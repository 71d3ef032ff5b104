/*
 * Replaces a playing scenario with another one read from a file and checks what is left of each. A
 * test plays the left scenario, writes the next one to a temporary folder, puts file and screen
 * into the global ScenarioLoadRequest and calls LoadScenarioAndGoto, which takes its orders from
 * there. The handler bound to kNotes records each command it runs in Ran, which shows whether the
 * old screen was closed. Success, a broken body, a missing file, other player modes and a load
 * from inside a running command are covered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_fixture.h"
#include "player/model/last_os_error.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/motion_paths.h"
#include "player/model/script_records.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/variables.h"

namespace cmdtest {
namespace {

using namespace lv6;

// The command type whose handler is NoteCommand; commands of this type leave an entry in Ran.
constexpr std::uint16_t kNotes = 9;

// Home and Away, objects A (1) and B (2) on Home, a "Close screen" command
// of Home that notes itself, a variable and a string.
lv6test::TestScenario LeftScenario() {
    lv6test::TestScenario s = TwoScreens();
    s.objects = {Object(1, 1, "A"), Object(2, 1, "B")};
    s.commands = {Command(20, kNotes, kScopeScreen, 1, kEventNamed, 0, "Close screen")};
    lv6test::TestVariable score;
    score.name = "Score";
    // The next scenario's variable has the same id, 7, so only the name tells whether the old one
    // was replaced.
    score.id = 7;
    s.variables = {score};
    s.strings = {lv6test::TestString{1, "Hello", 0}};
    return s;
}

// Screens Intro (5) and Second (6) of sequence 3, Intro the start screen;
// object X (1) on Second with a command, a variable "Level", a picture
// whose file is elsewhere.
lv6test::TestScenario NextScenario() {
    lv6test::TestScenario s;
    s.header.startScreen = 5;
    s.width = 160;
    s.height = 120;
    // The screen ids differ from the left scenario's 1 and 2, so a list that was not replaced
    // shows at once. Object 1, on the other hand, exists in both.
    s.screens = {Screen(5, 3, "Intro"), Screen(6, 3, "Second")};
    s.sequences = {lv6test::TestSequence{"Next", 3}};
    s.layers = {lv6test::TestLayer{1, "Base", 1, 0, 1}};
    s.objects = {Object(1, 6, "X")};
    s.commands = {Command(40, 4, kScopeObject, 1, kEventMouseDown, 9)};
    lv6test::TestVariable level;
    level.name = "Level";
    level.id = 7;
    s.variables = {level};
    lv6test::TestMedia picture;
    picture.name = "Picture";
    picture.id = 3;
    picture.location = "file:///C:/Elsewhere/pic.png###";
    s.media = {picture};
    return s;
}

// Built-in variables come first in the list and are included. The wide counter keeps the loop
// finite whatever the 16-bit last index is, and a last index of -1 gives an empty result.
std::vector<std::string> VariableNames() {
    std::vector<std::string> names;
    for (std::int32_t i = 0; i <= TheScenario.LastVariableIndex; ++i)
        names.push_back(VariableListAt(static_cast<std::int16_t>(i)).Name());
    return names;
}

std::vector<std::uint16_t> ScreenIdList() {
    std::vector<std::uint16_t> ids;
    for (std::int32_t i = 0; i <= TheScenario.LastScreenIndex; ++i)
        ids.push_back(ScreenListAt(static_cast<std::int16_t>(i)).Id());
    return ids;
}

class ScenarioLoadTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        // Bound after the base set-up. Tests that call StartAfresh bind it again before they play
        // another round.
        SetCommandHandler(kNotes, NoteCommand, false);
    }
    // The left scenario playing on Home.
    void PlayLeft(std::uint8_t switchDepth = 0) {
        Load(LeftScenario());
        // Index 0 is Home, the first screen of the list.
        Start(0, switchDepth);
    }
    std::string WriteNext() {
        // The picture is plain text because only its path is checked. It must be in the Data
        // folder beside the scenario file, where the media lookup is expected to find it.
        dir.Write("Next/Data/pic.png", "not read here");
        return dir.Write("Next/next.lvp", lv6test::PackedScenarioBytes(NextScenario()));
    }
    void Ask(const std::string& file, const std::string& screen) { ScenarioLoadRequest = {file, screen}; }
    // For requests that end early: the close command has not run, so the load must give up before
    // it starts to leave the screen.
    void ExpectLeftUntouched() {
        EXPECT_EQ(ScreenIdList(), (std::vector<std::uint16_t>{1, 2}));
        EXPECT_EQ(ThePlayerState.currentScreen, 0);
        EXPECT_TRUE(Ran.empty());
        EXPECT_EQ(user.beeps, 0);
    }
};

TEST_F(ScenarioLoadTest, LoadStartsTheNewScenarioAtTheNamedScreenElseAtItsStartScreen) {
    struct Case {
        const char* screen;
        std::int16_t expected;
        std::uint8_t switchDepth;
    };
    // The name is matched without regard to case; an unknown or empty name falls back to the start
    // screen, Intro, at index 0. The depth option varies too, so that both of its values are seen
    // to survive a load.
    for (const Case c : {Case{"Second", 1, 0}, Case{"sECOND", 1, 1}, Case{"Nowhere", 0, 1}, Case{"", 0, 0}}) {
        SCOPED_TRACE(c.screen);
        PlayLeft(c.switchDepth);
        const std::string next = WriteNext();
        Ask(next, c.screen);
        ASSERT_TRUE(LoadScenarioAndGoto());

        // The old screen's close command ran exactly once, and it had to run while its scenario
        // was still in memory.
        EXPECT_EQ(Ran, (std::vector<RanCommand>{{20, 0, -1, 0, "Close screen"}}));
        EXPECT_EQ(TheScenario.FilePath, tbx::NativePathFromHost(next));
        EXPECT_EQ(ScreenIdList(), (std::vector<std::uint16_t>{5, 6}));
        EXPECT_EQ(ThePlayerState.currentScreen, c.expected);
        EXPECT_EQ(ThePlayerState.currentSequence, 0);
        EXPECT_EQ(VariableNames(), (std::vector<std::string>{"MouseH", "MouseV", "ScreenTime", "SceneTime", "DeltaH",
                                                             "DeltaV", "Random", "Level"}));
        EXPECT_EQ(TheScenario.LastStringIndex, -1);
        EXPECT_EQ(TheScenario.Layers.Count(), 2);
        // X is on Second only; A and B of the left scenario are gone.
        EXPECT_EQ(InstanceIndexOfObject(ObjectIndexFromId(1)) >= 0, c.expected == 1);
        // X is the only object on Second, so its instance is number 0; Intro has no object and
        // leaves the last index at -1.
        EXPECT_EQ(LastInstanceIndex, c.expected == 1 ? 0 : -1);
        // Its picture is the one of the data folder beside the new file.
        tbx::FSSpec spec;
        GetMediaFileSpec(0, spec);
        EXPECT_EQ(spec.hostPath, dir / "Next/Data/pic.png");
        EXPECT_TRUE(ThePlayerState.running);
        // The new run keeps the display-depth option of the program start.
        EXPECT_EQ(TheRunSnapshot.depthSwitched, c.switchDepth);

        // The next round plays the left scenario from a fresh start, and its close command can
        // only be noted with the handler bound again.
        StartAfresh();
        SetCommandHandler(kNotes, NoteCommand, false);
    }
}

TEST_F(ScenarioLoadTest, FailedReadLeavesNoScreenAndIdleTurnsFindNothing) {
    PlayLeft();
    // Every list read but the layers, which end early.
    lv6test::TestScenario next = NextScenario();
    // A style, a string, a path and a script are added so that these lists are filled before the
    // read fails; otherwise their zero counts below would prove nothing.
    lv6test::TestStyle style;
    style.name = "Body";
    style.id = 1;
    next.styles = {style};
    next.strings = {lv6test::TestString{1, "Hi", 1}};
    next.paths = {lv6test::TestPath{1, {{0.0f, 0.0f}, {5.0f, 5.0f}}}};
    next.scripts = {lv6test::TestScript{1, "go"}};
    std::string body = lv6test::BodyBytes(next);
    body.resize(body.size() - 7);
    const std::string broken = dir.Write("broken.lvp", lv6test::PackedScenarioWithBody(next.header, body));
    Ask(broken, "Home");
    EXPECT_FALSE(LoadScenarioAndGoto());

    // The old screen was closed before the read failed, so there is no going back to it: the
    // player is left without a current screen.
    EXPECT_EQ(Ran, (std::vector<RanCommand>{{20, 0, -1, 0, "Close screen"}}));
    EXPECT_EQ(user.beeps, 3);
    EXPECT_EQ(ThePlayerState.currentScreen, -1);
    EXPECT_EQ(ThePlayerState.currentSequence, -1);
    EXPECT_FALSE(HasCurrentScreen());
    EXPECT_EQ(LastInstanceIndex, -1);
    for (std::int32_t count : {TheScenario.Styles.Count(), TheScenario.Commands.Count(), TheScenario.Objects.Count(),
                               TheScenario.Paths.Count(), TheScenario.Strings.Count(), TheScenario.Scripts.Count()})
        EXPECT_EQ(count, 0);
    for (std::int16_t last : {TheScenario.StyleListLastIndex, TheScenario.LastCommandIndex, TheScenario.LastObjectIndex,
                              TheScenario.LastScreenIndex, TheScenario.LastSequenceIndex, TheScenario.LastPathIndex,
                              TheScenario.LastStringIndex})
        EXPECT_EQ(last, -1);
    // The media and variables stay as the reader left them.
    EXPECT_EQ(TheScenario.LastVariableIndex, kBuiltInVariableCount);
    // The built-in variables take the indexes below kBuiltInVariableCount, so this index is the
    // first of the scenario's own.
    EXPECT_EQ(VariableListAt(kBuiltInVariableCount).Name(), "Level");
    EXPECT_EQ(TheScenario.LastMediaIndex, 0);

    // The run goes on with nothing to run.
    Ran.clear();
    for (int turn = 0; turn < 10; ++turn) EXPECT_EQ(PlayerIdle(), 1);
    EXPECT_FALSE(RunNamedEventCommands("Close screen"));
    // There is no object 0 any more; the call has to come back without running anything.
    RunObjectCommands(0, kEventMouseDown, 0);
    RedrawScreenRect(SceneRect);
    ComposeAndShowScreen(0, -1, -1, 0);
    EXPECT_TRUE(Ran.empty());
    EXPECT_EQ(ThePlayerState.currentScreen, -1);
}

TEST_F(ScenarioLoadTest, MissingFileEndsBeforeAnythingChanges) {
    PlayLeft();
    Ask(dir / "absent.lvp", "Second");
    // Cleared first, so the error found afterwards must come from this load.
    LastOSError = 0;
    EXPECT_FALSE(LoadScenarioAndGoto());
    EXPECT_EQ(LastOSError, tbx::fnfErr);
    ExpectLeftUntouched();
    // A and B still have their instances, 0 and 1.
    EXPECT_EQ(LastInstanceIndex, 1);
}

TEST_F(ScenarioLoadTest, OutsideThePlayerProgramTheRequestIsOnlyShown) {
    for (std::int16_t mode : {0, 2, 3}) {
        SCOPED_TRACE(mode);
        PlayLeft();
        user.boxes.clear();
        // Set only after the left scenario is playing and put back to 1 right after the call, so
        // just the load itself sees the other mode.
        PlayerMode = mode;
        Ask(WriteNext(), "Second");
        EXPECT_FALSE(LoadScenarioAndGoto());
        PlayerMode = 1;
        ASSERT_EQ(user.boxes.size(), 1u);
        // The slash binds tighter than the plus, so the path is joined first and then set into the
        // text.
        EXPECT_EQ(user.boxes[0].text, "Load : " + dir / "Next/next.lvp" + ". Goto screen : Second");
        EXPECT_EQ(user.boxes[0].caption, "");
        EXPECT_EQ(user.boxes[0].icon, tbx::MessageIcon::Question);
        ExpectLeftUntouched();
        StartAfresh();
        SetCommandHandler(kNotes, NoteCommand, false);
    }
}

// An inherited command whose handler loads another scenario: the new
// scenario's commands are not touched by the end of the inherited run.
std::string LoadTarget;
// A handler is a plain function and can capture nothing, so its input and what it saw pass through
// these globals; the test fills and clears them before the run.
std::vector<std::int32_t> LoadingTargets;
bool LoadFromHandler(std::int16_t commandIndex, std::int32_t, std::int16_t, std::string_view) {
    // Noted before the load, because afterwards the same index means a command of the new
    // scenario.
    LoadingTargets.push_back(CommandParam2(commandIndex));
    ScenarioLoadRequest = {LoadTarget, "Second"};
    return LoadScenarioAndGoto();
}

TEST_F(ScenarioLoadTest, InheritedCommandThatLoadsAScenarioLeavesTheNewCommandsAsRead) {
    lv6test::TestScenario left = LeftScenario();
    left.commands.push_back(Command(30, 4, kScopeObject, 1, kEventMouseDown, 1));
    left.commands.push_back(Command(31, kNotes, kScopeObject, 1, kEventMouseDown));
    Load(left);
    // B takes over A's commands through this link, so an event on B runs commands 30 and 31, which
    // A owns.
    Link(2, 1);
    Start(0);
    LoadTarget = WriteNext();
    LoadingTargets.clear();
    SetCommandHandler(4, LoadFromHandler, true);

    RunObjectCommands(IndexOfObject(2), kEventMouseDown, 0);
    // Command 30 stores 1, A's id, but the handler saw 2: during an inherited run the target is B.
    EXPECT_EQ(LoadingTargets, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(ScreenIdList(), (std::vector<std::uint16_t>{5, 6}));
    ASSERT_EQ(TheScenario.LastCommandIndex, 0);
    EXPECT_EQ(CommandListAt(0).Id(), 40);
    EXPECT_EQ(CommandListAt(0).OwnerId(), 1);
    // The new command has its own 9, both in the record and through CommandParam2. Had the end of
    // the inherited run put command 30's old value back by index, or left the change to B in
    // force, one of these would differ.
    EXPECT_EQ(CommandListAt(0).Param2(), 9);
    EXPECT_EQ(CommandParam2(0), 9);
    // The walk ended with the load: command 31 of the left scenario did not
    // run, nor did anything of the new one.
    EXPECT_EQ(Ran, (std::vector<RanCommand>{{20, 0, -1, 0, "Close screen"}}));
}

}  // namespace
}  // namespace cmdtest
