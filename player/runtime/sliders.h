#pragma once
// Sliders: an object whose media is a strip of six frames (minimum end,
// thumb, maximum end, then the three pressed) bound to a variable that the
// mouse sets. The minimum is at the left or top end.

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

// L the minimum end, H the maximum end, T the thumb. A slider whose
// minimum equals its maximum has scale 0 and its thumb at the minimum end.
void SliderGeometry(std::int16_t instanceIndex, tbx::Rect& low, tbx::Rect& high, tbx::Rect& thumb, float& scale);
void TrackSlider(std::int16_t instanceIndex);
void DrawSlider(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId, tbx::Rect destination);
void RedrawSliderOfObject(std::int16_t objectIndex);

}  // namespace lv6
