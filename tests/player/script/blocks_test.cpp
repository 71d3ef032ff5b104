/*
 * Checks the script language's block statements (If, For and Switch families) in three ways. Most
 * tests join lines into a script, run it through the runner and compare the Show arguments
 * recorded on the way with the error it stopped with. Others prepare the lines, call
 * BuildBlockTables and inspect the line numbers stored for the blocks; those count from 0. The
 * last test executes single statements with no prepared script around them. Vocabulary and
 * statement handlers have to be registered before any of this, which the fixture does.
 */
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/message_table.h"
#include "player/model/object_records.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/runtime/player_state.h"
#include "player/script/blocks.h"
#include "player/script/script_runner.h"
#include "player/script/script_vocabulary.h"
#include "player/script/statement_registry.h"
#include "player/script/variables.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"
#include "script_strings_fixture.h"

namespace blocks_test {
namespace {

using namespace lv6;

using Lines = std::vector<std::string>;

// Replaces Show by a recorder and the user by a scripted one, so the path a script takes can be
// read as a list of texts. Both replacements point into the fixture object, so TearDown removes
// them before the object goes away.
class BlocksTest : public lv6test::ScriptStringsTest {
protected:
    // The order matters: the engine's handlers are registered first, so that the recorder set for
    // Show afterwards is the one in force.
    void SetUp() override {
        ScriptStringsTest::SetUp();
        InitScriptVocabulary();
        RegisterEngineStatements();
        tbx::SetUserBackend(&user);
        ASSERT_TRUE(LoadMessageTableText("@ 6500\n10: Stop?\n"));
        QuitRequested = 0;
        // Show records its argument text.
        RegisterStatement(5, [this](std::string& arguments) { shown.push_back(arguments); });
    }
    void TearDown() override {
        // Registering the engine's handlers again displaces the recorder, whose lambda holds this
        // fixture's address.
        RegisterEngineStatements();
        tbx::SetUserBackend(nullptr);
        UnloadMessageTable();
        QuitRequested = 0;
        ScriptStringsTest::TearDown();
    }

    // A carriage return ends each line, the last one included: {"a", "b"} becomes "a\rb\r".
    static std::string Joined(const Lines& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r";
        return text;
    }
    // Runs the script through the runner; the error it stopped with.
    std::int16_t Run(const Lines& lines) {
        // Recordings and the pending error are cleared, but variables are not. A test can
        // therefore run several scripts on the same x, and calls StartOver when it needs a new
        // one.
        shown.clear();
        ClearScriptError();
        // The answer has to be waiting beforehand, as nothing can be queued while RunPreparedLines
        // is at work.
        user.QueueAnswer(tbx::kAnswerNo);
        PrepareLinesFromText(Joined(lines));
        RunPreparedLines(65535, -1, -1, "");
        return PendingScriptError();
    }
    // A missing name fails the check and yields -12345, a value that no test here expects, so the
    // caller's comparison fails too.
    double ValueOf(std::string_view name) {
        const std::int16_t i = IndexOfName(name);
        EXPECT_GE(i, 0) << name;
        return i < 0 ? -12345 : VariableListAt(i).CurrentValue();
    }

    // The toolbox keeps a pointer to this from SetUp until TearDown.
    tbx::ScriptedUser user;
    // The argument texts of the Show lines reached, in order, for the latest Run only. The texts
    // are recorded unevaluated: "Show i" gives "i", not the number.
    std::vector<std::string> shown;
};

// --- If, Else, End ------------------------------------------------------------

TEST_F(BlocksTest, IfRunsOneBranchAndElseJumpsToEnd) {
    // "Show C" stands after End and is reached on both paths, which shows that the branch taken
    // jumps over the other and then goes on.
    const Lines script = {"If x > 1", "Show A", "Else", "Show B", "End", "Show C"};
    AddVariable("x", 2);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(shown, (Lines{"A", "C"}));
    StartOver();
    AddVariable("x", 0);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(shown, (Lines{"B", "C"}));
    // Without Else a false test goes to the End line.
    EXPECT_EQ(Run({"If(x > 1)", "Show A", "End", "Show C"}), 0);
    // x is still 0 from the run above, so the test in parentheses is false and A is skipped.
    EXPECT_EQ(shown, (Lines{"C"}));
}

TEST_F(BlocksTest, AnIfWithoutEndIsError5EvenWhenTrue) {
    AddVariable("x", 2);
    // x is 2, so the condition holds, yet A is not shown: the missing End is noticed at the If
    // line, before the body starts.
    EXPECT_EQ(Run({"Show 0", "If x > 1", "Show A"}), 5);
    EXPECT_EQ(shown, (Lines{"0"}));
    // A faulty condition's own error is the one kept.
    EXPECT_EQ(Run({"If (x > 1", "Show A"}), 15);
    // The first block is complete and shows A; the run stops only at the bare If, which has no
    // condition.
    EXPECT_EQ(Run({"If x > 1", "Show A", "End", "If", "End"}), 2);
    EXPECT_EQ(shown, (Lines{"A"}));
}

TEST_F(BlocksTest, NestedIfFamilyBlocksKeepTheirOwnElseAndEnd) {
    // The expected records follow the order of the If lines in the script.
    struct TableCase {
        Lines lines;
        std::vector<std::array<std::uint16_t, 3>> records;  // if, else, end
    };
    constexpr std::uint16_t none = kNoBlockLine16;
    const std::vector<TableCase> cases = {
        {{"If a", "IfObject B", "Show a", "Else", "Show b", "End", "Else", "Show c", "End"},
         {{0, 6, 8}, {1, 3, 5}}},
        {{"If a", "If b", "End", "End"}, {{0, none, 3}, {1, none, 2}}},
        // The outer one runs off the end: no end, so no else either.
        {{"If a", "Else", "If b", "End"}, {{0, none, none}, {2, none, 3}}},
        // Else at depth 1 only; an End below depth 0 ends the search.
        {{"IfExistObject a", "IfObjectOverlap b, c", "else", "END", "Else", "end"}, {{0, 4, 5}, {1, 2, 3}}},
        // A bare If is no record, but its line counts in the scans.
        {{"If a", "If", "End", "End"}, {{0, none, 3}}},
    };
    for (const TableCase& c : cases) {
        // Nothing is run here, so the tables are built by hand; they are made from the lines
        // prepared just before.
        PrepareLinesFromText(Joined(c.lines));
        BuildBlockTables();
        const auto& ifs = CurrentBlockTables().ifs;
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(ifs.size(), c.records.size()) << c.lines[0] << " / " << c.lines[1];
        for (std::size_t i = 0; i < ifs.size(); ++i) {
            EXPECT_EQ(ifs[i].ifLine, c.records[i][0]) << c.lines[1] << " record " << i;
            EXPECT_EQ(ifs[i].elseLine, c.records[i][1]) << c.lines[1] << " record " << i;
            EXPECT_EQ(ifs[i].endLine, c.records[i][2]) << c.lines[1] << " record " << i;
        }
    }
    ClearBlockTables();
    EXPECT_TRUE(CurrentBlockTables().ifs.empty());
}

TEST_F(BlocksTest, AnInnerIfExistObjectBlockDoesNotTakeTheOuterElse) {
    const std::uint16_t screen = lv6::AddScreenRecord(lv6::Rect{}, false)->Id();
    lv6::AddObjectRecord(screen, lv6::Rect{}, false, false)->SetName("Ball");
    AddVariable("x", 2);
    AddVariable("who", 0, 1, "Ball");
    const Lines script = {"If x > 1",   "IfExistObject Ball", "Show ball", "Else", "Show none", "End",
                          "Show inner", "Else",               "Show outer", "End",  "Show after"};
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(shown, (Lines{"ball", "inner", "after"}));
    // The name is looked up as written, then as a string expression.
    EXPECT_EQ(Run({"IfExistObject who", "Show ball", "End"}), 0);
    EXPECT_EQ(shown, (Lines{"ball"}));
    EXPECT_EQ(Run({"IfExistObject Wall", "Show wall", "Else", "Show no wall", "End"}), 0);
    EXPECT_EQ(shown, (Lines{"no wall"}));
    // The statement takes one name, so two of them are an argument count error.
    EXPECT_EQ(Run({"IfExistObject Ball, Wall", "End"}), 2);
}

// --- For, EndFor ----------------------------------------------------------------

TEST_F(BlocksTest, ForRunsItsBodyWhileTheConditionHolds) {
    EXPECT_EQ(Run({"n = 0", "For i = 0, i < 3, i = i + 1", "n = n + 1", "Show i", "EndFor", "Show after"}), 0);
    // The body runs for i = 0, 1 and 2. The step then makes i 3, the condition fails, and i keeps
    // that value.
    EXPECT_EQ(shown, (Lines{"i", "i", "i", "after"}));
    EXPECT_DOUBLE_EQ(ValueOf("i"), 3);
    EXPECT_DOUBLE_EQ(ValueOf("n"), 3);
    // Nested loops, each with its own step.
    EXPECT_EQ(Run({"n = 0", "For i = 0, i < 3, i = i + 1", "For j = 0, j < 2, j += 1", "n = n + 1", "EndFor",
                   "EndFor"}),
              0);
    // Three outer passes times two inner ones. j is 2 because the inner loop starts again from 0
    // on each outer pass and ends at its limit.
    EXPECT_DOUBLE_EQ(ValueOf("n"), 6);
    EXPECT_DOUBLE_EQ(ValueOf("j"), 2);
    // False at entry: the init runs once and the body never.
    EXPECT_EQ(Run({"n = 0", "For i = 5, i < 3, i = i + 1", "n = n + 1", "EndFor", "Show after"}), 0);
    EXPECT_EQ(shown, (Lines{"after"}));
    EXPECT_DOUBLE_EQ(ValueOf("i"), 5);
    EXPECT_DOUBLE_EQ(ValueOf("n"), 0);
}

TEST_F(BlocksTest, ALoopLeftAndEnteredAgainRestartsWithItsInit) {
    // The loop ends normally, frees its step, and the second entry runs the
    // init again.
    EXPECT_EQ(Run({"n = 0", "k = 0", "For i = 0, i < 2, i = i + 1", "n = n + 1", "EndFor", "k = k + 1",
                   "If k < 2", "Show again", "For i = 0, i < 2, i = i + 1", "n = n + 1", "EndFor", "End"}),
              0);
    // Two entries of two passes each. If the second entry kept i at 2, its condition would fail at
    // once and n would stay at 2.
    EXPECT_DOUBLE_EQ(ValueOf("n"), 4);
}

TEST_F(BlocksTest, ForFaultsAreTheirOwnCodes) {
    EXPECT_EQ(Run({"For i = 0, i < 3", "EndFor"}), 2);
    // No EndFor: the init has run, then error 9.
    EXPECT_EQ(Run({"For i = 7, i < 3, i = i + 1", "Show body"}), 9);
    // The 7 proves that the init ran before the error. Since 7 < 3 is false, it also shows that a
    // missing EndFor is an error even for a loop whose body would not be entered.
    EXPECT_DOUBLE_EQ(ValueOf("i"), 7);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Run({"Show a", "EndFor"}), 8);
    EXPECT_EQ(Run({"For i = 0, i IN 3, i = i + 1", "EndFor"}), 4);
}

// --- Switch -----------------------------------------------------------------------

TEST_F(BlocksTest, SwitchGoesToTheMatchingCaseOrDefault) {
    // The labels vary on purpose: "Case" and "default" differ in their capitals, and a space may
    // stand before the colon.
    const Lines script = {"Switch x",    "Case 1:",     "Show one", "BreakSwitch", "Case 2 :",  "Show two",
                          "BreakSwitch", "default:",    "Show other", "EndSwitch", "Show after"};
    struct Case {
        // Here shown is the expected list; the fixture's member of the same name holds what was
        // recorded.
        double x;
        Lines shown;
    };
    // 2.9 picks case 2, so the value is truncated, as rounding to 3 would lead to the default. -2
    // matches no case and goes there.
    for (const Case& c : {Case{1, {"one", "after"}}, Case{2.9, {"two", "after"}}, Case{-2, {"other", "after"}}}) {
        // Removes the x of the preceding row before another is added under the same name.
        StartOver();
        RegisterStatement(5, [this](std::string& arguments) { shown.push_back(arguments); });
        AddVariable("x", c.x);
        EXPECT_EQ(Run(script), 0) << c.x;
        EXPECT_EQ(shown, c.shown) << c.x;
    }
    // No case matches and there is no default: on after EndSwitch.
    EXPECT_EQ(Run({"Switch 5", "case 1 :", "Show one", "BreakSwitch", "EndSwitch", "Show after"}), 0);
    EXPECT_EQ(shown, (Lines{"after"}));
}

TEST_F(BlocksTest, ACaseBodyWithoutBreakSwitchRunsIntoTheNextCase) {
    // After "one" the run reaches the line "Case 2:" itself, and that line raises 11. "two" is
    // therefore not shown.
    EXPECT_EQ(Run({"Switch 1", "Case 1:", "Show one", "Case 2:", "Show two", "BreakSwitch", "EndSwitch"}), 11);
    EXPECT_EQ(shown, (Lines{"one"}));
    // A default line reached by running on is an assignment line, one
    // without an operator.
    EXPECT_EQ(Run({"Switch 2", "Case 2:", "Show two", "default:", "Show other", "EndSwitch"}), 2);
    EXPECT_EQ(shown, (Lines{"two"}));
    // A BreakSwitch outside any switch.
    EXPECT_EQ(Run({"Show a", "BreakSwitch"}), 11);
    // A Switch takes a single value, so the second argument makes the count wrong.
    EXPECT_EQ(Run({"Switch 1, 2", "EndSwitch"}), 2);
}

TEST_F(BlocksTest, NestedSwitchesKeepTheirCasesApart) {
    const Lines script = {"Switch a",  "Case 1:",     "Switch b", "Case 1:",    "Show inner one",
                          "BreakSwitch", "Case 2:",   "Show inner two", "BreakSwitch", "EndSwitch",
                          "Show after inner", "BreakSwitch", "Case 2:", "Show outer two", "BreakSwitch",
                          "EndSwitch", "Show after"};
    // Building the tables without running allows the line numbers to be checked directly; Run
    // prepares the same script again further down.
    PrepareLinesFromText(Joined(script));
    BuildBlockTables();
    const auto& switches = CurrentBlockTables().switches;
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[0].endSwitchLine, 15);
    ASSERT_EQ(switches[0].cases.size(), 2u);
    EXPECT_EQ(switches[0].cases[0].caseLine, 1);
    EXPECT_EQ(switches[0].cases[1].caseLine, 12);
    // The breaks at 5 and 8 lie inside the inner switch and must not appear in the outer list.
    EXPECT_EQ(switches[0].breakLines, (std::vector<std::int32_t>{11, 14}));
    // Without a default line the field holds the EndSwitch line, so a value that matches no case
    // continues there.
    EXPECT_EQ(switches[0].defaultLine, 15);
    EXPECT_EQ(switches[1].endSwitchLine, 9);
    ASSERT_EQ(switches[1].cases.size(), 2u);
    EXPECT_EQ(switches[1].cases[1].valueText, "2");
    EXPECT_EQ(switches[1].breakLines, (std::vector<std::int32_t>{5, 8}));

    AddVariable("a", 1);
    AddVariable("b", 2);
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(shown, (Lines{"inner two", "after inner", "after"}));
}

TEST_F(BlocksTest, AMissingEndSwitchLeavesThatSwitchAndEveryLaterOneWithoutEnd) {
    const Lines script = {"If 0", "Switch 1", "End", "Switch 2", "Case 2:", "Show two", "BreakSwitch", "EndSwitch"};
    PrepareLinesFromText(Joined(script));
    BuildBlockTables();
    const auto& switches = CurrentBlockTables().switches;
    ASSERT_EQ(switches.size(), 2u);
    for (const SwitchBlockRecord& r : switches) {
        EXPECT_EQ(r.endSwitchLine, -1);
        EXPECT_TRUE(r.cases.empty());
        // A switch with no end has no default either: -1, where a complete one without a default
        // line holds its EndSwitch line.
        EXPECT_EQ(r.defaultLine, -1);
    }
    // The first is skipped; the second, complete as it looks, is error 12.
    EXPECT_EQ(Run(script), 12);
    EXPECT_TRUE(shown.empty());
}

TEST_F(BlocksTest, TheCaseDepthCarriesFromOneSwitchToTheNext) {
    // "EndSwitch:" ends no switch, but the case scan cuts it at its ":" and
    // counts it: the depth stays one lower into the next record's scan, whose
    // Case line then lies at depth 0.
    const Lines script = {"Switch 1", "EndSwitch:", "Case 1:",     "BreakSwitch", "EndSwitch",
                          "Switch 2", "Case 2:",    "Show two",    "BreakSwitch", "EndSwitch"};
    PrepareLinesFromText(Joined(script));
    BuildBlockTables();
    const auto& switches = CurrentBlockTables().switches;
    ASSERT_EQ(switches.size(), 2u);
    // The line "EndSwitch:" at 1 is passed over as the end, which is found at 4.
    EXPECT_EQ(switches[0].endSwitchLine, 4);
    EXPECT_TRUE(switches[0].cases.empty());
    EXPECT_EQ(switches[1].endSwitchLine, 9);
    EXPECT_TRUE(switches[1].cases.empty());
    EXPECT_TRUE(switches[1].breakLines.empty());
    EXPECT_EQ(switches[1].defaultLine, 9);
    // By value, both switches would match their Case lines. With the case lists empty each goes to
    // its EndSwitch instead, so nothing is shown and no error arises.
    EXPECT_EQ(Run(script), 0);
    EXPECT_TRUE(shown.empty());
}

// --- Alone ------------------------------------------------------------------------

TEST_F(BlocksTest, BlockStatementsRunAloneFindNoTables) {
    // A single line and the error it must leave when no other line of its block can be found.
    struct AloneCase {
        const char* line;
        std::int16_t error;
    };
    AddVariable("x", 2);
    // "If x > 1" is true and "If x > 5" is false for x = 2, and both give 5: the result of the
    // condition makes no difference once the End is missing.
    for (const AloneCase& c : {AloneCase{"If x > 1", 5}, AloneCase{"If x > 5", 5}, AloneCase{"IfExistObject a", 5},
                               AloneCase{"Else", 6}, AloneCase{"For i = 0, i < 3, i = i + 1", 9},
                               AloneCase{"EndFor", 8}, AloneCase{"BreakSwitch", 11}, AloneCase{"Switch 3", 0},
                               AloneCase{"Case 3:", 11}, AloneCase{"End", 0}, AloneCase{"EndSwitch", 0}}) {
        // Context and error are reset for each line, so that neither a table nor an error from the
        // preceding one can affect it.
        ResetScriptContext();
        ClearScriptError();
        // Only this line is executed; no script is prepared and no block table is built for it.
        ExecuteStatement(c.line);
        EXPECT_EQ(PendingScriptError(), c.error) << c.line;
    }
    ClearScriptError();
}

}  // namespace
}  // namespace blocks_test
