#include "player/script/media_control_statements.h"

namespace lv6 {

void RegisterMediaControlStatements() {}

}  // namespace lv6
