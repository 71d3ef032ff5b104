#include "player/shell/window_layer.h"

namespace lv6 {

}  // namespace lv6
