#pragma once
// A rectangle in 32-bit coordinates: scrolled windows lay out content far
// taller than a Rect can hold and convert only what is visible.

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

struct LongRect {
    std::int32_t top;
    std::int32_t left;
    std::int32_t bottom;
    std::int32_t right;

    // Left uninitialised, as a Rect-sized scratch value.
    LongRect() = default;
    LongRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) : top(t), left(l), bottom(b), right(r) {}

    // Touching edges do not count.
    bool Intersects(const tbx::Rect& r) const {
        const std::int32_t maxLeft = left > r.left ? left : r.left;
        const std::int32_t minRight = right < r.right ? right : r.right;
        const std::int32_t maxTop = top > r.top ? top : r.top;
        const std::int32_t minBottom = bottom < r.bottom ? bottom : r.bottom;
        return maxLeft < minRight && maxTop < minBottom;
    }

    // Each coordinate's low 16 bits: only meaningful for what intersects
    // the visible area.
    tbx::Rect ToRect() const {
        tbx::Rect r;
        r.top = static_cast<std::int16_t>(static_cast<std::uint16_t>(top & 0xFFFF));
        r.left = static_cast<std::int16_t>(static_cast<std::uint16_t>(left & 0xFFFF));
        r.bottom = static_cast<std::int16_t>(static_cast<std::uint16_t>(bottom & 0xFFFF));
        r.right = static_cast<std::int16_t>(static_cast<std::uint16_t>(right & 0xFFFF));
        return r;
    }
};

}  // namespace lv6
