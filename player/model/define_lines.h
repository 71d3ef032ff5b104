#pragma once
// The "#DEFINE" lines of a definitions script, cut into numbered lines the
// way a running script is cut: carriage returns separate lines, a line
// keeps at most 999 characters (the character arriving at the limit is
// dropped and the rest starts the next line), each line is trimmed and its
// comment removed, and empty lines are dropped but counted. The script
// engine's default services use these.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lv6 {

inline constexpr std::size_t kMaxScriptLineLength = 999;

// Blanks, tabs, line feeds and the character 3 off both ends.
void TrimWhiteSpace(std::string& text);
std::string_view TrimmedWhiteSpace(std::string_view text);
// Where a line's trailing comment begins: its first "/*" outside double
// quotes; npos when it has none.
std::size_t LineCommentStart(std::string_view text);
// Trims the line and cuts it at the first "/*" outside double quotes; false
// for a comment line (starting with "_") or when nothing is left.
bool StripLineComment(std::string& text);

// Cuts a script's text (up to its first zero byte) into lines as above and
// hands each line left after StripLineComment to `keep` with its number.
void CutScriptText(std::string_view text, const std::function<void(std::uint16_t, std::string&)>& keep);

void ClearDefineLines();
// Appends the lines of the text (up to its first zero byte).
void SplitDefineText(std::string_view text);
std::int32_t CountDefineLines();
// The text of line n (the last line past the end; empty when none).
std::string GetDefineLine(std::int32_t n);
// Its 0-based number in the text.
std::uint16_t GetDefineLineNumber(std::int32_t n);

}  // namespace lv6
