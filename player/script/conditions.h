#pragma once
// Conditions of If and For: comparisons of numbers or texts, range tests,
// test words and plain values, joined with "&&" and "||" and grouped with
// parentheses. The text is rewritten in place as it is cut.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lv6 {

// Operator codes of a comparison.
enum ComparisonCode : std::int16_t {
    kCompareEqual = 0,
    kCompareDifferent = 1,
    kCompareGreater = 2,
    kCompareLess = 3,
    kCompareGreaterOrEqual = 4,
    kCompareLessOrEqual = 5,
    kCompareIn = 6,
    kCompareIs = 7,
    kCompareIsNot = 8,
    kCompareContains = 9,
    kCompareContainNot = 10,
};

// Error 15 for a malformed condition (false then).
bool EvalCondition(std::string& text);
// What a condition's text alone decides (how it splits, its operators and
// sides), prepared once: a loop may hold its condition's.
struct PreparedCondition;
std::shared_ptr<const PreparedCondition> PrepareCondition(const std::string& text);
// EvalCondition of the text it was prepared from.
bool EvalPreparedCondition(const PreparedCondition& condition);
// One comparison, test word or plain value.
bool EvalComparison(std::string& text);
// As many "(" as ")", quotes not considered; true for an empty text.
bool ParenthesesBalanced(std::string_view text);
// Upper-cases and folds the text, and glues the spaced operator words so
// that the blank stripping keeps them apart from their operands.
void ProtectOperatorWords(std::string& text);
void RestoreOperatorWords(std::string& text);

// True, and the word's value, when the whole text is a test word
// (Macintosh, Windows, Player, Button, StreamingBusy, HasVirtualMemory,
// InternetConnected), ASCII case ignored.
bool ConditionKeyword(std::string_view text, std::uint8_t& value);
// Argument slots 1 and 2 get the trimmed texts before and after the first
// occurrence of `op` (case-sensitive); `position` is its 1-based place.
// False, the slots untouched, when `op` does not occur.
bool SplitAtOperator(std::string_view text, std::string_view op, std::int16_t& position);
// Codes 0 to 6 (error 4 for a range that is not two bounds).
bool CompareNumbers(std::string_view left, std::string_view right, std::int16_t code);
// Codes 7 to 10, on the folded string values.
bool CompareTexts(std::string_view left, std::string_view right, std::int16_t code);

}  // namespace lv6
