#pragma once
// Argument splitting and numeric expressions. An evaluation works on the
// text: names, groups and calls become temporaries (#k), then each flat
// group is reduced in three passes: multiplicative, comparisons, additive.

#include <array>
#include <cstdint>
#include <span>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lv6 {

inline constexpr std::size_t kArgumentSlotCount = 100;
inline constexpr std::size_t kArgumentSlotLength = 511;
inline constexpr std::size_t kWorkingTextLength = 499;
// A group's text is bounded by the working text, not cut shorter: a number
// written out in it is read whole wherever it stands.
inline constexpr std::size_t kGroupTextLength = kWorkingTextLength;
inline constexpr std::size_t kFlatOperandCount = 41;

struct ExpressionTemp {
    std::string text;
    double value = 0;
    // The first temporary of the same parenthesised group: a call's
    // arguments are the temporaries groupFirst .. k of its marker #k.
    std::size_t groupFirst = 0;
};

// The evaluator's part of the script context.
struct ExpressionState {
    std::array<std::string, kArgumentSlotCount> slots;
    std::vector<ExpressionTemp> temps;
    // Evaluations in progress; a nested one keeps the outer temporaries.
    int depth = 0;
    // How each expression text cuts into groups and operands, by text.
    struct GroupedTextCache;
    std::shared_ptr<GroupedTextCache> groupedTexts;
};

// Slot n holds argument n + 1.
std::string& ArgumentSlot(std::size_t n);
// Number of arguments, 0 for an empty text; `text` keeps the last one.
std::int32_t SplitArguments(std::string& text);
// The same cut, the text and the shared slots left as they are: `into[n]`
// gets argument n + 1 as slot n would hold it (a part of the text), for as
// many as it has room for; `lastStart` is where the last argument starts.
std::int32_t CutArguments(std::string_view text, std::span<std::string_view> into, std::size_t& lastStart);

// `text` is stripped, rewritten and unwrapped in place.
double EvalNumericExpr(std::string& text);
// EvalNumericExpr for a caller that has no use for the rewritten text.
double EvalNumericText(const std::string& text);
// How a text cuts into groups and operands, which depends on the text
// alone: a caller that evaluates one text again and again may hold it and
// spare finding it by the text each time.
struct GroupedText;
std::shared_ptr<const GroupedText> PrepareNumericText(const std::string& text);
// EvalNumericText of the text it was prepared from.
double EvalPreparedNumericText(const GroupedText& prepared);
double EvalNumericExprNested(std::string_view text);
// One operand: signs in front negate (each minus) or keep (a plus) what
// follows, whatever it is.
double EvalOperand(std::string_view text);
// A number, a variable, a numeric system variable (through the string
// module's hooks for now); properties later.
bool EvalName(std::string_view text, double& value);

void ClearExpressionTemps();
std::size_t ExpressionTempCount();
// Null for an unknown number.
const ExpressionTemp* ExpressionTempAt(std::size_t k);

}  // namespace lv6
