#include "player/runtime/text_controls.h"

namespace lv6 {

}  // namespace lv6
