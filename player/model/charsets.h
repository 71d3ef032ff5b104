#pragma once
// The two character-set tables between the Mac Roman texts of files
// written on a Macintosh and the Windows-1252 texts held in memory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lv6 {

// Indexed by a Mac Roman code, the Windows-1252 code (only 128-255 read).
extern std::array<std::uint8_t, 256> MacToAnsiTable;
// Indexed by a Windows-1252 code, the Mac Roman code (only 128-255 read).
extern std::array<std::uint8_t, 256> AnsiToMacTable;

// Fills both tables. They hold the same values from the start, so a text
// converted before the call is converted all the same.
void BuildCharsetTables();

// Converts the first n bytes in place (n held to the buffer or text): a byte
// of 128 or more through the table; MacToAnsiText also turns a zero byte
// among them into a blank. Nothing for n <= 0.
void MacToAnsiText(char* text, std::size_t capacity, int n);
void MacToAnsiText(std::string& text, int n);
void AnsiToMacText(char* text, std::size_t capacity, int n);
void AnsiToMacText(std::string& text, int n);

}  // namespace lv6
