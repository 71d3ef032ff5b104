#pragma once
// The pen, its drawing target and the drawing statements.

namespace lv6 {

void RegisterPenStatements();

}  // namespace lv6
