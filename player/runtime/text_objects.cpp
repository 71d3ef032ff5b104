#include "player/runtime/text_objects.h"

namespace lv6 {

// Text objects show nothing until their text is laid out and rendered: the
// slot keeps an empty offscreen and the scene only the object's background
// and frame.
void RenderObjectText(std::int16_t /*objectIndex*/) {}

void DrawObjectText(std::int16_t /*objectIndex*/, tbx::Rect /*rect*/) {}

}  // namespace lv6
