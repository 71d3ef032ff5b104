#pragma once
// Offscreens: a graphics world and its PixMap handle, kept as a pair, whose
// pixels stay locked for the world's whole life. Whoever makes one disposes
// it.

#include <cstdint>

#include "player/toolbox/gworld.h"

namespace lv6 {

using tbx::GWorldPtr;
using tbx::OSType;
using tbx::PixMapHandle;
using tbx::Rect;

struct Offscreen {
    GWorldPtr world = nullptr;
    PixMapHandle pixels = nullptr;
    explicit operator bool() const { return world != nullptr; }
    tbx::PixMap* pixMap() const { return pixels ? *pixels : nullptr; }
};

// The pixel format a depth asks for: 0 the toolbox's default, 8 indexed,
// 32 'BGRA', 16 and any other value 'L555'.
OSType OffscreenPixelFormat(std::int16_t depth);

// True when the world was made and its pixels locked; false otherwise,
// after showing error message 12. The world's result goes to LastOSError.
bool NewOffscreen(GWorldPtr* world, PixMapHandle* pixels, const Rect& bounds, std::int16_t depth);
bool NewOffscreen(Offscreen& offscreen, const Rect& bounds, std::int16_t depth);
// The same without the message, for a caller that says it its own way.
bool TryNewOffscreen(Offscreen& offscreen, const Rect& bounds, std::int16_t depth);
// Unlocks and disposes what is there and clears both variables.
void DisposeOffscreen(GWorldPtr* world, PixMapHandle* pixels);
void DisposeOffscreen(Offscreen& offscreen);

}  // namespace lv6
