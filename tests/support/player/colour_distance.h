#pragma once
// How far apart two pixels are, for checks that allow a little noise from
// codecs, smoothing or blending.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace lv6test {

// Largest channel difference between two 0xAARRGGBB pixels, alpha ignored.
inline int ColourDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        worst = std::max(worst, d);
    }
    return worst;
}

}  // namespace lv6test
