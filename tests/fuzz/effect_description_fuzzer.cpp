// Feeds outside bytes to the effect layer as a description file: the atom
// container walk, then, when it names an effect we draw, frames of it at a
// few places of its course between small pictures of the three depths and
// into a target whose destination may lie partly outside it. The
// sanitizers catch reads and writes out of bounds; a walk that never ends
// times out.
//
//   build-fuzz/fuzz/fuzz-effect-description -max_total_time=300 -max_len=512 corpus/

#include <cstddef>
#include <cstdint>

#include "player/toolbox/geometry.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/video_effects.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tbx::EffectDescription description;
    if (!tbx::ReadEffectDescription(data, size, &description)) return 0;
    if (!tbx::EffectSupported(description)) return 0;
    // The last byte, when there is one, picks the depths and the place.
    const std::uint8_t pick = size > 0 ? data[size - 1] : 0;
    static constexpr int kDepths[] = {8, 16, 32};
    const int oldDepth = kDepths[pick % 3];
    const int newDepth = kDepths[(pick / 3) % 3];
    const int targetDepth = kDepths[(pick / 9) % 3];
    const tbx::Rect picture = tbx::MakeRect(0, 0, 13, 9);
    tbx::ScopedGWorld oldPicture(picture, oldDepth);
    tbx::ScopedGWorld newPicture(picture, newDepth);
    tbx::ScopedGWorld target(tbx::MakeRect(0, 0, 11, 7), targetDepth);
    if (!oldPicture.valid() || !newPicture.valid() || !target.valid()) return 0;
    const int shift = (pick / 27) % 5 - 2;
    const tbx::Rect destination = tbx::MakeRect(shift, -shift, shift + 13, 9 - shift);
    for (const double progress : {-0.5, 0.0, 0.3, 0.5, 0.99, 1.0, 2.0})
        tbx::DrawEffectFrame(description, oldPicture.get(), newPicture.get(), 13, 9, target.get(), destination,
                             progress);
    return 0;
}
