#pragma once
// The painters of the media that cut their picture into parts: a slider's
// start piece, thumb and end piece, and the current cell of a frame-grid
// picture. Both follow the media painters' protocol (media_painters.h).

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

// The two end pieces at the object's ends and the thumb where the media's
// value puts it, each a sixth of the natural width at every zoom; never
// turned. A minimum equal to the maximum puts the thumb at the start.
void DrawStageSlider(std::uint16_t mediaId, std::uint16_t objectId, tbx::Rect objectRect);
// The cell of the stored current frame (modulo the frame count) stretched
// into the object; nothing for a grid without frames or columns.
void DrawStageFrameGridPicture(std::uint16_t mediaId, std::uint16_t objectId, tbx::Rect objectRect);

}  // namespace lv6
