#include "player/runtime/object_drag.h"

namespace lv6 {

tbx::Point DragObject(std::uint8_t, std::uint8_t, std::int16_t, std::int16_t, std::uint8_t, std::uint8_t, std::uint8_t,
                      std::int16_t, std::int16_t) {
    return tbx::Point{};
}

void ActDragWindow(std::int16_t) {}

}  // namespace lv6
