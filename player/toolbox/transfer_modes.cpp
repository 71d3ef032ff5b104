/*
 * Turns a transfer mode number into a TransferMode and combines pixels by it. DecodeTransferMode
 * reads the number, PrepareContext converts the mode and its colours once to the destination's
 * depth, and CombinePixelByRule (a source pixel) or CombinePattern (a pattern bit) then works on
 * one pixel at a time from that PixelContext. Sources travel as 0xAARRGGBB and destinations as raw
 * pixels of the depth. No state is kept between calls, so a change of mode, colours or depth needs
 * a newly prepared context.
 */
#include "player/toolbox/transfer_modes.h"

#include <algorithm>

#include "player/toolbox/raster.h"

namespace tbx {
namespace {

// Step 2 of the rule: the modes that are themselves.
bool Direct(int mode, TransferMode& t) {
    // The number is cast straight to the enum, so the order of the first sixteen TransferOp values
    // is part of the rule. The pattern code further down also counts on it when it steps between
    // source, pattern and inverted modes.
    if (mode >= 0 && mode <= 15) {
        t.op = static_cast<TransferOp>(mode);
        return true;
    }
    switch (mode) {
        case blend: t.op = TransferOp::Blend; return true;
        case addPin: t.op = TransferOp::AddPin; return true;
        case addOver: t.op = TransferOp::AddOver; return true;
        case subPin: t.op = TransferOp::SubPin; return true;
        case transparent: t.keyed = true; return true;
        case addMax: t.op = TransferOp::AddMax; return true;
        case subOver: t.op = TransferOp::SubOver; return true;
        case adMin: t.op = TransferOp::AdMin; return true;
        case grayishTextOr: t.op = TransferOp::Or; return true;
        case hilite: t.op = TransferOp::Hilite; return true;
        case ditherCopy: t.dither = true; return true;
        default: return false;
    }
}

// Tries the mode as it is, then with transparent (36) taken off, then with ditherCopy (64) taken
// off. The order decides sums: 40 is 36 + 4, the keyed form of mode 4, and 100 leaves 64 after the
// first subtraction, so it is both dithered and keyed. A number that fits none of the three, such
// as a negative one, gives the default mode.
TransferMode DecodeBelowAlpha(int mode) {
    TransferMode t;
    if (Direct(mode, t)) return t;
    t = TransferMode{};
    // Twice transparent is not a key upon a key: 72 is passed over here and read below as 64 + 8,
    // a dithered mode 8.
    if (mode - transparent != transparent && Direct(mode - transparent, t)) {
        t.keyed = true;
        return t;
    }
    t = TransferMode{};
    if (Direct(mode - ditherCopy, t)) {
        t.dither = true;
        return t;
    }
    return TransferMode{};
}

}  // namespace

TransferMode DecodeTransferMode(int mode) {
    TransferMode t;
    if (mode < graphicsModeStraightAlpha) return DecodeBelowAlpha(mode);
    switch (mode) {
        case 256:
        case 259: t.alpha = AlphaKind::Straight; return t;
        case 257: t.alpha = AlphaKind::PreWhite; return t;
        case 258:
        case 261: t.alpha = AlphaKind::PreBlack; return t;
        case 260:
            t.alpha = AlphaKind::Straight;
            t.alphaWeighted = true;
            return t;
        default: break;
    }
    // Of a higher number only the question whether its remainder is Blend survives; its key,
    // dither and operation are dropped. For example 288 leaves 32, which is blend, so the alpha is
    // weighted by the op colour.
    const TransferMode rest = DecodeBelowAlpha(mode - 256);
    t.alpha = AlphaKind::Straight;
    t.alphaWeighted = rest.op == TransferOp::Blend;
    return t;
}

namespace raster {
namespace {

// Separates depths whose pixels hold colour components from the palette depth, where a pixel is an
// index and white is 0 instead of all ones.
inline bool Direct(int depth) { return depth != 8; }

// Components come out in the context's range: 0 to 31 at depth 16, 0 to 255 otherwise. A palette
// index is first looked up, because arithmetic on the index itself would say nothing about colour.
inline void CompsOfRaw(const PixelContext& c, std::uint32_t raw, int out[3]) {
    switch (c.depth) {
        case 16:
            out[0] = (raw >> 10) & 31;
            out[1] = (raw >> 5) & 31;
            out[2] = raw & 31;
            break;
        case 8: raw = ArgbOfNative(8, raw); [[fallthrough]];
        default:
            out[0] = (raw >> 16) & 255;
            out[1] = (raw >> 8) & 255;
            out[2] = raw & 255;
            break;
    }
}

// Drops the low bits so that the source meets the destination in the same range; at depth 16 a
// component of 200 becomes 200 >> 3 = 25.
inline void CompsOfArgb(const PixelContext& c, std::uint32_t argb, int out[3]) {
    const int shift = 8 - c.bits;
    out[0] = static_cast<int>((argb >> 16) & 255) >> shift;
    out[1] = static_cast<int>((argb >> 8) & 255) >> shift;
    out[2] = static_cast<int>(argb & 255) >> shift;
}

// The components must already lie in 0 to maxComp: they are joined without masking, so a larger
// one would spill into its neighbour. The alpha is stored at depth 32 only.
inline std::uint32_t RawOfComps(const PixelContext& c, const int v[3], std::uint32_t alpha) {
    switch (c.depth) {
        case 16: return static_cast<std::uint32_t>((v[0] << 10) | (v[1] << 5) | v[2]);
        case 8:
            return NearestPaletteIndex(static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]),
                                       static_cast<std::uint8_t>(v[2]));
        default: return (alpha << 24) | (static_cast<std::uint32_t>(v[0]) << 16) | (v[1] << 8) | v[2];
    }
}

// Boolean results carry colour bits only, so at depth 32 the alpha byte has to be filled in again.
inline std::uint32_t Opaque(const PixelContext& c, std::uint32_t raw) {
    return c.depth == 32 ? (raw | 0xFF000000u) : raw;
}

// The boolean operations in the one-bit convention (black = 1). Direct
// pixels store white as all ones, so they are inverted around it.
std::uint32_t Boolean(const PixelContext& c, TransferOp op, std::uint32_t s, std::uint32_t d) {
    // The mask keeps a 32-bit pixel's alpha and a 16-bit pixel's top bit out of the operation.
    // With Or, a white source 0xFFFFFF inverts to 0 and leaves the destination, while a black one
    // inverts to all ones and comes back as black. At depth 8 the bits of the indices are
    // combined, not their colours.
    const std::uint32_t m = c.colorMask;
    if (Direct(c.depth)) {
        s = ~s & m;
        d = ~d & m;
    } else {
        s &= m;
        d &= m;
    }
    std::uint32_t r = 0;
    switch (op) {
        case TransferOp::Or: r = d | s; break;
        case TransferOp::Xor: r = d ^ s; break;
        case TransferOp::Bic: r = d & ~s; break;
        case TransferOp::NotOr: r = d | ~s; break;
        case TransferOp::NotXor: r = d ^ ~s; break;
        case TransferOp::NotBic: r = d & s; break;
        default: r = s; break;
    }
    // The operations with ~s set bits above the mask, which must go before the result is turned
    // back.
    r &= m;
    return Direct(c.depth) ? (~r & m) : r;
}

// Runs each component from the fore colour (source black) to the back colour (source white),
// rounding to the nearest. With fore 200, back 100 and a source of 51 out of 255 the result is
// (200 * 204 + 100 * 51 + 127) / 255 = 180. Inverting swaps the two ends.
std::uint32_t Colorized(const PixelContext& c, std::uint32_t srcArgb, bool invert) {
    int s[3];
    CompsOfArgb(c, srcArgb, s);
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const int x = invert ? c.maxComp - s[i] : s[i];
        v[i] = (c.fore[i] * (c.maxComp - x) + c.back[i] * x + c.maxComp / 2) / c.maxComp;
    }
    return RawOfComps(c, v, srcArgb >> 24);
}

// Works on each component in the context's range and ignores the source's alpha; the result is
// opaque at depth 32. The op colour serves twice: at full 16 bits as the weight of Blend, and cut
// to component size as the limit of the pinned modes.
std::uint32_t Arithmetic(const PixelContext& c, TransferOp op, std::uint32_t srcArgb, std::uint32_t dRaw) {
    int s[3];
    int d[3];
    int v[3];
    CompsOfArgb(c, srcArgb, s);
    CompsOfRaw(c, dRaw, d);
    const int m = c.maxComp;
    for (int i = 0; i < 3; ++i) {
        switch (op) {
            case TransferOp::Blend: {
                const std::uint32_t w = c.weight[i];
                // The unsigned product cannot overflow, since 255 * 65535 is far below 32 bits. A
                // weight of 32768 takes a source of 255 over 0 to 128.
                v[i] = static_cast<int>((s[i] * w + d[i] * (65535u - w) + 32767u) / 65535u);
                break;
            }
            // The pin is a ceiling here and a floor in SubPin. The Over modes wrap by the mask
            // instead: 200 + 100 gives 44 and 50 - 100 gives 206 in 8 bits.
            case TransferOp::AddPin: v[i] = std::min(s[i] + d[i], c.pin[i]); break;
            case TransferOp::AddOver: v[i] = (s[i] + d[i]) & m; break;
            case TransferOp::SubPin: v[i] = std::max(d[i] - s[i], c.pin[i]); break;
            case TransferOp::AddMax: v[i] = std::max(s[i], d[i]); break;
            case TransferOp::SubOver: v[i] = (d[i] - s[i]) & m; break;
            case TransferOp::AdMin: v[i] = std::min(s[i], d[i]); break;
            default: v[i] = s[i]; break;
        }
    }
    return RawOfComps(c, v, 255);
}

// Exchanges the back and hilite colours and leaves other pixels alone, so a second pass brings the
// first picture's colours back. Alpha is masked out of the comparison, otherwise equal colours
// with different alpha would be missed.
std::uint32_t HiliteSwap(const PixelContext& c, std::uint32_t d) {
    const std::uint32_t m = c.colorMask;
    if ((d & m) == (c.backRaw & m)) return c.hiliteRaw;
    if ((d & m) == (c.hiliteRaw & m)) return c.backRaw;
    return d;
}

}  // namespace

std::uint32_t NativeOfArgb(int depth, std::uint32_t argb) {
    switch (depth) {
        case 8:
            return NearestPaletteIndex(static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                       static_cast<std::uint8_t>(argb));
        // Keeps the top five bits of each component and loses the alpha: 0xFFFF8000 becomes 31,
        // 16, 0, that is 0x7E00.
        case 16: return (((argb >> 19) & 31) << 10) | (((argb >> 11) & 31) << 5) | ((argb >> 3) & 31);
        default: return argb;
    }
}

std::uint32_t ArgbOfNative(int depth, std::uint32_t raw) {
    switch (depth) {
        case 8: return ArgbOfColor(PaletteColor(static_cast<std::uint8_t>(raw))) ;
        case 16: {
            const std::uint32_t r = (raw >> 10) & 31, g = (raw >> 5) & 31, b = raw & 31;
            // Repeats the top bits in the low ones so that 31 becomes 255, not 248, and 16 becomes
            // 132. NativeOfArgb cuts the added bits off again, so a 16-bit pixel survives the trip
            // unchanged.
            return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
        }
        default: return raw;
    }
}

PixelContext PrepareContext(int depth, const TransferMode& mode, const ModeColors& colors) {
    PixelContext c;
    // A depth other than 8 or 16 is treated as 32, and the later switches rely on this.
    c.depth = depth == 8 || depth == 16 ? depth : 32;
    c.colorMask = c.depth == 32 ? 0xFFFFFFu : (c.depth == 16 ? 0x7FFFu : 0xFFu);
    c.bits = c.depth == 16 ? 5 : 8;
    c.maxComp = (1 << c.bits) - 1;
    c.mode = mode;
    c.foreRaw = NativeOfArgb(c.depth, ArgbOfColor(colors.fore));
    c.backRaw = NativeOfArgb(c.depth, ArgbOfColor(colors.back));
    c.hiliteRaw = NativeOfArgb(c.depth, ArgbOfColor(colors.hilite));
    // The 16-bit colour components are cut to the context's size, for example 65535 >> 11 = 31 at
    // depth 16. The weights below keep all 16 bits.
    const int shift = 16 - c.bits;
    const RGBColor* f = &colors.fore;
    const RGBColor* b = &colors.back;
    const RGBColor* o = &colors.op;
    c.fore[0] = f->red >> shift, c.fore[1] = f->green >> shift, c.fore[2] = f->blue >> shift;
    c.back[0] = b->red >> shift, c.back[1] = b->green >> shift, c.back[2] = b->blue >> shift;
    c.pin[0] = o->red >> shift, c.pin[1] = o->green >> shift, c.pin[2] = o->blue >> shift;
    c.weight[0] = o->red, c.weight[1] = o->green, c.weight[2] = o->blue;
    // Only the plain copies colour their source; the key of 36 does not.
    c.colorize = !mode.keyed && mode.alpha == AlphaKind::None &&
                 !(colors.fore == RGBColor{0, 0, 0} && colors.back == RGBColor{65535, 65535, 65535});
    // Neither keyed nor dither is asked about here, so a keyed 32-bit copy still counts as plain;
    // the combining of a source pixel does not test the key either.
    c.plainCopy = c.depth == 32 && mode.alpha == AlphaKind::None && !c.colorize &&
                  (mode.op == TransferOp::Copy || mode.op == TransferOp::PatCopy);
    return c;
}

// Mixes the components one by one, each with its own effective alpha, and then works out the alpha
// of the result. PreBlack takes the source as already multiplied by its alpha; PreWhite first
// takes out the white that was mixed in. Both pixels must be 0xAARRGGBB, whatever the depth.
std::uint32_t AlphaOver(std::uint32_t src, std::uint32_t dst, AlphaKind kind, const std::uint32_t weight[3]) {
    const std::uint32_t a = src >> 24;
    const bool full = weight[0] == 65535 && weight[1] == 65535 && weight[2] == 65535;
    // The early answers hold for straight alpha at full weight only. A premultiplied source can
    // still add colour at alpha 0.
    if (full && kind == AlphaKind::Straight) {
        if (a == 255) return src;
        if (a == 0) return dst;
    }
    const std::uint32_t da = dst >> 24;
    std::uint32_t out = 0;
    std::uint32_t coverage = 0;
    for (int i = 0; i < 3; ++i) {
        const int shift = 16 - 8 * i;
        const std::uint32_t s = (src >> shift) & 255;
        const std::uint32_t d = (dst >> shift) & 255;
        // Effective alpha of this component, 0 to 65535.
        const std::uint32_t A = (a * 257u * weight[i] + 32767u) / 65535u;
        const std::uint32_t keep = 65535u - A;
        std::int64_t v = 0;
        switch (kind) {
            case AlphaKind::PreBlack:
                v = (static_cast<std::int64_t>(s) * weight[i] + static_cast<std::int64_t>(d) * keep + 32767) / 65535;
                break;
            case AlphaKind::PreWhite:
                v = s - (255 * static_cast<std::int64_t>(keep) + 32767) / 65535 +
                    (static_cast<std::int64_t>(d) * keep + 32767) / 65535;
                break;
            default: v = (static_cast<std::int64_t>(s) * A + static_cast<std::int64_t>(d) * keep + 32767) / 65535; break;
        }
        // A premultiplied source whose colour does not agree with its alpha can land below 0 or
        // above 255, and would then run into the neighbouring component.
        v = std::clamp<std::int64_t>(v, 0, 255);
        out |= static_cast<std::uint32_t>(v) << shift;
        coverage = std::max(coverage, A);
    }
    // The strongest component stands for the whole pixel's coverage. Coverage 32896 gives a8 =
    // 128, and over an opaque destination 128 + 127 = 255, so opaque stays opaque.
    const std::uint32_t a8 = (coverage + 128) / 257;
    const std::uint32_t outAlpha = a8 + (da * (255 - a8) + 127) / 255;
    return out | (outAlpha << 24);
}

std::uint32_t CombinePixelByRule(const PixelContext& c, std::uint32_t srcArgb, std::uint32_t dRaw) {
    const TransferMode& t = c.mode;
    // Alpha goes first and bypasses the operation. The destination is widened to 0xAARRGGBB for
    // the mix and brought back to its depth afterwards.
    if (t.alpha != AlphaKind::None) {
        static constexpr std::uint32_t kFull[3] = {65535, 65535, 65535};
        const std::uint32_t res = AlphaOver(srcArgb, ArgbOfNative(c.depth, dRaw), t.alpha, t.alphaWeighted ? c.weight : kFull);
        return NativeOfArgb(c.depth, res);
    }
    TransferOp op = t.op;
    // Pattern modes read a copy's source as their pattern.
    if (op >= TransferOp::PatCopy && op <= TransferOp::NotPatBic)
        op = static_cast<TransferOp>(static_cast<int>(op) - static_cast<int>(TransferOp::PatCopy));
    switch (op) {
        case TransferOp::Copy:
            return c.colorize ? Colorized(c, srcArgb, false) : NativeOfArgb(c.depth, srcArgb);
        case TransferOp::NotCopy: {
            if (c.colorize) return Colorized(c, srcArgb, true);
            const std::uint32_t s = NativeOfArgb(c.depth, srcArgb);
            // Only colour bits are inverted, so a 32-bit source keeps its alpha; at depth 8 the
            // index is inverted.
            return Direct(c.depth) ? ((s & ~c.colorMask) | (~s & c.colorMask)) : (~s & 0xFFu);
        }
        case TransferOp::Or:
        case TransferOp::Xor:
        case TransferOp::Bic:
        case TransferOp::NotOr:
        case TransferOp::NotXor:
        case TransferOp::NotBic:
            return Opaque(c, Boolean(c, op, NativeOfArgb(c.depth, srcArgb), dRaw));
        case TransferOp::Hilite: {
            const std::uint32_t s = NativeOfArgb(c.depth, srcArgb) & c.colorMask;
            // White in the source leaves the destination as it is; any other colour lets
            // HiliteSwap decide.
            const bool white = Direct(c.depth) ? s == c.colorMask : s == 0;
            return white ? dRaw : HiliteSwap(c, dRaw);
        }
        default: return Arithmetic(c, op, srcArgb, dRaw);
    }
}

bool CombinePattern(const PixelContext& c, bool bit, std::uint32_t dRaw, std::uint32_t& out) {
    const TransferMode& t = c.mode;
    // The mode is reduced to a few pattern cases in steps: alpha modes draw as PatCopy, source
    // modes move up to their pattern partners, and inverted ones flip the bit and drop by four.
    // NotOr, for example, becomes NotPatOr and then PatOr with the opposite bit. When the answer
    // is false, out is not written.
    int op = static_cast<int>(t.op);
    if (t.alpha != AlphaKind::None) op = static_cast<int>(TransferOp::PatCopy);
    if (op <= static_cast<int>(TransferOp::NotBic)) op += static_cast<int>(TransferOp::PatCopy);
    if (op >= static_cast<int>(TransferOp::NotPatCopy) && op <= static_cast<int>(TransferOp::NotPatBic)) {
        bit = !bit;
        op -= 4;
    }
    if (t.keyed && t.op == TransferOp::Copy) {
        // The pen in transparent mode leaves the back colour's pixels out.
        if (!bit || (c.foreRaw & c.colorMask) == (c.backRaw & c.colorMask)) return false;
        out = c.foreRaw;
        return true;
    }
    switch (static_cast<TransferOp>(op)) {
        case TransferOp::PatCopy: out = bit ? c.foreRaw : c.backRaw; return true;
        case TransferOp::PatOr:
            if (!bit) return false;
            out = c.foreRaw;
            return true;
        case TransferOp::PatXor:
            if (!bit) return false;
            // Inverts the destination's colour bits whatever the fore colour is.
            out = Opaque(c, dRaw ^ c.colorMask);
            return true;
        case TransferOp::PatBic:
            if (!bit) return false;
            out = c.backRaw;
            return true;
        case TransferOp::Hilite:
            if (!bit) return false;
            out = HiliteSwap(c, dRaw);
            return true;
        default: {
            // Arithmetic modes have no bit form, so the bit picks the fore or back colour, which
            // then acts as an ordinary source pixel.
            const std::uint32_t s = ArgbOfNative(c.depth, bit ? c.foreRaw : c.backRaw);
            out = Arithmetic(c, static_cast<TransferOp>(op), s | 0xFF000000u, dRaw);
            return true;
        }
    }
}

}  // namespace raster
}  // namespace tbx
