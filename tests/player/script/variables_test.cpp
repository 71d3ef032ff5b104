/*
 * Checks how a script name is turned into an index: of a variable, an array element or an object.
 * The tests build a small scenario with the fixture's helpers, call the lv6 look-ups and compare
 * the index, the name as rewritten and the pending script error. The variable list, the array
 * records, the current object and the pending error are lv6's own state and carry over between the
 * calls of a test. A pending error therefore has to be cleared before a case that expects none,
 * and the order in which variables are added decides the expected indices.
 */
#include <gtest/gtest.h>

#include <string>

#include "expressions_fixture.h"
#include "player/script/script_runner.h"
#include "player/script/script_vocabulary.h"
#include "player/script/statement_registry.h"
#include "player/script/string_expressions.h"

namespace variables_test {
namespace {

using lv6test::ExpressionsTest;

// Takes the name by value because FindVariable may rewrite its argument. Tests that check the
// rewriting call lv6::FindVariable on a string of their own.
std::int32_t Find(std::string name) { return lv6::FindVariable(name); }

void RunDim(std::string arguments, bool global = false) {
    if (global)
        lv6::GlobalDim(arguments);
    else
        lv6::Dim(arguments);
}

TEST_F(ExpressionsTest, ScopedNamesAreRewrittenAndWrittenBack) {
    const std::uint16_t intro = AddCurrentScreen("Intro");
    const std::int16_t ball = AddObject(intro, "Ball");
    const std::int16_t introScore = AddVariable("Intro@score", 1);
    const std::int16_t endScore = AddVariable("End@score", 2);
    const std::int16_t literal = AddVariable("&count", 3);
    const std::int16_t local = AddVariable("Ball#_#&count", 4);

    // With Intro as the current screen, "@score" becomes "Intro@score", and the full name is
    // written back into the argument.
    std::string name = "@score";
    EXPECT_EQ(lv6::FindVariable(name), introScore);
    EXPECT_EQ(name, "Intro@score");
    // Without a current object "&count" is looked up as it stands and meets the record of just
    // that name. Once Ball is current, the same text becomes "Ball#_#&count".
    EXPECT_EQ(Find("&count"), literal);  // no current object
    lv6::SetCurrentScriptObject(static_cast<std::uint16_t>(ball));
    name = "&count";
    EXPECT_EQ(lv6::FindVariable(name), local);
    EXPECT_EQ(name, "Ball#_#&count");

    AddCurrentScreen("End");
    EXPECT_EQ(Find("@score"), endScore);
    // The name is rewritten even when the search then fails.
    name = "@nothing";
    EXPECT_EQ(lv6::FindVariable(name), -1);
    EXPECT_EQ(name, "End@nothing");
}

TEST_F(ExpressionsTest, NamesMatchWithoutCaseAndTheFirstInListOrderWins) {
    // One less than the field's size leaves room for the terminator, so this is the longest name a
    // record can hold.
    const std::string longest(lv6::VariableRecord::kNameSize - 1, 'q');
    const std::int16_t first = AddVariable("Speed", 1);
    AddVariable("SPEED", 2);
    const std::int16_t sped = AddVariable("sped", 3);
    const std::int16_t full = AddVariable(longest, 4);
    struct Case {
        std::string name;
        std::int32_t index;
    };
    // The whole name has to match: "spee" and "speeds" miss by one letter. A name one longer than
    // the field is not cut to fit, so it misses too.
    const Case cases[] = {
        {"speed", first}, {"sPeEd", first}, {"sped", sped}, {"spee", -1}, {"speeds", -1},
        {std::string("sped\0x", 6), sped},  // compared up to its NUL
        {longest, full}, {longest + "q", -1}, {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Find(c.name), c.index) << c.name;

    // A record renamed in place is found at once, before a later one.
    lv6::VariableListAt(sped).SetName("speed");
    // The list now reads "slow", "SPEED", "speed". The search passes the first and stops at the
    // second, first + 1, before it reaches the renamed third record.
    lv6::VariableListAt(first).SetName("slow");
    EXPECT_EQ(Find("speed"), first + 1);
    lv6::VariableListAt(first).SetName("Speed");
    EXPECT_EQ(Find("speed"), first);
}

TEST_F(ExpressionsTest, ElementsOfADimmedArray) {
    // A size of 3 makes three neighbouring variables, "tab[", "tab[1]" and "tab[2]". Element 0 is
    // stored without its number.
    RunDim("tab, 3");
    const std::int16_t first = IndexOfName("tab[");
    ASSERT_GE(first, lv6::kBuiltInVariableCount);
    EXPECT_EQ(IndexOfName("tab[1]"), first + 1);
    EXPECT_EQ(IndexOfName("tab[2]"), first + 2);
    ASSERT_EQ(lv6::ArrayCount(), 1);
    EXPECT_EQ(lv6::LastArray().first, first);
    EXPECT_EQ(lv6::LastArray().size, 3);

    // The offset counts from element 0. The index is evaluated as an expression and loses its
    // fraction: 1.9 and 2-1 both give 1. An index out of range, or one that is no number, leaves
    // error 4, while "tab[1]xyz" misses without an error.
    struct Case {
        const char* name;
        std::int32_t offset;  // -1: refused
        std::int16_t error;
    } cases[] = {
        {"tab[0]", 0, 0},    {"TAB[1]", 1, 0},  {"tab[2]", 2, 0},    {"tab[3]", -1, 4}, {"tab[-1]", -1, 4},
        {"tab[1.9]", 1, 0},  {"tab[2-1]", 1, 0}, {"tab[1]xy", 1, 0}, {"tab[1]xyz", -1, 0},
        {"tab[(1)]", 1, 0},  {"tab[", 0, 0},   {"tab[Sqrt(-1)]", -1, 4}, {"tab[99999]", -1, 4},
    };
    for (auto& c : cases) {
        // An error stays pending until cleared, so the 4 of a refused index would otherwise show
        // in the next case.
        lv6::ClearScriptError();
        EXPECT_EQ(Find(c.name), c.offset < 0 ? -1 : first + c.offset) << c.name;
        EXPECT_EQ(lv6::PendingScriptError(), c.error) << c.name;
    }
    // Unlike a scoped name, an element's name is left as written and does not become "tab[2]".
    std::string name = "tab[1+1]";
    lv6::FindVariable(name);
    EXPECT_EQ(name, "tab[1+1]");

    // Indices within indices, far deeper than any line holds, end.
    std::string deep;
    // The text comes to 25001 characters: 20000 of openings, one digit and 5000 closings.
    // Evaluation has to return and leave no more than the working length.
    for (int i = 0; i < 5000; ++i) deep += "tab[";
    deep += "0";
    deep += std::string(5000, ']');
    lv6::ClearScriptError();
    std::string copy = deep;
    lv6::EvalNumericExpr(copy);
    EXPECT_LE(copy.size(), lv6::kWorkingTextLength);
}

TEST_F(ExpressionsTest, DimCases) {
    const std::int16_t score = AddVariable("score", 0);
    const std::uint16_t topId = lv6::VariableListAt(score).Id();

    RunDim("t:real, 4");
    RunDim("s:STRING, 2", true);
    RunDim("u, 2");
    RunDim("w:other, 1");
    EXPECT_FALSE(lv6::ScriptErrorPending());
    // Only ":real" gives value type 0 here; STRING, "other" and no type at all give 1. GlobalDim
    // keeps its array, and so does Dim when no type is written, as for u; with a type, Dim makes
    // temporaries.
    struct Expect {
        const char* name;
        std::uint8_t valueType, kept;
    } made[] = {
        {"t[", 0, 0}, {"t[3]", 0, 0}, {"s[1]", 1, 1}, {"u[", 1, 1}, {"u[1]", 1, 1}, {"w[", 1, 0},
    };
    for (auto& m : made) {
        const std::int16_t index = IndexOfName(m.name);
        ASSERT_GE(index, 0) << m.name;
        EXPECT_EQ(lv6::VariableListAt(index).ValueType(), m.valueType) << m.name;
        EXPECT_EQ(lv6::VariableListAt(index).Persistent(), m.kept) << m.name;
        EXPECT_EQ(lv6::VariableListAt(index).CurrentValue(), 0) << m.name;
    }
    // Fresh consecutive ids above every id in use.
    const std::uint16_t t0 = lv6::VariableListAt(IndexOfName("t[")).Id();
    EXPECT_GT(t0, topId);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(lv6::VariableListAt(static_cast<std::int16_t>(IndexOfName("t[") + i)).Id(), t0 + i);

    // A refused Dim must leave both counts as they were, with no part of the array made.
    const std::int16_t last = lv6::TheScenario.LastVariableIndex;
    const std::int32_t arrays = lv6::ArrayCount();
    // Dim takes exactly two arguments, so "v" and "v, 1, 2" both give error 2. The long name has
    // 38 characters: with "[9]" it comes to 41 and fits, with "[10]" to 42 and does not, and then
    // the whole array is refused.
    struct Refused {
        const char* arguments;
        std::int16_t error;
    } refused[] = {
        {"t, 9", 0},                      // the array exists: silently nothing
        {"score, 5", 19},                 // a plain variable of that name
        {"v", 2},                         {"v, 1, 2", 2},
        {"big, 40000", 2},                // past the list's index range
        {"name_made_to_fill_the_field_exactly_38, 11", lv6::kVariableNameTooLong},  // "[10]" overflows the name field
    };
    for (auto& r : refused) {
        lv6::ClearScriptError();
        RunDim(r.arguments);
        EXPECT_EQ(lv6::PendingScriptError(), r.error) << r.arguments;
        EXPECT_EQ(lv6::TheScenario.LastVariableIndex, last) << r.arguments;
        EXPECT_EQ(lv6::ArrayCount(), arrays) << r.arguments;
    }
    // Ten elements still fit the name field.
    lv6::ClearScriptError();
    // The size is an expression too: 11 - 1 makes ten elements, the last of them numbered 9.
    RunDim("name_made_to_fill_the_field_exactly_38, 11 - 1");
    EXPECT_FALSE(lv6::ScriptErrorPending());
    EXPECT_EQ(Find("name_made_to_fill_the_field_exactly_38[9]"), IndexOfName("name_made_to_fill_the_field_exactly_38[9]"));
    // Needed beside the comparison above, which would also hold if both sides were -1.
    EXPECT_GE(IndexOfName("name_made_to_fill_the_field_exactly_38[9]"), 0);

    // A size that is no number makes nothing either.
    RunDim("nan, Sqrt(-1)");
    EXPECT_EQ(lv6::LastArray().size, 0);
    EXPECT_EQ(IndexOfName("nan["), -1);

    // A size of 0 makes the record and no variable.
    RunDim("empty, 0");
    EXPECT_EQ(lv6::LastArray().size, 0);
    EXPECT_EQ(IndexOfName("empty["), -1);
}

TEST_F(ExpressionsTest, ScopedArraysTakeTheScreenName) {
    AddCurrentScreen("Intro");
    RunDim("@grid, 2");
    // The screen's name goes into the stored names, so the array is found through "@" only while
    // Intro is current.
    EXPECT_GE(IndexOfName("Intro@grid["), 0);
    EXPECT_EQ(Find("@grid[1]"), IndexOfName("Intro@grid[1]"));
}

// Temporaries removed at the end of a run move the kept arrays that follow
// them down; their bounds still hold.
TEST_F(ExpressionsTest, EndOfRunRemovesTemporariesAndRebasesKeptArrays) {
    // From the first free index the list holds before, four of t, scratch, three of g, and after.
    // Five temporaries go, so g moves from place 6 to place 1 and after from 9 to 4.
    AddVariable("before", 1);
    RunDim("t:real, 4");
    AddVariable("scratch", 2, 0);  // made by Var
    RunDim("g, 3", true);
    AddVariable("after", 3);
    // Marks the element so that the test can tell its value moved along with its name.
    lv6::VariableListAt(IndexOfName("g[2]")).SetCurrentValue(22);
    lv6::VariableListAt(IndexOfName("after")).SetCurrentValue(33);

    lv6::RemoveScriptLocalVariables();

    EXPECT_EQ(IndexOfName("t["), -1);
    EXPECT_EQ(IndexOfName("scratch"), -1);
    ASSERT_EQ(lv6::ArrayCount(), 1);
    // The record of t is gone, so g's is now number 0, and its first index has to follow the move.
    EXPECT_EQ(lv6::ArrayAt(0).first, IndexOfName("g["));
    EXPECT_EQ(IndexOfName("before"), lv6::kBuiltInVariableCount);
    EXPECT_EQ(Find("g[2]"), IndexOfName("g[2]"));
    EXPECT_DOUBLE_EQ(Eval("g[2]"), 22);
    lv6::ClearScriptError();
    // Element 3 would fall on the place of "after", so the bounds have to refuse it.
    EXPECT_EQ(Find("g[3]"), -1);
    EXPECT_EQ(lv6::PendingScriptError(), 4);
    EXPECT_EQ(lv6::TheScenario.LastVariableIndex, IndexOfName("after"));
}

// The same clean-up, reached through a real script run instead of a direct call.
TEST_F(ExpressionsTest, ArraysOfOneScriptRunAfterItsEnd) {
    lv6::InitScriptVocabulary();
    lv6::RegisterEngineStatements();
    AddVariable("kept", 1);
    AddVariable("scratch", 0, 0);
    // Lines are parted by "\r". The sum 7 + 22 is taken while t still exists; n outlives the run
    // with 29, though t does not.
    lv6::PrepareLinesFromText("Dim t:real, 4\rt[3] = 7\rGlobalDim g, 3\rg[2] = 22\rn = t[3] + g[2]");
    lv6::RunPreparedLines(65535, -1, -1, "");
    EXPECT_EQ(lv6::PendingScriptError(), 0);
    EXPECT_EQ(IndexOfName("scratch"), -1);
    EXPECT_DOUBLE_EQ(Eval("n"), 29);
    EXPECT_EQ(IndexOfName("t[3]"), -1);
    ASSERT_EQ(lv6::ArrayCount(), 1);
    EXPECT_EQ(lv6::ArrayAt(0).first, IndexOfName("g["));
    EXPECT_DOUBLE_EQ(Eval("g[2]"), 22);
    EXPECT_EQ(Find("g[2]"), IndexOfName("g[2]"));
    EXPECT_EQ(Find("g[3]"), -1);
    EXPECT_EQ(lv6::PendingScriptError(), 4);
}

// Both variables are added without Dim, so no array record gives a size. "z[1]" is the last in the
// list, and "z[2]" would lie past it, which gives error 4.
TEST_F(ExpressionsTest, AnElementWithoutRecordStopsAtTheEndOfTheList) {
    const std::int16_t z = AddVariable("z[", 0);
    AddVariable("z[1]", 5);
    EXPECT_EQ(Find("z[1]"), z + 1);
    EXPECT_EQ(Find("z[2]"), -1);
    EXPECT_EQ(lv6::PendingScriptError(), 4);
}

// Three objects, of which two get an instance, in the opposite order: Alpha is object 0 but
// instance 1, Button1 is object 1 but instance 0. A look-up that confuses the two numbers
// therefore fails. Hidden has no instance.
class ResolverTest : public ExpressionsTest {
protected:
    void SetUp() override {
        ExpressionsTest::SetUp();
        const std::uint16_t screen = AddCurrentScreen("Main");
        a = AddObject(screen, "Alpha");
        b = AddObject(screen, "Button1");
        c = AddObject(screen, "Hidden");
        AddInstance(b);  // instance 0
        AddInstance(a);  // instance 1
    }
    std::int16_t a = -1, b = -1, c = -1;
};

TEST_F(ResolverTest, NamesMySelfAndObjectNumbers) {
    // The columns are the instance from FindObjectByName, the object from ObjectIndexByName and
    // the object from FindScenarioObject. -1 means not found, -2 not checked. "ObjectNumber 0" is
    // Alpha, so it gives instance 1 and object 0; FindScenarioObject does not take that form.
    struct Case {
        const char* name;
        std::int32_t byName, index, scenario;
    } cases[] = {
        {" Button1\t", 0, -2, -2},
        {"button1", 0, 1, 1},
        {"Hidden", -1, -1, 2},
        {"nobody", -1, -1, -1},
        {"ObjectNumber 0", 1, 0, -1},
        {"objectnumber 2-1", 0, 1, -1},
        {"ObjectNumber 2", -1, 2, -1},
        {"ObjectNumber 2+1", -1, -1, -1},  // past the last object
        {"ObjectNumber -1", -1, -1, -1},
        {"ObjectNumber 0.4", -1, 0, -1},   // instances match exactly, indices round
        {"MySelf", -1, -1, -1},            // no current object
    };
    for (auto& k : cases) {
        std::string name = k.name;
        EXPECT_EQ(lv6::FindObjectByName(name), k.byName) << k.name;
        if (k.index != -2) {
            EXPECT_EQ(lv6::ObjectIndexByName(k.name), k.index) << k.name;
        }
        if (k.scenario != -2) {
            EXPECT_EQ(lv6::FindScenarioObject(k.name), k.scenario) << k.name;
        }
    }

    lv6::SetCurrentScriptObject(static_cast<std::uint16_t>(a));
    std::string myself = "myself";
    EXPECT_EQ(lv6::FindObjectByName(myself), 1);
    EXPECT_EQ(lv6::ObjectIndexByName("MySelf"), a);
    EXPECT_EQ(lv6::FindScenarioObject("MySelf"), a);
    lv6::SetCurrentScriptObject(static_cast<std::uint16_t>(c));  // not shown
    myself = "MySelf";
    EXPECT_EQ(lv6::FindObjectByName(myself), -1);
    // ObjectIndexByName gives the current object even without an instance, though it refuses the
    // name "Hidden". FindScenarioObject does the reverse.
    EXPECT_EQ(lv6::ObjectIndexByName("MySelf"), c);
    EXPECT_EQ(lv6::FindScenarioObject("MySelf"), -1);
}

// The result is the object's index, 1 for Button1, not its instance. Hidden.left has its one dot
// but no instance behind it, so it is refused.
TEST_F(ResolverTest, PropertiesNeedExactlyOneDot) {
    EXPECT_EQ(lv6::ObjectOfProperty("Button1.left"), b);
    EXPECT_EQ(lv6::ObjectOfProperty("Alpha.x.y"), -1);
    EXPECT_EQ(lv6::ObjectOfProperty("Alpha"), -1);
    EXPECT_EQ(lv6::ObjectOfProperty("Hidden.left"), -1);
    EXPECT_EQ(lv6::MediaOfProperty("nothing"), -1);
}

TEST_F(ResolverTest, ByNameOrValueFallsBackOnTheStringValue) {
    lv6::VariableRecord r;
    r.SetName("which");
    r.SetValueType(1);
    r.SetTextValue("Alpha");
    r.SetPersistent(1);
    r.SetId(300);
    lv6::AppendVariableRecord(r);
    // Appending a record does not move the last index, so it is raised by hand.
    ++lv6::TheScenario.LastVariableIndex;
    EXPECT_EQ(lv6::FindObjectByNameOrValue("Button1"), 0);
    // No object is called "which", so its text, "Alpha", is tried as a name and leads to instance
    // 1. The quoted expression below joins to the same name.
    EXPECT_EQ(lv6::FindObjectByNameOrValue("which"), 1);
    EXPECT_EQ(lv6::FindObjectByNameOrValue("\"Alp\" ++ \"ha\""), 1);
    EXPECT_EQ(lv6::FindObjectByNameOrValue("nobody"), -1);
}

}  // namespace
}  // namespace variables_test
