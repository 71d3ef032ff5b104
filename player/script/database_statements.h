#pragma once
// The script statements that select and query a scenario database.

namespace lv6 {

void RegisterDatabaseStatements();

}  // namespace lv6
