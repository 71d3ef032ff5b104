/*
 * Checks how a string expression becomes text: it is cut at "++", each part is read by the first
 * rule that fits, and the pieces are joined from left to right. A part that fits no rule is copied
 * as written. The tests evaluate an expression and then read the pending script error, because a
 * failure does not stop the evaluation but is left behind for the caller.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/script/expressions.h"
#include "player/script/variables.h"
#include "script_strings_fixture.h"

namespace string_expressions_test {
namespace {

using lv6::EvalStringExpr;
using lv6::PendingScriptError;

class StringExpressionTest : public lv6test::ScriptStringsTest {};

struct Case {
    std::string expression;
    std::string result;
};

void ExpectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(EvalStringExpr(c.expression), c.result) << c.expression;
        EXPECT_EQ(PendingScriptError(), 0) << c.expression;
    }
}

TEST_F(StringExpressionTest, PartsAreJoinedInOrderEachByTheFirstRuleThatApplies) {
    AddVariable("v", 12);
    AddVariable("half", 12.5);
    // At two decimals 3.001 would read 3.00, and such a number is written whole, as 3, while 12.5
    // is padded to 12.50.
    AddVariable("tiny", 3.001);
    AddVariable("t", 7, 1, "hello");
    AddVariable("my_var", 1, 1, "hidden");
    AddVariable("MySelfish", 1, 1, "no");
    ExpectAll({
        {"", ""},
        {"\"Score: \" ++ v", "Score: 12"},
        {"\"x\"++half", "x12.50"},
        {"tiny", "3"},
        // A text value wins over the number.
        {"t ++ \" \" ++ T", "hello hello"},
        {"  \"a\"  ++   \"b\"  ", "ab"},
        {"\"say \\\"hi\\\"\"", "say \"hi\""},
        // The "++" search ignores quotes: both halves keep their quote.
        {"\"a++b\"", "\"ab\""},
        // No variable is read under a name holding an underscore.
        {"my_var", "my_var"},
        {"Box.left", "Box.left"},
        {"MySelf", "MySelf"},
        {"nobody", "nobody"},
        {"3+4", "3+4"},
        {"\"abc", "\"abc"},
        {"\"ab\"c\"", "\"ab\"c\""},
        {"a\\\"b", "a\\\"b"},
        {"v++", "12"},
    });
}

TEST_F(StringExpressionTest, CharacterCodesGiveOneCharacterOfTheLowEightBits) {
    // The value is rounded and then cut to its low eight bits: 64.5 becomes 65, and 321 - 256 is
    // 65 too, so both give A. Code 0, which is also what 256 leaves, adds no character.
    ExpectAll({
        {"_65", "A"},
        {"_13", "\r"},
        {"_0", ""},
        {"_64+1", "A"},
        {"_321", "A"},
        {"_65.4", "A"},
        {"_64.5", "A"},
        {"_256", ""},
        {"\"[\" ++ _9 ++ \"]\"", "[\t]"},
    });
}

TEST_F(StringExpressionTest, ACharacterCodeRaisesTheNumericEvaluatorsErrors) {
    // The failed division counts as 0, so the code is 0 + 66, a B, and the part after it is still
    // joined.
    EXPECT_EQ(EvalStringExpr("\"a\" ++ _(1/0)+66 ++ \"c\""), "aBc");
    EXPECT_EQ(PendingScriptError(), 21);
}

TEST_F(StringExpressionTest, ANestedEvaluationLeavesTheOuterTemporariesAsTheyWere) {
    std::string outer = "Cos(Sin(0))";
    EXPECT_EQ(lv6::EvalNumericExpr(outer), 1);
    const std::size_t count = lv6::ExpressionTempCount();
    // There must be an outer temporary that the nested call could disturb. Its text is compared as
    // well as the count, since an overwritten entry would leave the count unchanged.
    ASSERT_GT(count, 1u);
    const std::string last = lv6::ExpressionTempAt(count - 1)->text;
    EXPECT_EQ(lv6::EvalStringExprNested("_(64+1) ++ _(1+1)*33"), "AB");
    EXPECT_EQ(lv6::ExpressionTempCount(), count);
    EXPECT_EQ(lv6::ExpressionTempAt(count - 1)->text, last);
}

TEST_F(StringExpressionTest, NumbersFollowTheDecimalCount) {
    AddVariable("q", 12.34);
    AddVariable("w", 12);
    lv6::DecimalCount = 1;
    EXPECT_EQ(EvalStringExpr("q ++ \"/\" ++ w"), "12.3/12");
    lv6::DecimalCount = 4;
    EXPECT_EQ(EvalStringExpr("q"), "12.3400");
    lv6::DecimalCount = 0;
    EXPECT_EQ(EvalStringExpr("q"), "12");
}

TEST_F(StringExpressionTest, TheResultIsCutAt255Characters) {
    const std::string x(200, 'x');
    const std::string y(100, 'y');
    AddVariable("long", 0, 1, std::string(300, 'z'));
    // 200 + 100 characters are cut to 255, which leaves room for 55 of the y.
    EXPECT_EQ(EvalStringExpr("\"" + x + "\" ++ \"" + y + "\""), x + std::string(55, 'y'));
    EXPECT_EQ(EvalStringExpr("long"), std::string(255, 'z'));
    // 1e300 has 301 digits before the decimal point, so the number text needs the same cut.
    lv6::DecimalCount = 15;
    EXPECT_EQ(lv6::ScriptNumberText(1e300).size(), 255u);
}

TEST_F(StringExpressionTest, ArrayElementsAreReadAndABadIndexIsCopiedAsWritten) {
    std::string dim = "names, 3";
    lv6::GlobalDim(dim);
    ASSERT_EQ(PendingScriptError(), 0);
    lv6::VariableListAt(IndexOfName("names[2]")).SetTextValue("two");
    AddVariable("i", 2);
    // An empty text reads as the number.
    EXPECT_EQ(EvalStringExpr("names[i] ++ names[1]"), "two0");
    EXPECT_EQ(PendingScriptError(), 0);
    // With a dimension of 3, index 2 is valid and 3 is already past the end.
    EXPECT_EQ(EvalStringExpr("names[3]"), "names[3]");
    EXPECT_EQ(PendingScriptError(), 4);
}

TEST_F(StringExpressionTest, SystemVariablesComeBeforeVariablesOfTheSameName) {
    AddVariable("MyName", 0, 1, "variable");
    AddVariable("True", 5);
    // No object runs this script: its name is empty, not the variable's.
    EXPECT_EQ(EvalStringExpr("MyName ++ \"|\" ++ True ++ \"|\" ++ \"MyName\""), "|1|MyName");
}

}  // namespace
}  // namespace string_expressions_test
