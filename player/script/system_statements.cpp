#include "player/script/system_statements.h"

namespace lv6 {

void RegisterSystemStatements() {}

}  // namespace lv6
