#include "player/runtime/screen_transitions.h"

// Placeholder bodies until this file is written.
namespace lv6 {

void ShowWithTransition(tbx::GrafPtr /*sourceWorld*/, tbx::GrafPtr /*window*/, const tbx::Rect& /*source*/, const tbx::Rect& /*destination*/, std::int16_t /*effect*/, std::int16_t /*duration*/, std::uint8_t /*option*/) {}
void SplitTransition(tbx::GrafPtr /*sourceWorld*/, tbx::GrafPtr /*window*/, const tbx::Rect& /*source*/, const tbx::Rect& /*destination*/, std::int16_t /*kind*/, std::int16_t /*steps*/) {}

}  // namespace lv6
