#include "player/script/media_file_statements.h"

namespace lv6 {

void RegisterMediaFileStatements() {}

}  // namespace lv6
