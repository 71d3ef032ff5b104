#include "player/shell/program_entry.h"

namespace lv6 {
int PlayerProgramMain(const std::vector<std::string>& /*arguments*/) { return 0; }
}  // namespace lv6
