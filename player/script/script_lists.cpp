/*
 * Holds the numbered lists of scripts in one table and gives the list statements their bodies. A
 * body reads its arguments through CommandArgs, resolves the variable if there is one, then calls
 * the matching list function, which looks the id up with ListOf and does nothing when the id is
 * unknown. Elements are copies, so later changes to the variable do not reach the list. The table
 * lies outside ScriptContext, so a statement received from another player works on the same lists
 * as the running script.
 */
#include "player/script/script_lists.h"

#include <algorithm>
#include <memory>

#include "player/model/scenario.h"
#include "player/model/variables.h"
#include "player/script/command_args.h"
#include "player/script/functions.h"
#include "player/script/script_errors.h"
#include "player/script/statement_registry.h"
#include "player/script/variables.h"

namespace lv6 {

namespace {

// Growth step of the id array alone; the vector of lists grows by itself.
constexpr std::int32_t kTableGrowth = 10;

// The codes under which RegisterListStatements enters the bodies; they must agree with the command
// table.
constexpr std::int16_t kInsertInListCode = 215;
constexpr std::int16_t kAddToListCode = 216;
constexpr std::int16_t kClearListCode = 217;
constexpr std::int16_t kDestroyListCode = 218;
constexpr std::int16_t kRemoveFromIndexCode = 219;
constexpr std::int16_t kGetLastElementCode = 232;
constexpr std::int16_t kSortListCode = 244;
constexpr std::int16_t kGetElementAtIndexCode = 256;

using ScriptList = std::vector<ListElement>;

// Two parallel arrays: entry i of the ids belongs to entry i of the lists.
struct ListTable {
    // The vector behind the ids is as long as the capacity, so slots from count onward are filler
    // and searches must stop at count.
    LongArray ids;
    std::vector<std::unique_ptr<ScriptList>> lists;
};

ListTable& TheListTable() {
    static ListTable table;
    return table;
}

// Linear search. The lists are held by pointer, so the result stays good when the table grows, but
// not once that list is destroyed or the table emptied.
ScriptList* ListOf(std::int32_t id) {
    ListTable& table = TheListTable();
    for (std::int32_t i = 0; i < table.ids.count; ++i)
        if (table.ids.items[static_cast<std::size_t>(i)] == id) return table.lists[static_cast<std::size_t>(i)].get();
    return nullptr;
}

// The elements grow as the vector grows: a fixed step of 10 would copy a
// long list over and over, and nothing shows the capacity.
void Append(ScriptList& list, ListElement element) { list.push_back(std::move(element)); }

// A list of 3 elements takes 0 to 2. Insertion also allows 3 and therefore makes its own test.
bool InRange(const ScriptList& list, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

ListElement ElementOfVariable(std::int16_t variableIndex) {
    // The index is not checked here; the statement bodies turn a negative one away before they get
    // this far.
    const VariableRecord& variable = VariableListAt(variableIndex);
    ListElement element;
    element.value = variable.CurrentValue();
    element.text = variable.TextValue();
    // Cut here so that the length limit of ListElement holds for whatever text the variable
    // carries.
    if (element.text.size() > kListElementTextLength) element.text.resize(kListElementTextLength);
    element.rect = variable.RectValue();
    return element;
}

void ElementToVariable(const ListElement& element, std::int16_t variableIndex) {
    VariableRecord& variable = VariableListAt(variableIndex);
    variable.SetTextValue(element.text);
    variable.SetCurrentValue(element.value);
    variable.SetRectValue(element.rect);
}

// A list id or index argument: a numeric expression truncated toward zero.
std::int32_t IntegerArgument(const CommandArgs& args, std::int32_t k) {
    // The success result of Truncated is ignored, so the statement goes on with whatever value
    // holds afterwards.
    std::int32_t value = 0;
    args.Truncated(k, value);
    return value;
}

// The statements other than AddToList find their variable with
// FindVariable and only note a missing one.
bool StatusVariable(const CommandArgs& args, std::int32_t k, std::int16_t& variableIndex) {
    const std::int32_t index = args.FindVariableArgument(k);
    if (index < 0) {
        // This goes to the last error code and not to RaiseScriptError, which would leave a
        // pending error and end the run.
        SetLastErrorCode(5);
        return false;
    }
    variableIndex = static_cast<std::int16_t>(index);
    return true;
}

// DestroyList and ClearList: one list id.
void ListIdStatement(std::string& arguments, void (*operation)(std::int32_t id)) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return;
    std::int32_t id = 0;
    // Unlike IntegerArgument, an id that cannot be read ends the statement here, before any list
    // is touched.
    if (!args.Truncated(1, id)) return;
    operation(id);
}

void DestroyListBody(std::string& arguments) { ListIdStatement(arguments, DestroyScriptList); }

void ClearListBody(std::string& arguments) { ListIdStatement(arguments, ClearScriptList); }

void AddToListBody(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::int32_t id = 0;
    if (!args.Truncated(1, id)) return;
    // The plain name: no & or @ rewriting, no array element.
    const std::int16_t index = VariableIndexFromId(VariableIdFromName(args.Text(2)));
    if (index < 0) {
        // A pending error: the runner stops after this statement and shows the box for code 19.
        RaiseScriptError(19);
        return;
    }
    AppendListElement(id, index);
}

// InsertInList and GetElementAtIndex: a list id, an index and a variable.
void ListIndexVariableStatement(std::string& arguments,
                                void (*operation)(std::int32_t id, std::int32_t index, std::int16_t variable)) {
    CommandArgs args(arguments);
    if (!args.Accept(3)) return;
    const std::int32_t id = IntegerArgument(args, 1);
    const std::int32_t index = IntegerArgument(args, 2);
    std::int16_t variable = -1;
    // The variable is resolved before the operation, so a missing one leaves the list unchanged.
    if (!StatusVariable(args, 3, variable)) return;
    operation(id, index, variable);
}

void InsertInListBody(std::string& arguments) { ListIndexVariableStatement(arguments, InsertListElement); }

void RemoveFromIndexBody(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    const std::int32_t id = IntegerArgument(args, 1);
    const std::int32_t index = IntegerArgument(args, 2);
    RemoveListElement(id, index);
}

void GetElementAtIndexBody(std::string& arguments) { ListIndexVariableStatement(arguments, CopyListElement); }

void GetLastElementBody(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    const std::int32_t id = IntegerArgument(args, 1);
    std::int16_t variable = -1;
    if (!StatusVariable(args, 2, variable)) return;
    CopyLastListElement(id, variable);
}

}  // namespace

void AppendArrayLong(LongArray& array, std::int32_t value, std::int32_t step) {
    if (array.count >= array.capacity) {
        // A step of 0 or less still adds one slot, otherwise the write below would fall outside
        // the items. With step 10, the first append makes the capacity 10 and the eleventh makes
        // it 20.
        array.capacity += std::max<std::int32_t>(step, 1);
        array.items.resize(static_cast<std::size_t>(array.capacity));
    }
    array.items[static_cast<std::size_t>(array.count++)] = value;
}

std::int32_t CreateScriptList() {
    ListTable& table = TheListTable();
    // Starting from 1 makes 2 the first id of an empty table. With lists 2 and 5 the next is 6;
    // once 5 is destroyed the next is 3, so an id can come back for a new list.
    std::int32_t highest = 1;
    for (std::int32_t i = 0; i < table.ids.count; ++i)
        highest = std::max(highest, table.ids.items[static_cast<std::size_t>(i)]);
    const std::int32_t id = highest + 1;
    // Both appends land at the same position, which keeps the list paired with its id.
    table.lists.push_back(std::make_unique<ScriptList>());
    AppendArrayLong(table.ids, id, kTableGrowth);
    return id;
}

void DestroyScriptList(std::int32_t id) {
    ListTable& table = TheListTable();
    for (std::int32_t i = 0; i < table.ids.count; ++i) {
        if (table.ids.items[static_cast<std::size_t>(i)] != id) continue;
        // The same position leaves both arrays, so the entries behind it stay paired.
        table.lists.erase(table.lists.begin() + i);
        table.ids.items.erase(table.ids.items.begin() + i);
        // Makes up for the erased slot, so that the items stay as long as the capacity: with
        // capacity 10 and 3 lists, 10 slots become 9 and then 10 again, and the count falls to 2.
        table.ids.items.push_back(0);
        --table.ids.count;
        return;
    }
}

// The id stays valid with a count of 0; only the elements go, and their memory is offered back.
void ClearScriptList(std::int32_t id) {
    if (ScriptList* list = ListOf(id)) {
        list->clear();
        list->shrink_to_fit();
    }
}

std::int32_t ScriptListCount(std::int32_t id) {
    const ScriptList* list = ListOf(id);
    // An existing empty list gives 0, which tells it apart from an unknown id.
    return list != nullptr ? static_cast<std::int32_t>(list->size()) : -1;
}

const ListElement* ScriptListElementAt(std::int32_t id, std::int32_t index) {
    const ScriptList* list = ListOf(id);
    if (list == nullptr || !InRange(*list, index)) return nullptr;
    // Points into the list itself, so adding, inserting or removing elements can make it invalid.
    return &(*list)[static_cast<std::size_t>(index)];
}

void CopyListElement(std::int32_t id, std::int32_t index, std::int16_t variableIndex) {
    if (const ListElement* element = ScriptListElementAt(id, index)) ElementToVariable(*element, variableIndex);
}

void CopyLastListElement(std::int32_t id, std::int16_t variableIndex) {
    const ScriptList* list = ListOf(id);
    // The empty test is needed because back() on an empty vector is undefined.
    if (list == nullptr || list->empty()) return;
    ElementToVariable(list->back(), variableIndex);
}

void InsertListElement(std::int32_t id, std::int32_t index, std::int16_t variableIndex) {
    ScriptList* list = ListOf(id);
    // An index equal to the size passes: a list of 3 accepts 0 to 3, and 3 puts the element at the
    // end.
    if (list == nullptr || index < 0 || static_cast<std::size_t>(index) > list->size()) return;
    list->insert(list->begin() + index, ElementOfVariable(variableIndex));
}

void AppendListElement(std::int32_t id, std::int16_t variableIndex) {
    if (ScriptList* list = ListOf(id)) Append(*list, ElementOfVariable(variableIndex));
}

void AppendListEntry(std::int32_t id, const ListElement& element) {
    if (ScriptList* list = ListOf(id)) {
        // Copied before the append because the caller's element must not be cut, and because it
        // may lie in this same list, whose storage can move as it grows.
        ListElement copy = element;
        if (copy.text.size() > kListElementTextLength) copy.text.resize(kListElementTextLength);
        Append(*list, std::move(copy));
    }
}

void AppendListEntries(std::int32_t id, std::vector<ListElement> elements) {
    ScriptList* list = ListOf(id);
    if (list == nullptr) return;
    for (ListElement& element : elements)
        if (element.text.size() > kListElementTextLength) element.text.resize(kListElementTextLength);
    // An empty list takes over the whole vector, so no element is moved one by one.
    if (list->empty()) {
        *list = std::move(elements);
        return;
    }
    // One growth for the whole batch, so the loop below does not reallocate.
    list->reserve(list->size() + elements.size());
    for (ListElement& element : elements) list->push_back(std::move(element));
}

void RemoveListElement(std::int32_t id, std::int32_t index) {
    ScriptList* list = ListOf(id);
    if (list == nullptr || !InRange(*list, index)) return;
    // The elements behind it move down by one: after removing index 1, the old index 2 is found at
    // 1.
    list->erase(list->begin() + index);
}

// Replacing the table frees the lists through their unique pointers and lets the ids start at 2
// again.
void DeleteScriptLists() { TheListTable() = ListTable{}; }

void ClearListIdTable() { TheListTable() = ListTable{}; }

std::int32_t ScriptListTableCount() { return TheListTable().ids.count; }

void RegisterListStatements() {
    RegisterStatement(kDestroyListCode, DestroyListBody);
    RegisterStatement(kClearListCode, ClearListBody);
    RegisterStatement(kAddToListCode, AddToListBody);
    RegisterStatement(kInsertInListCode, InsertInListBody);
    RegisterStatement(kRemoveFromIndexCode, RemoveFromIndexBody);
    RegisterStatement(kGetElementAtIndexCode, GetElementAtIndexBody);
    RegisterStatement(kGetLastElementCode, GetLastElementBody);
    // The statement has no effect; its argument text is not read.
    RegisterStatement(kSortListCode, [](std::string&) {});
}

}  // namespace lv6
