#include "player/runtime/html_objects.h"

namespace lv6 {

}  // namespace lv6
