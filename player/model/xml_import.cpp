#include "player/model/xml_import.h"

namespace lv6 {

}  // namespace lv6
