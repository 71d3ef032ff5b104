#include "player/script/blocks.h"

namespace lv6 {

// Placeholder until the bodies are built.
void RegisterBlockStatements() {}

}  // namespace lv6
