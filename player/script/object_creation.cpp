#include "player/script/object_creation.h"

namespace lv6 {

void RegisterObjectCreationStatements() {}

}  // namespace lv6
