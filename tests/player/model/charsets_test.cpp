#include "player/model/charsets.h"

#include <gtest/gtest.h>

// Its own namespace: the player's model tests are compiled as one batch.
namespace charsets_test {

namespace {

using namespace lv6;

// The Mac Roman to Windows-1252 table, rows of 16 from 0x80.
constexpr std::uint8_t kExpected[87] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x20, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0x20, 0xC6, 0xD8,
    0x20, 0xB1, 0x20, 0x20, 0xA5, 0xB5, 0x20, 0x20, 0x20, 0x20, 0x20, 0xAA, 0xBA, 0x20, 0xE6, 0xF8,
    0xBF, 0x20, 0xAC, 0x20, 0x20, 0x20, 0x20, 0xAB, 0xBB, 0x85, 0x20, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,
    0xAD, 0xAF, 0x93, 0x94, 0x91, 0x92, 0xF7,
};

TEST(CharsetTables, MacToAnsiIsTheTableAndItselfAbove214) {
    BuildCharsetTables();
    for (int c = 128; c <= 214; ++c) EXPECT_EQ(MacToAnsiTable[c], kExpected[c - 128]) << "Mac " << c;
    for (int c = 215; c <= 255; ++c) EXPECT_EQ(MacToAnsiTable[c], c);
}

TEST(CharsetTables, AnsiToMacInvertsEveryCodeAboveTheBlank) {
    BuildCharsetTables();
    for (int c = 128; c <= 214; ++c) {
        const int ansi = kExpected[c - 128];
        if (ansi >= 128) {
            EXPECT_EQ(AnsiToMacTable[ansi], c) << "ANSI " << ansi;
        }
    }
    // ANSI codes that no Mac code gives keep their own code.
    EXPECT_EQ(AnsiToMacTable[0x80], 0x80);
    EXPECT_EQ(AnsiToMacTable[0x8A], 0x8A);
    EXPECT_EQ(AnsiToMacTable[0xD7], 0xD7);
    // A code given both by a Mac code below 215 and by its own entry above
    // 214 maps to the Mac code below 215.
    EXPECT_EQ(AnsiToMacTable[0xE9], 0x8E);
    EXPECT_EQ(AnsiToMacTable[0xF7], 0xD6);
}

TEST(CharsetTexts, ConvertTheFirstBytesInPlace) {
    std::string mac = "\x8E\x88\xA5";
    MacToAnsiText(mac, 3);
    EXPECT_EQ(mac, "\xE9\xE0 ");
    std::string ansi = "\xE9t\xE9";
    AnsiToMacText(ansi, static_cast<int>(ansi.size()));
    EXPECT_EQ(ansi, "\x8Et\x8E");

    std::string withZero("a\0b\x8E", 4);
    MacToAnsiText(withZero, 4);
    EXPECT_EQ(withZero, "a b\xE9");

    std::string partly = "\x8E\x8E\x8E";
    MacToAnsiText(partly, 2);
    EXPECT_EQ(partly, "\xE9\xE9\x8E");
    MacToAnsiText(partly, 0);
    MacToAnsiText(partly, -5);
    EXPECT_EQ(partly, "\xE9\xE9\x8E");

    // A count past the text or buffer stops at its end.
    std::string shortText = "\x8E";
    MacToAnsiText(shortText, 100);
    EXPECT_EQ(shortText, "\xE9");
    char field[3] = {'\x8E', '\x8F', '\x90'};
    MacToAnsiText(field, sizeof field, 50);
    EXPECT_EQ(std::string(field, 3), "\xE9\xE8\xEA");
}

}  // namespace

}  // namespace charsets_test
