/*
 * Checks which commands run for an event, in what order, with which target, and what their answers
 * do to the commands after them. A test builds a scenario, loads it, links objects and puts
 * recording handlers in the table, then shows a screen so that its objects have instances, and
 * fires an event. The recording handlers append the command's id, its target, the object, the
 * parameter and the event name to the shared list Ran, which is cleared between events and
 * compared as a whole. A few tests leave the built-in handlers in place for stopping, going to a
 * screen and going back. Scripts are answered by the fixture's services, which also log the calls
 * they get.
 */
#include "player/runtime/command_execution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_fixture.h"
#include "player/model/command_records.h"
#include "player/model/variables.h"
#include "player/runtime/navigation_commands.h"

namespace cmdtest {
namespace {

using namespace lv6;

constexpr std::uint16_t kTargetsObject = 4;   // object-targeting
constexpr std::uint16_t kTargetsNothing = 9;  // param2 is not an object
constexpr std::uint16_t kMouseDown = kEventMouseDown;

// Objects A (1) and B (2) on Home, B linked to A, and C (3) on Home; D (4)
// on Away and E (5) on Home linked to D.
lv6test::TestScenario LinkedObjects() {
    lv6test::TestScenario s = TwoScreens();
    s.objects = {Object(1, 1, "A"), Object(2, 1, "B"), Object(3, 1, "C"), Object(4, 2, "D"), Object(5, 1, "E")};
    return s;
}

class CommandExecutionTest : public CommandsTest {
protected:
    // The links are made after the load because they join objects of the loaded scenario. Neither
    // recording handler answers, so one command does not keep the next from running.
    void LoadLinked(std::vector<lv6test::TestCommand> commands) {
        lv6test::TestScenario s = LinkedObjects();
        s.commands = std::move(commands);
        Load(s);
        Link(2, 1);
        Link(5, 4);
        SetCommandHandler(kTargetsObject, NoteCommand, false);
        SetCommandHandler(kTargetsNothing, NoteCommand, false);
    }
};

TEST_F(CommandExecutionTest, LinkedObjectRunsItsOwnersCommandsWithTheOwnerTargetMeaningItself) {
    // Commands 10 to 13 belong to object 1 and 14 to object 2. They differ in the type, the target
    // or the event, so each shows one rule when object 2 gets the mouse down.
    LoadLinked({Command(10, kTargetsObject, kScopeObject, 1, kMouseDown, 1),
                Command(11, kTargetsObject, kScopeObject, 1, kMouseDown, 3),
                Command(12, kTargetsNothing, kScopeObject, 1, kMouseDown, 1),
                Command(13, kTargetsObject, kScopeObject, 1, kEventMouseUp, 1),
                Command(14, kTargetsObject, kScopeObject, 2, kMouseDown, 2)});
    ShowScreen(0);
    const std::int16_t a = IndexOfObject(1), b = IndexOfObject(2), c = IndexOfObject(3);

    // Object 2 first runs its owner's commands, then its own. Command 10 targets object 1, the
    // owner, and so reads 2; command 11 targets object 3 and keeps it. The 1 in command 12 stays,
    // since its type does not target an object, and 13 waits for another event.
    RunObjectCommands(b, kMouseDown, 77);
    EXPECT_EQ(Ran, (std::vector<RanCommand>{{10, 2, b, 77, ""}, {11, 3, b, 77, ""}, {12, 1, b, 77, ""},
                                            {14, 2, b, 77, ""}}));
    // The replaced target holds only during the run. The records keep their 1, or the owner would
    // later act on the linked object.
    for (std::uint16_t id : {10, 12, 13}) EXPECT_EQ(CommandListAt(IndexOfCommand(id)).Param2(), 1) << id;
    EXPECT_EQ(ThePlayerState.eventObject, b);

    Ran.clear();
    // The link works in one direction: object 1 runs its own three commands with their stored
    // targets, and not command 14 of the object linked to it.
    RunObjectCommands(a, kMouseDown, 5);
    EXPECT_EQ(Ran, (std::vector<RanCommand>{{10, 1, a, 5, ""}, {11, 3, a, 5, ""}, {12, 1, a, 5, ""}}));

    Ran.clear();
    // Object 3 is the target of command 11 but owns no command, and -1 is no object. Neither runs
    // anything.
    RunObjectCommands(c, kMouseDown, 0);
    RunObjectCommands(-1, kMouseDown, 0);
    EXPECT_TRUE(Ran.empty());
}

// The target a handler reads is its own command's while the commands it
// runs in turn read theirs.
std::vector<std::int32_t> NestedTargets;
// Notes its own target before and after two inner runs: command 11, then the same command again
// without an object. The second reading shows whether the outer target came back after them.
bool RunNestedCommand(std::int16_t commandIndex, std::int32_t, std::int16_t, std::string_view) {
    NestedTargets.push_back(CommandParam2(commandIndex));
    RunCommandAt(CommandIndexFromId(11));
    ExecuteCommand(commandIndex, 0, -1, {});
    NestedTargets.push_back(CommandParam2(commandIndex));
    return false;
}
bool NoteTargetOnly(std::int16_t commandIndex, std::int32_t, std::int16_t, std::string_view) {
    NestedTargets.push_back(CommandParam2(commandIndex));
    return false;
}

TEST_F(CommandExecutionTest, NestedCommandsReadTheirOwnTargetsAndTheOuterOneComesBack) {
    // Command 11 belongs to object 3 and targets object 1. That is also the owner of command 10,
    // so a replacement leaking inwards would turn its 1 into 2.
    LoadLinked({Command(10, 6, kScopeObject, 1, kMouseDown, 1), Command(11, 7, kScopeObject, 3, 65535, 1)});
    ShowScreen(0);
    NestedTargets.clear();
    // The inner run of command 10 itself is not inherited.
    static bool inner = false;
    // A static can be used in the handler without a capture and keeps its value when the test is
    // repeated in one process, so it is set back here.
    inner = false;
    SetCommandHandler(6, [](std::int16_t i, std::int32_t p, std::int16_t o, std::string_view n) {
        // Command 10 runs itself through this same handler. On the second entry it only notes its
        // target; otherwise the runs would nest without end.
        if (inner) return NoteTargetOnly(i, p, o, n);
        inner = true;
        return RunNestedCommand(i, p, o, n);
    }, false);
    SetCommandHandler(7, NoteTargetOnly, false);

    RunObjectCommands(IndexOfObject(2), kMouseDown, 0);
    // The outer run for object 2 reads 2, command 11 reads its own 1, command 10 run without an
    // object reads its stored 1, and back in the outer run it is 2 again.
    EXPECT_EQ(NestedTargets, (std::vector<std::int32_t>{2, 1, 1, 2}));
    EXPECT_EQ(CommandParam2(IndexOfCommand(10)), 1);
}

TEST_F(CommandExecutionTest, ExecuteCommandRunsOnlyEnabledCommandsWhoseConditionsHoldAndAnswersForAnsweringRows) {
    LoadLinked({Command(10, kTargetsObject, kScopeObject, 1, kMouseDown, 1)});
    ShowScreen(0);
    const std::int16_t x = IndexOfCommand(10);
    // A reference into the command list, so the changes made for each case are what ExecuteCommand
    // finds under the same index.
    CommandRecord& record = CommandListAt(x);

    struct Case {
        const char* what;
        std::uint8_t enabled;
        std::uint16_t conditionObject;
        bool answers;
        bool ran;
        bool answer;
    };
    // An id of 65535 means no condition object. Object 4 exists but is on the other screen, 99
    // does not exist, and 3 is on the shown one. A command held back returns false even when its
    // row would answer.
    const Case cases[] = {
        {"runs", 1, 65535, false, true, false},
        {"answers when its row answers", 1, 65535, true, true, true},
        {"disabled", 0, 65535, true, false, false},
        {"condition object without instance", 1, 4, true, false, false},
        {"condition object missing", 1, 99, true, false, false},
        {"condition object shown", 1, 3, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ran.clear();
        record.SetEnabled(c.enabled);
        record.SetConditionObjectId(c.conditionObject);
        record.SetConditionObjectState(1);
        SetCommandHandler(kTargetsObject, NoteCommandAndAnswer, c.answers);
        // Set to -1 first, so that the 2 checked below must come from this call.
        ThePlayerState.eventObject = -1;
        EXPECT_EQ(ExecuteCommand(x, 3, 2, "Ping"), c.answer);
        EXPECT_EQ(Ran.size(), c.ran ? 1u : 0u);
        // The event object is set whether or not the command runs.
        EXPECT_EQ(ThePlayerState.eventObject, 2);
    }
}

TEST_F(CommandExecutionTest, VariableConditionsCompareByTheirOperator) {
    lv6test::TestScenario s = TwoScreens();
    lv6test::TestVariable score;
    score.name = "Score";
    score.id = 7;
    score.currentValue = 5;
    s.variables = {score};
    s.commands = {Command(10, kTargetsNothing, kScopeScreen, 1, 65535)};
    Load(s);
    SetCommandHandler(kTargetsNothing, NoteCommand, false);
    CommandRecord& record = CommandListAt(IndexOfCommand(10));

    struct Case {
        std::uint16_t variable;
        std::uint16_t op;
        double value;
        bool holds;
    };
    // The variable is 5 throughout and stands on the left: operator 3 holds against 5 but not
    // against 4.9, operator 5 against 5.1 but not against 5. Operators 0 and 7 fail even for equal
    // values, and a missing variable fails as well, while no variable at all always holds.
    const Case cases[] = {
        {65535, 9, 0, true},  // no condition, whatever the operator
        {7, 1, 5, true},   {7, 1, 4, false}, {7, 2, 4, true},  {7, 2, 5, false}, {7, 3, 5, true},
        {7, 3, 4.9, false}, {7, 4, 5, true},  {7, 4, 5.1, false}, {7, 5, 5.1, true}, {7, 5, 5, false},
        {7, 6, 4.9, true}, {7, 6, 5, false}, {7, 0, 5, false},  {7, 7, 5, false}, {99, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "variable " << c.variable << " op " << c.op << " value " << c.value);
        record.SetConditionVariableId(c.variable);
        record.SetConditionOperator(c.op);
        record.SetConditionValue(c.value);
        EXPECT_EQ(CommandConditionsHold(IndexOfCommand(10)), c.holds);
        Ran.clear();
        // RunCommandAt checks the conditions itself, so a caller need not ask first.
        RunCommandAt(IndexOfCommand(10));
        EXPECT_EQ(Ran.size(), c.holds ? 1u : 0u);
    }
}

TEST_F(CommandExecutionTest, TypesWithoutARowDoNothingAndTheBuiltInRowsAreThere) {
    for (std::uint16_t type : {0, 1, 2, 3, 4, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 27,
                               28, 29, 33, 36, 180, 181, 182, 183, 184, 185, 186, 254})
        EXPECT_TRUE(HasCommandHandler(type)) << type;
    // Type 26, used for the object scripts further down, is among those without a row: it runs
    // through RunObjectScripts and not through the table.
    for (std::uint16_t type : {5, 26, 32, 34, 187, 255, 300}) EXPECT_FALSE(HasCommandHandler(type)) << type;
    // Setting a handler for type 300 has no effect and does no harm; the type still has none
    // afterwards.
    SetCommandHandler(300, NoteCommandAndAnswer, true);
    EXPECT_FALSE(HasCommandHandler(300));

    lv6test::TestScenario s = TwoScreens();
    s.commands = {Command(10, 26, kScopeScreen, 1, 65535), Command(11, 255, kScopeScreen, 1, 65535),
                  Command(12, 187, kScopeScreen, 1, 65535)};
    Load(s);
    for (std::uint16_t id : {10, 11, 12}) EXPECT_FALSE(ExecuteCommand(IndexOfCommand(id), 0, -1, {})) << id;
    // Three commands are loaded, so -1 and 3 lie just outside the list on either side. Both count
    // as nothing to run.
    EXPECT_FALSE(ExecuteCommand(-1, 0, -1, {}));
    EXPECT_FALSE(ExecuteCommand(3, 0, -1, {}));
    RunCommandAt(-1);
    EXPECT_TRUE(Ran.empty());

    // Later work fills a row; the reset puts the built-in table back.
    SetCommandHandler(187, NoteCommandAndAnswer, true);
    EXPECT_TRUE(ExecuteCommand(IndexOfCommand(12), 0, -1, {}));
    // The reset drops the handler just added and keeps the built-in ones, so changes to the table
    // do not last beyond it.
    ResetCommandExecution();
    EXPECT_FALSE(HasCommandHandler(187));
    EXPECT_TRUE(HasCommandHandler(0));
}

TEST_F(CommandExecutionTest, StopCommandRequestsTheQuitAndClosesTheObjectWindows) {
    lv6test::TestScenario s = TwoScreens();
    s.commands = {Command(10, 3, kScopeScreen, 1, 65535)};
    // Tracing is set on the command itself, and the trace call carrying its name comes before the
    // calls the command makes.
    s.commands[0].trace = 1;
    s.commands[0].name = "Stop here";
    Load(s);
    // Forgets the calls made while loading, so that the exact list below holds only those of the
    // stop command.
    services.Clear();
    EXPECT_FALSE(ExecuteCommand(IndexOfCommand(10), 0, -1, {}));
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"TraceCommandInDebugWindow Stop here", "DestroyTextControls",
                                                        "DestroyHtmlObjectWindows"}));
}

TEST_F(CommandExecutionTest, ObjectTargetTypesAreThoseWhoseParam2NamesAnObject) {
    // The answer depends on the type alone and not on a handler: type 5 is in this list although
    // it has no built-in row.
    const std::vector<std::uint16_t> targeting = {4,  5,  6,  7,  8,  12, 13,  14,  21,  22,  23,
                                                  24, 25, 27, 28, 35, 36, 37, 180, 181, 184, 185};
    // Goes through every number below 300, so a type wrongly counted as targeting an object fails
    // just like one left out.
    for (std::uint16_t type = 0; type < 300; ++type) {
        const bool expected = std::find(targeting.begin(), targeting.end(), type) != targeting.end();
        EXPECT_EQ(IsObjectTargetType(type), expected) << type;
    }
}

TEST_F(CommandExecutionTest, EventNamesMatchFoldedOrByTheirStemBeforeAQuestionMark) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A question mark does not stand for one character: "a?b" matches "xA?y", which has no b at
    // all. At the end it leaves the rest open, even empty, but the name must hold the whole stem,
    // so "Ke" fails for "Key-?". The byte 0xE9 folds to the same letter as E.
    const Case cases[] = {
        {"key-?", "Key-A", true},      {"KEY-A", "Key-A", true},        {"Key-AB", "Key-A", false},
        {"Key-A", "Key-AB", false},    {"Key-?", "Key-", true},         {"Key-?", "Ke", false},
        {"?", "anything", true},       {"a?b", "xA?y", true},           {"a?b", "xAby", false},
        {"\xE9t\xE9", "ETE", true},    {"\xE9t\xE9-?", "Ete-1", true},  {"", "", true},
        {"Open scenario", "open SCENARIO", true},                       {"Open", "Open scenario", false},
    };
    // The result is that of a comparison, 0 for a match and -1 for none, so it must not be used
    // directly as a truth value.
    for (const Case& c : cases)
        EXPECT_EQ(MatchEventName(c.pattern, c.name), c.matches ? 0 : -1) << c.pattern << " / " << c.name;
}

TEST_F(CommandExecutionTest, NumericParametersNameAVariableAboveTheLimitAndKeepTheirLow16Bits) {
    lv6test::TestScenario s = TwoScreens();
    lv6test::TestVariable v;
    v.name = "Value";
    v.id = 7;
    s.variables = {v};
    Load(s);
    VariableRecord& value = VariableListAt(VariableIndexFromId(7));
    // A reference to a variable is its id added to the base.
    const std::int32_t ref7 = kVariableReferenceBase + 7;

    struct Case {
        std::int32_t parameter;
        double variable;
        std::int16_t expected;
    };
    // Plain numbers keep their low 16 bits as a signed value: 70000 - 65536 = 4464. Variables are
    // rounded first, halves away from zero, so -2.5 gives -3 and -0.5 gives -1, and then cut the
    // same way: -32769 becomes 32767. References to variables that do not exist give 0.
    const Case cases[] = {
        {12, 0, 12},         {-12, 0, -12},        {0x12345, 0, 0x2345},  {70000, 0, 4464},
        {-70000, 0, -4464},  {kVariableReferenceLimit, 0, 0},             {ref7, 2.5, 3},
        {ref7, -2.5, -3},    {ref7, 2.49, 2},      {ref7, -0.5, -1},      {ref7, 70000.2, 4464},
        {ref7, -32769, 32767}, {kVariableReferenceBase + 500, 9, 0},     {kVariableReferenceBase + 70000, 9, 0},
    };
    for (const Case& c : cases) {
        value.SetCurrentValue(c.variable);
        EXPECT_EQ(ResolveNumericParameter(c.parameter), c.expected) << std::hex << c.parameter << " " << c.variable;
    }

    // The first reference names the variable of id 0: the mouse's
    // horizontal place in the player window.
    window.position = tbx::Point{20, 30};  // v, h
    // The pointer is at v 29 and h 71 and the window at v 20 and h 30, so the places inside it are
    // 41 across and 9 down. Id 1 gives the vertical one.
    user.pointer = tbx::Point{20 + 9, 30 + 41};
    EXPECT_EQ(ResolveNumericParameter(kVariableReferenceBase), 41);
    EXPECT_EQ(ResolveNumericParameter(kVariableReferenceBase + 1), 9);
}

TEST_F(CommandExecutionTest, NamedEventsRunByScopeAndObjectCommandsForEveryInstanceOfTheOwnerOrItsLinkedObjects) {
    lv6test::TestScenario s = LinkedObjects();
    s.sequences.push_back(lv6test::TestSequence{"Other", 2});
    // With Home shown, 11 and 13 belong to the other screen and sequence, the owner of 15 has no
    // instance, 16 waits for another name, and 17 has the right name but waits for the mouse.
    s.commands = {Command(10, kTargetsNothing, kScopeScreen, 1, kEventNamed, 0, "Ping"),
                  Command(11, kTargetsNothing, kScopeScreen, 2, kEventNamed, 0, "Ping"),
                  Command(12, kTargetsNothing, kScopeSequence, 1, kEventNamed, 0, "PING"),
                  Command(13, kTargetsNothing, kScopeSequence, 2, kEventNamed, 0, "Ping"),
                  Command(14, kTargetsObject, kScopeObject, 1, kEventNamed, 1, "Pi?"),
                  Command(15, kTargetsObject, kScopeObject, 4, kEventNamed, 4, "Ping"),
                  Command(16, kTargetsObject, kScopeObject, 3, kEventNamed, 1, "Pong"),
                  Command(17, kTargetsObject, kScopeObject, 3, kMouseDown, 1, "Ping")};
    Load(s);
    Link(2, 1);
    Link(5, 4);
    SetCommandHandler(kTargetsObject, NoteCommand, false);
    SetCommandHandler(kTargetsNothing, NoteCommand, false);
    ShowScreen(0);
    const std::int16_t a = IndexOfObject(1), b = IndexOfObject(2);

    // Command 14 runs twice, first for its owner with target 1, then for the linked object with
    // target 2. The handlers get the name as the caller wrote it, not the "PING" or "Pi?" of the
    // commands.
    EXPECT_TRUE(RunNamedEventCommands("ping"));
    // Object 4 has no instance here: object 5, linked to it, does not run
    // its command either.
    EXPECT_EQ(Ran, (std::vector<RanCommand>{{10, 0, -1, 0, "ping"},
                                            {12, 0, -1, 0, "ping"},
                                            {14, 1, a, 0, "ping"},
                                            {14, 2, b, 0, "ping"}}));
    for (std::uint16_t id : {14, 15}) EXPECT_EQ(CommandListAt(IndexOfCommand(id)).Param2(), id == 14 ? 1 : 4);

    // A name no command waits for matched nothing; one whose commands did
    // not run matched all the same.
    Ran.clear();
    EXPECT_FALSE(RunNamedEventCommands("Nobody"));
    ShowScreen(1);
    // Command 16 waits for this name, but its owner, object 3, is on Home while Away is shown. The
    // result therefore tells whether a command matched, not whether one ran.
    EXPECT_TRUE(RunNamedEventCommands("Pong"));
    EXPECT_TRUE(Ran.empty());

    // Without a current screen nothing of a screen or a sequence runs.
    ShowScreen(0);
    Ran.clear();
    // Only the current screen is taken away. The instances made by ShowScreen are still there, so
    // command 14 goes on running for both objects while 10 and 12 drop out.
    ThePlayerState.currentScreen = -1;
    EXPECT_TRUE(RunNamedEventCommands("Ping"));
    EXPECT_EQ(Ran, (std::vector<RanCommand>{{14, 1, a, 0, "Ping"}, {14, 2, b, 0, "Ping"}}));
}

TEST_F(CommandExecutionTest, AnsweringCommandEndsTheNamedEventAndTheObjectsMessage) {
    lv6test::TestScenario s = LinkedObjects();
    // The object's command stands before the screen's in the list, so it runs first and its answer
    // can hold back the other one.
    s.commands = {Command(10, kTargetsObject, kScopeObject, 1, kEventNamed, 1, "Go"),
                  Command(11, kTargetsNothing, kScopeScreen, 1, kEventNamed, 0, "Go")};
    Load(s);
    Link(2, 1);
    SetCommandHandler(kTargetsObject, NoteCommandAndAnswer, true);
    SetCommandHandler(kTargetsNothing, NoteCommand, false);
    ShowScreen(0);
    const std::int16_t a = IndexOfObject(1), b = IndexOfObject(2);

    // The answer given for object 1 ends the whole event: neither the linked object 2 nor the
    // screen's command gets its turn.
    EXPECT_TRUE(RunNamedEventCommands("Go"));
    EXPECT_EQ(Ran, (std::vector<RanCommand>{{10, 1, a, 0, "Go"}}));

    Ran.clear();
    // A message goes to one object. Object 2 runs its owner's command with itself as the target,
    // and the screen's command for the same name is not looked at.
    EXPECT_TRUE(RunObjectMessageCommands("go", b));
    EXPECT_EQ(Ran, (std::vector<RanCommand>{{10, 2, b, 0, "go"}}));

    Ran.clear();
    SetCommandHandler(kTargetsObject, NoteCommandAndAnswer, false);
    // Here false means that no command answered, although one ran. This differs from
    // RunNamedEventCommands, which returns true for a mere match.
    EXPECT_FALSE(RunObjectMessageCommands("Go", b));
    EXPECT_FALSE(RunObjectMessageCommands("Stop", b));
    EXPECT_FALSE(RunObjectMessageCommands("Go", -1));
    EXPECT_EQ(Ran, (std::vector<RanCommand>{{10, 2, b, 0, "Go"}}));
}

TEST_F(CommandExecutionTest, GoToScreenEndsTheEventsCommandsGoBackDoesNot) {
    lv6test::TestScenario s = LinkedObjects();
    auto goTo = Command(10, 0, kScopeObject, 1, kEventMouseUp, 2);
    // With this choice the target 2 is the id of a screen, and that screen has index 1 in the
    // list.
    goTo.params[0] = 3;  // by id
    auto goBack = Command(11, 2, kScopeObject, 3, kEventMouseUp);
    s.commands = {goTo, Command(12, kTargetsNothing, kScopeObject, 1, kEventMouseUp), goBack,
                  Command(13, kTargetsNothing, kScopeObject, 3, kEventMouseUp)};
    Load(s);
    SetCommandHandler(kTargetsNothing, NoteCommand, false);
    Start(0);

    // Command 12 waits for the same event of the same object but no longer runs, since the screen
    // has changed under it.
    RunObjectCommands(IndexOfObject(1), kEventMouseUp, 0);
    EXPECT_EQ(ThePlayerState.currentScreen, 1);
    EXPECT_TRUE(Ran.empty());

    // Gives the go back command a screen to return to.
    PushScreenHistory(0);
    // Object 3 is on Home while Away is shown, yet its commands run: the caller's index is taken
    // without asking for an instance. Command 11 goes back to screen 0, and 13 still follows.
    RunObjectCommands(IndexOfObject(3), kEventMouseUp, 0);
    EXPECT_EQ(ThePlayerState.currentScreen, 0);
    EXPECT_EQ(Ran, (std::vector<RanCommand>{{13, 0, IndexOfObject(3), 0, ""}}));
}

TEST_F(CommandExecutionTest, ObjectScriptsRunThroughTheScriptEngineUntilOneChangesTheScreen) {
    lv6test::TestScenario s = LinkedObjects();
    // Builds a script command, with the script's id in the first parameter.
    auto script = [](std::uint16_t id, std::uint16_t owner, std::int32_t scriptId) {
        auto c = Command(id, 26, kScopeObject, owner, kEventNamed);
        c.params[0] = scriptId;
        return c;
    };
    s.commands = {script(10, 1, 31), Command(11, kTargetsNothing, kScopeScreen, 1, kEventNamed, 0, "Close screen"),
                  script(12, 2, 32), script(13, 3, 33)};
    Load(s);
    Link(2, 1);
    SetCommandHandler(kTargetsNothing, NoteCommand, false);
    Start(0);
    const std::int16_t b = IndexOfObject(2);

    std::int16_t answer = -1;
    // Captures the answer by reference, so the later assignments change what the next scripts
    // return without setting the function again.
    services.onRunScript = [&answer](std::uint16_t, std::int16_t, std::int16_t, std::int16_t, std::string_view) {
        return answer;
    };
    // An answer of -1 leaves the screen alone, so both scripts run, the owner's before the
    // object's own. Each call shows the script id, the command's index in the list, the index of
    // object 2 rather than of the owner, and the two values passed in.
    EXPECT_FALSE(RunObjectScripts(b, 4, "Msg"));
    EXPECT_EQ(services.CallsStartingWith("RunScript"),
              (std::vector<std::string>{"RunScript 31 0 1 4 \"Msg\"", "RunScript 32 2 1 4 \"Msg\""}));
    EXPECT_TRUE(Ran.empty());
    EXPECT_EQ(ThePlayerState.currentScreen, 0);

    // A screen index: "Close screen" runs and that screen opens.
    services.Clear();
    answer = 1;
    // The first script now names screen 1, which ends the run, so script 32 is not called. The
    // closing event still reaches command 11 of the old screen before the new one opens.
    EXPECT_TRUE(RunObjectScripts(b, 4, "Msg"));
    EXPECT_EQ(services.CallsStartingWith("RunScript"), (std::vector<std::string>{"RunScript 31 0 1 4 \"Msg\""}));
    EXPECT_EQ(Ran, (std::vector<RanCommand>{{11, 0, -1, 0, "Close screen"}}));
    EXPECT_EQ(ThePlayerState.currentScreen, 1);

    // An index past the screen list opens nothing.
    answer = 7;
    // There are two screens, so 7 is no valid index. It counts as no change, and the result is
    // false.
    EXPECT_FALSE(RunObjectScript(IndexOfCommand(13), IndexOfObject(3), 6, {}));
    EXPECT_EQ(ThePlayerState.currentScreen, 1);
    EXPECT_FALSE(RunObjectScripts(-1, 6, {}));
}

TEST_F(CommandExecutionTest, ScreenHasObjectScriptsWhenAnOwnerBelongsToIt) {
    lv6test::TestScenario s = LinkedObjects();
    lv6test::TestObject everywhere = Object(6, 0, "Everywhere");
    everywhere.global = 1;
    s.objects.push_back(everywhere);
    s.screens.push_back(Screen(3, 1, "Third"));
    // Only command 10 is both a script and owned by an object. Command 11 is a script of a screen
    // and 12 is of another type, so neither may set the flag for Home.
    s.commands = {Command(10, 26, kScopeObject, 4, kEventNamed), Command(11, 26, kScopeScreen, 1, kEventNamed),
                  Command(12, kTargetsNothing, kScopeObject, 1, kEventNamed)};
    Load(s);
    struct Case {
        std::int16_t screen;
        std::uint8_t flag;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 0}, Case{-1, 0}, Case{9, 0}}) {
        // Starts from the opposite of the expected value, so each call must write the flag, also
        // when there is no such screen.
        ThePlayerState.screenHasObjectScripts = 1 - c.flag;
        FindObjectScripts(c.screen);
        EXPECT_EQ(ThePlayerState.screenHasObjectScripts, c.flag) << c.screen;
    }
    // Object 6 is global and has no screen of its own. As the owner of the script it counts for
    // the third screen, which had none before.
    CommandListAt(IndexOfCommand(10)).SetOwnerId(6);
    FindObjectScripts(2);
    EXPECT_EQ(ThePlayerState.screenHasObjectScripts, 1);
}

TEST_F(CommandExecutionTest, ObjectHasInstanceOnlyForObjectsOfTheCurrentScreen) {
    Load(LinkedObjects());
    ShowScreen(0);
    for (std::uint16_t id : {1, 2, 3, 5}) EXPECT_TRUE(ObjectHasInstance(id)) << id;
    // Object 5 on Home is linked to object 4, but that gives object 4 no instance here. Ids not in
    // the scenario have none either.
    for (std::uint16_t id : {4, 9, 65535}) EXPECT_FALSE(ObjectHasInstance(id)) << id;
}

}  // namespace
}  // namespace cmdtest
