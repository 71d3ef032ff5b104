#include "player/script/image_statements.h"

namespace lv6 {

void RegisterImageStatements() {}

}  // namespace lv6
