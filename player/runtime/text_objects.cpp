#include "player/runtime/text_objects.h"

// Placeholder bodies until this file is written.
namespace lv6 {

void RenderObjectText(std::int16_t /*objectIndex*/) {}
void DrawObjectText(std::int16_t /*objectIndex*/, tbx::Rect /*rect*/) {}

}  // namespace lv6
