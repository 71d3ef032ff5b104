#pragma once
// The whole screen into the stage: background, the screen's command icons,
// every object of the screen in list order with its background area,
// content, frame and overlays, the edited path, guides and grid; and the
// same render of any screen into any offscreen, for the thumbnails.

#include <cstdint>

#include "player/model/offscreens.h"

namespace lv6 {

// The editor's current screen, leaving out the object of that index (-1
// none).
void RenderStage(std::int16_t excludedObject);
// The screen into the offscreen (shaped like the stage), at the current
// edit zoom; the current screen and the stage are put back.
void RenderScreenToWorld(const Offscreen& offscreen, std::uint16_t screenId);

}  // namespace lv6
