#pragma once
// Text helpers of the script engine: trimming, blank stripping, prefix and
// suffix tests, bracket matching and the quote- and parenthesis-aware
// searches the splitter and the evaluators share. Positions are 1-based,
// 0 meaning not found, as the callers count them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "player/model/define_lines.h"  // TrimWhiteSpace, the one cutter's

namespace lv6 {

// Drops blanks, tabs and code 3 outside double quotes; answers the former
// length.
std::size_t StripBlanksOutsideQuotes(std::string& text);
// Both trimmed in place; EqualTextNoCase of the results.
bool EqualTrimmedNoCase(std::string& a, std::string& b);
// Both trimmed in place; equal ignoring ASCII letter case only.
bool SameTrimmedText(std::string& a, std::string& b);
// Folded pattern found in the folded text at its start (both cut at 255).
bool StartsWithNoCase(std::string_view pattern, std::string_view text);
// True when the first occurrence of the folded pattern in the folded text
// starts at or after length(text) - length(pattern): "AB" is no suffix of
// "ABAB".
bool EndsWithNoCase(std::string_view pattern, std::string_view text);
// `text` starts at a '['; the position of its matching ']' counted from
// it (the '[' is 1), 0 when the text ends first.
std::size_t FindClosingBracket(std::string_view text);

// First `c` outside quotes and at parenthesis depth 0; a quote after a
// backslash does not count, square brackets do not either.
std::size_t FindTopLevelChar(char c, std::string_view text);
// First `c` outside quotes at depth 0, '(' and '[' counting up.
std::size_t FindOperatorChar(char c, std::string_view text);
std::size_t LastIndexOutsideQuotes(char c, std::string_view text);

struct TextPart {
    std::size_t start = 0;  // 0-based
    std::size_t length = 0;
};
// Cuts at commas outside quotes and parentheses; at least one part.
std::size_t SplitTopLevelCommas(std::string_view text, std::vector<TextPart>& parts);
bool ParenthesesUnbalanced(std::string_view text);
void RemoveParenthesesOutsideQuotes(std::string& text);
// Removes pairs of parentheses enclosing the whole text, repeatedly;
// false when a leading '(' is never closed.
bool StripOuterParens(std::string& text);

}  // namespace lv6
