#include "player/script/text_statements.h"

namespace lv6 {

void RegisterTextStatements() {}

}  // namespace lv6
