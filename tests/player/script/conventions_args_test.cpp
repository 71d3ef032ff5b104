/*
 * Tests how the text of a script command's arguments becomes counted and typed values, and how
 * MakeString, Num2String and String2Num store their results. In the first half a text goes into
 * CommandArgs, which splits it; Accept checks the count, and the readers then either evaluate an
 * argument or compare it as written. The pending script error is shared state and a pending error
 * ends later reads, so cases clear it before they start. The second half runs whole script lines
 * through Line, compares the error it returns, then looks at the variable records. ArgumentsByRule
 * and Strtod give expected results worked out apart from the code under test.
 */
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <locale.h>

#include "conventions_fixture.h"
#include "player/model/number_text.h"
#include "player/script/command_args.h"
#include "player/script/string_expressions.h"

namespace conventions_args_test {
namespace {

using namespace lv6;

class CommandArgsTest : public lv6test::ConventionsTest {};

// An empty text has no arguments, but a trailing comma opens one more: "a," counts 2, the second
// being empty. A count that is not accepted leaves error 2 pending, yet the arguments can still be
// read, as the "a, b, c" row shows.
TEST_F(CommandArgsTest, TheCountIsCheckedAndArgumentsAreTrimmedTexts) {
    const struct {
        const char* text;
        std::vector<std::int32_t> accepted;
        std::int32_t count;
        bool ok;
        std::vector<std::string> texts;  // arguments 1 .. count + 1
    } cases[] = {
        {"", {0}, 0, true, {""}},
        {"", {1}, 0, false, {""}},
        {"  a  ,  b c ", {2}, 2, true, {"a", "b c", ""}},
        // Commas inside quotes and parentheses do not cut.
        {"\"x, y\", f(1, 2)", {2}, 2, true, {"\"x, y\"", "f(1, 2)", ""}},
        {"a, b, c", {1, 2}, 3, false, {"a", "b", "c", ""}},
        {"a,", {2}, 2, true, {"a", "", ""}},
        {"a", {1, 3}, 1, true, {"a", ""}},
    };
    for (const auto& c : cases) {
        ClearScriptError();
        std::string text = c.text;
        CommandArgs args(text);
        EXPECT_EQ(args.Count(), c.count) << c.text;
        bool ok = false;
        // Accept takes either one count or a list of counts; the tables hold one or two, so two
        // branches reach both forms.
        switch (c.accepted.size()) {
            case 1: ok = args.Accept(c.accepted[0]); break;
            default: ok = args.Accept({c.accepted[0], c.accepted[1]}); break;
        }
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(PendingScriptError(), c.ok ? 0 : 2) << c.text;
        // The texts column has one entry more than the count, so the last turn reads past the end
        // and expects an empty text.
        for (std::size_t k = 0; k < c.texts.size(); ++k)
            EXPECT_EQ(args.Text(static_cast<std::int32_t>(k + 1)), c.texts[k]) << c.text << " argument " << k + 1;
        // Arguments are numbered from 1; number 0 gives an empty text, as a number past the end
        // does.
        EXPECT_EQ(args.Text(0), "");
    }
}

// The arguments by their rule, written apart: each one runs from its start
// to the first comma outside quotes and parentheses (a quote preceded by a
// backslash inside the argument does not count), is cut to the slot's
// length, then trimmed of blanks.
std::vector<std::string> ArgumentsByRule(std::string_view text) {
    std::vector<std::string> arguments;
    // Without this return the loop below would add one empty argument, and an empty text would
    // count 1 instead of 0.
    if (text.empty()) return arguments;
    std::size_t start = 0;
    for (;;) {
        // The depth may go below 0, and a comma cuts at exactly 0 only. In "),(" the ")" brings it
        // to -1, so the comma does not cut and the whole text is one argument.
        int depth = 0;
        bool quoted = false;
        std::size_t end = std::string_view::npos;
        // Stops at the first comma that cuts. The test for i == start further down also keeps
        // text[i - 1] from being read before the beginning of the text.
        for (std::size_t i = start; i < text.size() && end == std::string_view::npos; ++i) {
            const char ch = text[i];
            if (ch == ',' && depth == 0 && !quoted) end = i;
            else if (ch == '"' && (i == start || text[i - 1] != '\\')) quoted = !quoted;
            else if (!quoted && ch == '(') ++depth;
            else if (!quoted && ch == ')') --depth;
        }
        // With no comma left, end is npos and substr takes everything up to the end. After a
        // trailing comma start equals the text's size, which substr still accepts: "a," has start
        // 2 and gives an empty view.
        std::string_view argument = text.substr(start, end == std::string_view::npos ? end : end - start);
        // Cutting comes before trimming, so leading blanks use up the slot's length: an argument
        // that starts with three blanks and is too long keeps three characters fewer. Trimming
        // first would give another result.
        argument = argument.substr(0, kArgumentSlotLength);
        // The character with code 3 is trimmed like a space, a tab or a newline.
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == 3; };
        while (!argument.empty() && blank(argument.front())) argument.remove_prefix(1);
        while (!argument.empty() && blank(argument.back())) argument.remove_suffix(1);
        arguments.emplace_back(argument);
        // The return comes after the argument is stored, so the last one, which no comma ends, is
        // kept too.
        if (end == std::string_view::npos) return arguments;
        start = end + 1;
    }
}

// Against the rule over a sweep of texts made of the characters that
// matter, and of long arguments around the slot's length; the shared slots
// cut the same way.
TEST_F(CommandArgsTest, ArgumentsFollowTheirRuleOverASweep) {
    const std::string alphabet("a ,\"()\\\t");
    // The fixed seed makes each run go through the same sequence of random numbers, so a failing
    // round can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const std::size_t length = random() % 16;
        for (std::size_t k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        // One round in 50 gets a run of 505 to 514 letters at a random place, possibly inside
        // quotes or parentheses, so the cut to length meets the other rules as well.
        if (round % 50 == 0) text.insert(random() % (text.size() + 1), std::string(505 + random() % 10, 'x'));
        const std::vector<std::string> expected = ArgumentsByRule(text);
        const std::string kept = text;
        CommandArgs args(text);
        ASSERT_EQ(args.Count(), static_cast<std::int32_t>(expected.size())) << kept;
        // Goes one past the last argument, where an empty text is expected.
        for (std::size_t k = 0; k <= expected.size(); ++k)
            ASSERT_EQ(args.Text(static_cast<std::int32_t>(k + 1)), k < expected.size() ? expected[k] : "") << kept;
        std::string split = text;
        ASSERT_EQ(SplitArguments(split), args.Count()) << kept;
        // The shared slots count from 0 while Text counts from 1, so slot k matches argument k +
        // 1.
        for (std::size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(ArgumentSlot(k), expected[k]) << kept;
    }
}

// CommandArgs must hold its own texts. If it read from the shared slots, the split of "p, q, r"
// below would replace both arguments before they are evaluated.
TEST_F(CommandArgsTest, ArgumentsOutliveTheSharedSlotsAndEachOthersEvaluation) {
    std::string text = "1 + 1, \"abc\" ++ \"d\"";
    CommandArgs args(text);
    // A body's own evaluation may split other texts into the slots.
    std::string other = "p, q, r";
    // From here on the shared slots hold p, q and r.
    SplitArguments(other);
    double number = 0;
    std::string string;
    EXPECT_TRUE(args.Number(1, number));
    EXPECT_TRUE(args.String(2, string));
    EXPECT_EQ(number, 2);
    EXPECT_EQ(string, "abcd");
    // Read twice gives the same: evaluation works on a copy.
    EXPECT_TRUE(args.Number(1, number));
    EXPECT_EQ(number, 2);
}

// The array t is made with 3, so reading t[9] raises error 4 and the reader returns false instead
// of a usable number.
TEST_F(CommandArgsTest, AnEvaluationErrorEndsTheBody) {
    std::string dim = "t, 3";
    Dim(dim);
    ASSERT_EQ(PendingScriptError(), 0);
    std::string text = "t[9], t[9], 2";
    CommandArgs args(text);
    double number = 0;
    std::int32_t integer = 0;
    EXPECT_FALSE(args.Number(1, number));
    EXPECT_EQ(PendingScriptError(), 4);
    // The error has to be cleared between reads. Left pending, it would make the next reader fail
    // whatever its argument, and the check would say nothing about Rounded itself.
    ClearScriptError();
    EXPECT_FALSE(args.Rounded(2, integer));
    ClearScriptError();
    // The third argument still reads as 2 after the first two failed: a failed read does not spoil
    // the others once the error is cleared.
    EXPECT_TRUE(args.Truncated(3, integer));
    EXPECT_EQ(integer, 2);
    // An error already pending ends any later read too.
    SetScriptError(7);
    EXPECT_FALSE(args.Number(3, number));
}

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, while truncation drops the
// fraction and gives 2 and -2. Not-a-number becomes 0, and values past the 32-bit range stop at
// its ends.
TEST_F(CommandArgsTest, RoundedTruncatedLow16AndColours) {
    const struct {
        double value;
        std::int32_t rounded;
        std::int32_t truncated;
    } numbers[] = {
        {2.5, 3, 2}, {-2.5, -3, -2}, {2.9, 3, 2}, {-2.9, -3, -2}, {2.4999, 2, 2}, {0.5, 1, 0}, {-0.5, -1, 0},
        {std::nan(""), 0, 0}, {1e12, 2147483647, 2147483647}, {-1e12, -2147483647 - 1, -2147483647 - 1},
    };
    for (const auto& c : numbers) {
        EXPECT_EQ(RoundedValue(c.value), c.rounded) << c.value;
        EXPECT_EQ(TruncatedValue(c.value), c.truncated) << c.value;
    }
    // Low16 keeps the low 16 bits and reads them as signed: 40000 - 65536 = -25536, and -32769 +
    // 65536 = 32767.
    const struct {
        std::int32_t value;
        std::int16_t low;
    } lows[] = {{65537, 1}, {40000, -25536}, {-1, -1}, {65536, 0}, {32767, 32767}, {-32769, 32767}};
    for (const auto& c : lows) EXPECT_EQ(Low16(c.value), c.low) << c.value;

    // A component is scaled by 256 and kept to 16 bits; the two forms differ in when the fraction
    // goes. For 1.5, rounding first gives 2 * 256 = 512, while truncating after scaling gives 384.
    // 256 becomes 65536, which wraps to 0, and -1 becomes -256, which wraps to 65280.
    const struct {
        double value;
        std::uint16_t rounded;
        std::uint16_t truncated;
    } colours[] = {
        {255, 65280, 65280}, {0, 0, 0}, {1.5, 512, 384}, {1.4, 256, 358}, {256, 0, 0}, {-1, 65280, 65280},
    };
    for (const auto& c : colours) {
        EXPECT_EQ(ColourComponentRounded(c.value), c.rounded) << c.value;
        EXPECT_EQ(ColourComponentTruncated(c.value), c.truncated) << c.value;
    }
}

// The argument is first taken as an object's name and evaluated as a string only if no object has
// that name. The "Ball" row shows the order: the variable Ball holds "Box", yet the ball's
// instance is found.
TEST_F(CommandArgsTest, AnObjectIsFoundByItsTextThenByItsStringValue) {
    const std::uint16_t screen = AddCurrentScreen("Intro");
    const std::int16_t ball = AddObject(screen, "Ball");
    const std::int16_t box = AddObject(screen, "Box");
    const std::int16_t ballInstance = AddInstance(ball);
    const std::int16_t boxInstance = AddInstance(box);
    AddTextVariable("which", "Box");
    // A variable named like an object: the name wins over its value.
    AddTextVariable("Ball", "Box");
    // MySelf stands for the current script object, so its row expects the box's instance.
    SetCurrentScriptObject(static_cast<std::uint16_t>(box));
    const struct {
        const char* text;
        bool found;
        std::int32_t instance;
    } cases[] = {
        {"Ball", true, ballInstance},
        {"  ball ", true, ballInstance},
        {"which", true, boxInstance},
        {"\"Bo\" ++ \"x\"", true, boxInstance},
        {"MySelf", true, boxInstance},
        {"Nothing", false, -1},
        {"", false, -1},
    };
    for (const auto& c : cases) {
        ClearScriptError();
        std::string text = c.text;
        CommandArgs args(text);
        // The start value 99 is neither an expected instance nor -1, so the check proves that a
        // miss writes -1 rather than leaving the output alone.
        std::int32_t instance = 99;
        EXPECT_EQ(args.Object(1, instance), c.found) << c.text;
        EXPECT_EQ(instance, c.instance) << c.text;
        // Not found is silent.
        EXPECT_EQ(PendingScriptError(), 0) << c.text;
    }
    SetCurrentScriptObject(65535);
}

// Flag and IsWord compare the argument's own text without evaluating it, so a quoted "True" is not
// the flag. The literal with \xfb is written in two pieces because the "e" after it is a
// hexadecimal digit and would be read as part of the escape.
TEST_F(CommandArgsTest, RawWordsAndTheTrueFlagAreComparedAsWritten) {
    AddTextVariable("yes", "True");
    const struct {
        const char* text;
        bool flag;
    } cases[] = {
        {"True", true}, {"true", true}, {"  TRUE ", true},
        // The compare folds accents as it folds case.
        {"Tr\xfb" "e", true},
        // The word is not evaluated: a variable holding True is not it.
        {"yes", false}, {"1", false}, {"Truee", false}, {"\"True\"", false}, {"", false},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        CommandArgs args(text);
        EXPECT_EQ(args.Flag(1), c.flag) << c.text;
        // An argument that is not there is not the flag either.
        EXPECT_FALSE(args.Flag(2)) << c.text;
    }
    std::string text = "Centre, left";
    CommandArgs args(text);
    EXPECT_TRUE(args.IsWord(1, "centre"));
    EXPECT_TRUE(args.IsWord(2, "LEFT"));
    // The whole word has to match; the beginning of it is not enough.
    EXPECT_FALSE(args.IsWord(2, "lef"));
}

// Two entries are called Bang, one a sound and one an image, and the kind asked for decides which
// is found. The word is compared with case and accents folded but is not evaluated, so "Bang" in
// quotes finds nothing.
TEST_F(CommandArgsTest, AMediaWordIsLookedUpAmongOneKindOnly) {
    AddMedia("Bang", kMediaSound, 40);
    const std::int16_t picture = AddMedia("Bang", kMediaImage, 41);
    const std::int16_t theme = AddMedia("Th\xe9me", kMediaSound, 42);
    const struct {
        const char* word;
        std::uint16_t kind;
        std::int16_t index;
    } cases[] = {
        {"Bang", kMediaImage, picture},
        {"bang", kMediaSound, 0},
        {"THEME", kMediaSound, theme},
        {"Theme", kMediaMovie, -1},
        {"\"Bang\"", kMediaSound, -1},
        {"", kMediaSound, -1},
    };
    for (const auto& c : cases) {
        ClearScriptError();
        std::string text = c.word;
        CommandArgs args(text);
        std::int16_t index = 99;
        // Index 0 is a real entry, here the first sound added, so found means 0 or more and -1
        // means not found. A miss leaves error 14 pending.
        EXPECT_EQ(args.MediaByWord(1, c.kind, index), c.index >= 0) << c.word;
        EXPECT_EQ(index, c.index) << c.word;
        EXPECT_EQ(PendingScriptError(), c.index >= 0 ? 0 : 14) << c.word;
    }
}

// Here the argument is evaluated and no kind is given, so sounds and movies are both found. A name
// without quotes that is no variable, such as Bang, still finds its entry, and chosen finds the
// movie through its value, whatever the case.
TEST_F(CommandArgsTest, AMediaValueIsLookedUpByTheStringItGives) {
    const std::int16_t bang = AddMedia("Bang", kMediaSound, 40);
    const std::int16_t movie = AddMedia("Intro Movie", kMediaMovie, 41);
    AddTextVariable("chosen", "intro movie");
    const struct {
        const char* text;
        std::int16_t index;
    } cases[] = {
        {"\"Bang\"", bang},
        {"Bang", bang},
        {"chosen", movie},
        {"\"Intro \" ++ \"Movie\"", movie},
        {"\"Nope\"", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        ClearScriptError();
        std::string text = c.text;
        CommandArgs args(text);
        std::int16_t index = 99;
        EXPECT_EQ(args.MediaByValue(1, index), c.index >= 0) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
        EXPECT_EQ(PendingScriptError(), c.index >= 0 ? 0 : 14) << c.text;
    }
}

TEST_F(CommandArgsTest, AVariableArgumentIsFoundWithItsPrefixesOrIsError19) {
    const std::uint16_t screen = AddCurrentScreen("Intro");
    const std::int16_t ball = AddObject(screen, "Ball");
    AddInstance(ball);
    // In the variable list the scope is part of the name: "&n" is looked up under the current
    // object as "Ball#_#&n", and "@n" under the current screen as "Intro@n". All three variables
    // end in n, so a wrong scope would show up as a wrong index.
    const std::int16_t local = AddVariable("Ball#_#&n", 1);
    const std::int16_t screenLocal = AddVariable("Intro@n", 2);
    const std::int16_t plain = AddVariable("n", 3);
    SetCurrentScriptObject(static_cast<std::uint16_t>(ball));
    const struct {
        const char* text;
        std::int16_t index;
    } cases[] = {{"&n", local}, {"@n", screenLocal}, {"N", plain}, {"m", -1}};
    for (const auto& c : cases) {
        ClearScriptError();
        std::string text = c.text;
        CommandArgs args(text);
        std::int16_t index = 99;
        EXPECT_EQ(args.Variable(1, index), c.index >= 0) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
        EXPECT_EQ(PendingScriptError(), c.index >= 0 ? 0 : 19) << c.text;
        ClearScriptError();
        // FindVariableArgument gives the same index as Variable but leaves no error on a miss. The
        // error is cleared just before, so the check for 0 speaks of this call alone.
        EXPECT_EQ(args.FindVariableArgument(1), c.index) << c.text;
        EXPECT_EQ(PendingScriptError(), 0) << c.text;
    }
    SetCurrentScriptObject(65535);
}

// The three assignment commands, run as script lines.
class AssignmentCommandsTest : public lv6test::ConventionsTest {};

TEST_F(AssignmentCommandsTest, MakeStringMakesAKeptStringVariableOrSetsTheText) {
    AddVariable("r", 5);
    // LastVariableIndex is the index of the last variable, not a count, so a new variable shows up
    // at before + 1.
    const std::int16_t before = TheScenario.LastVariableIndex;
    EXPECT_EQ(Line("MakeString t, \"x\""), 0);
    ASSERT_EQ(TheScenario.LastVariableIndex, before + 1);
    const VariableRecord& t = Variable("t");
    EXPECT_EQ(t.TextValue(), "x");
    EXPECT_EQ(t.ValueType(), 1);
    EXPECT_EQ(t.Persistent(), 1);
    EXPECT_EQ(t.CurrentValue(), 0);
    // One more than the largest id in use.
    EXPECT_EQ(t.Id(), VariableListAt(before).Id() + 1);
    // An existing real variable keeps its type and value; only the text changes.
    EXPECT_EQ(Line("MakeString r, \"a\" ++ \"b\""), 0);
    EXPECT_EQ(Variable("r").TextValue(), "ab");
    EXPECT_EQ(Variable("r").ValueType(), 0);
    EXPECT_EQ(Variable("r").CurrentValue(), 5);
    // Setting the text of r added no variable; t is still the only new one.
    EXPECT_EQ(TheScenario.LastVariableIndex, before + 1);
    // The string value is cut at 255 characters.
    AddTextVariable("long", std::string(300, 'z'));
    EXPECT_EQ(Line("MakeString t, long"), 0);
    EXPECT_EQ(Variable("t").TextValue(), std::string(255, 'z'));
}

// The rows run in order on the same variables, so each one expects what the rows before it left.
// Num2String changes only the text, so v keeps its value 7 throughout; String2Num changes only the
// value, so v keeps the text "-2.5" from the fourth row on.
TEST_F(AssignmentCommandsTest, Num2StringAndString2NumConvertWithTheDecimalCount) {
    AddVariable("v", 7);
    AddTextVariable("s", "old");
    AddTextVariable("digits", "12.5abc");
    const struct {
        const char* line;
        std::int16_t decimals;
        const char* variable;
        const char* text;
        double value;
    } cases[] = {
        {"Num2String v, 1/3", 2, "v", "0.33", 7},
        {"Num2String v, 1/3", 4, "v", "0.3333", 7},
        {"Num2String s, 2*3", 0, "s", "6", 0},
        {"Num2String(v, -2.5)", 1, "v", "-2.5", 7},
        {"String2Num v, \"42.25\"", 2, "v", "-2.5", 42.25},
        {"String2Num v, digits", 2, "v", "-2.5", 12.5},
        {"String2Num v, \"abc\"", 2, "v", "-2.5", 0},
        {"String2Num s, \"-1e2\"", 2, "s", "6", -100},
        // One sign, hexadecimal digits after "0x", and a hexadecimal
        // exponent past the range, as the C conversion reads them.
        {"String2Num v, \"--5\"", 2, "v", "-2.5", 0},
        {"String2Num v, \"0x-1\"", 2, "v", "-2.5", 0},
        {"String2Num v, \"0x1p99999\"", 2, "v", "-2.5", std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases) {
        // Num2String takes its number of decimals from this global, so it is set before the line
        // runs: 1/3 gives "0.33" with 2 and "0.3333" with 4.
        DecimalCount = c.decimals;
        EXPECT_EQ(Line(c.line), 0) << c.line;
        EXPECT_EQ(Variable(c.variable).TextValue(), c.text) << c.line;
        EXPECT_DOUBLE_EQ(Variable(c.variable).CurrentValue(), c.value) << c.line;
    }
    // Neither conversion changes a variable's type: s stays a string variable though it was given
    // the number -100, and v stays a real one though it was given texts.
    EXPECT_EQ(Variable("s").ValueType(), 1);
    EXPECT_EQ(Variable("v").ValueType(), 0);
}

// A wrong count is error 2. Num2String and String2Num do not create their target as MakeString
// does: the missing w is error 19, and the unchanged last index shows that it was not added.
TEST_F(AssignmentCommandsTest, WrongCountsAndMissingVariablesChangeNothing) {
    AddVariable("v", 7);
    const std::int16_t before = TheScenario.LastVariableIndex;
    const struct {
        const char* line;
        std::int16_t error;
    } cases[] = {
        {"MakeString t", 2},           {"MakeString t, \"a\", \"b\"", 2}, {"MakeString", 2},
        {"Num2String w, 3", 19},       {"String2Num w, \"3\"", 19},       {"Num2String v", 2},
        {"String2Num v, \"1\", 2", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Line(c.line), c.error) << c.line;
        EXPECT_EQ(TheScenario.LastVariableIndex, before) << c.line;
        EXPECT_EQ(Variable("v").CurrentValue(), 7) << c.line;
    }
}

// The value is evaluated before the text is stored, so the error 4 from t[9] leaves "kept" in
// place.
TEST_F(AssignmentCommandsTest, Num2StringStopsAtAnErrorInItsValue) {
    std::string dim = "t, 3";
    Dim(dim);
    AddTextVariable("s", "kept");
    EXPECT_EQ(Line("Num2String s, t[9]"), 4);
    EXPECT_EQ(Variable("s").TextValue(), "kept");
}

// MakeString creates its variable under the full scoped name, with the object's or the screen's
// name in front, so the two labels are separate variables.
TEST_F(AssignmentCommandsTest, MakeStringRewritesScopedNames) {
    const std::uint16_t screen = AddCurrentScreen("Intro");
    const std::int16_t ball = AddObject(screen, "Ball");
    AddInstance(ball);
    SetCurrentScriptObject(static_cast<std::uint16_t>(ball));
    EXPECT_EQ(Line("MakeString &label, \"mine\""), 0);
    EXPECT_EQ(Line("MakeString @label, \"screen's\""), 0);
    SetCurrentScriptObject(65535);
    EXPECT_EQ(Variable("Ball#_#&label").TextValue(), "mine");
    EXPECT_EQ(Variable("Intro@label").TextValue(), "screen's");
}

// What the C library makes of a text, whatever the user's locale.
double Strtod(const std::string& text) {
    // Created on the first call and kept, since nothing frees it; one made per call would add up
    // over the hundreds of texts read here. A locale with a decimal comma would read "1,5" past
    // the comma.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text.c_str(), nullptr, c);
}

// Texts of digits around a double's range: 300 to 330 characters, as
// integers, with decimals, with a comma (where reading stops), as
// fractions below the smallest double, and negative.
std::vector<std::string> LongNumberTexts() {
    // 31 lengths, 8 shapes and 2 signs give 496 texts, and the three leads at the end make 499. A
    // 1 with n - 1 zeros is still finite at 309 digits and infinite at 310, while 309 nines are
    // already infinite. Of the three leads, those ending in 157 and 158 round to the largest
    // double and the one ending in 159 to infinity.
    std::vector<std::string> texts;
    for (std::size_t n = 300; n <= 330; ++n) {
        const std::string zeros(n - 1, '0');
        for (const std::string& t : {"1" + zeros, std::string(n, '9'), "1" + zeros + ".5", "1" + zeros + ",5",
                                     "1." + zeros, "0." + zeros + "1", "0." + zeros + "25", "." + zeros + "7"}) {
            texts.push_back(t);
            texts.push_back("-" + t);
        }
    }
    // Either side of the largest double, written out in 309 digits.
    for (const char* lead : {"17976931348623157", "17976931348623158", "17976931348623159"})
        texts.push_back(lead + std::string(292, '0'));
    return texts;
}

// Every way a script reads a number written out gives what the arithmetic
// gives for its text: a number past the largest double is infinity, one
// below the smallest 0, never the other way round.
TEST_F(AssignmentCommandsTest, ANumberOfAnyLengthReadsAsTheArithmeticGivesItWhereverItIsRead) {
    AddVariable("x", 0);
    for (const std::string& text : LongNumberTexts()) {
        // The texts are too long to print in full, so a failure shows the length and the first 24
        // characters.
        SCOPED_TRACE(text.size());
        SCOPED_TRACE(text.substr(0, 24));
        const double expected = Strtod(text);
        EXPECT_EQ(Eval(text), expected);
        EXPECT_EQ(EvalNumericText(text), expected);
        EXPECT_EQ(Eval(" " + text + " "), expected);
        EXPECT_EQ(Eval("(" + text + ")"), expected);
        EXPECT_EQ(Eval("0+" + text), expected);
        EXPECT_EQ(Eval(text + "*1"), expected);
        // Starts at -1, a value none of the texts has, so a call that returns true without writing
        // the number is caught.
        double named = -1;
        EXPECT_TRUE(EvalName(text, named));
        EXPECT_EQ(named, expected);
        // In the texts with a comma the ",5" becomes a third argument. Argument 2 then ends where
        // Strtod stops reading, so the expected value is the same.
        std::string arguments = "a, " + text;
        CommandArgs args(arguments);
        double argument = -1;
        EXPECT_TRUE(args.Number(2, argument));
        EXPECT_EQ(argument, expected);
        EXPECT_EQ(Line("x = " + text), 0);
        EXPECT_EQ(Variable("x").CurrentValue(), expected);
        // A script's texts hold 255 characters: String2Num reads those.
        EXPECT_EQ(Line("String2Num x, \"" + text + "\""), 0);
        // The cut can change the value: a 1 with 319 zeros is infinity, but its first 255
        // characters are 1e254. TextToDouble below reads the whole text.
        EXPECT_EQ(Variable("x").CurrentValue(), Strtod(text.substr(0, kStringResultLimit)));
        EXPECT_EQ(TextToDouble(text), expected);
    }
    // Infinity is what 1/0 gives the arithmetic (a script's 1/0 is its error 21).
    EXPECT_EQ(Eval("1" + std::string(309, '0')), 1 / Eval("0"));
}

// A text with an exponent is a number for String2Num and the readers of
// numbers in texts (a script's own numbers have none), read as the
// arithmetic reads it wherever its exponent and digits put it.
TEST_F(AssignmentCommandsTest, AnExponentPastADoublesRangeReadsAsTheArithmeticGivesIt) {
    AddVariable("x", 0);
    // The values lie close to both ends of the range: 2.4e-324 is under half the smallest double
    // and reads as 0, while 2.5e-324 is over half and reads as that smallest double. 0.5e309 is
    // infinite, but 123e306 is 1.23e308 and still fits.
    std::vector<std::string> texts = {"1e308", "1e309", "1.8e308", "1e-323", "2.4e-324", "2.5e-324", "1e-400",
                                      "1e99999999999", "1e-99999999999", "0.5e309", "123e306"};
    // Digits and exponent have to be taken together. The last shape is worth 1e-20 at each length,
    // though from n = 310 its digits alone would be past the largest double.
    for (std::size_t n = 300; n <= 330; n += 5) {
        texts.push_back("1" + std::string(n, '0') + "e9");
        texts.push_back("0." + std::string(n, '0') + "1e10");
        texts.push_back("0." + std::string(n, '0') + "1e-10");
        texts.push_back("1" + std::string(n, '0') + "e-" + std::to_string(n + 20));
    }
    // The count is taken before the loop because the loop adds to the same list; with texts.size()
    // as the limit it would never end.
    for (std::size_t i = 0, count = texts.size(); i < count; ++i) texts.push_back("-" + texts[i]);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 30));
        EXPECT_EQ(Line("String2Num x, \"" + text + "\""), 0);
        // Where the text is longer than 255 characters the exponent is cut off with the rest, so
        // 1, 300 zeros and "e9" give 1e254 here and infinity through TextToDouble.
        EXPECT_EQ(Variable("x").CurrentValue(), Strtod(text.substr(0, kStringResultLimit)));
        EXPECT_EQ(TextToDouble(text), Strtod(text));
    }
}

}  // namespace
}  // namespace conventions_args_test
