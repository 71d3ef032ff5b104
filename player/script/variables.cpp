/*
 * Turns names written in scripts into indices of variables, objects and media, and makes and
 * removes script arrays. A variable name first has its scope written out, then any element index
 * is split off, and the rest is searched without regard to case in the scenario's variable list;
 * the evaluated element index is added to the index found. An array is a run of consecutive
 * variables, the first named like "a[", plus a record in a program-wide table giving the run's
 * start and size. The variable list, LastVariableIndex and that table describe the same variables,
 * so code that changes one has to keep the others in step. Object lookups also depend on the
 * current script object and on the object instances being walked.
 */
#include "player/script/variables.h"

#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <vector>

#include "player/model/media_records.h"
#include "player/model/number_utils.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/text_ops.h"
#include "player/model/variables.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/script/expressions.h"
#include "player/script/script_context.h"
#include "player/script/script_errors.h"
#include "player/script/script_text.h"
#include "player/script/string_expressions.h"

namespace lv6 {
namespace {

// The limit of 41 characters leaves one place in the record's field for the closing NUL.
static_assert(kVariableNameLength + 1 == VariableRecord::kNameSize);
// Indices are cast to int16_t for VariableListAt, so no variable may lie past this one.
constexpr std::int32_t kMaxVariableIndex = 32767;

std::vector<ArrayRecord>& TheArrayTable() {
    static std::vector<ArrayRecord> table;
    return table;
}

std::int32_t LastVariableIndex() { return TheScenario.LastVariableIndex; }

// The model's folding of each character, so that one pass over a stored
// name compares as EqualTextNoCase does without copying it. Made before
// main: a search reads it without a guard.
const std::array<char, 256> kFold = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        std::string one(1, static_cast<char>(c));
        FoldUpperCase(one);
        t[static_cast<std::size_t>(c)] = one[0];
    }
    return t;
}();

// A searched name folded once: compared up to its first NUL and at most
// 255 characters.
struct SearchedName {
    explicit SearchedName(std::string_view name) {
        constexpr std::size_t kCompared = 255;
        const std::size_t end = std::min(name.size(), kCompared);
        // The buffer takes 42 characters; a 43rd sets tooLong before anything is written past the
        // end.
        while (length < end && name[length] != '\0') {
            if (length == VariableRecord::kNameSize) {
                tooLong = true;
                return;
            }
            folded[length] = kFold[static_cast<unsigned char>(name[length])];
            ++length;
        }
    }
    // How many of the first `length` characters the stored name matches,
    // its first one known to match.
    std::size_t Matched(const char* stored) const {
        // Starts at 1 because the caller has already compared the first character. The walk ends
        // at the stored NUL or at `length`, which is at most the field size, so it stays inside
        // the field.
        std::size_t k = 1;
        while (k < length && stored[k] != 0 && kFold[static_cast<unsigned char>(stored[k])] == folded[k]) ++k;
        return k;
    }
    // The stored name is the first `n` characters, `matched` of which match.
    static bool Names(const char* stored, std::size_t n, std::size_t matched) {
        // A name filling the whole field may have no NUL, and testing n first keeps stored[n] from
        // being read past it. With "ab" searched and a prefix length of 1, a stored "a" matches
        // one character: it is not the name (1 < 2), but it is the prefix, as stored[1] is NUL.
        return matched >= n && (n == VariableRecord::kNameSize || stored[n] == 0);
    }

    char folded[VariableRecord::kNameSize];
    std::size_t length = 0;
    // No stored name is longer than its field.
    bool tooLong = false;
};

// How many records a search walks: past the list the last record is
// answered again, already compared.
std::int32_t WalkedVariables() { return std::min(LastVariableIndex(), TheScenario.Variables.Count() - 1) + 1; }

// The first variable named `name` (the result) and, when `prefixLength` is
// not 0, the first named its first `prefixLength` characters, in one walk.
std::int32_t SearchVariables(std::string_view name, std::size_t prefixLength, std::int32_t& prefixIndex) {
    prefixIndex = -1;
    if (LastVariableIndex() < 0) return -1;
    const SearchedName searched(name);
    if (prefixLength != 0 && (searched.tooLong || prefixLength > searched.length)) {
        // The prefix cannot share the walk.
        std::int32_t none = -1;
        // Happens when the name is too long, or when the prefix reaches past the characters that
        // are compared. The second search asks for no prefix, so the recursion ends there.
        prefixIndex = SearchVariables(name.substr(0, prefixLength), 0, none);
        prefixLength = 0;
    }
    if (searched.tooLong) return -1;
    const RecordList<VariableRecord>& list = TheScenario.Variables;
    // The list answers a blank record, of empty name, for any index.
    if (list.Count() == 0) return searched.length == 0 ? 0 : -1;
    const VariableRecord* records = list.Items();
    const std::int32_t walked = WalkedVariables();
    // An empty name finds the first record whose name is empty. No prefix is pending here, as a
    // prefix longer than the name was dealt with above.
    if (searched.length == 0) {
        for (std::int32_t i = 0; i < walked; ++i)
            if (records[i].TextField(VariableRecord::kNameOffset)[0] == 0) return i;
        return -1;
    }
    // Never NUL, as only NUL folds to NUL: an empty stored name differs at
    // its first character too.
    const char first = searched.folded[0];
    // The walk ends at the first full match, so a prefix stored further on has not been seen by
    // then. That is why prefixIndex means something only when the result is -1.
    for (std::int32_t i = 0; i < walked; ++i) {
        const char* stored = records[i].TextField(VariableRecord::kNameOffset);
        // Most names differ at their first character: no length is measured for them.
        if (kFold[static_cast<unsigned char>(stored[0])] != first) continue;
        const std::size_t matched = searched.Matched(stored);
        if (SearchedName::Names(stored, searched.length, matched)) return i;
        if (prefixIndex < 0 && prefixLength != 0 && SearchedName::Names(stored, prefixLength, matched)) prefixIndex = i;
    }
    return -1;
}

std::int32_t SearchVariable(std::string_view name) {
    std::int32_t none = -1;
    return SearchVariables(name, 0, none);
}

bool IsMySelf(std::string_view name) { return EqualTextNoCase(name, "MySelf"); }

// "ObjectNumber" then one skipped character then an expression.
bool ObjectNumberValue(std::string_view name, double& value) {
    // For "ObjectNumber 3" the thirteenth character is skipped unchecked and "3" is evaluated. A
    // name with nothing after that character evaluates an empty text, because substr past the end
    // would throw.
    static constexpr std::string_view kWord = "ObjectNumber";
    if (!StartsWithNoCase(kWord, name)) return false;
    const std::size_t skip = kWord.size() + 1;
    value = EvalNumericExprNested(name.size() > skip ? name.substr(skip) : std::string_view{});
    return true;
}

std::string ObjectNameOfInstance(std::int32_t instance) {
    return ObjectListAt(ObjectInstanceAt(instance).objectIndex).Name();
}

// When several instances carry the same name, the lowest instance index wins.
std::int32_t InstanceNamed(std::string_view name) {
    const std::int32_t last = LastWalkedInstanceIndex();
    for (std::int32_t i = 0; i <= last; ++i)
        if (EqualTextNoCase(ObjectNameOfInstance(i), name)) return i;
    return -1;
}

bool SameAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

// Makes the variables of "name, size" or "name:kind, size". For "a, 3" they are "a[", "a[1]" and
// "a[2]", placed one after another; element 0 has the short name so that FindRewrittenVariable can
// find the start of the run by searching "a[". Everything that can raise an error is checked
// before the first record is appended.
void MakeArray(std::string& argumentText, bool global) {
    if (SplitArguments(argumentText) != 2) {
        RaiseScriptError(2);
        return;
    }
    // Both arguments are copied before the size is evaluated, so nothing the evaluation does to
    // the slots can change them.
    std::string nameText = ArgumentSlot(0);
    std::string sizeText = ArgumentSlot(1);
    double sizeValue = std::trunc(EvalNumericExpr(sizeText));
    // NaN would pass both range tests below and reach the integer cast, which is undefined for it.
    if (std::isnan(sizeValue)) sizeValue = 0;
    std::string name = nameText;
    std::string kind;
    bool hasKind = false;
    if (const std::size_t colon = nameText.find(':'); colon != std::string::npos) {
        name = nameText.substr(0, colon);
        kind = nameText.substr(colon + 1);
        TrimWhiteSpace(name);
        TrimWhiteSpace(kind);
        hasKind = true;
    }
    RewriteScopedName(name);
    // FindVariable writes the rewritten name back into its argument, so it is given a copy. A
    // plain variable of the same name is an error.
    std::string probe = name;
    if (FindVariable(probe) >= 0) {
        RaiseScriptError(19);
        return;
    }
    // An array of this name already exists: the statement ends without an error and the elements
    // keep their values, so a script may run the same Dim again.
    if (SearchVariable(name + "[") >= 0) return;

    // The range is limited while the value is still a double, because casting one that does not
    // fit an int is undefined.
    const std::int32_t size = sizeValue > kMaxVariableIndex ? kMaxVariableIndex + 1
                              : sizeValue < 0               ? 0
                                                            : static_cast<std::int32_t>(sizeValue);
    if (size > 0) {
        // The last element has the longest name, so testing it covers the whole run before any
        // variable is made. With 11 elements the suffix is "[10]", four characters, which leaves
        // 37 for the array's own name.
        const std::string lastName = size == 1 ? name + "[" : name + "[" + std::to_string(size - 1) + "]";
        if (!AcceptVariableName(lastName)) return;
        // With a last index of 32760, 7 more elements end exactly at 32767 and are accepted; 8 are
        // refused.
        if (LastVariableIndex() + size > kMaxVariableIndex) {
            RaiseScriptError(2);
            return;
        }
    }
    ArrayRecord record;
    // Taken before the elements are appended, while the next free index is still the one element 0
    // will get.
    record.first = static_cast<std::uint16_t>(LastVariableIndex() + 1);
    record.size = static_cast<std::int16_t>(sizeValue < -32768 ? -32768 : sizeValue > 32767 ? 32767 : sizeValue);
    // Only a Dim whose name has a colon makes a temporary array, whatever kind follows the colon.
    // Without a colon, or with GlobalDim, the array outlives the script run.
    record.kept = global || !hasKind ? 1 : 0;
    AppendArray(record);

    // Elements are of type 1, the one the debug window shows as text, unless the kind is "real".
    std::uint8_t valueType = 1;
    if (SameAsciiNoCase(kind, "real")) valueType = 0;
    // New ids start one above the highest in use: with ids 1, 4 and 2 the first element gets 5.
    std::uint32_t nextId = 0;
    for (std::int32_t i = 0; i <= LastVariableIndex(); ++i)
        nextId = std::max<std::uint32_t>(nextId, VariableListAt(static_cast<std::int16_t>(i)).Id() + 1u);
    for (std::int32_t i = 0; i < size; ++i) {
        VariableRecord element;
        element.SetInitialValue(0);
        element.SetCurrentValue(0);
        element.SetName(i == 0 ? name + "[" : name + "[" + std::to_string(i) + "]");
        element.SetId(static_cast<std::uint16_t>(nextId + static_cast<std::uint32_t>(i)));
        element.SetTextValue("");
        element.SetValueType(valueType);
        element.SetPersistent(record.kept);
        if (AppendVariableRecord(element, 10) == nullptr) return;
        // The index is raised by hand after each successful append, as the searches here do not
        // look past LastVariableIndex.
        ++TheScenario.LastVariableIndex;
    }
}

}  // namespace

std::int32_t ArrayCount() { return static_cast<std::int32_t>(TheArrayTable().size()); }
ArrayRecord& ArrayAt(std::int32_t index) {
    auto& table = TheArrayTable();
    // A negative index is answered with the last record too. On an empty table back() is
    // undefined, so callers check ArrayCount first.
    if (index < 0 || index >= ArrayCount()) return table.back();
    return table[static_cast<std::size_t>(index)];
}
ArrayRecord& LastArray() { return TheArrayTable().back(); }
// Appending may move the table's storage, so a reference from ArrayAt or LastArray must not be
// kept across this call.
void AppendArray(const ArrayRecord& record) { TheArrayTable().push_back(record); }
void ClearArrayTable() { TheArrayTable().clear(); }

void RemoveScriptLocalVariables() {
    std::vector<std::int32_t> removed;  // former indices, ascending
    std::int32_t former = kBuiltInVariableCount;
    // After a removal the next record has moved into slot i, so i stays while `former` goes on
    // counting the original positions.
    for (std::int32_t i = kBuiltInVariableCount; i <= LastVariableIndex(); ++former) {
        if (VariableListAt(static_cast<std::int16_t>(i)).Persistent() == 0) {
            RemoveVariableRecordAt(static_cast<std::int16_t>(i));
            --TheScenario.LastVariableIndex;
            removed.push_back(former);
        } else {
            ++i;
        }
    }
    auto& table = TheArrayTable();
    std::vector<ArrayRecord> kept;
    for (ArrayRecord record : table) {
        if (record.kept == 0) continue;
        std::uint16_t below = 0;
        // The records still hold original indices, which is why `removed` does as well. If 8 and 9
        // were removed, an array that began at 10 has two removed variables below it and now
        // begins at 8.
        for (std::int32_t index : removed)
            if (index < record.first) ++below;
        record.first = static_cast<std::uint16_t>(record.first - below);
        kept.push_back(record);
    }
    table.swap(kept);
}

std::uint16_t CurrentScriptObject() {
    const std::int16_t object = CurrentScriptContext().runner.currentObject;
    return object < 0 ? 65535 : static_cast<std::uint16_t>(object);
}
void SetCurrentScriptObject(std::uint16_t objectIndex) {
    // 65535 becomes -1 in the signed field, and CurrentScriptObject turns any negative value back
    // into 65535.
    CurrentScriptContext().runner.currentObject = static_cast<std::int16_t>(objectIndex);
}

// With a current object "Door", "&x" becomes "Door#_#&x"; on a screen "Hall", "@x" becomes
// "Hall@x". Without a current object or screen the name stays as written and is searched like
// that.
void RewriteScopedName(std::string& name) {
    if (name.empty()) return;
    const std::uint16_t object = CurrentScriptObject();
    if (name[0] == '&' && object != 65535) {
        name = ObjectListAt(static_cast<std::int16_t>(object)).Name() + "#_#" + name;
    } else if (name[0] == '@' && ThePlayerState.currentScreen >= 0) {
        name = ScreenListAt(ThePlayerState.currentScreen).Name() + name;
    }
}

namespace {

// FindVariable once the name is rewritten.
std::int32_t FindRewrittenVariable(std::string_view name) {
    std::string_view searched = name;
    std::string_view indexText;
    bool element = false;
    // Names are short: a plain walk costs less than a library search.
    std::size_t open = 0;
    while (open < name.size() && name[open] != '[') ++open;
    if (open < name.size()) {
        // The result counts characters from '[' through its ']', and 0 means no match. For
        // "a[12]", open is 1 and close is 4, so the index text is the two characters "12" and the
        // searched name is "a[". With more than two characters after the bracket, the whole name
        // is searched as written.
        const std::size_t close = FindClosingBracket(name.substr(open));
        // Up to two characters after the ']' are ignored.
        if (close != 0 && name.size() - (open + close) <= 2) {
            element = true;
            indexText = name.substr(open + 1, close - 2);
            searched = name.substr(0, open + 1);
        }
    }
    const std::int32_t found = SearchVariable(searched);
    // The index expression is evaluated only once the array is known to exist, so an unknown name
    // raises no error from its index.
    if (found < 0 || !element) return found;

    const double index = std::trunc(EvalNumericExprNested(indexText));
    // Written as a negated test so that NaN is refused too. An index of -0.5 truncates to zero and
    // names element 0.
    bool refused = !(index >= 0) || index > kMaxVariableIndex;
    bool hasRecord = false;
    for (const ArrayRecord& record : TheArrayTable()) {
        if (record.first != found) continue;
        hasRecord = true;
        if (index >= record.size) refused = true;
        break;
    }
    // A run without a record has no known size; the end of the variable list is then its only
    // upper bound.
    if (!hasRecord && found + index > LastVariableIndex()) refused = true;
    if (refused) {
        RaiseScriptError(4);
        return -1;
    }
    return found + static_cast<std::int32_t>(index);
}

}  // namespace

std::int32_t FindVariable(std::string& name) {
    RewriteScopedName(name);
    return FindRewrittenVariable(name);
}

std::int32_t FindVariableIndex(std::string_view name) {
    // Only a scoped name is rewritten: the others need no copy.
    if (!name.empty() && (name[0] == '&' || name[0] == '@')) {
        std::string copy(name);
        return FindVariable(copy);
    }
    return FindRewrittenVariable(name);
}

bool AcceptVariableName(std::string_view name) {
    if (name.size() <= kVariableNameLength) return true;
    RaiseScriptError(kVariableNameTooLong);
    return false;
}

bool IsPlainVariableName(std::string_view name) {
    // Any '[' disqualifies the name, even an unclosed one that FindVariable would search as
    // written; such a name just takes the longer way.
    return (name.empty() || (name[0] != '&' && name[0] != '@')) && name.find('[') == std::string_view::npos;
}

std::int32_t FindPlainVariable(std::string_view name) { return SearchVariable(name); }

std::int32_t FindPlainVariables(std::string_view name, std::size_t prefixLength, std::int32_t& prefixIndex) {
    return SearchVariables(name, prefixLength, prefixIndex);
}

void Dim(std::string& argumentText) { MakeArray(argumentText, false); }
void GlobalDim(std::string& argumentText) { MakeArray(argumentText, true); }

// Tries "MySelf", then the instances' names, then the ObjectNumber form. "MySelf" without a
// current object, or with one that has no instance, goes on to be looked up as an ordinary name.
std::int32_t FindObjectByName(std::string& name) {
    TrimWhiteSpace(name);
    if (IsMySelf(name)) {
        const std::int16_t instance = InstanceIndexOfObject(static_cast<std::int16_t>(CurrentScriptObject()));
        if (CurrentScriptObject() != 65535 && instance >= 0) return instance;
    }
    if (const std::int32_t instance = InstanceNamed(name); instance >= 0) return instance;
    double value = 0;
    if (ObjectNumberValue(name, value)) {
        const std::int32_t last = LastWalkedInstanceIndex();
        for (std::int32_t i = 0; i <= last; ++i)
            if (static_cast<double>(ObjectInstanceAt(i).objectIndex) == value) return i;
    }
    return -1;
}

std::int32_t FindObjectByNameOrValue(std::string_view name) {
    std::string text(name);
    if (const std::int32_t instance = FindObjectByName(text); instance >= 0) return instance;
    // The name is tried as written first, then as a string expression. Only an error raised by
    // that evaluation ends the lookup; one that was already pending cannot be told apart from it
    // and is left alone.
    const bool pendingBefore = ScriptErrorPending();
    std::string value = EvalStringExprNested(name);
    if (!pendingBefore && ScriptErrorPending()) return -1;
    return FindObjectByName(value);
}

std::int16_t ObjectIndexByName(std::string_view name) {
    // Without a current object, 65535 becomes -1. Unlike FindObjectByName, this does not ask for
    // the object to have an instance.
    if (IsMySelf(name)) return static_cast<std::int16_t>(CurrentScriptObject());
    if (const std::int32_t instance = InstanceNamed(name); instance >= 0)
        return ObjectInstanceAt(instance).objectIndex;
    double value = 0;
    if (ObjectNumberValue(name, value)) {
        // The number may name any object of the scenario, with or without an instance, as long as
        // it lies in the list.
        const std::int32_t index = RoundToLong(value);
        return index >= 0 && index <= TheScenario.LastObjectIndex ? static_cast<std::int16_t>(index) : -1;
    }
    return -1;
}

// Searches the scenario's whole object list rather than the instances. "MySelf" is answered
// directly only if the current object has an instance; otherwise it is searched as a name.
std::int32_t FindScenarioObject(std::string_view name) {
    if (IsMySelf(name)) {
        const std::uint16_t object = CurrentScriptObject();
        if (object != 65535 && InstanceIndexOfObject(static_cast<std::int16_t>(object)) >= 0) return object;
    }
    for (std::int32_t i = 0; i <= TheScenario.LastObjectIndex; ++i)
        if (EqualTextNoCase(ObjectListAt(static_cast<std::int16_t>(i)).Name(), name)) return i;
    return -1;
}

namespace {

// "Door.left" gives "Door". Text without a dot, or with two as in "a.b.c", is refused, and `name`
// is then left untouched.
bool NameBeforeSingleDot(std::string_view text, std::string_view& name) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || text.find('.', dot + 1) != std::string_view::npos) return false;
    name = text.substr(0, dot);
    return true;
}

}  // namespace

std::int16_t ObjectOfProperty(std::string_view text) {
    std::string_view name;
    if (!NameBeforeSingleDot(text, name)) return -1;
    return ObjectIndexByName(name);
}

// Media are matched by name alone; the MySelf and ObjectNumber forms that ObjectOfProperty accepts
// have no meaning here.
std::int32_t MediaOfProperty(std::string_view text) {
    std::string_view name;
    if (!NameBeforeSingleDot(text, name)) return -1;
    for (std::int32_t i = 0; i <= TheScenario.LastMediaIndex; ++i)
        if (EqualTextNoCase(MediaListAt(static_cast<std::int16_t>(i)).Name(), name)) return i;
    return -1;
}

}  // namespace lv6
