/*
 * Converts text in place between Mac Roman and Windows-1252 through two 256-entry tables. Build
 * derives the second table from the first, and the public functions bound the length and hand the
 * right table to Convert.
 */
#include "player/model/charsets.h"

#include <algorithm>

namespace lv6 {
namespace {

// Windows-1252 codes of Mac Roman 128-214; 0x20 where the Mac character has
// no counterpart here.
constexpr std::uint8_t kMacHigh[87] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,  // 80
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,  // 90
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x20, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0x20, 0xC6, 0xD8,  // A0
    0x20, 0xB1, 0x20, 0x20, 0xA5, 0xB5, 0x20, 0x20, 0x20, 0x20, 0x20, 0xAA, 0xBA, 0x20, 0xE6, 0xF8,  // B0
    0xBF, 0x20, 0xAC, 0x20, 0x20, 0x20, 0x20, 0xAB, 0xBB, 0x85, 0x20, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,  // C0
    0xAD, 0xAF, 0x93, 0x94, 0x91, 0x92, 0xF7,                                                        // D0
};

struct Tables {
    std::array<std::uint8_t, 256> macToAnsi{};
    std::array<std::uint8_t, 256> ansiToMac{};
};

Tables Build() {
    Tables t;
    for (int c = 0; c < 128; ++c) {
        t.macToAnsi[c] = static_cast<std::uint8_t>(c);
        t.ansiToMac[c] = static_cast<std::uint8_t>(c);
    }
    for (int c = 128; c <= 214; ++c) t.macToAnsi[c] = kMacHigh[c - 128];
    for (int c = 215; c <= 255; ++c) t.macToAnsi[c] = static_cast<std::uint8_t>(c);
    // Starts as the identity, so a code that no Mac entry maps to stays as it is.
    for (int c = 128; c <= 255; ++c) t.ansiToMac[c] = static_cast<std::uint8_t>(c);
    // Entries below 128 are the blanks for missing characters; skipping them keeps the Windows
    // blank a blank. Mac code 128 holds 0xC4, so ansiToMac[0xC4] becomes 128.
    for (int c = 128; c <= 214; ++c)
        if (t.macToAnsi[c] >= 128) t.ansiToMac[t.macToAnsi[c]] = static_cast<std::uint8_t>(c);
    return t;
}

void Convert(char* text, std::size_t length, const std::array<std::uint8_t, 256>& table, bool zeroToBlank) {
    for (std::size_t i = 0; i < length; ++i) {
        // Through an unsigned byte, since a signed char of 128 or more would give a negative
        // index.
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (b >= 128)
            text[i] = static_cast<char>(table[b]);
        else if (b == 0 && zeroToBlank)
            text[i] = ' ';
    }
}

}  // namespace

// Filled during static initialisation; BuildCharsetTables later puts the same values back.
std::array<std::uint8_t, 256> MacToAnsiTable = Build().macToAnsi;
std::array<std::uint8_t, 256> AnsiToMacTable = Build().ansiToMac;

void BuildCharsetTables() {
    const Tables t = Build();
    MacToAnsiTable = t.macToAnsi;
    AnsiToMacTable = t.ansiToMac;
}

void MacToAnsiText(char* text, std::size_t capacity, int n) {
    // Tested before the cast to size_t, where a negative n would turn into a huge length.
    if (!text || n <= 0) return;
    Convert(text, std::min(static_cast<std::size_t>(n), capacity), MacToAnsiTable, true);
}

void MacToAnsiText(std::string& text, int n) {
    if (n <= 0) return;
    Convert(text.data(), std::min(static_cast<std::size_t>(n), text.size()), MacToAnsiTable, true);
}

// Zero bytes stay zero in this direction.
void AnsiToMacText(char* text, std::size_t capacity, int n) {
    if (!text || n <= 0) return;
    Convert(text, std::min(static_cast<std::size_t>(n), capacity), AnsiToMacTable, false);
}

void AnsiToMacText(std::string& text, int n) {
    if (n <= 0) return;
    Convert(text.data(), std::min(static_cast<std::size_t>(n), text.size()), AnsiToMacTable, false);
}

}  // namespace lv6
