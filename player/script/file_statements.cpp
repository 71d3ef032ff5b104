#include "player/script/file_statements.h"

namespace lv6 {

void RegisterFileStatements() {}

}  // namespace lv6
