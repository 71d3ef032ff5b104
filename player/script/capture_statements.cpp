#include "player/script/capture_statements.h"

namespace lv6 {

void RegisterCaptureStatements() {}

}  // namespace lv6
