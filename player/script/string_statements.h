#pragma once
// The string statements and the variable declarations.

namespace lv6 {

void RegisterStringStatements();

}  // namespace lv6
