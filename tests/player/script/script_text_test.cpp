/*
 * Pins the text helpers that cut script lines apart: stripping blanks, matching prefixes and
 * suffixes, comparing trimmed text, searching outside quotes and brackets, splitting at commas and
 * removing parentheses. Each test calls the helpers directly on literal strings. The searches
 * answer with a position counted from 1, so 0 means nothing was found. Several helpers change the
 * string they are given, which is why the tests pass named copies and then look at those.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/script/script_text.h"

namespace script_text_test {
namespace {

TEST(ScriptTextTest, BlanksGoOutsideQuotesOnly) {
    struct Case {
        std::string text, stripped;
    } cases[] = {
        {"", ""},
        {" a + b\t*\x03 c ", "a+b*c"},
        {"x = \"a b\t c\" ++ y", "x=\"a b\t c\"++y"},
        {"\"open ended  ", "\"open ended  "},
    };
    for (auto& c : cases) {
        std::string text = c.text;
        // The answer is the length before stripping: " a + b\t*\x03 c " gives 12 although 5
        // characters remain.
        EXPECT_EQ(lv6::StripBlanksOutsideQuotes(text), c.text.size());
        EXPECT_EQ(text, c.stripped) << c.text;
    }
}

TEST(ScriptTextTest, SuffixCountsOnlyTheFirstOccurrence) {
    struct Case {
        const char* pattern;
        const char* text;
        bool ends;
    } cases[] = {
        {".left", "Box.left", true},   {".LEFT", "box.Left", true}, {".x", "a.x.x", false},
        {"AB", "ABAB", false},         {"long", "lo", false},       {"", "", true},
        {".width", "Box.left", false},
    };
    // Only the first match counts: ".x" is found at position 2 of "a.x.x", not at its end, so the
    // result is false.
    for (auto& c : cases) EXPECT_EQ(lv6::EndsWithNoCase(c.pattern, c.text), c.ends) << c.pattern << " " << c.text;
    EXPECT_TRUE(lv6::StartsWithNoCase("cos", "COS#1"));
    EXPECT_TRUE(lv6::StartsWithNoCase("ECRAN", "\xe9" "cran2"));  // accents fold
    EXPECT_FALSE(lv6::StartsWithNoCase("Cosine", "Cos"));
}

TEST(ScriptTextTest, TrimmedComparisons) {
    std::string a = "  \xe9t\xe9 ", b = "ETE\t";
    EXPECT_TRUE(lv6::EqualTrimmedNoCase(a, b));
    // The comparison trims its arguments in place, and the caller's string keeps its case and
    // accents.
    EXPECT_EQ(a, "\xe9t\xe9");
    std::string c = " \xe9t\xe9", d = "ETE";
    EXPECT_FALSE(lv6::SameTrimmedText(c, d));  // ASCII case only
    std::string e = " Name ", f = "nAME";
    EXPECT_TRUE(lv6::SameTrimmedText(e, f));
}

TEST(ScriptTextTest, SearchesSkipQuotesAndNesting) {
    EXPECT_EQ(lv6::FindClosingBracket("[a[1]]+1"), 6u);
    EXPECT_EQ(lv6::FindClosingBracket("[a[1]"), 0u);
    // Square brackets do not hide a comma from the splitter's search.
    EXPECT_EQ(lv6::FindTopLevelChar(',', "tab[1,2]"), 6u);
    EXPECT_EQ(lv6::FindTopLevelChar(',', "f(1,2),x"), 7u);
    EXPECT_EQ(lv6::FindTopLevelChar(',', "\"a,b\",c"), 6u);
    EXPECT_EQ(lv6::FindTopLevelChar(',', "\"a\\\",b\",c"), 8u);  // \" does not close
    EXPECT_EQ(lv6::FindTopLevelChar(',', "a),b"), 0u);           // depth below 0
    // Unlike the comma search above, this one also skips square brackets, passing the plus at 4
    // for the one at 7.
    EXPECT_EQ(lv6::FindOperatorChar('+', "t[1+2]+(3+4)+5"), 7u);
    EXPECT_EQ(lv6::FindOperatorChar('+', "\"+\"+1"), 4u);
    EXPECT_EQ(lv6::LastIndexOutsideQuotes('(', "(a)+\"(\"+(b)"), 9u);
    EXPECT_TRUE(lv6::ParenthesesUnbalanced("(a"));
    // One parenthesis of each kind counts as balanced, even in the wrong order.
    EXPECT_FALSE(lv6::ParenthesesUnbalanced(")a("));

    std::vector<lv6::TextPart> parts;
    ASSERT_EQ(lv6::SplitTopLevelCommas("1,f(2,3),\"a,b\"", parts), 3u);
    // Part starts count from 0, unlike the search positions.
    EXPECT_EQ(parts[1].start, 2u);
    EXPECT_EQ(parts[1].length, 6u);
    EXPECT_EQ(parts[2].length, 5u);
    ASSERT_EQ(lv6::SplitTopLevelCommas("", parts), 1u);
    EXPECT_EQ(parts[0].length, 0u);

    std::string text = "f((a),\"(b)\")";
    lv6::RemoveParenthesesOutsideQuotes(text);
    EXPECT_EQ(text, "fa,\"(b)\"");
}

TEST(ScriptTextTest, OuterParenthesesComeOffWhenTheyEncloseEverything) {
    struct Case {
        std::string text, after;
        bool ok;
    } cases[] = {
        {"", "", true},
        {"((a>1))", "a>1", true},
        {"(a)+(b)", "(a)+(b)", true},
        {"(\")\")", "\")\"", true},
        {"((a)", "((a)", false},
        {"x)", "x)", true},
    };
    for (auto& c : cases) {
        std::string text = c.text;
        // False is kept for an opening parenthesis that never closes, and the text then stays
        // whole. "(a)+(b)" also stays, but with true, because its first parenthesis closes before
        // the end.
        EXPECT_EQ(lv6::StripOuterParens(text), c.ok) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
}

}  // namespace
}  // namespace script_text_test
