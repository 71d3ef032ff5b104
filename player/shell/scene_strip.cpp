#include "player/shell/scene_strip.h"

namespace lv6 {

}  // namespace lv6
