#include "player/runtime/object_copies.h"

namespace lv6 {

std::int16_t CopyObjectWhilePlaying(std::int16_t, const tbx::Rect&, std::string_view) { return -1; }

}  // namespace lv6
