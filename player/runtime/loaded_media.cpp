#include "player/runtime/loaded_media.h"

// Placeholder bodies until this file is written.
namespace lv6 {

LoadedMediaSlot LoadedMediaTable[kLoadedMediaSize]{};
std::int16_t LastLoadedMediaIndex{};
void BuildScreenMediaSlots(std::uint8_t /*keep*/) {}
void ReleaseScreenMediaSlots(std::uint8_t /*keep*/) {}
void ReleaseObjectMediaSlot(std::int16_t /*objectIndex*/) {}
std::int16_t FindMediaSlot(std::uint16_t /*mediaId*/) { return -1; }
bool MediaHasSlot(std::uint16_t /*mediaId*/) { return false; }
void InitMediaRuntime() {}
void DisposeMediaRuntime() {}
void ResetLoadedMedia() {}

}  // namespace lv6
