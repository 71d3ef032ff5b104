#include "player/shell/scrollers.h"

namespace lv6 {

}  // namespace lv6
