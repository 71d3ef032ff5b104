#pragma once
// The lists scripts keep: a program-wide table of numbered lists whose
// elements are copies of variables (value, text, rectangle). Scripts know a
// list by its id only; the run start and stop empty the table.

#include <cstdint>
#include <string>
#include <vector>

#include "player/toolbox/geometry.h"

namespace lv6 {

struct ListElement {
    double value = 0;
    std::string text;  // at most kListElementTextLength characters
    tbx::Rect rect{};
};
inline constexpr std::size_t kListElementTextLength = 999;

// A growable array of 32-bit items: capacity, count, items.
struct LongArray {
    std::int32_t capacity = 0;
    std::int32_t count = 0;
    std::vector<std::int32_t> items;
};
// Appends, first growing the capacity by `step` when the array is full.
void AppendArrayLong(LongArray& array, std::int32_t value, std::int32_t step);

// The new list's id: one more than the larger of 1 and the highest id in
// the table.
std::int32_t CreateScriptList();
void DestroyScriptList(std::int32_t id);
void ClearScriptList(std::int32_t id);
// -1 for an unknown id.
std::int32_t ScriptListCount(std::int32_t id);
// Null for an unknown id or an index outside 0 .. count - 1.
const ListElement* ScriptListElementAt(std::int32_t id, std::int32_t index);
// Element to variable (text, value, rectangle); nothing out of range.
void CopyListElement(std::int32_t id, std::int32_t index, std::int16_t variableIndex);
void CopyLastListElement(std::int32_t id, std::int16_t variableIndex);
// Variable to element. An index of count appends; beyond it, nothing.
void InsertListElement(std::int32_t id, std::int32_t index, std::int16_t variableIndex);
void AppendListElement(std::int32_t id, std::int16_t variableIndex);
void AppendListEntry(std::int32_t id, const ListElement& element);
// Many at once, moved in (texts cut as above): a long answer is not copied
// element by element.
void AppendListEntries(std::int32_t id, std::vector<ListElement> elements);
void RemoveListElement(std::int32_t id, std::int32_t index);

// Run stop: every list deleted; run start: the table emptied. Both leave
// an empty table.
void DeleteScriptLists();
void ClearListIdTable();
// Number of lists in the table.
std::int32_t ScriptListTableCount();

// Registers these statements' bodies in the statement registry.
void RegisterListStatements();

}  // namespace lv6
