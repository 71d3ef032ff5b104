#include "player/script/pen_statements.h"

namespace lv6 {

void RegisterPenStatements() {}

}  // namespace lv6
