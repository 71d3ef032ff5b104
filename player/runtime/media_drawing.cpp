#include "player/runtime/media_drawing.h"

// Placeholder bodies until this file is written.
namespace lv6 {

void DrawObjectMedia(std::int16_t /*instanceIndex*/, std::int16_t /*mediaIndex*/, std::uint16_t /*objectId*/, tbx::Rect /*rect*/) {}
void DrawImageObject(std::int16_t /*instanceIndex*/, std::int16_t /*mediaIndex*/, std::uint16_t /*objectId*/, tbx::Rect /*rect*/) {}

}  // namespace lv6
