#include "player/script/launch_statements.h"

namespace lv6 {

void RegisterLaunchStatements() {}

}  // namespace lv6
