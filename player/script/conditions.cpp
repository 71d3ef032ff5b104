#include "player/script/conditions.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "player/model/input_state.h"
#include "player/model/seams.h"
#include "player/model/text_ops.h"
#include "player/script/expressions.h"
#include "player/script/script_errors.h"
#include "player/script/script_text.h"
#include "player/script/string_expressions.h"
#include "player/toolbox/net.h"

namespace lv6 {
namespace {

constexpr std::int16_t kMalformedCondition = 15;
constexpr std::int16_t kBadRange = 4;
// The sides of a comparison and each part before a top-level "&&" or "||"
// are working texts: what is longer is cut, never overflowing. The
// condition as a whole has no limit of its own.
constexpr std::size_t kConditionPartLength = 255;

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
constexpr SearchedOperator kComparisonOperators[] = {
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

constexpr std::string_view kConditionKeywords[] = {
    "Macintosh", "Windows", "Player", "Button", "StreamingBusy", "HasVirtualMemory", "InternetConnected",
};

// Its place in the list above, -1 for no test word.
int ConditionKeywordIndex(std::string_view text) {
    // Every keyword is 6 to 17 characters long.
    if (text.size() < 6 || text.size() > 17) return -1;
    for (int i = 0; i < static_cast<int>(std::size(kConditionKeywords)); ++i)
        if (EqualAsciiNoCase(text, kConditionKeywords[i])) return i;
    return -1;
}

// Read when the condition runs: the run mode, the button and the network
// change.
std::uint8_t ConditionKeywordValue(int keyword) {
    const std::int16_t mode = PlayerMode;
    switch (keyword) {
    case 0: return (mode == 0 || mode == 1) ? 0 : 1;
    case 1: return (mode == 2 || mode == 3) ? 0 : 1;
    case 2: return (mode == 0 || mode == 2) ? 0 : 1;
    case 3: return IsMouseButtonDown() ? 1 : 0;
    case 4: return 0;
    case 5: return 1;
    default: return tbx::InternetConnected() ? 1 : 0;
    }
}

bool IsTrimmedBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == 3; }

// TrimWhiteSpace, without a copy when there is nothing to trim.
void TrimInPlace(std::string& text) {
    if (!text.empty() && (IsTrimmedBlank(text.front()) || IsTrimmedBlank(text.back()))) TrimWhiteSpace(text);
}

std::string_view TrimmedView(std::string_view text) {
    while (!text.empty() && IsTrimmedBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsTrimmedBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool Truthy(double value) { return std::trunc(value) != 0; }

}  // namespace

// A side of a numeric comparison, prepared once for its text. A side
// written as plain digits is its own value, as the evaluator would read it
// first thing; that spares a loop's bound the evaluator's look-ups.
struct PreparedSide {
    bool digits = false;
    double value = 0;
    std::shared_ptr<const GroupedText> expression;
};

namespace {

PreparedSide PrepareSide(const std::string& text) {
    PreparedSide side;
    if (!text.empty() && text.size() <= 15) {
        side.digits = true;
        for (char c : text) {
            if (c < '0' || c > '9') {
                side.digits = false;
                break;
            }
            side.value = side.value * 10 + (c - '0');
        }
    }
    if (!side.digits) side.expression = PrepareNumericText(text);
    return side;
}

double SideValue(const PreparedSide& side) {
    return side.digits ? side.value : EvalPreparedNumericText(*side.expression);
}

bool CompareValues(double a, double b, std::int16_t code) {
    switch (code) {
    case kCompareEqual: return a == b;
    case kCompareDifferent: return a != b;
    case kCompareGreater: return a > b;
    case kCompareLess: return a < b;
    case kCompareGreaterOrEqual: return a >= b;
    default: return a <= b;
    }
}

// CompareNumbers on texts of its own, which the evaluation rewrites.
bool CompareNumberTexts(std::string& left, std::string& right, std::int16_t code) {
    if (code == kCompareIn) {
        if (SplitArguments(right) != 2) {
            RaiseScriptError(kBadRange);
            return false;
        }
        std::string low = ArgumentSlot(0);
        std::string high = ArgumentSlot(1);
        const double x = EvalNumericExpr(left);
        const double lowValue = EvalNumericExpr(low);
        const double highValue = EvalNumericExpr(high);
        return lowValue <= x && x <= highValue;
    }
    if (code < kCompareEqual || code > kCompareLessOrEqual) return false;
    const double a = SideValue(PrepareSide(left));
    const double b = SideValue(PrepareSide(right));
    return CompareValues(a, b, code);
}

}  // namespace

void ProtectOperatorWords(std::string& text) {
    FoldUpperCase(text);
    // Every spaced word starts with " I" or " C": most conditions have none.
    bool candidate = false;
    for (std::size_t at = text.find(' '); at != std::string::npos && !candidate; at = text.find(' ', at + 1))
        candidate = at + 1 < text.size() && (text[at + 1] == 'I' || text[at + 1] == 'C');
    if (!candidate) return;
    for (const OperatorWord& word : kOperatorWords) ReplaceEvery(text, word.spaced, word.glued);
}

void RestoreOperatorWords(std::string& text) {
    FoldUpperCase(text);
    if (text.find('_') == std::string::npos) return;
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

// What a condition text becomes before it is evaluated: steps that depend
// on the text alone, kept by the text as given so that a loop's condition
// is prepared once.
struct PreparedCondition {
    std::int16_t error = 0;  // the text is malformed
    bool joined = false;     // holds "&&" or "||"
    std::string text;        // folded, stripped, outer parentheses removed
    // A single comparison: its trimmed text, the test word it is (-1: none),
    // the operator found (-1: none) and the two sides.
    int keyword = -1;
    int op = -1;
    std::string left;
    std::string right;
    // A plain value, or the sides of a numeric comparison but a range.
    std::shared_ptr<const GroupedText> value;
    PreparedSide leftSide;
    PreparedSide rightSide;
};

namespace {

// The operator entry that decides for a trimmed comparison text, and the
// sides it cuts (the text of the folded copy for " IN ").
int FindComparisonOperator(const std::string& text, std::string& left, std::string& right) {
    bool hasSign = false;
    bool hasBlank = false;
    for (char c : text) {
        hasSign = hasSign || c == '<' || c == '>' || c == '=' || c == '!';
        hasBlank = hasBlank || c == ' ';
    }
    std::string folded;
    for (int i = 0; i < static_cast<int>(std::size(kComparisonOperators)); ++i) {
        const SearchedOperator& op = kComparisonOperators[i];
        if (op.code <= kCompareLessOrEqual && !hasSign) continue;
        if (op.searched.front() == ' ' && !hasBlank) continue;
        std::string_view searchedIn = text;
        if (op.inFoldedCopy) {
            folded = text;
            FoldUpperCase(folded);
            searchedIn = folded;
        }
        if (searchedIn.find(op.searched) == std::string_view::npos) continue;
        const std::size_t at = searchedIn.find(op.splitAt);
        left = std::string(TrimmedView(searchedIn.substr(0, at)).substr(0, kConditionPartLength));
        right = std::string(TrimmedView(searchedIn.substr(at + op.splitAt.size())).substr(0, kConditionPartLength));
        return i;
    }
    return -1;
}

// A single comparison of a trimmed text: what the text alone decides.
void PrepareComparison(const std::string& text, PreparedCondition& prepared) {
    prepared.keyword = ConditionKeywordIndex(text);
    prepared.op = FindComparisonOperator(text, prepared.left, prepared.right);
    if (prepared.op < 0) {
        prepared.value = PrepareNumericText(text);
    } else if (kComparisonOperators[prepared.op].code < kCompareIn) {
        prepared.leftSide = PrepareSide(prepared.left);
        prepared.rightSide = PrepareSide(prepared.right);
    }
}

PreparedCondition MakePreparedCondition(std::string text) {
    PreparedCondition prepared;
    ProtectOperatorWords(text);
    StripBlanksOutsideQuotes(text);
    RestoreOperatorWords(text);
    if (!ParenthesesBalanced(text) || (!text.empty() && text[0] == '(' && !StripOuterParens(text))) {
        prepared.error = kMalformedCondition;
        return prepared;
    }
    prepared.joined = text.find("&&") != std::string::npos || text.find("||") != std::string::npos;
    if (!prepared.joined) {
        TrimInPlace(text);
        PrepareComparison(text, prepared);
    }
    prepared.text = std::move(text);
    return prepared;
}

constexpr std::size_t kPreparedConditionCacheSize = 1024;

// Shared, not borrowed: the evaluation of one part may fill the cache again.
std::shared_ptr<const PreparedCondition> PreparedConditionOf(const std::string& text) {
    static std::unordered_map<std::string, std::shared_ptr<const PreparedCondition>> cache;
    const auto found = cache.find(text);
    if (found != cache.end()) return found->second;
    if (cache.size() >= kPreparedConditionCacheSize) cache.clear();
    auto made = std::make_shared<const PreparedCondition>(MakePreparedCondition(text));
    cache.emplace(text, made);
    return made;
}

// A single comparison whose operator is known: as EvalComparison.
bool EvalPreparedComparison(const PreparedCondition& p) {
    if (p.keyword >= 0) return ConditionKeywordValue(p.keyword) != 0;
    if (p.op < 0) return Truthy(EvalPreparedNumericText(*p.value));
    ArgumentSlot(0) = p.left;
    ArgumentSlot(1) = p.right;
    const std::int16_t code = kComparisonOperators[p.op].code;
    if (code >= kCompareIs) return CompareTexts(p.left, p.right, code);
    if (code == kCompareIn) {
        std::string left = p.left;
        std::string right = p.right;
        return CompareNumberTexts(left, right, code);
    }
    const double a = SideValue(p.leftSide);
    const double b = SideValue(p.rightSide);
    return CompareValues(a, b, code);
}

}  // namespace

std::shared_ptr<const PreparedCondition> PrepareCondition(const std::string& text) { return PreparedConditionOf(text); }

bool EvalPreparedCondition(const PreparedCondition& prepared) {
    if (prepared.error != 0) {
        RaiseScriptError(prepared.error);
        return false;
    }
    if (!prepared.joined) return EvalPreparedComparison(prepared);
    const std::string& text = prepared.text;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        if (depth != 0) continue;
        const bool both = c == '&' && text[i + 1] == '&';
        const bool either = c == '|' && text[i + 1] == '|';
        if (!both && !either) continue;
        std::string first = text.substr(0, std::min(i, kConditionPartLength));
        std::string rest = text.substr(i + 2);
        const bool firstValue = EvalCondition(first);
        if (both && !firstValue) return false;
        if (either && firstValue) return true;
        return EvalCondition(rest);
    }
    RaiseScriptError(kMalformedCondition);
    return false;
}

bool EvalCondition(std::string& text) {
    const std::shared_ptr<const PreparedCondition> prepared = PreparedConditionOf(text);
    if (prepared->error == 0 && prepared->joined) text = prepared->text;
    return EvalPreparedCondition(*prepared);
}

bool EvalComparison(std::string& text) {
    TrimInPlace(text);
    PreparedCondition prepared;
    PrepareComparison(text, prepared);
    prepared.text = text;
    return EvalPreparedComparison(prepared);
}

bool ConditionKeyword(std::string_view text, std::uint8_t& value) {
    const int keyword = ConditionKeywordIndex(text);
    if (keyword < 0) return false;
    value = ConditionKeywordValue(keyword);
    return true;
}

bool SplitAtOperator(std::string_view text, std::string_view op, std::int16_t& position) {
    const std::size_t at = text.find(op);
    if (at == std::string_view::npos) return false;
    std::string_view before = TrimmedView(text.substr(0, at)).substr(0, kArgumentSlotLength);
    std::string_view after = TrimmedView(text.substr(at + op.size())).substr(0, kArgumentSlotLength);
    std::string& left = ArgumentSlot(0);
    std::string& right = ArgumentSlot(1);
    // The text may lie in one of the slots.
    const auto inside = [&text](const std::string& slot) {
        const std::less<const char*> less;
        return !less(text.data(), slot.data()) ? less(text.data(), slot.data() + slot.size() + 1) : false;
    };
    if (inside(left) || inside(right)) {
        std::string a(before);
        std::string b(after);
        left = std::move(a);
        right = std::move(b);
    } else {
        left.assign(before);
        right.assign(after);
    }
    position = static_cast<std::int16_t>(at + 1);
    return true;
}

bool CompareNumbers(std::string_view left, std::string_view right, std::int16_t code) {
    std::string a(left);
    std::string b(right);
    return CompareNumberTexts(a, b, code);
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
