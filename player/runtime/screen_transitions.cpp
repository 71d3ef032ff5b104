#include "player/runtime/screen_transitions.h"

#include "player/runtime/scene_copy.h"
#include "player/toolbox/copy_bits.h"

namespace lv6 {

// Until the effects run, every transition ends where an effect that cannot
// run ends: the new picture copied over at once.
void ShowWithTransition(tbx::GrafPtr sourceWorld, tbx::GrafPtr window, const tbx::Rect& source,
                        const tbx::Rect& destination, std::int16_t /*effect*/, std::int16_t /*duration*/,
                        std::uint8_t /*option*/) {
    CopyOffscreenBits(sourceWorld, window, source, destination, tbx::srcCopy, nullptr);
}

void SplitTransition(tbx::GrafPtr sourceWorld, tbx::GrafPtr window, const tbx::Rect& source,
                     const tbx::Rect& destination, std::int16_t /*kind*/, std::int16_t /*steps*/) {
    CopyOffscreenBits(sourceWorld, window, source, destination, tbx::srcCopy, nullptr);
}

}  // namespace lv6
