#pragma once
// What a person does on the stage in the scene window: presses in window
// coordinates (the stage point is the window point plus the scroll values)
// and keys.

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

// A press on the stage area of the scene window (not on a scroll bar or
// the tool strip); drags are followed until the button comes up.
void StageMouseDown(tbx::Point windowPoint, std::int16_t modifiers);
// True when the key was taken (Escape ends path editing).
bool StageKeyDown(char key, std::int16_t modifiers);

}  // namespace lv6
