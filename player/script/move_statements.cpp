#include "player/script/move_statements.h"

namespace lv6 {

void RegisterMoveStatements() {}

}  // namespace lv6
