#pragma once
// The script statements of the player window and the system.

namespace lv6 {

void RegisterSystemStatements();

}  // namespace lv6
