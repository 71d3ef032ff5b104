/*
 * Checks the conversion between Windows-1252 bytes and UTF-8, in both directions and one code
 * point at a time. Tables of known pairs come first, then all 256 byte values, then input that has
 * no exact counterpart. The plain converters return the text, while the exact one fills its output
 * even when it must substitute "?" and tells by its result whether it did.
 */
#include "bench/rte/cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, ConvertsTheBenchCharactersBothWays) {
    struct Case {
        const char* cp1252;
        const char* utf8;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"\xE9", "\xC3\xA9"},           // é
        {"R\xE9gl\xE9", "R\xC3\xA9gl\xC3\xA9"},
        {"\x80", "\xE2\x82\xAC"},       // €
        {"\x9C", "\xC5\x93"},           // œ
        {"\x8C", "\xC5\x92"},           // Œ
        {"\x92", "\xE2\x80\x99"},       // ’
        {"\x9F", "\xC5\xB8"},           // Ÿ
        {"\xA0", "\xC2\xA0"},           // no-break space
        {"\xFF", "\xC3\xBF"},           // ÿ
        {"\xB0", "\xC2\xB0"},           // °
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rte::Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(rte::Utf8ToCp1252(c.utf8), c.cp1252);
    }
}

TEST(Cp1252, TheFiveUndefinedBytesStandForTheirControlCharacters) {
    // Code points U+0080 to U+00BF take two bytes in UTF-8, 0xC2 and then the value itself, so
    // 0x81 becomes C2 81 and must come back as the single byte 0x81.
    for (const unsigned char byte : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(rte::Cp1252ToCodePoint(byte), static_cast<char32_t>(byte));
        const std::string utf8 = rte::Cp1252ToUtf8(one);
        EXPECT_EQ(utf8, std::string({static_cast<char>(0xC2), static_cast<char>(byte)}));
        EXPECT_EQ(rte::Utf8ToCp1252(utf8), one);
    }
}

TEST(Cp1252, EveryByteRoundTrips) {
    // The first byte added is a null, so the text has to travel as a std::string with its length;
    // a C string would end at once.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = rte::Cp1252ToUtf8(all);
    std::string back;
    EXPECT_TRUE(rte::Utf8ToCp1252Exact(utf8, &back));
    EXPECT_EQ(back, all);
    // and each byte stands for a different character
    for (int a = 0; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b)
            ASSERT_NE(rte::Cp1252ToCodePoint(static_cast<unsigned char>(a)),
                      rte::Cp1252ToCodePoint(static_cast<unsigned char>(b)));
}

TEST(Cp1252, CharactersWithoutAByteBecomeAQuestionMark) {
    // The literals are split because a hex escape takes every hex digit after it: "\xB1b" would be
    // read as one escape. U+0080 has no byte of its own, since byte 0x80 is the euro sign.
    std::string out;
    // α, the ideograph 中, an emoji, the replacement character, U+0080
    EXPECT_FALSE(rte::Utf8ToCp1252Exact("a\xCE\xB1" "b\xE4\xB8\xAD" "c\xF0\x9F\x98\x80" "d\xEF\xBF\xBD" "e\xC2\x80", &out));
    EXPECT_EQ(out, "a?b?c?d?e?");
    EXPECT_EQ(rte::CodePointToCp1252(0x3B1), -1);
    EXPECT_EQ(rte::CodePointToCp1252(0x20AC), 0x80);
}

TEST(Cp1252, MalformedUtf8GivesOneQuestionMarkPerBadSequence) {
    struct Case {
        std::string utf8;
        std::string cp1252;
    };
    // A sequence cut short counts once for the bytes that fitted: E2 82 before "b" gives one "?".
    // Where the second byte is not allowed after the first, as 80 after E0, each byte counts
    // alone, so E0 80 AF gives three.
    const Case cases[] = {
        {"a\x80" "b", "a?b"},                   // lone continuation byte
        {"a\xC3", "a?"},                        // cut at the end
        {"a\xE2\x82" "b", "a?b"},               // cut before an ASCII byte
        {"\xE2\x82\xC3\xA9", "?\xE9"},          // cut before a good character
        {"\xC0\xAF", "??"},                     // overlong "/"
        {"\xE0\x80\xAF", "???"},                // overlong, three bytes
        {"\xED\xA0\x80", "???"},                // surrogate
        {"\xF4\x90\x80\x80", "????"},           // beyond U+10FFFF
        {"\xF5\x80", "??"},
        {"\xFF\xFE", "??"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        std::string out;
        // The conversion is exact only in the last row, whose ASCII text with a null inside is the
        // same in both encodings; in every other row the two columns differ.
        EXPECT_EQ(rte::Utf8ToCp1252Exact(c.utf8, &out), c.utf8 == c.cp1252);
        EXPECT_EQ(out, c.cp1252);
    }
}

}  // namespace
