#pragma once
// String expressions: parts joined by "++", each a quoted literal, a
// variable, a system variable, a character code (_65) or plain text, and
// numbers written with the program-wide decimal count.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace lv6 {

// A string result holds at most this many characters.
inline constexpr std::size_t kStringResultLimit = 255;

// The value of a whole string expression.
std::string EvalStringExpr(std::string_view text);
// The same while another evaluation is in progress: the character codes are
// evaluated nested, so the outer evaluation's temporaries stay as they were.
std::string EvalStringExprNested(std::string_view text);
// The text of one part (no "++" in it).
std::string StringValueOfPart(std::string_view part);
// A number as scripts write it: DoubleToText with the decimal count, cut to
// the result limit.
std::string ScriptNumberText(double value);

}  // namespace lv6
