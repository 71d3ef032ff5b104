#include "player/script/expressions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <utility>

#include "player/model/define_lines.h"
#include "player/model/number_text.h"
#include "player/runtime/screen_timers.h"
#include "player/script/functions.h"
#include "player/script/properties.h"
#include "player/script/script_context.h"
#include "player/script/script_errors.h"
#include "player/script/script_text.h"
#include "player/script/string_expressions.h"
#include "player/script/system_variables.h"
#include "player/script/variables.h"

namespace lv6 {
namespace {

ExpressionState& EvaluatorState() { return CurrentScriptContext().expressions; }

// EvalOperand once the blanks outside quotes are gone.
double EvalStrippedOperand(const std::string& text);
// ... for a text that is neither a number nor a temporary's marker.
double EvalOtherOperand(std::string_view text, bool plainName);
// EvalName for a text that is no number; `plainName` when a variable of
// that name is searched as written.
bool EvalNameNotNumber(std::string_view text, bool plainName, double& value);
// EvalName's steps after the variable: a property, a system variable.
bool EvalNameNotVariable(std::string_view text, double& value);
// What firstOperand holds when the whole text was not searched with it.
constexpr std::int32_t kNotSearched = -2;
bool IsNumberText(std::string_view text);
double NumberOf(std::string_view text);

// A zero is +0, whatever the signs of what gave it.
double PositiveZero(double value) { return value == 0 ? 0.0 : value; }

void CutAtLimit(std::string& text, std::size_t limit) {
    if (text.size() > limit) text.resize(limit);
}

// An evaluation started while another is in progress keeps the outer one's
// temporaries as they were.
class EvaluationScope {
public:
    explicit EvaluationScope(bool keepAlways = false) {
        ExpressionState& state = EvaluatorState();
        nested_ = keepAlways || state.depth > 0;
        ++state.depth;
        if (nested_) saved_ = std::move(state.temps);
        state.temps.clear();
    }
    ~EvaluationScope() {
        ExpressionState& state = EvaluatorState();
        --state.depth;
        if (nested_) state.temps = std::move(saved_);
    }
    EvaluationScope(const EvaluationScope&) = delete;
    EvaluationScope& operator=(const EvaluationScope&) = delete;

private:
    std::vector<ExpressionTemp> saved_;
    bool nested_ = false;
};

bool EqualsAsciiNoCase(std::string_view text, std::size_t at, std::string_view word) {
    if (at + word.size() > text.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != word[i]) return false;
    }
    return true;
}

// Keeps a database query in one group.
void RewriteQuery(std::string& text) {
    static constexpr std::string_view kWord = "ldb_search";
    if (text.size() < kWord.size()) return;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (!EqualsAsciiNoCase(text, i, kWord)) continue;
        if (ParenthesesUnbalanced(text)) {
            RemoveParenthesesOutsideQuotes(text);
        } else if (const std::size_t open = text.find('('); open != std::string::npos) {
            std::string rest = text.substr(open);
            RemoveParenthesesOutsideQuotes(rest);
            text = text.substr(0, open + 1) + rest + ")";
        }
    }
}

// --- Flat groups --------------------------------------------------------------

constexpr int Code(char a, char b = 0) { return (static_cast<unsigned char>(a) << 8) | static_cast<unsigned char>(b); }

struct Operator {
    std::string_view text;
    int code;
};

// Searched in this order; the first found wins a tie.
constexpr Operator kOperators[] = {
    {"+", Code('+')},   {"-", Code('-')},       {"/", Code('/')},       {"*", Code('*')},
    {"%", Code('%')},   {"\\", Code('\\')},     {"<", Code('<')},       {">", Code('>')},
    {"==", Code('=', '=')}, {"<=", Code('<', '=')}, {">=", Code('>', '=')}, {"!=", Code('!', '=')},
};

// Left uninitialized: every entry in use is written first.
struct FlatEntry {
    double value;
    int op;  // the operator after the value, 0 for the last
};

bool IsMultiplicative(int op) { return op == Code('*') || op == Code('/') || op == Code('\\') || op == Code('%'); }
bool IsComparison(int op) {
    return op == Code('=', '=') || op == Code('!', '=') || op == Code('<') || op == Code('>') ||
           op == Code('<', '=') || op == Code('>', '=');
}
bool IsAdditive(int op) { return op == Code('+') || op == Code('-'); }

// False for a division by a truncated zero.
bool Combine(double a, int op, double b, double& result) {
    switch (op) {
        case Code('*'): result = a * b; return true;
        case Code('/'):
            if (std::trunc(b) == 0) return false;
            result = a / b;
            return true;
        case Code('\\'):
        case Code('%'): {
            const double ta = std::trunc(a);
            const double tb = std::trunc(b);
            if (tb == 0) return false;
            // -7 % 7 and -1 \ 2 are +0: a later division by them is +inf.
            result = PositiveZero(op == Code('%') ? std::fmod(ta, tb) : std::trunc(ta / tb));
            return true;
        }
        case Code('=', '='): result = a == b; return true;
        case Code('!', '='): result = a != b; return true;
        case Code('<'): result = a < b; return true;
        case Code('>'): result = a > b; return true;
        case Code('<', '='): result = a <= b; return true;
        case Code('>', '='): result = a >= b; return true;
        case Code('+'): result = a + b; return true;
        case Code('-'): result = a - b; return true;
        default: result = 0; return true;
    }
}

// Combines, left to right, each operator of the pass with the operands
// either side; false when a division by zero ended the group.
template <typename InPass>
bool ReducePass(FlatEntry* entries, std::size_t& count, InPass inPass) {
    // The entries kept before the last hold no operator of this pass.
    std::size_t kept = 1;
    for (std::size_t i = 1; i < count; ++i) {
        FlatEntry& last = entries[kept - 1];
        if (!inPass(last.op)) {
            entries[kept++] = entries[i];
            continue;
        }
        if (!Combine(last.value, last.op, entries[i].value, last.value)) return false;
        last.op = entries[i].op;
    }
    count = kept;
    return true;
}

bool IsSign(char c) { return c == '+' || c == '-'; }

// 1-based first and second positions outside quotes and brackets, 0 when
// absent.
struct FirstPositions {
    std::array<std::size_t, 128> at{};
    std::array<std::size_t, 128> next{};
    std::size_t Of(char c) const { return at[static_cast<unsigned char>(c) & 127]; }
    // The signs from `sign` up to `lastSign` belong to their operand: a plus
    // or a minus is an operator only past them. Any other character in the
    // sign's place is no operator anywhere in the text.
    std::size_t OfOperator(std::string_view text, char c, std::size_t sign, std::size_t lastSign) const {
        const std::size_t i = static_cast<unsigned char>(c) & 127;
        if (at[i] < sign || at[i] > std::max(sign, lastSign)) return at[i];
        if (!IsSign(c)) return 0;
        if (next[i] == 0 || next[i] > lastSign) return next[i];
        return FirstAfterSigns(text, c, lastSign);
    }
    // A run of signs ends outside quotes and brackets, as it began.
    static std::size_t FirstAfterSigns(std::string_view text, char c, std::size_t lastSign) {
        const std::size_t at = FindOperatorChar(c, text.substr(lastSign));
        return at ? lastSign + at : 0;
    }
};

FirstPositions FirstOperatorPositions(std::string_view text) {
    FirstPositions first;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        switch (ch) {
            case '+': case '-': case '/': case '*': case '%': case '\\':
            case '<': case '>': case '=': case '!': case ';': {
                if (depth != 0) break;
                const auto c = static_cast<unsigned char>(ch);
                if (first.at[c] == 0) first.at[c] = i + 1;
                else if (first.next[c] == 0) first.next[c] = i + 1;
                break;
            }
            case '(': case '[': ++depth; break;
            case ')': case ']': --depth; break;
            default: break;
        }
    }
    return first;
}

}  // namespace

// One operand of a flat group, as EvalOperand reads it: what its text
// alone decides is decided once.
struct FlatOperand {
    enum class Kind : std::uint8_t { number, temporary, other };
    Kind kind = Kind::other;
    // A number written out, or a marker without digits (0).
    double number = 0;
    // The temporary a marker names.
    std::size_t temporary = 0;
    // Blanks outside quotes gone, and the signs in front.
    std::string text;
    // A variable of that name is searched as written.
    bool plainName = false;
    // An odd number of minus signs stood in front.
    bool negated = false;
};

// A flat group cut into its operands and the operators after them: what
// depends only on the group's text.
struct FlatGroup {
    std::vector<FlatOperand> operands;
    std::vector<int> operators;  // after each operand, 0 after the last
    // Which of the three passes have an operator to combine.
    bool multiplicative = false;
    bool comparisons = false;
    bool additive = false;
};

namespace {

FlatOperand ReadOperand(std::string text) {
    FlatOperand operand;
    StripBlanksOutsideQuotes(text);
    if (!text.empty() && IsSign(text[0]) && !IsNumberText(text)) {
        // Signs before anything but a plain number: what follows is read
        // alone, then negated once for each minus.
        std::size_t signs = 0;
        bool negated = false;
        for (; signs < text.size() && IsSign(text[signs]); ++signs) negated = negated != (text[signs] == '-');
        operand = ReadOperand(text.substr(signs));
        if (operand.kind == FlatOperand::Kind::number) {
            if (negated) operand.number = PositiveZero(-operand.number);
        } else {
            operand.negated = negated;
        }
        return operand;
    }
    // An empty operand is the number 0.
    if (IsNumberText(text)) {
        operand.kind = FlatOperand::Kind::number;
        operand.number = NumberOf(text);
    } else if (text[0] == '#') {
        char* end = nullptr;
        const unsigned long k = std::strtoul(text.c_str() + 1, &end, 10);
        if (end != text.c_str() + 1) {
            operand.kind = FlatOperand::Kind::temporary;
            operand.temporary = k;
        } else {
            operand.kind = FlatOperand::Kind::number;  // names no temporary
        }
    }
    operand.plainName = IsPlainVariableName(text);
    operand.text = std::move(text);
    return operand;
}

FlatGroup CutFlatGroup(std::string text) {
    CutAtLimit(text, kGroupTextLength);
    TrimWhiteSpace(text);
    FlatGroup group;
    for (;;) {
        // One walk gives what FindOperatorChar would find for each character.
        const FirstPositions first = FirstOperatorPositions(text);
        // An operator just after the first ';' (or in first place) is a sign,
        // and so are the pluses and minuses right after it.
        const std::size_t sign = first.Of(';') + 1;
        std::size_t lastSign = sign - 1;
        while (lastSign < text.size() && IsSign(text[lastSign])) ++lastSign;
        std::size_t best = 0;
        const Operator* chosen = nullptr;
        for (const Operator& op : kOperators) {
            const std::size_t at = first.OfOperator(text, op.text[0], sign, lastSign);
            if (at == 0) continue;
            const Operator* candidate = &op;
            if (op.text.size() == 1 && (op.text[0] == '<' || op.text[0] == '>') && at < text.size() &&
                text[at] == '=')
                candidate = op.text[0] == '<' ? &kOperators[9] : &kOperators[10];
            // A lone '=' or '!' is no operator.
            if (candidate->text.size() == 2 && (at >= text.size() || text[at] != candidate->text[1])) continue;
            if (best == 0 || at < best) {
                best = at;
                chosen = candidate;
            }
        }
        if (chosen == nullptr) break;
        group.operands.push_back(ReadOperand(text.substr(0, best - 1)));
        group.operators.push_back(chosen->code);
        group.multiplicative = group.multiplicative || IsMultiplicative(chosen->code);
        group.comparisons = group.comparisons || IsComparison(chosen->code);
        group.additive = group.additive || IsAdditive(chosen->code);
        text.erase(0, best - 1 + chosen->text.size());
    }
    group.operands.push_back(ReadOperand(std::move(text)));
    group.operators.push_back(0);
    return group;
}

// ValueOf an operand of kind other whose variable was searched already.
double ValueOfSearched(const FlatOperand& operand, std::int32_t index) {
    if (index >= 0) return GetVariableValue(static_cast<std::int16_t>(index));
    double value = 0;
    if (EvalNameNotVariable(operand.text, value)) return value;
    if (EvalFunction(operand.text, value)) return value;
    return 0;
}

double UnsignedValueOf(const FlatOperand& operand) {
    switch (operand.kind) {
        case FlatOperand::Kind::number: return operand.number;
        case FlatOperand::Kind::temporary: {
            const ExpressionTemp* temp = ExpressionTempAt(operand.temporary);
            return temp != nullptr ? temp->value : 0.0;
        }
        case FlatOperand::Kind::other: break;
    }
    return EvalOtherOperand(operand.text, operand.plainName);
}

double ValueOf(const FlatOperand& operand) {
    const double value = UnsignedValueOf(operand);
    return operand.negated ? PositiveZero(-value) : value;
}

// Operands are read left to right, each once, as the group is cut; the
// first one's variable may have been searched with the whole text.
double EvalFlat(const FlatGroup& group, std::int32_t firstOperand) {
    // Most groups fit on the stack.
    constexpr std::size_t kOnStack = 16;
    FlatEntry local[kOnStack];
    std::vector<FlatEntry> large;
    std::size_t count = group.operands.size();
    if (count == 0) return 0;  // a cut group has one operand at least
    FlatEntry* entries = local;
    if (count > kOnStack) {
        large.resize(count);
        entries = large.data();
    }
    entries[0] = {firstOperand == kNotSearched ? ValueOf(group.operands[0])
                                               : ValueOfSearched(group.operands[0], firstOperand),
                  group.operators[0]};
    for (std::size_t i = 1; i < count; ++i) entries[i] = {ValueOf(group.operands[i]), group.operators[i]};
    if ((group.multiplicative && !ReducePass(entries, count, [](int op) { return IsMultiplicative(op); })) ||
        (group.comparisons && !ReducePass(entries, count, [](int op) { return IsComparison(op); })) ||
        (group.additive && !ReducePass(entries, count, [](int op) { return IsAdditive(op); }))) {
        RaiseScriptError(21);
        return 0;
    }
    return entries[0].value;
}

// --- Grouping -------------------------------------------------------------------

// The innermost group at the right: the last '(' and the first ')' after
// it, both outside quotes and array indices (an index stays whole for the
// variable lookup to evaluate: r[(1)], r[Log(10)]; a '[' never closed is
// no index). False when none.
bool InnermostGroup(std::string_view text, std::size_t& open, std::size_t& close) {
    constexpr std::size_t kNone = std::string_view::npos;
    open = kNone;
    close = kNone;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '[') {
            if (const std::size_t index = FindClosingBracket(text.substr(i)); index != 0) i += index - 1;
        } else if (c == '(') {
            open = i;
            close = kNone;
        } else if (c == ')' && open != kNone && close == kNone) {
            close = i;
        }
    }
    return close != kNone;
}

}  // namespace

// The temporaries' texts and their flat groups: what depends only on the
// expression's text, kept for the next time the same text is evaluated.
struct GroupedText {
    // The text as given is prepared into `named` (blanks outside quotes
    // gone, cut, query rewritten), tried as a name, then `grouped` (outer
    // parentheses gone) is cut into the groups.
    std::string named;
    // False for an element reference that more text follows: what follows
    // its ']' goes on as expression (r[1]+1).
    bool wholeName = true;
    // `named` is a number written out, whose value it is.
    bool wholeNumber = false;
    double number = 0;
    // A variable named `named` is searched as written.
    bool plainName = false;
    // `named` may name a property or a system variable (as far as its text
    // tells) when it names no variable.
    bool mayNameMore = true;
    // One flat group of several operands, the first a plain name that
    // `named` begins with: its variable is searched in the same walk of the
    // list as the whole text's, which it must precede in the list to be
    // found first (a whole text found ends the evaluation).
    bool firstOperandWithWhole = false;
    std::string grouped;
    std::vector<ExpressionTemp> temps;
    std::vector<FlatGroup> groups;
};

struct ExpressionState::GroupedTextCache
    : std::unordered_map<std::string, std::shared_ptr<const GroupedText>> {};

namespace {

GroupedText CutIntoGroups(const std::string& text) {
    GroupedText grouped;
    std::vector<ExpressionTemp>& temps = grouped.temps;
    std::string working = text;
    CutAtLimit(working, kWorkingTextLength);
    std::vector<TextPart> parts;
    std::size_t open = 0;
    std::size_t close = 0;
    // A ')' without '(' before it: the rest is one flat group.
    while (InnermostGroup(working, open, close)) {
        const std::string inner = working.substr(open + 1, close - open - 1);
        SplitTopLevelCommas(inner, parts);
        const std::size_t first = temps.size();
        for (const TextPart& part : parts) {
            ExpressionTemp temp;
            temp.text = inner.substr(part.start, part.length);
            CutAtLimit(temp.text, kGroupTextLength);
            temp.groupFirst = first;
            temps.push_back(std::move(temp));
        }
        working.replace(open, close - open + 1, "#" + std::to_string(temps.size() - 1));
    }
    ExpressionTemp rest;
    rest.text = working;
    rest.groupFirst = temps.size();
    temps.push_back(std::move(rest));
    for (const ExpressionTemp& temp : temps) grouped.groups.push_back(CutFlatGroup(temp.text));
    return grouped;
}

bool GoesOnAfterIndex(std::string_view text) {
    const std::size_t open = text.find('[');
    if (open == std::string_view::npos) return false;
    const std::size_t close = FindClosingBracket(text.substr(open));
    return close != 0 && open + close < text.size();
}

constexpr std::size_t kGroupedTextCacheSize = 2048;

GroupedText PrepareText(const std::string& given) {
    std::string text = given;
    StripBlanksOutsideQuotes(text);
    // Also bounds the depth of indices within indices.
    CutAtLimit(text, kWorkingTextLength);
    RewriteQuery(text);
    std::string grouped = text;
    StripOuterParens(grouped);
    GroupedText prepared = CutIntoGroups(grouped);
    prepared.wholeName = !GoesOnAfterIndex(text);
    prepared.wholeNumber = IsNumberText(text);
    if (prepared.wholeNumber) prepared.number = NumberOf(text);
    prepared.plainName = IsPlainVariableName(text);
    prepared.mayNameMore = text.find('.') != std::string::npos || MayBeNumericSystemVariable(text);
    if (prepared.wholeName && prepared.plainName && !prepared.wholeNumber && prepared.groups.size() == 1 &&
        prepared.groups[0].operands.size() > 1) {
        const FlatOperand& first = prepared.groups[0].operands[0];
        prepared.firstOperandWithWhole = first.kind == FlatOperand::Kind::other && first.plainName && !first.negated &&
                                         text.compare(0, first.text.size(), first.text) == 0;
    }
    prepared.named = std::move(text);
    prepared.grouped = std::move(grouped);
    return prepared;
}

// By the text as given to EvalNumericExpr.
std::shared_ptr<const GroupedText> PreparedTextOf(const std::string& text) {
    auto& cache = EvaluatorState().groupedTexts;
    if (!cache) cache = std::make_shared<ExpressionState::GroupedTextCache>();
    if (auto found = cache->find(text); found != cache->end()) return found->second;
    if (cache->size() >= kGroupedTextCacheSize) cache->clear();
    auto made = std::make_shared<const GroupedText>(PrepareText(text));
    cache->emplace(text, made);
    return made;
}

// EvalName of the whole prepared text. When its first operand is searched
// in the same walk, `firstOperand` gets what was found for it (else
// kNotSearched).
bool WholeNameValue(const GroupedText& prepared, double& value, std::int32_t& firstOperand) {
    firstOperand = kNotSearched;
    if (prepared.wholeNumber) {
        value = prepared.number;
        return true;
    }
    if (!prepared.wholeName) return false;
    std::int32_t index = -1;
    if (prepared.firstOperandWithWhole)
        index = FindPlainVariables(prepared.named, prepared.groups[0].operands[0].text.size(), firstOperand);
    else
        index = prepared.plainName ? FindPlainVariable(prepared.named) : FindVariableIndex(prepared.named);
    if (index >= 0) {
        value = GetVariableValue(static_cast<std::int16_t>(index));
        return true;
    }
    return prepared.mayNameMore && EvalNameNotVariable(prepared.named, value);
}

double EvalGrouped(const GroupedText* grouped, std::int32_t firstOperand) {
    EvaluatorState().temps = grouped->temps;
    // Evaluated in creation order; a marker only names temporaries before it.
    for (std::size_t k = 0; k < grouped->groups.size(); ++k) {
        const double value = EvalFlat(grouped->groups[k], k == 0 ? firstOperand : kNotSearched);
        EvaluatorState().temps[k].value = value;
    }
    return EvaluatorState().temps.back().value;
}

bool IsNumberText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= '0' && c <= '9') || c == '.' || c == ',' || (c == '-' && i == 0)) continue;
        return false;
    }
    return true;
}

// Digits alone, at most 15 of them: a whole number that a double holds
// exactly, as the general reader gives it, read without it.
bool WholeDigits(std::string_view text, double& value) {
    if (text.empty() || text.size() > 15) return false;
    std::uint64_t whole = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    }
    value = static_cast<double>(whole);
    return true;
}

double NumberOf(std::string_view text) {
    double value = 0;
    if (WholeDigits(text, value)) return value;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin == end) return 0;
    // 1 followed by 309 zeros is infinity, as the arithmetic gives it.
    if (ReadDouble(begin, end, value, std::chars_format::fixed).ec != std::errc{}) return 0;
    return PositiveZero(value);
}

}  // namespace

std::string& ArgumentSlot(std::size_t n) {
    return EvaluatorState().slots[n < kArgumentSlotCount ? n : kArgumentSlotCount - 1];
}

std::int32_t CutArguments(std::string_view text, std::span<std::string_view> into, std::size_t& lastStart) {
    lastStart = 0;
    if (text.empty()) return 0;
    std::int32_t count = 0;
    // Each search starts at the argument, as if the text before were gone.
    for (;;) {
        const std::string_view rest = text.substr(lastStart);
        const std::size_t comma = FindTopLevelChar(',', rest);
        const std::string_view argument = comma != 0 ? rest.substr(0, comma - 1) : rest;
        if (static_cast<std::size_t>(count) < into.size())
            into[static_cast<std::size_t>(count)] = TrimmedWhiteSpace(argument.substr(0, kArgumentSlotLength));
        ++count;
        if (comma == 0) break;
        lastStart += comma;
    }
    return count;
}

std::int32_t SplitArguments(std::string& text) {
    if (text.empty()) return 0;
    auto& slots = EvaluatorState().slots;
    for (std::size_t i = 0; i < 9; ++i) slots[i].clear();
    std::array<std::string_view, kArgumentSlotCount> arguments;
    std::size_t lastStart = 0;
    const std::int32_t count = CutArguments(text, arguments, lastStart);
    const auto kept = std::min<std::size_t>(static_cast<std::size_t>(count), kArgumentSlotCount);
    for (std::size_t n = 0; n < kept; ++n) slots[n].assign(arguments[n]);
    text.erase(0, lastStart);
    return count;
}

namespace {

// A number written out, as PrepareText reads it (no blank to strip, nothing
// to cut): its value needs no prepared text.
bool WrittenNumber(const std::string& text, double& value) {
    if (text.size() > kWorkingTextLength || !IsNumberText(text)) return false;
    value = NumberOf(text);
    return true;
}

}  // namespace

double EvalNumericExpr(std::string& text) {
    if (double value = 0; WrittenNumber(text, value)) return value;
    // Held while the groups run: a nested evaluation may empty the cache.
    const std::shared_ptr<const GroupedText> prepared = PreparedTextOf(text);
    text = prepared->named;
    double value = 0;
    std::int32_t firstOperand = kNotSearched;
    if (WholeNameValue(*prepared, value, firstOperand)) return value;
    text = prepared->grouped;
    EvaluationScope scope;
    return EvalGrouped(prepared.get(), firstOperand);
}

double EvalNumericText(const std::string& text) {
    if (double value = 0; WrittenNumber(text, value)) return value;
    return EvalPreparedNumericText(*PreparedTextOf(text));
}

std::shared_ptr<const GroupedText> PrepareNumericText(const std::string& text) { return PreparedTextOf(text); }

double EvalPreparedNumericText(const GroupedText& prepared) {
    double value = 0;
    std::int32_t firstOperand = kNotSearched;
    if (WholeNameValue(prepared, value, firstOperand)) return value;
    EvaluationScope scope;
    return EvalGrouped(&prepared, firstOperand);
}

double EvalNumericExprNested(std::string_view text) {
    std::string copy(text);
    EvaluationScope scope(true);  // also covers a variable's index read by EvalName
    return EvalNumericExpr(copy);
}

double EvalOperand(std::string_view operand) {
    std::string text(operand);
    StripBlanksOutsideQuotes(text);
    return EvalStrippedOperand(text);
}

namespace {

double EvalStrippedOperand(const std::string& text) {
    return ValueOf(ReadOperand(text));
}

double EvalOtherOperand(std::string_view text, bool plainName) {
    double value = 0;
    if (EvalNameNotNumber(text, plainName, value)) return value;
    if (EvalFunction(text, value)) return value;
    return 0;
}

}  // namespace

bool EvalName(std::string_view text, double& value) {
    if (IsNumberText(text)) {
        value = NumberOf(text);
        return true;
    }
    return EvalNameNotNumber(text, IsPlainVariableName(text), value);
}

namespace {

bool EvalNameNotNumber(std::string_view text, bool plainName, double& value) {
    if (const std::int32_t index = plainName ? FindPlainVariable(text) : FindVariableIndex(text); index >= 0) {
        value = GetVariableValue(static_cast<std::int16_t>(index));
        return true;
    }
    return EvalNameNotVariable(text, value);
}

bool EvalNameNotVariable(std::string_view text, double& value) {
    switch (ReadProperty(text, value)) {
        case PropertyRead::value: return true;
        case PropertyRead::refused: value = 0; return false;
        case PropertyRead::none: break;
    }
    return NumericSystemVariable(text, value);
}

}  // namespace

void ClearExpressionTemps() { EvaluatorState().temps.clear(); }
std::size_t ExpressionTempCount() { return EvaluatorState().temps.size(); }
const ExpressionTemp* ExpressionTempAt(std::size_t k) {
    auto& temps = EvaluatorState().temps;
    return k < temps.size() ? &temps[k] : nullptr;
}

}  // namespace lv6
