/*
 * Checks the conversions between Windows-1252 and UTF-8 and the comparison that ignores case, on
 * byte strings alone. The first two tests hold the two directions to being inverses, the third
 * covers input with no Windows-1252 answer, the last letter pairs.
 */
#include "player/toolbox/text_encoding.h"

#include <gtest/gtest.h>

namespace {

struct Pair {
    std::string cp1252;
    std::string utf8;
};

TEST(TextEncoding, ConvertsBothWaysForEveryKindOfCharacter) {
    // The c of écran is spelt \x63 because a hex escape swallows the hex digits after it. The
    // explicit length keeps the zero byte from ending the string.
    const Pair cases[] = {
        {"abc", "abc"},
        {"\xE9\x63ran", "\xC3\xA9\x63ran"},          // écran
        {"\x80", "\xE2\x82\xAC"},                    // euro sign
        {"\x9C", "\xC5\x93"},                        // œ
        {"\x85", "\xE2\x80\xA6"},                    // ellipsis
        {"\xFF", "\xC3\xBF"},                        // ÿ
        {"\x81", "\xC2\x81"},                        // unassigned byte keeps its number
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Pair& c : cases) {
        EXPECT_EQ(tbx::Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(tbx::Utf8ToCp1252(c.utf8), c.cp1252);
    }
}

TEST(TextEncoding, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(tbx::Utf8ToCp1252(tbx::Cp1252ToUtf8(all)), all);
}

TEST(TextEncoding, UnmappableAndBrokenUtf8BecomeQuestionMarks) {
    EXPECT_EQ(tbx::Utf8ToCp1252("\xD0\x96x"), "?x");           // Cyrillic Zhe
    EXPECT_EQ(tbx::Utf8ToCp1252("\xF0\x9F\x98\x80"), "?");     // emoji
    EXPECT_EQ(tbx::Utf8ToCp1252("a\xC3"), "a?");               // cut short
    // Malformed bytes cost a mark apiece, while the well-formed four-byte emoji costs one in all.
    EXPECT_EQ(tbx::Utf8ToCp1252("\xC0\xAF"), "??");            // overlong slash
    EXPECT_EQ(tbx::Utf8ToCp1252("\xED\xA0\x80z"), "???z");     // surrogate
    EXPECT_EQ(tbx::Utf8ToCp1252("\xFFok"), "?ok");
}

TEST(TextEncoding, CaseFoldingCoversAccentedLetters) {
    EXPECT_TRUE(tbx::EqualIgnoringCaseCp1252("\xE9t\xE9", "\xC9T\xC9"));  // été / ÉTÉ
    EXPECT_TRUE(tbx::EqualIgnoringCaseCp1252("\x9C", "\x8C"));            // œ / Œ
    EXPECT_TRUE(tbx::EqualIgnoringCaseCp1252("\xFF", "\x9F"));            // ÿ / Ÿ
    // These differ by 0x20 just as é and É do, so folding by that bit alone would match them.
    EXPECT_FALSE(tbx::EqualIgnoringCaseCp1252("\xF7", "\xD7"));           // ÷ and × are not letters
    EXPECT_FALSE(tbx::EqualIgnoringCaseCp1252("e", "\xE9"));
    EXPECT_FALSE(tbx::EqualIgnoringCaseCp1252("ab", "abc"));
}

}  // namespace
