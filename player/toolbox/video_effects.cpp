#include "player/toolbox/video_effects.h"

namespace tbx {

bool ReadEffectDescription(const std::uint8_t*, std::size_t, EffectDescription*) { return false; }
bool EffectSupported(const EffectDescription&) { return false; }
bool DrawEffectFrame(const EffectDescription&, GrafPtr, GrafPtr, int, int, GrafPtr, const Rect&, double) {
    return false;
}

}  // namespace tbx
