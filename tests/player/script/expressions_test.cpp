#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "expressions_fixture.h"
#include "player/model/number_utils.h"
#include "player/script/functions.h"

namespace expressions_test {
namespace {

using lv6test::ExpressionsTest;

// Each text's value, with no script error raised.
struct ValueCase {
    const char* text;
    double value;
};

template <std::size_t N>
void ExpectValuesWithoutError(const ValueCase (&cases)[N]) {
    for (const ValueCase& c : cases) {
        lv6::ClearScriptError();
        std::string text = c.text;
        EXPECT_DOUBLE_EQ(lv6::EvalNumericExpr(text), c.value) << c.text;
        EXPECT_FALSE(lv6::ScriptErrorPending()) << c.text;
    }
}

TEST_F(ExpressionsTest, SplittingCountsParenthesesAndQuotesButNotBrackets) {
    std::string empty;
    lv6::ArgumentSlot(0) = "kept";
    EXPECT_EQ(lv6::SplitArguments(empty), 0);
    EXPECT_EQ(lv6::ArgumentSlot(0), "kept");

    std::string text = " a , \"x, y\" ,f(1,2), tab[1,2]";
    ASSERT_EQ(lv6::SplitArguments(text), 5);
    EXPECT_EQ(lv6::ArgumentSlot(0), "a");
    EXPECT_EQ(lv6::ArgumentSlot(1), "\"x, y\"");
    EXPECT_EQ(lv6::ArgumentSlot(2), "f(1,2)");
    EXPECT_EQ(lv6::ArgumentSlot(3), "tab[1");
    EXPECT_EQ(lv6::ArgumentSlot(4), "2]");
    EXPECT_EQ(text, "2]");  // only the last argument is left

    std::string escaped = "\"a\\\",b\",c";
    ASSERT_EQ(lv6::SplitArguments(escaped), 2);
    EXPECT_EQ(lv6::ArgumentSlot(0), "\"a\\\",b\"");

    // Arguments past the first nine slots of an earlier split do not linger
    // in the first nine.
    std::string one = "z";
    ASSERT_EQ(lv6::SplitArguments(one), 1);
    EXPECT_EQ(lv6::ArgumentSlot(1), "");

    std::string wide(600, 'w');
    ASSERT_EQ(lv6::SplitArguments(wide), 1);
    EXPECT_EQ(lv6::ArgumentSlot(0).size(), lv6::kArgumentSlotLength);
}

// What is kept of a text seen before is only its cutting: each evaluation
// reads the variables of the moment, names made or renamed meanwhile first.
TEST_F(ExpressionsTest, ARepeatedTextReadsTheVariablesOfTheMoment) {
    const std::int16_t a = AddVariable("a", 2);
    AddVariable("b", 3);
    EXPECT_DOUBLE_EQ(Eval("a + b*2"), 8);
    lv6::VariableListAt(a).SetCurrentValue(10);
    EXPECT_DOUBLE_EQ(Eval("a + b*2"), 16);
    const std::int16_t whole = AddVariable("a+b*2", 7);
    EXPECT_DOUBLE_EQ(Eval("a + b*2"), 7);
    lv6::VariableListAt(whole).SetName("other");
    EXPECT_DOUBLE_EQ(Eval("a + b*2"), 16);
    lv6::VariableListAt(whole).SetName("2");
    EXPECT_DOUBLE_EQ(Eval("a + 2"), 12);  // a number as written is no name
    std::string text = "( a + b*2 )";
    EXPECT_DOUBLE_EQ(lv6::EvalNumericExpr(text), 16);
    EXPECT_EQ(text, "a+b*2");  // written back as prepared
    text = "( a + b*2 )";
    EXPECT_DOUBLE_EQ(lv6::EvalNumericExpr(text), 16);
    EXPECT_EQ(text, "a+b*2");
}

TEST_F(ExpressionsTest, ArithmeticComparisonsAndTheirOrder) {
    AddVariable("x", 4);
    const ValueCase cases[] = {
        {"2+3*4", 14},     {"10-4-3", 3},    {"8/2/2", 2},       {"7\\2", 3},      {"-7\\2", -3},
        {"7%3", 1},        {"-7%3", -1},     {"7.9%3.9", 1},     {"3*-2", -6},     {"-x", -4},
        {"0-x", -4},       {"2==2", 1},      {"2!=2", 0},        {"3<=3", 1},      {"4>=5", 0},
        {"1+2==3", 1},     {"5<3+1", 1},     {"x > 3", 1},       {"(1+2)==3", 1},  {"nobody", 0},
        {"+5", 5},         {"5+", 5},        {"=7", 0},          {"=5+3", 3},      {"1,5", 1},
        {"1.2.3", 1.2},    {"12.50", 12.5},  {"", 0},            {"((2+3))*2", 10}, {"2*(3+(4-1))", 12},
        {"#7", 0},         {"#0+1", 1},      {" 1 + 1 ", 2},     {"x*x-x", 12},    {"10/4", 2.5},
    };
    ExpectValuesWithoutError(cases);
}

// A script's own numbers are decimals: digits, one point, a minus in
// front. An exponent or letters glued on make a text that is no number and,
// unless a variable has that name, no name either: it reads 0, and its sign
// of exponent is a plain operator.
TEST_F(ExpressionsTest, AScriptsNumbersHaveNoExponentAndNoLettersGluedOn) {
    const ValueCase cases[] = {
        {"1e5", 0},     {"1E5", 0},    {"2.5e3", 0},  {"1e-5", -5}, {"1e+5", 5},   {"1e5*2", 0},
        {"5px", 0},     {"12abc", 0},  {"0x10", 0},   {"5px+1", 1}, {"3 apples", 0}, {"1 000", 1000},
        {"1,5", 1},     {"1.2.3", 1.2}, {".5", 0.5},  {"-.5", -0.5}, {"12.", 12},   {"007", 7},
    };
    ExpectValuesWithoutError(cases);
    AddVariable("5px", 8);
    EXPECT_DOUBLE_EQ(Eval("5px"), 8);
    EXPECT_DOUBLE_EQ(Eval("5px+1"), 9);
}

// An expression is read up to its 499th character once the blanks outside
// quotes are gone: a sum of ones is worth the ones that stand before the
// cut, however it was spaced.
TEST_F(ExpressionsTest, AnExpressionIsCutAtIts499thCharacterAfterItsBlanks) {
    for (const std::string step : {"+1", " + 1"}) {
        for (int ones = 240; ones <= 260; ++ones) {
            std::string text = "0";
            for (int i = 0; i < ones; ++i) text += step;
            std::string stripped;
            for (const char c : text)
                if (c != ' ') stripped += c;
            const std::string read = stripped.substr(0, 499);
            SCOPED_TRACE(text.size());
            EXPECT_DOUBLE_EQ(Eval(text), static_cast<double>(std::count(read.begin(), read.end(), '1')));
        }
    }
}

// A minus in front of an operand is that operand's sign alone: a minus
// further on still divides the group.
TEST_F(ExpressionsTest, ALeadingMinusBindsToItsOwnOperandOnly) {
    AddVariable("x", 2);
    const ValueCase cases[] = {
        {"-5-3", -8},     {"-5 - 3", -8},   {"-5-3-1", -9},  {"2*-3-1", -7},   {"x*-1-1", -3},
        {"-5+3", -2},     {"-5*2-1", -11},  {"(-5-3)*2", -16}, {"x - -1 - 1", 2}, {"10--3-1", 12},
        {"-x-3", -5},     {"-5", -5},       {"-x", -2},      {"3*-2", -6},     {"2*-x", -4},
        {"--5", 5},       {"-7\\2", -3},    {"-7%3", -1},    {"10-4-3", 3},    {"x*-1", -2},
    };
    ExpectValuesWithoutError(cases);
}

// Signs stand before any operand: a variable, a group, a call, a property,
// another sign. A minus negates, a plus keeps; both bind tighter than any
// operator, as a number's own minus does. '^' is no operator: "2^" and
// "2^2" are unknown operands, worth 0 with or without a sign.
TEST_F(ExpressionsTest, SignsApplyToEveryKindOfOperand) {
    AddVariable("x", 2);
    const ValueCase cases[] = {
        {"-(2+3)", -5},       {"-Abs(3)", -3},     {"+3", 3},           {"+1.5+9", 10.5},   {"+x", 2},
        {"- -3", 3},          {"-+3", -3},         {"+-3", -3},         {"--x", 2},         {"---x", -2},
        {"-x*3", -6},         {"2*-x-1", -5},      {"-x-x", -4},        {"10/-x", -5},      {"-(x)*-(x)", 4},
        {"-x<0", 1},          {"0<-x", 0},         {"+x+x", 4},         {"+-+x-1", -3},     {"-Abs(-x)+1", -1},
        {"-x%3", -2},         {"-(7)\\2", -3},     {"1--x", 3},         {"x-+1", 1},        {"(-x)", -2},
        {"2^-2", -2},         {"-2^2", 0},         {"-", 0},            {"+", 0},           {"-nobody", 0},
    };
    ExpectValuesWithoutError(cases);
    // An operand read alone takes its signs too.
    EXPECT_DOUBLE_EQ(lv6::EvalOperand("-x"), -2);
    EXPECT_DOUBLE_EQ(lv6::EvalOperand("+ x"), 2);
}

// A zero is +0 whatever the signs around it: dividing by it later gives
// +inf, not -inf.
TEST_F(ExpressionsTest, AZeroResultIsPositive) {
    AddVariable("x", 0);
    for (const char* text : {"-2%1.5", "-7%7", "-1\\2", "0\\-5", "-0", "-x", "-(0)", "--0", "-Abs(0)"}) {
        const double value = Eval(text);
        EXPECT_EQ(value, 0) << text;
        EXPECT_FALSE(std::signbit(value)) << text;
    }
}

// Parentheses and calls inside an index stay in it, and what follows the
// ']' goes on as expression; a bare reference keeps what it reads.
// A written whole number, leading zeros and all, reads as the nearest
// double, short or past what a double holds exactly.
TEST_F(ExpressionsTest, WrittenWholeNumbersReadAsTheNearestDouble) {
    std::mt19937 random(3);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const std::size_t length = 1 + random() % 20;
        for (std::size_t k = 0; k < length; ++k) text += static_cast<char>('0' + random() % 10);
        if (round % 3 == 0) text[0] = '9';
        const double expected = std::strtod(text.c_str(), nullptr);
        lv6::ClearScriptError();
        std::string evaluated = text;
        ASSERT_EQ(lv6::EvalNumericExpr(evaluated), expected) << text;
        ASSERT_EQ(lv6::EvalNumericText(text), expected) << text;
        ASSERT_FALSE(lv6::ScriptErrorPending()) << text;
    }
}

TEST_F(ExpressionsTest, AnArrayIndexIsAWholeExpressionWhereverTheArrayStands) {
    std::string dim = "r, 3";
    lv6::GlobalDim(dim);
    lv6::VariableListAt(IndexOfName("r[")).SetCurrentValue(3);
    lv6::VariableListAt(IndexOfName("r[1]")).SetCurrentValue(5);
    lv6::VariableListAt(IndexOfName("r[2]")).SetCurrentValue(7);
    const ValueCase cases[] = {
        {"2*r[(1)]", 10},      {"2*r[Abs(-1)]", 10}, {"r[(1)]", 5},      {"r[Abs(-1)]", 5},
        {"2*r[Log(10)]", 14},  {"r[Log(10)]", 7},    {"r[(1)", 0},       {"Abs(r[)", 3},
        {"r[(1)]*2", 10},      {"(r[(2)]+1)*2", 16}, {"r[(1)+1]", 7},    {"1+r[2*(1)]", 8},
        {"Abs(r[(2)])", 7},    {"r[r[(0)]-1]", 7},   {"Cos(0)+r[(1)]", 6},
        {"r[1]+1", 6},         {"r[1]*2", 10},       {"r[1]-1", 4},      {"r[1]/2", 2.5},
        {"r[1]+10", 15},       {"1+r[1]", 6},        {"r[1]==5", 1},     {"r[ 1 ]+1", 6},
        {"r[1]", 5},           {"r[1]xy", 5},        {"r[1]xyz", 0},     {"(r[1])+1", 6},
    };
    ExpectValuesWithoutError(cases);
    // The index is read at its own time: out of range wherever it stands.
    lv6::ClearScriptError();
    EXPECT_DOUBLE_EQ(Eval("2*r[(3)]"), 0);
    EXPECT_EQ(lv6::PendingScriptError(), 4);
}

// A text is first read as a name as a whole, then cut: its first name is
// found where it stands in the variable list whether or not a variable is
// named as the whole text, and what is no variable is read as the rest of
// the names.
TEST_F(ExpressionsTest, AWholeTextAndItsFirstNameReadTheFirstVariablesOfTheirNames) {
    AddVariable("x", 4);
    AddVariable("x+1", 100);
    AddVariable("dup", 1);
    AddVariable("DUP", 2);
    AddVariable("y+1", 50);
    AddVariable("y", 3);
    lv6::SetLastErrorCode(5);
    std::string longSum = "x";  // longer than any stored name
    for (int i = 0; i < 22; ++i) longSum += "+0";
    longSum += "+1";
    struct Case {
        std::string text;
        double value;
    } cases[] = {
        {"x+1", 100},  {"X + 1", 100},      {"x+2", 6},   {"x*2", 8},          {"dup+0", 1},
        {"DUP*3", 3},  {"y+1", 50},         {"y+2", 5},   {"nobody+1", 1},     {"LastErrorCode+1", 6},
        {longSum, 5},  {"x+nobody", 4},     {"x", 4},     {"dup", 1},
    };
    for (const Case& c : cases) {
        lv6::ClearScriptError();
        EXPECT_DOUBLE_EQ(Eval(c.text), c.value) << c.text;
        EXPECT_FALSE(lv6::ScriptErrorPending()) << c.text;
    }
}

TEST_F(ExpressionsTest, DivisionByATruncatedZeroEndsOnlyItsGroup) {
    const ValueCase cases[] = {
        {"10/0.5", 0}, {"(1/0)+5", 5}, {"7\\0.9", 0}, {"7%-0.2", 0}, {"2*3+1/0", 0},
    };
    for (auto& c : cases) {
        lv6::ClearScriptError();
        EXPECT_DOUBLE_EQ(Eval(c.text), c.value) << c.text;
        EXPECT_EQ(lv6::PendingScriptError(), 21) << c.text;
    }
}

TEST_F(ExpressionsTest, TheTextIsLeftStrippedAndUnwrapped) {
    std::string text = " ( (1 + 2) ) ";
    EXPECT_DOUBLE_EQ(lv6::EvalNumericExpr(text), 3);
    EXPECT_EQ(text, "1+2");
    std::string quoted = "\"a b\" + 1";
    lv6::EvalNumericExpr(quoted);
    EXPECT_EQ(quoted, "\"a b\"+1");
}

// The same text evaluated again reads the names afresh: values changed and
// variables made meanwhile, and raises its errors again.
TEST_F(ExpressionsTest, TheSameTextAgainSeesWhatChanged) {
    const std::int16_t x = AddVariable("x", 2);
    EXPECT_DOUBLE_EQ(Eval("(x*2)+y"), 4);
    lv6::VariableListAt(x).SetCurrentValue(5);
    AddVariable("y", 1);
    EXPECT_DOUBLE_EQ(Eval("(x*2)+y"), 11);
    for (int i = 0; i < 2; ++i) {
        lv6::ClearScriptError();
        EXPECT_DOUBLE_EQ(Eval("(1/(x-5))+3"), 3);
        EXPECT_EQ(lv6::PendingScriptError(), 21);
    }
    // Many different texts, more than are kept, still evaluate right.
    for (int i = 0; i < 5000; ++i) ASSERT_DOUBLE_EQ(Eval("(" + std::to_string(i) + "+1)*2"), (i + 1) * 2.0);
    EXPECT_DOUBLE_EQ(Eval("(x*2)+y"), 11);
}

TEST_F(ExpressionsTest, UnpairedParenthesesStillEnd) {
    for (const char* text : {"2+3)", ")(", "(2+3", "((", "1)+(2", "f(\")\""}) {
        std::string copy = text;
        const double value = lv6::EvalNumericExpr(copy);
        EXPECT_FALSE(std::isnan(value)) << text;
    }
    EXPECT_DOUBLE_EQ(Eval("2+3)"), 2);  // "3)" is no operand
}

TEST_F(ExpressionsTest, GroupsBecomeTemporariesInCreationOrder) {
    EXPECT_DOUBLE_EQ(Eval("Cos(Sin(0))"), 1);
    ASSERT_EQ(lv6::ExpressionTempCount(), 3u);
    EXPECT_EQ(lv6::ExpressionTempAt(0)->text, "0");
    EXPECT_EQ(lv6::ExpressionTempAt(1)->text, "Sin#0");
    EXPECT_EQ(lv6::ExpressionTempAt(2)->text, "Cos#1");
    EXPECT_EQ(lv6::ExpressionTempAt(3), nullptr);

    // A nested evaluation leaves them as they were.
    EXPECT_DOUBLE_EQ(lv6::EvalNumericExprNested("(1+2)*(3+4)"), 21);
    ASSERT_EQ(lv6::ExpressionTempCount(), 3u);
    EXPECT_EQ(lv6::ExpressionTempAt(1)->text, "Sin#0");
}

TEST_F(ExpressionsTest, AnArrayIndexIsEvaluatedApartFromTheOuterGroups) {
    std::string dim = "tab, 3";
    lv6::GlobalDim(dim);
    lv6::VariableListAt(IndexOfName("tab[2]")).SetCurrentValue(5);
    EXPECT_DOUBLE_EQ(Eval("Cos(0)+tab[1+1]*2"), 11);
    EXPECT_EQ(lv6::ExpressionTempCount(), 2u);
    EXPECT_DOUBLE_EQ(Eval("(tab[2]+1)*2"), 12);
}

TEST_F(ExpressionsTest, AQueryKeepsItsParenthesesInOneGroup) {
    std::string text = "ldb_search((a=1) , b)+1";
    lv6::EvalNumericExpr(text);
    EXPECT_EQ(text, "ldb_search(a=1,b+1)");
    std::string unbalanced = "LDB_SEARCH((a)";
    lv6::EvalNumericExpr(unbalanced);
    EXPECT_EQ(unbalanced, "LDB_SEARCHa");
}

TEST_F(ExpressionsTest, NamesReadNumbersAndVariablesOnly) {
    AddVariable("speed", 7.5);
    struct Case {
        const char* text;
        bool accepted;
        double value;
    } cases[] = {
        {"12", true, 12},     {"-3.5", true, -3.5}, {"1,5", true, 1}, {"", true, 0},  {"SPEED", true, 7.5},
        {"-speed", false, 0}, {"+1", false, 0},     {"1e3", false, 0}, {"3-1", false, 0},
    };
    for (auto& c : cases) {
        double value = -99;
        EXPECT_EQ(lv6::EvalName(c.text, value), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST_F(ExpressionsTest, FunctionsByNamePrefixInTableOrder) {
    lv6::SetLastErrorCode(5);
    const ValueCase cases[] = {
        {"Cos(0)", 1},         {"cos(0)", 1},       {"COS(0)", 1},        {"Integer(-2.7)", -2},
        {"Trunc(2.7)", 2},     {"Abs(-3)", 3},      {"Sqrt(16)", 4},      {"Exp(0)", 1},
        {"Log(1)", 0},         {"ATan(0)", 0},      {"real", 2},          {"string", 4},
        {"Stringly", 4},       {"Rand(5)", 0},      {"LastErrorCode", 5}, {"2*Abs(1-4)+1", 7},
        {"CtrlDown", 0},       {"MainWindow", 0},   {"Sin(0)+Cos(0)", 1}, {"Abs(Integer(-2.5))*2", 4},
    };
    for (auto& c : cases) EXPECT_DOUBLE_EQ(Eval(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isnan(Eval("Sqrt(-1)")));
}

TEST_F(ExpressionsTest, RandStaysWithinItsBounds) {
    lv6::SeedRandom(12345);
    bool low = false, high = false;
    for (int i = 0; i < 2000; ++i) {
        const double dice = Eval("Rand(1, 6)");
        ASSERT_GE(dice, 1);
        ASSERT_LE(dice, 6);
        ASSERT_EQ(dice, std::trunc(dice));
        low = low || dice == 1;
        high = high || dice == 6;
        const double shifted = Eval("Rand(1,6) + Cos(0)");
        ASSERT_GE(shifted, 2);
        ASSERT_LE(shifted, 7);
    }
    EXPECT_TRUE(low && high);
}

}  // namespace
}  // namespace expressions_test
