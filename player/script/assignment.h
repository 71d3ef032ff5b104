#pragma once
// The assignment statement: every script line whose first word is no
// keyword, "name op value" with op one of := *= += -= /= =.

#include <cstdint>
#include <memory>
#include <string_view>

namespace lv6 {

// Runs one assignment line; errors go to the pending script error.
void ExecuteAssignment(std::string_view line);

// What an assignment line's text alone decides (its operator, the name and
// value texts, how the value cuts into groups), prepared once: a caller
// that runs one line again and again may hold it.
struct PreparedAssignment;
std::shared_ptr<const PreparedAssignment> PrepareAssignment(std::string_view line);
// ExecuteAssignment of the line it was prepared from.
void ExecutePreparedAssignment(const PreparedAssignment& assignment);

// Makes a kept variable of that name (value type 0 real, 1 string) at the
// end of the variable list, with the id one above the largest in use.
// Refuses a name longer than the record's name field with
// kVariableNameTooLong; -1 then, else the new index.
std::int16_t MakeKeptVariable(std::string_view name, std::uint8_t valueType);

}  // namespace lv6
