#include "player/model/xml_reader.h"

namespace lv6 {

}  // namespace lv6
