#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/seams.h"
#include "player/script/conditions.h"
#include "player/script/expressions.h"
#include "player/toolbox/net.h"
#include "player/toolbox/scripted_user.h"
#include "player/toolbox/user.h"
#include "script_strings_fixture.h"

namespace conditions_test {
namespace {

using lv6::ClearScriptError;
using lv6::EvalCondition;
using lv6::PendingScriptError;

class ConditionsTest : public lv6test::ScriptStringsTest {
protected:
    void SetUp() override {
        ScriptStringsTest::SetUp();
        savedMode = lv6::PlayerMode;
        lv6::PlayerMode = 1;
        tbx::SetUserBackend(&user);
        AddVariable("x", 2);
        AddVariable("zero", 0);
        AddVariable("name", 0, 1, "Bob");
        AddVariable("accented", 0, 1, "\xE9t\xE9");
        AddVariable("ThisVar", 0, 1, "abc");
    }
    void TearDown() override {
        tbx::SetUserBackend(nullptr);
        lv6::PlayerMode = savedMode;
        ScriptStringsTest::TearDown();
    }

    // The condition's value and the error it left pending.
    static std::pair<bool, std::int16_t> Evaluate(std::string text) {
        ClearScriptError();
        const bool value = EvalCondition(text);
        const std::int16_t error = PendingScriptError();
        ClearScriptError();
        return {value, error};
    }

    std::int16_t savedMode = 0;
    tbx::ScriptedUser user;
};

struct ConditionCase {
    std::string text;
    bool value;
    std::int16_t error;
};

TEST_F(ConditionsTest, ConditionsOfEveryKindGiveTheirValueOrTheirError) {
    const std::vector<ConditionCase> cases = {
        // Blanks and outer parentheses change nothing.
        {"x>=2", true, 0},
        {"x >= 2", true, 0},
        {"(x >= 2)", true, 0},
        {"((x>=2))", true, 0},
        {"( ( x >= 3 ) )", false, 0},
        {"x <= 2", true, 0},
        {"x <= 1", false, 0},
        {"x != 2", false, 0},
        {"x <> 3", true, 0},
        {"x > 1", true, 0},
        {"x > 2", false, 0},
        {"x < 3", true, 0},
        {"x = 2", true, 0},
        {"x = 2.5", false, 0},
        // "==" splits at its first "=": the right side "=3" is 0, so x is
        // compared with 0.
        {"zero == 3", true, 0},
        {"x == 2", false, 0},
        // Cut at the first top-level operator: A && (B || C), A || (B && C).
        {"x > 1 && zero = 0", true, 0},
        {"x > 5 && zero = 0", false, 0},
        {"x > 5 || zero = 0", true, 0},
        {"x > 5 || zero = 1", false, 0},
        {"x > 5 && zero = 1 || zero = 0", false, 0},
        {"x > 1 || zero = 1 && zero = 5", true, 0},
        {"(x > 5 || zero = 0) && x = 2", true, 0},
        {"(x > 5 || zero = 0) && (x = 3)", false, 0},
        // A false first part skips the rest, an unknown name included.
        {"x > 5 && nosuch = 1", false, 0},
        {"x > 1 || nosuch = 1", true, 0},
        // Texts: both sides folded, accents too.
        {"name IS \"BOB\"", true, 0},
        {"name is \"bob\"", true, 0},
        {"name IS \"Bo\"", false, 0},
        {"name ISNOT \"Bob\"", false, 0},
        {"name ISNOT \"Rob\"", true, 0},
        {"name CONTAINS \"ob\"", true, 0},
        {"name CONTAINNOT \"ob\"", false, 0},
        {"name CONTAINNOT \"z\"", true, 0},
        {"accented IS \"ETE\"", true, 0},
        {"accented IS \"\xE8T\xEA\"", true, 0},
        // An "=" in a quoted literal makes it a numeric comparison: both
        // sides are 0 then, where the texts differ.
        {"name IS \"A=B\"", true, 0},
        // IS is cut at its first letters I and S: "TH" against the rest.
        {"ThisVar IS \"abc\"", false, 0},
        {"ThisVar = ThisVar", true, 0},
        // Ranges, both bounds included.
        {"1 IN 1, 10", true, 0},
        {"10 IN 1,10", true, 0},
        {"10.5 IN 1, 10", false, 0},
        {"x in 1, 3", true, 0},
        {"0 IN 1, 10", false, 0},
        {"x IN 1", false, 4},
        {"x IN 1, 2, 3", false, 4},
        // Plain values truncated.
        {"256", true, 0},
        {"-1", true, 0},
        {"0", false, 0},
        {"0.7", false, 0},
        {"-0.7", false, 0},
        {"x", true, 0},
        {"x - 2", false, 0},
        // Malformed.
        {"(x > 1", false, 15},
        {"x > 1)", false, 15},
        {"name IS \"(\"", false, 15},
        {"(x > 1 && zero = 0)+(1)", false, 15},
        // An unknown name is 0; the evaluators' errors stay pending.
        {"nosuch < 1", true, 0},
        {"1/0 > 0", false, 21},
        {"x > 5 || 1/0 > 0", false, 21},
    };
    for (const ConditionCase& c : cases) {
        const auto [value, error] = Evaluate(c.text);
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST_F(ConditionsTest, TestWordsFollowTheRunModeAndTheMouseButton) {
    struct ModeCase {
        std::int16_t mode;
        bool macintosh, windows, player;
    };
    for (const ModeCase& c : {ModeCase{0, false, true, false}, ModeCase{1, false, true, true},
                              ModeCase{2, true, false, false}, ModeCase{3, true, false, true}}) {
        lv6::PlayerMode = c.mode;
        EXPECT_EQ(Evaluate("Macintosh").first, c.macintosh) << c.mode;
        EXPECT_EQ(Evaluate("Windows").first, c.windows) << c.mode;
        EXPECT_EQ(Evaluate("Player").first, c.player) << c.mode;
    }
    lv6::PlayerMode = 1;
    for (const char* text : {"windows", "WINDOWS", " Windows ", "HasVirtualMemory", "Windows && Player"})
        EXPECT_EQ(Evaluate(text), std::make_pair(true, std::int16_t{0})) << text;
    EXPECT_EQ(Evaluate("StreamingBusy"), std::make_pair(false, std::int16_t{0}));
    EXPECT_FALSE(Evaluate("Button").first);
    user.SetKeyDown(tbx::Key::MouseButton, true);
    EXPECT_TRUE(Evaluate("Button").first);
    EXPECT_TRUE(Evaluate("button && x = 2").first);
    for (bool connected : {true, false}) {
        tbx::SetInternetConnectedAnswer(connected);
        EXPECT_EQ(Evaluate("InternetConnected").first, connected);
    }
    tbx::SetInternetConnectedAnswer(std::nullopt);
}

TEST_F(ConditionsTest, OperatorSplitIsCaseSensitiveAndFillsSlotsOneAndTwo) {
    std::int16_t position = 0;
    EXPECT_FALSE(lv6::SplitAtOperator("a is b", "IS", position));
    ASSERT_TRUE(lv6::SplitAtOperator("  left  >= right ", ">=", position));
    EXPECT_EQ(position, 9);
    EXPECT_EQ(lv6::ArgumentSlot(0), "left");
    EXPECT_EQ(lv6::ArgumentSlot(1), "right");
    // The text may be one of the slots it fills.
    lv6::ArgumentSlot(1) = "a long left side here >= a long right side there";
    ASSERT_TRUE(lv6::SplitAtOperator(lv6::ArgumentSlot(1), ">=", position));
    EXPECT_EQ(lv6::ArgumentSlot(0), "a long left side here");
    EXPECT_EQ(lv6::ArgumentSlot(1), "a long right side there");
    // The numeric and text comparisons answer false for the other family's
    // codes.
    EXPECT_FALSE(lv6::CompareNumbers("1", "1", lv6::kCompareIs));
    EXPECT_FALSE(lv6::CompareTexts("\"a\"", "\"a\"", lv6::kCompareEqual));
    EXPECT_TRUE(lv6::CompareTexts("\"a\"", "\"A\"", lv6::kCompareIs));
}

TEST_F(ConditionsTest, BalanceCountsParenthesesInsideQuotesToo) {
    EXPECT_TRUE(lv6::ParenthesesBalanced(""));
    EXPECT_TRUE(lv6::ParenthesesBalanced("(a)(b)"));
    EXPECT_TRUE(lv6::ParenthesesBalanced(")("));
    EXPECT_FALSE(lv6::ParenthesesBalanced("\"(\""));
    EXPECT_FALSE(lv6::ParenthesesBalanced("((a)"));
}

TEST_F(ConditionsTest, OperatorWordsKeepTheirBlanksThroughTheStripping) {
    std::string text = "a is \"b c\" || d contains e";
    lv6::ProtectOperatorWords(text);
    EXPECT_EQ(text, "A_IS_\"B C\" || D_CONTAINS_E");
    lv6::RestoreOperatorWords(text);
    EXPECT_EQ(text, "A IS \"B C\" || D CONTAINS E");
}

// Only the sides of a comparison and the parts before a top-level "&&" or
// "||" are working texts of 255 characters, counted once the blanks are
// gone; a condition of many short parts is read whole.
TEST_F(ConditionsTest, OnlySidesAndPartsAreCutAt255Characters) {
    std::string parts;
    for (int i = 0; i < 28; ++i) parts += "x = 0 || ";
    ASSERT_EQ(parts.size() + 5, 257u);
    std::string sum = "0";
    for (int i = 0; i < 127; ++i) sum += "+1";  // 255 characters worth 127
    std::string spacedSum = "0";
    for (int i = 0; i < 127; ++i) spacedSum += " + 1";  // 509 written, 255 read
    const std::vector<ConditionCase> cases = {
        {parts + "x = 2", true, 0},
        {parts + "x = 3", false, 0},
        {"(" + parts + "x = 2)", true, 0},
        {"(" + parts + "x = 2) && zero = 0", true, 0},
        {"x = 3 && " + parts + "x = 2", false, 0},
        {sum + " = 127", true, 0},
        {sum + " = 126", false, 0},
        {spacedSum + " = 127", true, 0},
        {"127 = " + spacedSum, true, 0},
        {sum + " = 127 && x = 2", true, 0},
        // Two characters more and the side is cut back to its first 255.
        {sum + "+1 = 127", true, 0},
        {sum + "+1 = 128", false, 0},
        // A part longer than 255 characters is cut too: its comparison
        // falls off and the sum alone is left, which is not 0.
        {sum + "+1 = 0 && x = 2", true, 0},
    };
    for (const ConditionCase& c : cases) {
        const auto [value, error] = Evaluate(c.text);
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
}  // namespace conditions_test
