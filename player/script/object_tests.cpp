#include "player/script/object_tests.h"

namespace lv6 {

void RegisterObjectTestStatements() {}

}  // namespace lv6
