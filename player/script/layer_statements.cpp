#include "player/script/layer_statements.h"

namespace lv6 {

void RegisterLayerStatements() {}

}  // namespace lv6
