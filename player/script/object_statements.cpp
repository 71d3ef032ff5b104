#include "player/script/object_statements.h"

namespace lv6 {

void RegisterObjectStatements() {}

}  // namespace lv6
