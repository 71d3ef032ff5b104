#include "player/runtime/sliders.h"

// Placeholder bodies until this file is written.
namespace lv6 {

void SliderGeometry(std::int16_t /*instanceIndex*/, tbx::Rect& /*low*/, tbx::Rect& /*high*/, tbx::Rect& /*thumb*/, float& /*scale*/) {}
void TrackSlider(std::int16_t /*instanceIndex*/) {}
void DrawSlider(std::int16_t /*instanceIndex*/, std::int16_t /*mediaIndex*/, std::uint16_t /*objectId*/, tbx::Rect /*destination*/) {}
void RedrawSliderOfObject(std::int16_t /*objectIndex*/) {}

}  // namespace lv6
