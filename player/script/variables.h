#pragma once
// Script names to indices: variables (screen-local "@x", object-local "&x",
// array elements "a[i]"), the array table with the Dim and GlobalDim
// statements, objects of the current screen and of the scenario, media.

#include <cstdint>
#include <string>
#include <string_view>

namespace lv6 {

// A run of consecutive variables made by Dim or GlobalDim.
struct ArrayRecord {
    std::uint16_t first = 0;  // variable index of element 0
    std::int16_t size = 0;
    std::uint8_t kept = 0;  // 0: gone when the script run ends
};

// The array table is program-wide, as the variable list it indexes.
std::int32_t ArrayCount();
// The last record when `index` is past the end; never asked of an empty table.
ArrayRecord& ArrayAt(std::int32_t index);
ArrayRecord& LastArray();
void AppendArray(const ArrayRecord& record);
void ClearArrayTable();
// End of a script run: removes the temporary variables from index 7 on,
// moves the kept arrays' first index down past the removed ones, then
// drops the temporary arrays.
void RemoveScriptLocalVariables();

// The object whose script runs; 65535 when none.
std::uint16_t CurrentScriptObject();
void SetCurrentScriptObject(std::uint16_t objectIndex);

// A variable's name holds at most this many characters, as its record
// field and the scenario readers keep it. A longer name is refused where a
// variable would be made: cut, it could stand for another variable.
inline constexpr std::size_t kVariableNameLength = 41;
inline constexpr std::int16_t kVariableNameTooLong = 22;
// False, and kVariableNameTooLong raised, for a longer name.
bool AcceptVariableName(std::string_view name);

// "&x" becomes <object name>#_#&x while there is a current object, "@x"
// becomes <screen name>@x.
void RewriteScopedName(std::string& name);
// Variable index or -1; the rewritten name is written back. An element
// index out of its array raises error 4.
std::int32_t FindVariable(std::string& name);
// FindVariable for a caller that does not keep the rewritten name.
std::int32_t FindVariableIndex(std::string_view name);
// True for a name that FindVariable searches as written: no screen or
// object prefix to write out, no element index.
bool IsPlainVariableName(std::string_view name);
// FindVariable of such a name, with nothing to look at first.
std::int32_t FindPlainVariable(std::string_view name);
// FindPlainVariable of a name (the result) and of its first
// `prefixLength` characters, in one walk of the list; the prefix's index
// is meant for when the name is not found.
std::int32_t FindPlainVariables(std::string_view name, std::size_t prefixLength, std::int32_t& prefixIndex);

// The statements; errors 2, 19 and kVariableNameTooLong.
void Dim(std::string& argumentText);
void GlobalDim(std::string& argumentText);

// Instance index or -1 (the name trimmed first).
std::int32_t FindObjectByName(std::string& name);
std::int32_t FindObjectByNameOrValue(std::string_view name);
// Object index or -1.
std::int16_t ObjectIndexByName(std::string_view name);
std::int32_t FindScenarioObject(std::string_view name);
// name.property: object index (as ObjectIndexByName) or media index, -1.
std::int16_t ObjectOfProperty(std::string_view text);
std::int32_t MediaOfProperty(std::string_view text);

}  // namespace lv6
