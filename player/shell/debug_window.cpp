#include "player/shell/debug_window.h"

namespace lv6 {

}  // namespace lv6
