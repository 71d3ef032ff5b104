/*
 * Splits a script line at its assignment operator and runs the result against the variable list.
 * PrepareAssignment does the work that depends on the text alone and keeps it in a cache;
 * ExecutePreparedAssignment looks the variable up, evaluates the value and stores it anew on each
 * run. A name that is not found becomes a new variable before its value is evaluated. Failures go
 * to the pending script error, and argument slots 0 and 1 are overwritten on the way.
 */
#include "player/script/assignment.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "player/model/scenario.h"
#include "player/model/variables.h"
#include "player/script/expressions.h"
#include "player/script/script_errors.h"
#include "player/script/script_text.h"
#include "player/script/string_expressions.h"
#include "player/script/variables.h"

namespace lv6 {

enum class AssignOp { kStore, kMultiply, kAdd, kSubtract, kDivide };

namespace {

struct OperatorTest {
    std::string_view text;
    AssignOp op;
};

// The order decides: the first operator found anywhere in the line wins.
constexpr std::array<OperatorTest, 5> kTwoCharacterOperators{{
    {":=", AssignOp::kStore},
    {"*=", AssignOp::kMultiply},
    {"+=", AssignOp::kAdd},
    {"-=", AssignOp::kSubtract},
    {"/=", AssignOp::kDivide},
}};

std::string CutToSlot(std::string_view text) {
    return std::string(text.substr(0, std::min(text.size(), kArgumentSlotLength)));
}

// Name and value text either side of the line's operator; false when none.
bool SplitAssignment(std::string_view line, std::string& name, std::string& value, AssignOp& op) {
    // One walk finds each operator's first place: the two-character ones end
    // in '=', as does the plain one.
    constexpr std::size_t kNone = std::string_view::npos;
    // Holds the place of the operator's first character, one before its '=': "a+=1" has '=' at 2
    // and gives 1, so the name is "a" and the value starts at 3.
    std::array<std::size_t, kTwoCharacterOperators.size()> first;
    first.fill(kNone);
    std::size_t firstEquals = kNone;
    std::size_t firstDoubleEquals = kNone;
    for (std::size_t p = 0; p < line.size(); ++p) {
        if (line[p] != '=') continue;
        if (firstEquals == kNone) firstEquals = p;
        if (firstDoubleEquals == kNone && p + 1 < line.size() && line[p + 1] == '=') firstDoubleEquals = p;
        if (p == 0) continue;
        for (std::size_t t = 0; t < kTwoCharacterOperators.size(); ++t)
            if (first[t] == kNone && line[p - 1] == kTwoCharacterOperators[t].text[0]) first[t] = p - 1;
    }
    // Table order outranks position in the line: "a+=b:=c" splits at ":=", with "a+=b" as the name
    // and "c" as the value.
    for (std::size_t t = 0; t < kTwoCharacterOperators.size(); ++t) {
        const std::size_t p = first[t];
        if (p == kNone) continue;
        name = CutToSlot(line.substr(0, p));
        value = CutToSlot(line.substr(p + 2));
        op = kTwoCharacterOperators[t].op;
        return true;
    }
    // A plain "=" that is not the first half of the line's first "==".
    const std::size_t p = firstEquals;
    // "a==1" has its first "=" and its first "==" both at 1 and is no assignment; "a=b==c" has
    // them at 1 and 3 and stores "b==c" into a.
    if (p == kNone || p == firstDoubleEquals) return false;
    name = CutToSlot(line.substr(0, p));
    value = CutToSlot(line.substr(p + 1));
    op = AssignOp::kStore;
    return true;
}

// With is_transparent here and std::equal_to<>, the cache is searched by string_view without
// building a string for each lookup.
struct LineHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

constexpr std::size_t kPreparedAssignmentCacheSize = 1024;

}  // namespace

// The operator and the two texts either side, the name trimmed, and the
// value's prepared form.
struct PreparedAssignment {
    // Kept apart from a missing operator: an empty line fails before the argument slots are
    // cleared.
    bool empty = false;
    bool hasOperator = false;
    AssignOp op = AssignOp::kStore;
    std::string name;
    bool plainName = false;
    std::string value;
    // Null unless hasOperator is set, so that flag must be tested before this is dereferenced.
    std::shared_ptr<const GroupedText> valueExpression;
};

// Kept by the line's text. Shared, not borrowed: evaluating the value may
// prepare other lines and empty the cache.
std::shared_ptr<const PreparedAssignment> PrepareAssignment(std::string_view line) {
    static std::unordered_map<std::string, std::shared_ptr<const PreparedAssignment>, LineHash, std::equal_to<>> cache;
    if (const auto found = cache.find(line); found != cache.end()) return found->second;
    auto prepared = std::make_shared<PreparedAssignment>();
    prepared->empty = line.empty();
    prepared->hasOperator = SplitAssignment(line, prepared->name, prepared->value, prepared->op);
    if (prepared->hasOperator) {
        TrimWhiteSpace(prepared->name);
        prepared->plainName = IsPlainVariableName(prepared->name);
        prepared->valueExpression = PrepareNumericText(prepared->value);
    }
    // At 1024 lines the whole cache goes, not single entries; a line dropped this way is prepared
    // again at its next use.
    if (cache.size() >= kPreparedAssignmentCacheSize) cache.clear();
    cache.emplace(std::string(line), prepared);
    return prepared;
}

std::int16_t MakeKeptVariable(std::string_view name, std::uint8_t valueType) {
    if (!AcceptVariableName(name)) return -1;
    std::uint16_t largestId = 0;
    bool anyId = false;
    for (std::int16_t i = 0; i <= TheScenario.LastVariableIndex; ++i) {
        const std::uint16_t id = VariableListAt(i).Id();
        if (!anyId || id > largestId) largestId = id;
        anyId = true;
    }
    VariableRecord record;
    // Ids 3, 7 and 5 give 8. The flag tells an empty list, which gives 0, from a list whose
    // largest id is 0, which gives 1.
    record.SetId(anyId ? static_cast<std::uint16_t>(largestId + 1) : 0);
    record.SetName(name);
    record.SetInitialValue(0);
    record.SetCurrentValue(0);
    record.SetValueType(valueType);
    record.SetPersistent(1);
    if (!AppendVariableRecord(record)) {
        RaiseScriptError(2);
        return -1;
    }
    return ++TheScenario.LastVariableIndex;
}

// The returned pointer lives until the call ends, so the prepared line survives a cache emptied
// during its own evaluation.
void ExecuteAssignment(std::string_view line) { ExecutePreparedAssignment(*PrepareAssignment(line)); }

void ExecutePreparedAssignment(const PreparedAssignment& assignment) {
    if (assignment.empty) {
        RaiseScriptError(2);
        return;
    }
    ArgumentSlot(0).clear();
    ArgumentSlot(1).clear();
    if (!assignment.hasOperator) {
        RaiseScriptError(2);
        return;
    }
    // A scoped name is written out in full; a plain one needs no copy.
    std::string scopedName;
    if (!assignment.plainName) scopedName = assignment.name;
    // FindVariable works on the local copy, because the prepared name is shared with later runs of
    // the line.
    std::int32_t index = assignment.plainName ? FindPlainVariable(assignment.name) : FindVariable(scopedName);
    const std::string& name = assignment.plainName ? assignment.name : scopedName;
    ArgumentSlot(0) = name;
    ArgumentSlot(1) = assignment.value;
    // A new variable starts at 0 before the operator is applied: "+= 5" on an unknown name leaves
    // 5, "*= 5" leaves 0.
    if (index < 0) {
        index = MakeKeptVariable(name, 0);
        if (index < 0) return;
    }
    const double v = EvalPreparedNumericText(*assignment.valueExpression);
    // Fetched after the evaluation, which may itself add variables and so move the records.
    VariableRecord& variable = VariableListAt(static_cast<std::int16_t>(index));
    double current = variable.CurrentValue();
    switch (assignment.op) {
        case AssignOp::kStore: current = v; break;
        case AssignOp::kMultiply: current *= v; break;
        case AssignOp::kAdd: current += v; break;
        case AssignOp::kSubtract: current -= v; break;
        case AssignOp::kDivide: current /= v; break;
    }
    variable.SetCurrentValue(current);
    if (variable.ValueType() == 1) {
        // The numeric pass above also ran over the text of a string variable and may have raised
        // an error that means nothing for it.
        ClearScriptError();
        // The value text as written.
        const std::string text = EvalStringExpr(assignment.value);
        // Fetched again by index, since evaluating the string may have moved the record as well.
        VariableListAt(static_cast<std::int16_t>(index)).SetTextValue(text);
    }
}

}  // namespace lv6
