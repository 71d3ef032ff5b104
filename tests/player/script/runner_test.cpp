/*
 * Drives the script runner with short texts and checks which statements ran, which error or
 * request was left and what the error box said. A text is first cut into a shared list of lines,
 * which a run then works through, so preparing must come before running. Statement bodies, hooks,
 * the pending error and the player mode are global; the fixture puts recording bodies over the
 * engine's, and teardown empties the hooks. Requests for another screen or scenario travel as
 * error codes, which the caller receives and no box shows.
 */
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/command_records.h"
#include "player/model/message_table.h"
#include "player/model/scenario.h"
#include "player/model/player_settings.h"
#include "player/model/script_records.h"
#include "player/model/seams.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/runtime/player_state.h"
#include "player/script/engine_services.h"
#include "player/script/script_context.h"
#include "player/script/script_runner.h"
#include "player/script/script_vocabulary.h"
#include "player/script/statement_registry.h"
#include "player/script/variables.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/host_windows.h"
#include "support/player/runtime_recorder.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_fixture.h"

namespace runner_test {
namespace {

using namespace lv6;

// Message 11 is the text for error 11, message 1 the text for a statement without a body, and
// message 10 the question that ends an error box; the expected box texts below are put together
// from these.
constexpr const char* kMessages =
    "@ 6500\n"
    "1: Not here.\n"
    "10: Stop?\n"
    "11: Case from above.\n";

class RunnerTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        lv6test::ResetRuntime();
        ResetScriptContext();
        InitScriptVocabulary();
        RegisterEngineStatements();
        tbx::SetUserBackend(&user);
        ASSERT_TRUE(LoadMessageTableText(kMessages));
        QuitRequested = 0;
        // Show records its argument text; GotoScreen and LoadScenario store
        // their requests as the real ones do.
        RegisterStatement(5, [this](std::string& arguments) { shown.push_back(arguments); });
        // std::stoi throws on text that starts with no number, so scripts in these tests name the
        // target screen by number: "GotoScreen 3" stores 3.
        RegisterStatement(85, [](std::string& arguments) {
            PendingTransition.target = static_cast<std::uint16_t>(std::stoi(arguments));
            SetScriptError(kGotoScreenRequest);
        });
        RegisterStatement(159, [](std::string&) { SetScriptError(kLoadScenarioRequest); });
        // Hide stands for a statement this player has no body for.
        RegisterStatement(6, {});
        // Counts first and then runs the test's own action, so a test can step in between two
        // lines of a script.
        LetOneMessageThroughHook() = [this] {
            ++messages;
            if (onMessage) onMessage();
        };
    }
    void TearDown() override {
        LetOneMessageThroughHook() = nullptr;
        // Hooks can capture the fixture or a test's locals, so they are emptied here before
        // another test could run a script through them.
        BuildBlockTablesHook() = nullptr;
        ClearBlockTablesHook() = nullptr;
        RegisterEngineStatements();
        tbx::SetUserBackend(nullptr);
        UnloadMessageTable();
        ResetScriptContext();
        QuitRequested = 0;
        ScenarioTest::TearDown();
    }

    // Runs a text as a whole script with no command behind it. -1 comes back both when the script
    // reaches its end and when an error stops it, so a test that must tell the two apart looks at
    // the pending error or the boxes.
    static std::int16_t Run(std::string_view text) {
        PrepareLinesFromText(text);
        return RunPreparedLines(65535, -1, -1, "");
    }
    static std::vector<std::string> LineTexts() {
        std::vector<std::string> texts;
        for (std::int16_t i = 0; i < ScriptLineCount(); ++i) texts.push_back(ScriptLineAt(i).text);
        return texts;
    }
    static std::uint16_t AddScript(std::string_view text) {
        ScriptRecord* record = AddScriptRecord();
        EXPECT_NE(record, nullptr);
        const std::uint16_t id = record->Id();
        EXPECT_TRUE(SetScriptText(id, text));
        return id;
    }

    tbx::ScriptedUser user;
    std::vector<std::string> shown;
    int messages = 0;
    std::function<void()> onMessage;
};

using Lines = std::vector<std::pair<std::uint16_t, std::string>>;

TEST_F(RunnerTest, LinesAreCutAtCarriageReturnsTrimmedAndUncommented) {
    const std::string longLine(999, 'a');
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"Show a\r\nShow b", {{0, "Show a"}, {1, "Show b"}}},
        {"Show a\n Show b", {{0, "Show a\n Show b"}}},  // a line feed alone separates nothing
        {"_comment\r  \rShow x", {{2, "Show x"}}},
        {"Show x /* note\r", {{0, "Show x "}}},  // trimmed before the cut, not after
        {"Message \"a /* b\" /* c", {{0, "Message \"a /* b\" "}}},
        {"/* all of it\rEnd", {{1, "End"}}},
        {longLine + "XYZ", {{0, longLine}, {1, "YZ"}}},      // the character at the break is dropped
        {longLine + "b\rc", {{0, longLine}, {2, "c"}}},
        {std::string("Show a\0Show b", 13), {{0, "Show a"}}},
    };
    for (const auto& c : cases) {
        PrepareLinesFromText(c.text);
        Lines got;
        for (std::int16_t i = 0; i < ScriptLineCount(); ++i) got.emplace_back(ScriptLineAt(i).number, ScriptLineAt(i).text);
        EXPECT_EQ(got, c.lines) << c.text.substr(0, 40);
    }
}

// 32 lines use up 1000 characters each, and the remaining 766 of the 32766 make the 33rd. One
// character more is the largest signed 16-bit value, and at that length the list from the call
// before is replaced by an empty one.
TEST_F(RunnerTest, ATextOverTheSignedLengthPreparesNothing) {
    PrepareLinesFromText(std::string(32766, 'x'));
    EXPECT_EQ(ScriptLineCount(), 33);  // 999-character lines, one character lost at each break
    PrepareLinesFromText(std::string(32767, 'x'));
    EXPECT_EQ(ScriptLineCount(), 0);
}

// An assignment goes through the same split: "x = 5" yields the keyword x and "= 5", but "x=5",
// with no blank or parenthesis, is one long keyword with no arguments.
TEST_F(RunnerTest, TheKeywordEndsAtTheFirstBlankOrParenthesis) {
    const struct {
        const char* line;
        const char* keyword;
        const char* arguments;
    } cases[] = {
        {"Show(Button1)", "Show", "Button1"},
        {"Show Button1", "Show", "Button1"},
        {"Show (Button1)", "Show", "Button1"},
        {"Show(Button1", "Show", "Button"},  // its last character taken for the parenthesis
        {"Show((Button1))", "Show", "Button1"},
        {"Show(a, b)", "Show", "a, b"},
        {"Show   Button1  ", "Show", "Button1"},
        {"Show()", "Show", ""},
        {"x=5", "x=5", ""},
        {"x = 5", "x", "= 5"},
        {"Exit", "Exit", ""},
    };
    for (const auto& c : cases) {
        const SplitStatementResult split = SplitStatement(c.line);
        EXPECT_EQ(split.keyword, c.keyword) << c.line;
        EXPECT_EQ(split.arguments, c.arguments) << c.line;
    }
}

// Each body gets its own argument text, cut afresh: a long one before a
// short or empty one leaves nothing behind, and a statement run from within
// a body leaves the body's text as it was.
TEST_F(RunnerTest, EachStatementGetsItsOwnArgumentText) {
    RegisterStatement(5, [this](std::string& arguments) {
        // A search from position 0 alone makes this a prefix test. The nested texts do not start
        // with "outer", which ends the recursion after one level.
        if (arguments.rfind("outer", 0) == 0) {
            arguments += "!";
            ExecuteStatement("Show (inner text, long enough to need its own buffer)");
            ExecuteStatement("Show");
        }
        shown.push_back(arguments);
    });
    Run("Show a long argument text, well past a short one\r"
        "Show (b)\r"
        "Show\r"
        "Show(c\r"
        "Show d\r"
        "Show outer text, long enough to need its own buffer");
    // The first of the two empty texts after b is the bare Show; the second is "Show(c", whose
    // last character is taken for the closing parenthesis. The nested calls push before the outer
    // body does, so their texts stand ahead of it.
    const std::vector<std::string> expected = {
        "a long argument text, well past a short one",
        "b",
        "",
        "",
        "d",
        "inner text, long enough to need its own buffer",
        "",
        "outer text, long enough to need its own buffer!",
    };
    EXPECT_EQ(shown, expected);
}

// The section is found by event kind, and for kind 26 by name as well, with case ignored. It ends
// at the first EndOn line and not at another section line: for 26 and "Go" the OnShow line and
// "Show d" are kept too. Kinds 32 and 0 keep the whole text, and a kind whose line is missing
// keeps nothing.
TEST_F(RunnerTest, AnObjectScriptKeepsOnlyTheSectionOfItsEvent) {
    const char* text =
        "Show a\rOnMouseClic\rShow b\rEndOn\rONMESSAGE go\rShow c\rOnShow\rShow d\rendon\rShow e";
    const struct {
        std::int16_t kind;
        const char* name;
        std::vector<std::string> kept;
    } cases[] = {
        {26, "Go", {"Show c", "OnShow", "Show d"}},
        {4, "", {"Show b"}},
        {1, "", {"Show d"}},
        {2, "", {}},  // no OnHide line: nothing runs
        {26, "Stop", {}},
        {32, "", {"Show a", "OnMouseClic", "Show b", "EndOn", "ONMESSAGE go", "Show c", "OnShow", "Show d",
                  "endon", "Show e"}},
        {0, "", {"Show a", "OnMouseClic", "Show b", "EndOn", "ONMESSAGE go", "Show c", "OnShow", "Show d",
                 "endon", "Show e"}},
    };
    for (const auto& c : cases) {
        PrepareLinesFromText(text);
        KeepEventSection(c.kind, c.name);
        EXPECT_EQ(LineTexts(), c.kept) << c.kind << " " << c.name;
    }
}

TEST_F(RunnerTest, SectionLinesInsideAWholeScriptDoNothing) {
    EXPECT_EQ(Run("Show a\rOnMouseClic\rShow b\rEndOn\rShow c"), -1);
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(user.boxes.empty());
}

TEST_F(RunnerTest, ExitEndsTheScriptWithoutAnErrorOrAMessage) {
    EXPECT_EQ(Run("Show 1\rShow 2\rExit\rShow 4\rShow 5"), -1);
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2"}));
    // Two messages for three executed lines: Exit lets none through.
    EXPECT_EQ(messages, 2);
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_EQ(PendingScriptError(), 0);
}

TEST_F(RunnerTest, BracesAndLabelsOnlyAdvanceTheCounter) {
    EXPECT_EQ(Run("{\rShow 1\r}\r:here\rShow 2"), -1);
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(messages, 2);
}

TEST_F(RunnerTest, ACaseReachedFromTheLineAboveIsError11) {
    user.QueueAnswer(tbx::kAnswerNo);
    EXPECT_EQ(Run("Show 1\rCase 2\rShow 3"), -1);
    EXPECT_EQ(shown, (std::vector<std::string>{"1"}));
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, "Case from above.\nLine : 1     Case 2\nStop?");
    EXPECT_EQ(PendingScriptError(), 11);
}

TEST_F(RunnerTest, AStatementWithoutABodyStopsTheScriptNamingItsLine) {
    user.QueueAnswer(tbx::kAnswerNo);
    EXPECT_EQ(Run("Show 1\r_comment\rShow 2\rShow 3\rHide Button1\rShow 5"), -1);
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_EQ(user.boxes.size(), 1u);
    const tbx::MessageBoxRequest& box = user.boxes[0];
    // The fourth kept line has index 3; the dropped comment line is not counted.
    EXPECT_EQ(box.text, "Not here.\nLine : 3     Hide Button1\nStop?");
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.buttons, tbx::MessageButtons::YesNo);
    EXPECT_EQ(box.icon, tbx::MessageIcon::Question);
    EXPECT_TRUE(box.overMainWindow);
    EXPECT_EQ(QuitRequested, 0);
    EXPECT_EQ(ScriptLineCount(), 0);
}

TEST_F(RunnerTest, YesInTheErrorBoxStopsThePlayer) {
    user.QueueAnswer(tbx::kAnswerYes);
    // Yes answers the question "Stop?", so it ends the player as well as the script; the result is
    // still -1.
    EXPECT_EQ(Run("Hide Button1"), -1);
    EXPECT_EQ(QuitRequested, 1);
}

TEST_F(RunnerTest, WithoutTheMessageListTheBoxStillNamesTheLine) {
    UnloadMessageTable();
    user.QueueAnswer(tbx::kAnswerNo);
    Run("Hide x");
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, "\nLine : 0     Hide x\n");
}

TEST_F(RunnerTest, OnlyTheFirstErrorIsKept) {
    SetScriptError(5);
    // Until it is cleared, a pending error shuts out later ones, and that goes for requests too,
    // since they use the same slot.
    SetScriptError(2);
    EXPECT_EQ(PendingScriptError(), 5);
    ClearScriptError();
    EXPECT_FALSE(ScriptErrorPending());
    SetScriptError(2);
    EXPECT_EQ(PendingScriptError(), 2);
}

// The answer is -1 without a request, -2 for a scenario to load, and otherwise the number of the
// requested screen, here 3. A request ends its script, so "Show 3" and the "Show 2" after
// LoadScenario are missing from the record.
TEST_F(RunnerTest, RunScriptAnswersTheRequestOfItsScript) {
    const std::uint16_t plain = AddScript("Show 1\rShow 2");
    const std::uint16_t goesOn = AddScript("Show 1\rGotoScreen 3\rShow 3");
    const std::uint16_t loads = AddScript("LoadScenario x\rShow 2");
    const std::uint16_t empty = AddScript("_only a comment\r/* and another");
    EXPECT_EQ(RunScript(plain, -1, 0, 0, ""), -1);
    EXPECT_EQ(PendingTransition.target, 65535);
    EXPECT_EQ(RunScript(goesOn, -1, 0, 0, ""), 3);
    EXPECT_EQ(PendingScriptError(), kGotoScreenRequest);  // left for the caller
    EXPECT_EQ(PendingTransition.target, 3);
    // The request of the run before is still pending at this point. As a pending error shuts out
    // later ones, the new request can be seen below only because a run starts with the error
    // cleared.
    EXPECT_EQ(RunScript(loads, -1, 0, 0, ""), -2);
    EXPECT_EQ(PendingScriptError(), kLoadScenarioRequest);
    EXPECT_EQ(RunScript(empty, -1, 0, 0, ""), -1);
    EXPECT_EQ(RunScript(65535, -1, 0, 0, ""), -1);
    EXPECT_EQ(RunScript(static_cast<std::uint16_t>(empty + 100), -1, 0, 0, ""), -1);
    EXPECT_EQ(RunScript(plain, 40, 0, 0, ""), -1);  // a command index past the list: a whole script
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "1", "1", "2"}));
    EXPECT_TRUE(user.boxes.empty());  // no box for 998 or 999
}

// Escape is held down from the start, yet the first line still runs, because a keyword line tests
// the key after it ran. With the setting off, modes 0 and 2 end the run and modes 1 and 3 let it
// go on; with it on, even mode 1 ends.
TEST_F(RunnerTest, EscapeEndsTheRunWhenTheSettingOrTheModeAllowsIt) {
    user.SetKeyDown(tbx::Key::Escape, true);
    const struct {
        std::uint8_t escapeQuits;
        std::int16_t mode;
        std::size_t linesRun;
    } cases[] = {{1, 1, 1}, {0, 1, 3}, {0, 0, 1}, {0, 2, 1}, {0, 3, 3}};
    for (const auto& c : cases) {
        PlayerSettings.Set(settings::EscapeQuits, c.escapeQuits);
        PlayerMode = c.mode;
        shown.clear();
        Run("Show 1\rShow 2\rShow 3");
        EXPECT_EQ(shown.size(), c.linesRun) << int(c.escapeQuits) << " " << c.mode;
    }
    PlayerMode = 0;
}

TEST_F(RunnerTest, AStatementReceivedBetweenTwoLinesRunsAlone) {
    int received = 0;
    onMessage = [&received] {
        // Raising the counter and leaving on later calls keeps the received statements to the gap
        // after "Show a"; otherwise "received" would follow b and c as well.
        if (received++ > 0) return;
        // An error or an Exit of the received statement is its own.
        ExecuteReceivedStatement("Show received");
        ExecuteReceivedStatement("Case 1");
        ExecuteReceivedStatement("Exit");
    };
    EXPECT_EQ(Run("Show a\rShow b\rShow c"), -1);
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "received", "b", "c"}));
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_EQ(PendingScriptError(), 0);
}

TEST_F(RunnerTest, AReceivedStatementKeepsTheRequestedTransition) {
    PendingTransition.target = 4;
    ExecuteReceivedStatement("GotoScreen 7");
    // The GotoScreen body stored 7 and raised its request, but afterwards the target is put back
    // and the error slot is empty.
    EXPECT_EQ(PendingTransition.target, 4);
    EXPECT_EQ(PendingScriptError(), 0);
}

TEST_F(RunnerTest, TheInstalledEngineLetsOneHostMessageThroughAfterEachStatement) {
    // Static so that the window procedure, a lambda without captures, can change it; set to 0
    // again because a static keeps its value when the test is repeated in one process.
    static int dispatched = 0;
    dispatched = 0;
    tbx::WindowClass windowClass;
    windowClass.name = "Runner Test Window";
    windowClass.procedure = [](tbx::HWND, std::uint32_t message, tbx::WPARAM, tbx::LPARAM) -> tbx::LRESULT {
        if (message == tbx::WM_USER) ++dispatched;
        return 0;
    };
    ASSERT_TRUE(tbx::RegisterWindowClass(windowClass));
    const tbx::HWND window = tbx::CreateHostWindow(0, windowClass.name, "", tbx::WS_POPUP, 0, 0, 10, 10, nullptr);
    ASSERT_NE(window, nullptr);
    // Three messages for two lines: the keyword line and the assignment let one through each, so
    // one must still be waiting at the end.
    for (int i = 0; i < 3; ++i) tbx::PostHostMessage(window, tbx::WM_USER, 0, 0);

    InstallScriptEngine();
    PrepareLinesFromText("Beep\rx = 1");
    RunPreparedLines(65535, -1, -1, "");
    UninstallScriptEngine();
    EXPECT_EQ(dispatched, 2);
    EXPECT_EQ(tbx::PendingHostMessages(), 1u);
    tbx::ResetHostWindows();
}

TEST_F(RunnerTest, TheInstalledEngineRunsTheRuntimesScriptsAndStatements) {
    InstallScriptEngine();
    // The engine lets host messages through between statements; here the
    // fixture counts them instead.
    EXPECT_TRUE(static_cast<bool>(LetOneMessageThroughHook()));
    LetOneMessageThroughHook() = [this] {
        ++messages;
        if (onMessage) onMessage();
    };
    RegisterStatement(5, [this](std::string& arguments) { shown.push_back(arguments); });
    ResetScriptVocabulary();
    Services().InitScriptVocabulary();
    EXPECT_EQ(CountCommandKeywords(), 269);

    // An object script run by a named event keeps that event's section.
    const std::uint16_t id = AddScript("Show a\rOnMessage Go\rShow b\rEndOn\rShow c");
    CommandRecord command;
    command.SetType(26);
    command.SetParam1(id);
    ASSERT_NE(AppendCommandRecord(command), nullptr);
    // LastCommandIndex is a field of its own and has to be brought up to the appended record. With
    // a valid index, kind 26 and the name "go", the script is cut to its OnMessage section; an
    // index past the list would run the whole text.
    TheScenario.LastCommandIndex = static_cast<std::int16_t>(TheScenario.Commands.Count() - 1);
    EXPECT_EQ(Services().RunScript(id, TheScenario.LastCommandIndex, 0, 26, "go"), -1);
    EXPECT_EQ(shown, (std::vector<std::string>{"b"}));

    Services().ExecuteStatement("Show alone");
    EXPECT_EQ(shown.back(), "alone");

    PrepareLinesFromText("Show 1\rShow 2");
    onMessage = [] { Services().StopScriptLines(); };
    shown.clear();
    RunPreparedLines(65535, -1, -1, "");
    EXPECT_EQ(shown, (std::vector<std::string>{"1"}));
    UninstallScriptEngine();
}

TEST_F(RunnerTest, TheInlineBodies) {
    lv6test::RuntimeRecorder services;
    EXPECT_EQ(Run("Beep\rBeep()\rClosePlayer\rShow after"), -1);
    EXPECT_EQ(user.beeps, 2);
    // The stop is for the player; the script goes on to its end.
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_TRUE(services.Called("DestroyTextControls"));
    EXPECT_TRUE(services.Called("DestroyHtmlObjectWindows"));
    EXPECT_EQ(shown, (std::vector<std::string>{"after"}));
}

TEST_F(RunnerTest, SetFloatPrecisionTakesOneNumberClampedToFifteen) {
    const struct {
        const char* line;
        std::int16_t decimals;
        std::int16_t error;
    } cases[] = {
        {"SetFloatPrecision 3", 3, 0},   {"SetFloatPrecision(2.9)", 2, 0}, {"SetFloatPrecision 20", 15, 0},
        {"SetFloatPrecision -4", 0, 0},  {"SetFloatPrecision 1+1", 2, 0},  {"SetFloatPrecision 1, 2", 7, 2},
        {"SetFloatPrecision", 7, 2},
    };
    for (const auto& c : cases) {
        // 7 lies within the allowed range and is no valid row's result, so a row that ends with 7
        // shows the setting untouched; both such rows have the wrong number of arguments and raise
        // error 2.
        DecimalCount = 7;
        user.QueueAnswer(tbx::kAnswerNo);
        Run(c.line);
        EXPECT_EQ(DecimalCount, c.decimals) << c.line;
        EXPECT_EQ(PendingScriptError(), c.error) << c.line;
    }
    DecimalCount = 2;
}

TEST_F(RunnerTest, OtherLinesAreAssignedAndTheScriptsOwnArraysGoAtItsEnd) {
    EXPECT_EQ(Run("Dim t:real,4\rGlobalDim g,3\rt[1] = 5\rg[2] = 7\rx = g[2] + t[1]"), -1);
    EXPECT_TRUE(user.boxes.empty());
    // -1.0 stands for a variable that is not found, which is how the check on t[1] shows that the
    // script's own array is gone.
    const auto valueOf = [](const char* name) {
        std::string text = name;
        const std::int32_t index = FindVariable(text);
        return index < 0 ? -1.0 : VariableListAt(static_cast<std::int16_t>(index)).CurrentValue();
    };
    EXPECT_EQ(valueOf("x"), 12.0);
    // The kept array still finds its own elements once t's are gone.
    EXPECT_EQ(valueOf("g[2]"), 7.0);
    EXPECT_EQ(valueOf("t[1]"), -1.0);
    // Looking up t[1] may have left an error, which would shut out the one expected here. g was
    // made with 3 elements, 0 to 2, so g[3] is one past the end.
    ClearScriptError();
    std::string past = "g[3]";
    FindVariable(past);
    EXPECT_EQ(PendingScriptError(), 4);
}

TEST_F(RunnerTest, ThePeriodicTasksRunAfterEveryLineThatRuns) {
    lv6test::RuntimeRecorder services;
    Run("Show 1\r{\r:label\rShow 2\rExit\rShow 3");
    // The two Show lines, the brace, the label and Exit make 5; "Show 3" is not reached. Braces,
    // labels and Exit count here, unlike for the messages let through.
    EXPECT_EQ(services.motionSteps, 5);
    EXPECT_EQ(services.downloadIdles, 5);
}

TEST_F(RunnerTest, AKeywordLineTestsEscapeAfterItsMessageAnAssignmentBefore) {
    PlayerSettings.Set(settings::EscapeQuits, std::uint8_t{1});
    // Escape goes down while the first line's message is let through.
    onMessage = [this] { user.SetKeyDown(tbx::Key::Escape, true); };
    Run("Show 1\rShow 2");
    EXPECT_EQ(shown, (std::vector<std::string>{"1"}));

    user.SetKeyDown(tbx::Key::Escape, false);
    shown.clear();
    // onMessage is still set, so the key goes down during the assignment's message, after its own
    // test. Show 2 therefore runs, and the test after it ends the script.
    Run("x = 1\rShow 2\rShow 3");
    EXPECT_EQ(shown, (std::vector<std::string>{"2"}));
}

TEST_F(RunnerTest, AStopRequestFromTheSystemEndsTheScriptWhateverTheSetting) {
    tbx::FakeClock clock;
    tbx::ScopedClock useClock(clock);
    // With the setting off and mode 1, a held Escape would not end the run, so it is the stop
    // request that does.
    PlayerSettings.Set(settings::EscapeQuits, std::uint8_t{0});
    PlayerMode = 1;
    // Watching has to be on before the signal is raised: by default SIGTERM ends the process.
    tbx::WatchStopRequests(true);
    // The request comes while the first line runs (a box it showed).
    onMessage = [] { std::raise(SIGTERM); };
    Run("Show 1\rShow 2\rShow 3");
    tbx::WatchStopRequests(false);
    onMessage = nullptr;
    PlayerMode = 0;
    EXPECT_EQ(shown, (std::vector<std::string>{"1"}));
    // A long pause ends with it too, its time not spent.
    tbx::WatchStopRequests(true);
    std::raise(SIGTERM);
    const std::int64_t before = clock.MonotonicMilliseconds();
    DelayTicks(6000);
    const std::int64_t paused = clock.MonotonicMilliseconds() - before;
    tbx::WatchStopRequests(false);
    EXPECT_EQ(paused, 0);
    // Without a request the pause is whole, watched (in slices) or not.
    for (const bool watched : {true, false}) {
        // The first pass watches again after an earlier signal and must still pause in full, so a
        // request does not outlast the switch being turned off and on.
        tbx::WatchStopRequests(watched);
        const std::int64_t start = clock.MonotonicMilliseconds();
        DelayTicks(60);
        const std::int64_t whole = clock.MonotonicMilliseconds() - start;
        // 60 ticks make 1000 ms, or about 16.7 ms a tick; the pause may come up to one tick short
        // but not run over.
        EXPECT_GE(whole, 984) << watched;
        EXPECT_LE(whole, 1000) << watched;
        tbx::WatchStopRequests(false);
    }
}

// In modes 0 and 2 the script named by the command's second parameter is read for definitions, so
// Target becomes hello before Show gets it; in mode 1 the word stays as written. The mode is
// looked at per run, as the same command gives both results.
TEST_F(RunnerTest, ADefinitionsCommandRunsItsScriptWithTheDefinitionsOnlyWhileAuthoring) {
    const std::uint16_t main = AddScript("Show Target");
    const std::uint16_t definitions = AddScript("#DEFINE Target hello");
    CommandRecord command;
    command.SetType(254);
    command.SetId(500);
    command.SetParam1(main);
    command.SetParam2(definitions);
    ASSERT_NE(AppendCommandRecord(command), nullptr);
    TheScenario.LastCommandIndex = static_cast<std::int16_t>(TheScenario.Commands.Count() - 1);
    for (const std::int16_t mode : {0, 2, 1}) {
        PlayerMode = mode;
        RunScript(main, TheScenario.LastCommandIndex, 0, 0, "");
    }
    PlayerMode = 0;
    EXPECT_EQ(shown, (std::vector<std::string>{"hello", "hello", "Target"}));
}

TEST_F(RunnerTest, LinesAreReadByIndexTheLastOnePastTheEnd) {
    PrepareLinesFromText("Show a\r\rShow b\rShow c");
    EXPECT_EQ(ScriptLineAt(0).text, "Show a");
    // The index counts kept lines, the number source lines: the empty second line is dropped, so
    // index 1 carries number 2.
    EXPECT_EQ(ScriptLineAt(1).number, 2);
    EXPECT_EQ(ScriptLineAt(2).text, "Show c");
    EXPECT_EQ(ScriptLineAt(40).text, "Show c");
    EXPECT_EQ(LastScriptLine().number, 3);
}

TEST_F(RunnerTest, TheBlockTablesAreBuiltBeforeTheFirstLineAndEmptiedAfterTheLast) {
    std::vector<std::string> order;
    // The hook finds both lines already in the list, so the tables can be built from the whole
    // script.
    BuildBlockTablesHook() = [&order] { order.push_back("build " + std::to_string(ScriptLineCount())); };
    ClearBlockTablesHook() = [&order] { order.push_back("clear"); };
    RegisterStatement(6, [&order](std::string& arguments) { order.push_back(arguments); });
    Run("Hide 1\rHide 2");
    EXPECT_EQ(order, (std::vector<std::string>{"build 2", "1", "2", "clear"}));
}

// Their effect (the power service, in the player only) is the system
// statements' to test; here only that no mode raises an error.
TEST_F(RunnerTest, RestartAndShutDownRaiseNoErrorInAnyMode) {
    const struct {
        std::int16_t mode;
        std::int16_t error;
    } cases[] = {{0, 0}, {2, 0}, {1, 0}, {3, 0}};
    for (const auto& c : cases) {
        for (const char* line : {"RestartSystem", "ShutDownSystem"}) {
            PlayerMode = c.mode;
            user.QueueAnswer(tbx::kAnswerNo);
            Run(line);
            EXPECT_EQ(PendingScriptError(), c.error) << line << " " << c.mode;
        }
    }
    PlayerMode = 0;
}

TEST_F(RunnerTest, AFirstWordLongerThanTheKeywordFieldRunsAsAnAssignment) {
    user.QueueAnswer(tbx::kAnswerNo);
    // Tabs do not end the keyword, so the first word reaches to the parenthesis: 4 + 255 = 259
    // characters still find Show, while 260 no longer do and b is not recorded.
    Run("Show" + std::string(255, '\t') + "(a)");  // 259 characters: still Show
    user.QueueAnswer(tbx::kAnswerNo);
    Run("Show" + std::string(256, '\t') + "(b)");
    EXPECT_EQ(shown, (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace runner_test
