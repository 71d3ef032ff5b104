#pragma once
// Dragging with the mouse: an object of the screen (with the objects it
// carries) until the button is released, and the player window itself.

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

// The object's final top and left relative to the top-left corner of the
// bounds; (0, 0) when the media test fails.
tbx::Point DragObject(std::uint8_t carrySameLayer, std::uint8_t carryContained, std::int16_t boundingInstance,
                      std::int16_t margin, std::uint8_t keepInside, std::uint8_t horizontalOnly,
                      std::uint8_t verticalOnly, std::int16_t instanceIndex, std::int16_t mediaIndex);

// The drag-window command (type 33).
void ActDragWindow(std::int16_t commandIndex);

}  // namespace lv6
