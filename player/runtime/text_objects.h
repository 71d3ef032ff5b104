#pragma once
// Text objects: the object's text rendered into its slot and drawn into
// the scene. Not drawn yet: both do nothing until text rendering lands.

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

void RenderObjectText(std::int16_t objectIndex);
void DrawObjectText(std::int16_t objectIndex, tbx::Rect rect);

}  // namespace lv6
