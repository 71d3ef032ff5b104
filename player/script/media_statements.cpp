#include "player/script/media_statements.h"

namespace lv6 {

void RegisterMediaStatements() {}

}  // namespace lv6
