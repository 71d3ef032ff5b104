#include "player/script/script_lists.h"

namespace lv6 {

// Placeholder until the bodies are built.
void RegisterListStatements() {}

}  // namespace lv6
