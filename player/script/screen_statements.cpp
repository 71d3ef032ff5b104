#include "player/script/screen_statements.h"

namespace lv6 {

void RegisterScreenStatements() {}

}  // namespace lv6
