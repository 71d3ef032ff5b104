#pragma once
// Texts live in memory as Windows-1252 bytes; the rest of the system (file
// names, dialogs, window titles, drawing) speaks UTF-8. These are the only
// conversions between the two.

#include <string>
#include <string_view>

namespace tbx {

// Every Windows-1252 byte has a code point (the five unassigned ones map to
// the C1 controls of the same number), so this never loses anything.
std::string Cp1252ToUtf8(std::string_view text);

// Characters that Windows-1252 cannot hold, and bytes that are not valid
// UTF-8, become '?'.
std::string Utf8ToCp1252(std::string_view text);

// The Windows-1252 byte of a character (code point), -1 when it has none.
// The C1 controls of the five unassigned bytes are those bytes.
int Cp1252ByteOf(char32_t cp);

// Upper case of a Windows-1252 letter, accented ones included (é -> É,
// œ -> Œ, ÿ -> Ÿ); any other byte is returned unchanged. This is the case
// folding of file names, not the player's name comparison.
char UpperCp1252(char c);

// Equal ignoring the case of letters (UpperCp1252).
bool EqualIgnoringCaseCp1252(std::string_view a, std::string_view b);

}  // namespace tbx
