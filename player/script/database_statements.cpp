#include "player/script/database_statements.h"

namespace lv6 {

void RegisterDatabaseStatements() {}

}  // namespace lv6
