#include "player/authoring/media/html_placeholder.h"

namespace lv6 {

}  // namespace lv6
