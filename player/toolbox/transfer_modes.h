#pragma once
// Inside the toolbox only: one pixel combined with another by a transfer
// mode (the rules are written out in copy_bits.h).

#include <cstdint>

#include "player/toolbox/copy_bits.h"
#include "player/toolbox/geometry.h"

namespace tbx::raster {

struct ModeColors;

// Everything a mode needs, prepared once per operation for one
// destination depth.
struct PixelContext {
    int depth = 32;
    std::uint32_t colorMask = 0xFFFFFF;  // the colour bits of a raw pixel
    int bits = 8;                        // per component
    int maxComp = 255;
    TransferMode mode;
    std::uint32_t foreRaw = 0;
    std::uint32_t backRaw = 0;
    std::uint32_t hiliteRaw = 0;
    int fore[3] = {0, 0, 0};
    int back[3] = {0, 0, 0};
    int pin[3] = {0, 0, 0};              // op colour in components
    std::uint32_t weight[3] = {0, 0, 0};  // op colour, 16 bits
    bool colorize = false;
    bool plainCopy = false;  // a 32-bit copy that stores the source as it is
};

// Raw pixel values of a depth (8: palette index; 16: 0RRRRRGGGGGBBBBB;
// 32: 0xAARRGGBB) to and from 0xAARRGGBB.
std::uint32_t NativeOfArgb(int depth, std::uint32_t argb);
std::uint32_t ArgbOfNative(int depth, std::uint32_t raw);

PixelContext PrepareContext(int depth, const TransferMode& mode, const ModeColors& colors);

// A source pixel (0xAARRGGBB) over a destination pixel (raw, in the
// context's depth): the new raw destination value.
std::uint32_t CombinePixelByRule(const PixelContext& c, std::uint32_t srcArgb, std::uint32_t dstRaw);
// Inline for the copies' per-pixel loops, the plain copy without a call.
inline std::uint32_t CombinePixel(const PixelContext& c, std::uint32_t srcArgb, std::uint32_t dstRaw) {
    return c.plainCopy ? srcArgb : CombinePixelByRule(c, srcArgb, dstRaw);
}
// A pattern bit over a destination pixel, for the pattern, arithmetic and
// hilite modes of the pen (a pen's boolean source modes are read as the
// pattern modes). False when the pixel stays as it is.
bool CombinePattern(const PixelContext& c, bool bit, std::uint32_t dstRaw, std::uint32_t& out);
// Straight alpha of 0xAARRGGBB over 0xAARRGGBB with a per-component
// weight (65535 = the source's alpha as it is).
std::uint32_t AlphaOver(std::uint32_t src, std::uint32_t dst, AlphaKind kind, const std::uint32_t weight[3]);

}  // namespace tbx::raster
