#pragma once
// The bench keeps its texts as Windows-1252 bytes, exactly as it counts
// them; these convert at the edge of the layer (drawing, dialogs, file
// names). The five bytes the code page leaves undefined (0x81 0x8D 0x8F
// 0x90 0x9D) stand for the control characters of the same number, so any
// byte string survives a round trip.

#include <string>

namespace rte {

// The character a Windows-1252 byte stands for.
char32_t Cp1252ToCodePoint(unsigned char byte);
// The byte of a character, or -1 when the code page has none.
int CodePointToCp1252(char32_t codePoint);

std::string Cp1252ToUtf8(const std::string& text);
// Characters without a byte, and malformed UTF-8, become "?" (one for each
// malformed sequence).
std::string Utf8ToCp1252(const std::string& text);
// As Utf8ToCp1252, and tells whether the text came through unchanged
// (well-formed and every character had its byte).
bool Utf8ToCp1252Exact(const std::string& text, std::string* out);

}  // namespace rte
