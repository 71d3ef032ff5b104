#include "player/script/string_statements.h"

namespace lv6 {

void RegisterStringStatements() {}

}  // namespace lv6
