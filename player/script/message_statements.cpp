#include "player/script/message_statements.h"

namespace lv6 {

void RegisterMessageStatements() {}

}  // namespace lv6
