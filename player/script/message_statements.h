#pragma once
// The script statements that post messages, show menus, open addresses and read text tables.

namespace lv6 {

void RegisterMessageStatements();

}  // namespace lv6
