#pragma once
// What drawing has gone through so far: rows of shapes and regions built,
// pixels tested or painted, steps of line walks and region insets, copies
// between pixel maps and glyphs rendered. Only ever added to. Tests read it
// before and after a call to show that a shape, a text or a tiling far
// larger than its target costs no more than the target, which a clock
// cannot show on a busy machine.

#include <cstdint>

namespace tbx {

struct DrawingWork {
    std::uint64_t rows = 0;
    std::uint64_t pixels = 0;
    std::uint64_t steps = 0;
    std::uint64_t copies = 0;
    std::uint64_t glyphs = 0;
};

inline DrawingWork DrawingWorkDone;

}  // namespace tbx
