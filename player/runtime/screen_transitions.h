#pragma once
// Copying a scene rectangle to the player window through a transition.
// Every effect is shown as the plain copy for now (what the effects fall
// back on when they cannot run).

#include <cstdint>

#include "player/toolbox/geometry.h"
#include "player/toolbox/ports.h"

namespace lv6 {

// From `source` of the offscreen world to `destination` of the window.
void ShowWithTransition(tbx::GrafPtr sourceWorld, tbx::GrafPtr window, const tbx::Rect& source,
                        const tbx::Rect& destination, std::int16_t effect, std::int16_t duration,
                        std::uint8_t option);
void SplitTransition(tbx::GrafPtr sourceWorld, tbx::GrafPtr window, const tbx::Rect& source,
                     const tbx::Rect& destination, std::int16_t kind, std::int16_t steps);

}  // namespace lv6
