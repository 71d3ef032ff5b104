#pragma once
// Drawing an object's media into the scene offscreen by its kind. This
// first form draws images (stretched to the object, with its ink, the key
// colour of a transparent object, alpha and shape mask) and sliders;
// movies, buttons, animated strips and dials come with the media runtime.

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

void DrawObjectMedia(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId, tbx::Rect rect);
void DrawImageObject(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId, tbx::Rect rect);

}  // namespace lv6
