#pragma once
// Built-in functions of numeric expressions, recognised by name prefix in
// a fixed order: the first function whose name begins the operand is taken.

#include <cstdint>
#include <string>
#include <string_view>

namespace lv6 {

// True with the value when the operand (Name#k, or a name without
// arguments) begins with a function's name.
bool EvalFunction(std::string_view operand, double& value);

// The operand of the call that raised script error 3, kept as the error's
// detail text.
const std::string& ScriptErrorDetailText();

// The status built-in commands set; the runner clears it when a script
// starts.
std::uint16_t GetLastErrorCode();
void SetLastErrorCode(std::uint16_t code);

}  // namespace lv6
