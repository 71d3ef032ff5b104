#pragma once
// Where a quarter or half turn about a frame takes a pixel of the frame
// from, the turn clockwise on the screen: the frame's pixel (h, v) shows,
// once turned, the unturned pixel answered. Exact for a half turn of any
// frame, and for quarter turns of a square one of even sides, whose
// centre lies between pixels.

#include <utility>

#include "player/toolbox/geometry.h"

namespace lv6test {

inline std::pair<int, int> QuarterTurnedFrom(const tbx::Rect& frame, int degrees, int h, int v) {
    const int dh = h - frame.left, dv = v - frame.top;
    switch (degrees) {
        case 90: return {frame.left + dv, frame.bottom - 1 - dh};
        case 180: return {frame.right - 1 - dh, frame.bottom - 1 - dv};
        default: return {frame.right - 1 - dv, frame.top + dh};
    }
}

}  // namespace lv6test
