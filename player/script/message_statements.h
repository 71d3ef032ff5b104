#pragma once
// The script statements that post messages, show menus, open addresses,
// move media locations and read text tables.

#include <cstddef>
#include <string>

namespace lv6 {

// Substituted address texts are cut to the argument slot's length.
inline constexpr std::size_t kLaunchUrlLimit = 511;

// The quoted references of an address text replaced by variable values:
// "$name" by the variable's string value, "name" by its number truncated to
// an integer. A name that no variable has stays with its quotes, and its
// closing quote opens the next reference.
std::string SubstituteUrlVariables(std::string text);

// The name that Message and StopMessage evaluated last (at most 30
// characters after a Message).
const std::string& MessageNameBuffer();
// The name buffer emptied (run start and stop).
void ResetMessageStatements();

void RegisterMessageStatements();

}  // namespace lv6
