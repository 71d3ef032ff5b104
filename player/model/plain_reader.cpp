#include "player/model/plain_reader.h"

namespace lv6 {

}  // namespace lv6
