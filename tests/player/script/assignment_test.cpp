/*
 * Feeds assignment lines to ExecuteAssignment and checks what they leave in two places: the
 * scenario's variable list and the pending script error. Table-driven tests call StartOver before
 * a row, run the row's lines in order and read one variable back by name, so an earlier line's
 * result feeds the next. The other tests look at the record a new name gets, at text and number
 * kept side by side in a string variable, at names prefixed by the current screen or object, and
 * at array elements. Several of them also compare TheScenario.LastVariableIndex before and after a
 * line, to tell a variable found again from one newly made.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/object_records.h"
#include "player/model/screens.h"
#include "player/runtime/player_state.h"
#include "player/script/assignment.h"
#include "player/script/variables.h"
#include "script_strings_fixture.h"

namespace assignment_test {
namespace {

using lv6::ExecuteAssignment;
using lv6::PendingScriptError;
using lv6::TheScenario;
using lv6::VariableListAt;

class AssignmentTest : public lv6test::ScriptStringsTest {
protected:
    // A missing name is reported as a failed check, and NaN is returned instead of indexing the
    // list with a negative number. NaN equals nothing, so a comparison in the caller fails as
    // well.
    static double ValueOf(std::string_view name) {
        const std::int16_t i = IndexOfName(name);
        EXPECT_GE(i, 0) << name;
        return i < 0 ? std::nan("") : VariableListAt(i).CurrentValue();
    }
};

// One row: the lines run in order, then the named variable must hold the value. The name is the
// one the assignment stored, which can contain spaces or operator characters, as "n = 1" does.
struct LinesCase {
    std::vector<std::string> lines;
    std::string name;
    double value;
};

TEST_F(AssignmentTest, EachOperatorChangesTheVariableAsItsTestOrderSays) {
    // Where the line is split decides the name. "m = 2 *= 3" splits at "*=", so its target is a
    // new variable "m = 2" that starts at 0, and 0 * 3 gives 0; the m set to 3 just before is not
    // involved. In the same way "x = a+=2" gives "x = a" the value 0 + 2.
    const std::vector<LinesCase> cases = {
        {{"x = 5"}, "x", 5},
        {{"x := 5"}, "x", 5},
        {{"x=5"}, "x", 5},
        {{"x = 5", "x += 2"}, "x", 7},
        {{"x = 5", "x -= 7"}, "x", -2},
        {{"x = 5", "x *= 3"}, "x", 15},
        {{"x = 6", "x /= 4"}, "x", 1.5},
        {{"x = 2+3*4"}, "x", 14},
        // The first "=" is not the start of the line's first "==".
        {{"x = 3 == 3"}, "x", 1},
        {{"a<=5"}, "a<", 5},
        // The value text is any numeric expression, its oddities included.
        {{"x = =5+3"}, "x", 3},
        {{"x=+5"}, "x", 5},
        // ":=", "+=" and "*=" are tested before "=", wherever they stand.
        {{"n = 1 := 2"}, "n = 1", 2},
        {{"x = a+=2"}, "x = a", 2},
        {{"m = 3", "m = 2 *= 3"}, "m = 2", 0},
        {{"  spaced   =  4 "}, "spaced", 4},
        // Properties are read in expressions only: this is a variable.
        {{"Button1.left = 10"}, "Button1.left", 10},
    };
    // Without the reset, an x left by one row would be the starting value for the next. Failures
    // are labelled with the row's last line.
    for (const LinesCase& c : cases) {
        StartOver();
        for (const std::string& line : c.lines) ExecuteAssignment(line);
        EXPECT_EQ(PendingScriptError(), 0) << c.lines.back();
        EXPECT_DOUBLE_EQ(ValueOf(c.name), c.value) << c.lines.back();
    }
}

// The value after an element reads the element and goes on; a sign is its
// operand's alone.
TEST_F(AssignmentTest, TheValueIsTheWholeExpressionAroundAnArrayElement) {
    // The rows expect r[1] to be 5, which the loop below stores first. For "x*-1-1" with x = 2 the
    // sign binds to the 1 only: (2 * -1) - 1 = -3, where a sign taking in the rest would give 2 *
    // (-1 - 1) = -4.
    const std::vector<LinesCase> cases = {
        {{"v = r[1]+1"}, "v", 6},
        {{"v = r[1] * 2"}, "v", 10},
        {{"v = 2*r[(1)]"}, "v", 10},
        {{"v = 2*r[Abs(-1)]"}, "v", 10},
        {{"v = r[1]"}, "v", 5},
        {{"r[2] = r[1]+1"}, "r[2]", 6},
        {{"v = 1", "v += r[1]-1"}, "v", 5},
        {{"v = -5-3"}, "v", -8},
        {{"x = 2", "v = x*-1-1"}, "v", -3},
    };
    for (const LinesCase& c : cases) {
        StartOver();
        // The array is cleared and dimensioned again for each row, so the r[2] that one row writes
        // cannot reach another.
        lv6::ClearArrayTable();
        std::string dim = "r, 3";
        lv6::GlobalDim(dim);
        ExecuteAssignment("r[1] = 5");
        for (const std::string& line : c.lines) ExecuteAssignment(line);
        EXPECT_EQ(PendingScriptError(), 0) << c.lines.back();
        EXPECT_DOUBLE_EQ(ValueOf(c.name), c.value) << c.lines.back();
    }
    // Drops the r of the last row, which no further pass of the loop would clear.
    lv6::ClearArrayTable();
}

// Infinity equals itself and can be compared directly; 0 / 0 gives NaN, which needs isnan. ValueOf
// also returns NaN for a missing name, but it has then already failed its own check.
TEST_F(AssignmentTest, DivisionByZeroGivesInfinityOrNotANumberSilently) {
    ExecuteAssignment("x = 5");
    ExecuteAssignment("x /= 0");
    EXPECT_EQ(PendingScriptError(), 0);
    EXPECT_EQ(ValueOf("x"), std::numeric_limits<double>::infinity());
    // A zero made of negative operands is +0 all the same.
    for (const char* divisor : {"-2 % 1.5", "-1 \\ 2", "-0", "-(0)", "-x*0+0"}) {
        // The sign of the quotient reveals the sign of the zero: 2 / -0.0 would be minus infinity.
        // x is set to 2 again because the preceding divisor left it infinite.
        ExecuteAssignment("x = 2");
        ExecuteAssignment(std::string("x /= ") + divisor);
        EXPECT_EQ(PendingScriptError(), 0) << divisor;
        EXPECT_EQ(ValueOf("x"), std::numeric_limits<double>::infinity()) << divisor;
    }
    ExecuteAssignment("z = 0");
    ExecuteAssignment("z /= 0");
    EXPECT_EQ(PendingScriptError(), 0);
    EXPECT_TRUE(std::isnan(ValueOf("z")));
}

// The ids 40 and 12 are added in that order to tell two rules apart: the new id is 41, one above
// the largest, and not 13, one above the last in the list.
TEST_F(AssignmentTest, AnUnknownNameIsMadeAKeptRealVariableWithTheNextId) {
    AddVariable("big", 1, 0, {}, 40);
    AddVariable("small", 1, 0, {}, 12);
    const std::int16_t last = TheScenario.LastVariableIndex;
    ExecuteAssignment("y = 3");
    ASSERT_EQ(TheScenario.LastVariableIndex, last + 1);
    const lv6::VariableRecord& y = VariableListAt(TheScenario.LastVariableIndex);
    EXPECT_EQ(y.Name(), "y");
    EXPECT_EQ(y.Id(), 41);
    EXPECT_EQ(y.CurrentValue(), 3);
    EXPECT_EQ(y.InitialValue(), 0);
    EXPECT_EQ(y.ValueType(), 0);
    EXPECT_EQ(y.Persistent(), 1);
    EXPECT_EQ(y.TextValue(), "");
    // A second assignment finds it again rather than making another.
    ExecuteAssignment("Y += 1");
    // The unchanged index shows that "Y" found the record named "y", so lookup ignores case.
    EXPECT_EQ(TheScenario.LastVariableIndex, last + 1);
    EXPECT_EQ(ValueOf("y"), 4);
}

// "x==3 = 4" has a plain "=" further on and is still refused, because its first "=" opens its
// first "==". In "x = 3 == 3" the first "=" stands before that pair, so that line assigns.
TEST_F(AssignmentTest, LinesWithoutAnOperatorAreErrorTwoAndMakeNothing) {
    for (const char* line : {"", "x == 3", "x==3 = 4", "Show Button1", "x"}) {
        StartOver();
        const std::int16_t last = TheScenario.LastVariableIndex;
        ExecuteAssignment(line);
        EXPECT_EQ(PendingScriptError(), 2) << line;
        EXPECT_EQ(TheScenario.LastVariableIndex, last) << line;
    }
}

// Cut, a longer name could stand for another variable: it is refused as
// too long, never as a count of arguments, and nothing is made.
TEST_F(AssignmentTest, ANameLongerThanTheNameFieldIsRefusedAsTooLong) {
    // 41 characters is the longest name accepted; fits + "a" below, with 42, is the shortest one
    // refused.
    const std::string fits(41, 'a');
    ExecuteAssignment(fits + " = 2");
    EXPECT_EQ(PendingScriptError(), 0);
    ExecuteAssignment(fits + " += 1");
    EXPECT_EQ(ValueOf(fits), 3);

    const std::int16_t last = TheScenario.LastVariableIndex;
    for (const std::string& name : {"v_" + std::string(45, 'w'), fits + "a", std::string(300, 'b')}) {
        // The error stays pending from one line to the next, so it is cleared to make sure that
        // each name raises its own.
        lv6::ClearScriptError();
        ExecuteAssignment(name + " = 14");
        EXPECT_EQ(PendingScriptError(), lv6::kVariableNameTooLong) << name;
        EXPECT_EQ(TheScenario.LastVariableIndex, last) << name;
    }
    // Cut to 41 characters, fits + "a" would be this very name and would have stored 14 here.
    EXPECT_EQ(ValueOf(fits), 3);
}

TEST_F(AssignmentTest, StringVariablesTakeTheStringValueAndClearTheNumericError) {
    const std::int16_t s = AddVariable("s", 0, 1);
    ExecuteAssignment("s = \"abc\"");
    EXPECT_EQ(VariableListAt(s).TextValue(), "abc");
    // "+=" replaces the text; the numeric value follows the operator.
    ExecuteAssignment("s = 4");
    EXPECT_EQ(VariableListAt(s).CurrentValue(), 4);
    ExecuteAssignment("s += \"d\"");
    EXPECT_EQ(VariableListAt(s).TextValue(), "d");
    // The line that replaced the text added nothing to the number, which was 4 before it.
    EXPECT_EQ(VariableListAt(s).CurrentValue(), 4);
    EXPECT_EQ(VariableListAt(s).ValueType(), 1);

    ExecuteAssignment("s = 1/0");
    EXPECT_EQ(PendingScriptError(), 0);
    // The text is stored as written, since 1/0 is no string expression that yields something else,
    // and the error from its numeric reading is gone.
    EXPECT_EQ(VariableListAt(s).TextValue(), "1/0");

    // An error of the string step stays.
    ExecuteAssignment("s = \"a\" ++ _(1/0)+66");
    // The failed division counts as 0, so the character code is 0 + 66, which is "B". The text is
    // stored even though the error stays pending.
    EXPECT_EQ(PendingScriptError(), 21);
    EXPECT_EQ(VariableListAt(s).TextValue(), "aB");
}

// The failing part counts as 0 and evaluation goes on, so x becomes 0 + 5. Unlike the numeric
// error on a string variable, this one is kept.
TEST_F(AssignmentTest, AnEvaluationErrorOnARealVariableStoresTheValueAndStaysPending) {
    ExecuteAssignment("x = (1/0)+5");
    EXPECT_EQ(PendingScriptError(), 21);
    EXPECT_EQ(ValueOf("x"), 5);
}

// The prefixes come from the current screen and the current script object, so both are named and
// made current before the first assignment. "@n" is then stored as "Intro@n" and "&n" as
// "Ball#_#&n", which keeps the two apart.
TEST_F(AssignmentTest, ScopedNamesAreMadeUnderTheScreenAndObjectNames) {
    lv6::ScreenRecord* screen = lv6::AddScreenRecord(lv6::Rect{}, false);
    ASSERT_NE(screen, nullptr);
    screen->SetName("Intro");
    const std::uint16_t screenId = screen->Id();
    lv6::ThePlayerState.currentScreen = TheScenario.LastScreenIndex;
    lv6::ObjectRecord* ball = lv6::AddObjectRecord(screenId, lv6::Rect{}, false, false);
    ASSERT_NE(ball, nullptr);
    ball->SetName("Ball");
    lv6::SetCurrentScriptObject(static_cast<std::uint16_t>(TheScenario.LastObjectIndex));

    ExecuteAssignment("@n = 1");
    ExecuteAssignment("&n = 2");
    ExecuteAssignment("@n += 10");
    EXPECT_EQ(ValueOf("Intro@n"), 11);
    EXPECT_EQ(ValueOf("Ball#_#&n"), 2);
    // The bare name must not exist: "@n += 10" reached 1 + 10 through the prefixed name.
    EXPECT_EQ(IndexOfName("@n"), -1);
}

// With a dimension of 3 the last valid index is 2. Elements are read back by their full name, as
// variables are, so tab[3] can exist as a variable after the error.
TEST_F(AssignmentTest, AnElementPastItsArrayIsErrorFourAndBecomesAVariableOfThatName) {
    std::string dim = "tab, 3";
    lv6::GlobalDim(dim);
    ASSERT_EQ(PendingScriptError(), 0);
    ExecuteAssignment("tab[2] = 8");
    EXPECT_EQ(ValueOf("tab[2]"), 8);
    EXPECT_EQ(PendingScriptError(), 0);
    ExecuteAssignment("tab[3] = 7");
    EXPECT_EQ(PendingScriptError(), 4);
    EXPECT_EQ(ValueOf("tab[3]"), 7);
    EXPECT_EQ(VariableListAt(IndexOfName("tab[3]")).Persistent(), 1);
}

}  // namespace
}  // namespace assignment_test
