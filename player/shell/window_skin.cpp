#include "player/shell/window_skin.h"

namespace lv6 {

}  // namespace lv6
