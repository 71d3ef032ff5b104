#include "player/script/command_args.h"

namespace lv6 {

// Placeholder until the bodies are built.
void RegisterCommandStatements() {}

}  // namespace lv6
