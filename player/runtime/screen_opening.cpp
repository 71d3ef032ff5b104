#include "player/runtime/screen_opening.h"

// Placeholder bodies until this file is written.
namespace lv6 {

void OpenScreen(std::int16_t /*screenIndex*/, std::uint8_t /*dropNamedEvents*/) {}
void ComposeAndShowScreen(std::int16_t /*screenIndex*/, std::int16_t /*effect*/, std::int16_t /*duration*/, std::uint8_t /*option*/) {}
void RedrawScreenRect(const tbx::Rect& /*rect*/) {}
void RedrawWholeScene() {}
bool HasCurrentScreen() { return false; }
void ClearScreenHistory() {}
void PushScreenHistory(std::int16_t /*screenIndex*/) {}
std::int16_t PopScreenHistory() { return -1; }
std::int16_t ScreenHistoryDepth() { return -1; }
void InitPlayerGraphics() {}
void ReleasePlayerGraphics() {}
void ResetScreenOpening() {}

}  // namespace lv6
