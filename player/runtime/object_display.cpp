#include "player/runtime/object_display.h"

// Placeholder bodies until this file is written.
namespace lv6 {

void ShowObjectInstance(std::int16_t /*instanceIndex*/, std::uint8_t /*effectOption*/, std::uint8_t /*postEvent*/, std::uint8_t /*keepPicture*/) {}
void HideObjectInstance(std::int16_t /*instanceIndex*/, std::uint8_t /*effectOption*/, std::uint8_t /*postEvent*/, std::uint8_t /*keepPicture*/) {}
void DrawInstance(std::int16_t /*instanceIndex*/, const tbx::Rect& /*clip*/, std::int16_t /*objectIndex*/) {}
void RefreshTextObject(std::int16_t /*instanceIndex*/) {}
std::int16_t ObjectAtPoint(tbx::Point /*point*/) { return -1; }

}  // namespace lv6
