#include "player/script/conditions.h"

#include <cmath>

#include "player/model/input_state.h"
#include "player/model/seams.h"
#include "player/model/text_ops.h"
#include "player/script/expressions.h"
#include "player/script/script_errors.h"
#include "player/script/script_text.h"
#include "player/script/string_expressions.h"

namespace lv6 {
namespace {

constexpr std::int16_t kMalformedCondition = 15;
constexpr std::int16_t kBadRange = 4;
// As the other working texts: what is longer is cut, never overflowing.
constexpr std::size_t kConditionTextLength = 255;

struct OperatorWord {
    std::string_view spaced;
    std::string_view glued;
};
constexpr OperatorWord kOperatorWords[] = {
    {" IN ", "_IN_"},
    {" IS ", "_IS_"},
    {" ISNOT ", "_ISNOT_"},
    {" CONTAINS ", "_CONTAINS_"},
    {" CONTAINNOT ", "_CONTAINNOT_"},
};

// Same lengths, so each replacement is made in place.
void ReplaceEvery(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

struct SearchedOperator {
    std::string_view searched;
    std::string_view splitAt;
    std::int16_t code;
    bool inFoldedCopy;
};
// The list's order decides, not the place in the text.
constexpr SearchedOperator kOperators[] = {
    {">=", ">=", kCompareGreaterOrEqual, false},
    {"<=", "<=", kCompareLessOrEqual, false},
    {"!=", "!=", kCompareDifferent, false},
    {"=", "=", kCompareEqual, false},
    {"<>", "<>", kCompareDifferent, false},
    {">", ">", kCompareGreater, false},
    {"<", "<", kCompareLess, false},
    {" IN ", " IN ", kCompareIn, true},
    {"ISNOT", "ISNOT", kCompareIsNot, false},
    {" IS ", "IS", kCompareIs, false},
    {" CONTAINS ", "CONTAINS", kCompareContains, false},
    {" CONTAINNOT ", "CONTAINNOT", kCompareContainNot, false},
};

bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Stand-in until the net layer answers.
bool InternetConnectedNow() { return false; }

bool Truthy(double value) { return std::trunc(value) != 0; }

double Evaluated(std::string_view text) {
    std::string copy(text);
    return EvalNumericExpr(copy);
}

}  // namespace

void ProtectOperatorWords(std::string& text) {
    FoldUpperCase(text);
    for (const OperatorWord& word : kOperatorWords) ReplaceEvery(text, word.spaced, word.glued);
}

void RestoreOperatorWords(std::string& text) {
    FoldUpperCase(text);
    for (const OperatorWord& word : kOperatorWords) ReplaceEvery(text, word.glued, word.spaced);
}

bool ParenthesesBalanced(std::string_view text) {
    std::ptrdiff_t balance = 0;
    for (char c : text) {
        if (c == '(') ++balance;
        else if (c == ')') --balance;
    }
    return balance == 0;
}

bool EvalCondition(std::string& text) {
    if (text.size() > kConditionTextLength) text.resize(kConditionTextLength);
    ProtectOperatorWords(text);
    StripBlanksOutsideQuotes(text);
    RestoreOperatorWords(text);
    if (!ParenthesesBalanced(text)) {
        RaiseScriptError(kMalformedCondition);
        return false;
    }
    if (!text.empty() && text[0] == '(' && !StripOuterParens(text)) {
        RaiseScriptError(kMalformedCondition);
        return false;
    }
    if (text.find("&&") == std::string::npos && text.find("||") == std::string::npos) return EvalComparison(text);
    int depth = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        if (depth != 0) continue;
        const bool both = c == '&' && text[i + 1] == '&';
        const bool either = c == '|' && text[i + 1] == '|';
        if (!both && !either) continue;
        std::string first = text.substr(0, i);
        std::string rest = text.substr(i + 2);
        const bool firstValue = EvalCondition(first);
        if (both && !firstValue) return false;
        if (either && firstValue) return true;
        return EvalCondition(rest);
    }
    RaiseScriptError(kMalformedCondition);
    return false;
}

bool EvalComparison(std::string& text) {
    TrimWhiteSpace(text);
    std::uint8_t keywordValue = 0;
    if (ConditionKeyword(text, keywordValue)) return keywordValue != 0;
    std::string folded;
    std::int16_t position = 0;
    for (const SearchedOperator& op : kOperators) {
        if (op.inFoldedCopy) {
            folded = text;
            FoldUpperCase(folded);
            if (!SplitAtOperator(folded, op.splitAt, position)) continue;
        } else {
            if (text.find(op.searched) == std::string::npos) continue;
            SplitAtOperator(text, op.splitAt, position);
        }
        if (op.code >= kCompareIs) return CompareTexts(ArgumentSlot(0), ArgumentSlot(1), op.code);
        const std::string left = ArgumentSlot(0);
        const std::string right = ArgumentSlot(1);
        return CompareNumbers(left, right, op.code);
    }
    return Truthy(EvalNumericExpr(text));
}

bool ConditionKeyword(std::string_view text, std::uint8_t& value) {
    // Every keyword is 6 to 17 characters long.
    if (text.size() < 6 || text.size() > 17) return false;
    const std::int16_t mode = PlayerMode;
    if (EqualAsciiNoCase(text, "Macintosh")) value = (mode == 0 || mode == 1) ? 0 : 1;
    else if (EqualAsciiNoCase(text, "Windows")) value = (mode == 2 || mode == 3) ? 0 : 1;
    else if (EqualAsciiNoCase(text, "Player")) value = (mode == 0 || mode == 2) ? 0 : 1;
    else if (EqualAsciiNoCase(text, "Button")) value = IsMouseButtonDown() ? 1 : 0;
    else if (EqualAsciiNoCase(text, "StreamingBusy")) value = 0;
    else if (EqualAsciiNoCase(text, "HasVirtualMemory")) value = 1;
    else if (EqualAsciiNoCase(text, "InternetConnected")) value = InternetConnectedNow() ? 1 : 0;
    else return false;
    return true;
}

bool SplitAtOperator(std::string_view text, std::string_view op, std::int16_t& position) {
    const std::size_t at = text.find(op);
    if (at == std::string_view::npos) return false;
    std::string& left = ArgumentSlot(0);
    std::string& right = ArgumentSlot(1);
    // The text may be one of the slots.
    std::string before(text.substr(0, at));
    std::string after(text.substr(at + op.size()));
    TrimWhiteSpace(before);
    TrimWhiteSpace(after);
    if (before.size() > kArgumentSlotLength) before.resize(kArgumentSlotLength);
    if (after.size() > kArgumentSlotLength) after.resize(kArgumentSlotLength);
    left = std::move(before);
    right = std::move(after);
    position = static_cast<std::int16_t>(at + 1);
    return true;
}

bool CompareNumbers(std::string_view left, std::string_view right, std::int16_t code) {
    if (code == kCompareIn) {
        std::string value(left);
        std::string bounds(right);
        if (SplitArguments(bounds) != 2) {
            RaiseScriptError(kBadRange);
            return false;
        }
        std::string low = ArgumentSlot(0);
        std::string high = ArgumentSlot(1);
        const double x = EvalNumericExpr(value);
        const double lowValue = EvalNumericExpr(low);
        const double highValue = EvalNumericExpr(high);
        return lowValue <= x && x <= highValue;
    }
    if (code < kCompareEqual || code > kCompareLessOrEqual) return false;
    const double a = Evaluated(left);
    const double b = Evaluated(right);
    switch (code) {
    case kCompareEqual: return a == b;
    case kCompareDifferent: return a != b;
    case kCompareGreater: return a > b;
    case kCompareLess: return a < b;
    case kCompareGreaterOrEqual: return a >= b;
    default: return a <= b;
    }
}

bool CompareTexts(std::string_view left, std::string_view right, std::int16_t code) {
    if (code < kCompareIs || code > kCompareContainNot) return false;
    // Copies: the sides may be argument slots that an evaluation reuses.
    const std::string leftText(left);
    const std::string rightText(right);
    std::string a = EvalStringExpr(leftText);
    std::string b = EvalStringExpr(rightText);
    FoldUpperCase(a);
    FoldUpperCase(b);
    switch (code) {
    case kCompareIs: return a == b;
    case kCompareIsNot: return a != b;
    case kCompareContains: return a.find(b) != std::string::npos;
    default: return a.find(b) == std::string::npos;
    }
}

}  // namespace lv6
