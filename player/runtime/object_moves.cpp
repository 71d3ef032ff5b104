#include "player/runtime/object_moves.h"

namespace lv6 {

void MoveObjectAndAttached(std::int16_t, const tbx::Rect&, const tbx::Rect&) {}
std::int16_t FindInstanceByObjectId(std::uint16_t, std::int16_t*) { return -1; }

}  // namespace lv6
