#pragma once
// Transfer modes and pixel copies between PixMaps.
//
// Colours: the copy modes take the fore, back, op and hilite colours of the
// current port (black, white, black, black without one).
//
// Mode rules, per pixel; s is the source, d the destination, in the
// destination's components (8 bits; 5 for 16-bit pixels; indexed pixels
// work on their palette colour, or on the index itself for the boolean
// modes), M the largest component value:
//   0 srcCopy     s; with a fore colour other than black or a back colour
//                 other than white, s is coloured: fore × (M − s)/M +
//                 back × s/M per component
//   1 srcOr       s AND d          (a black source paints, white leaves)
//   2 srcXor      NOT (s XOR d)    (black inverts, white leaves)
//   3 srcBic      d OR NOT s       (black clears to white)
//   4-7           the same with the source inverted (4 is coloured too)
//   8-15          pattern modes: the source is the pattern; where its bit
//                 is 1: 8 fore, 9 fore, 10 NOT d, 11 back; where 0: 8 back,
//                 9-11 d; 12-15 the same with the bits inverted
//   32 blend      (s × w + d × (65535 − w)) / 65535, w the op colour
//   33 addPin     min(s + d, op)     34 addOver  (s + d) mod (M + 1)
//   35 subPin     max(d − s, op)     37 addMax   max(s, d)
//   38 subOver    (d − s) mod (M+1)  39 adMin    min(s, d)
//   36 transparent  s, except where the source pixel equals the back colour
//                 (compared in the source's own format: pure green is
//                 0x00FF00 at 32 bits, (0, 31, 0) at 16); those stay d
//   49 grayishTextOr as 1;  50 hilite: where s is not white, d equal to
//                 the back colour becomes the hilite colour and back
//   64 ditherCopy as 0 (colours that an indexed destination lacks take the
//                 nearest palette entry)
//   256 straight alpha   d = s × a + d × (1 − a), a = source alpha / 255
//   257 pre-white alpha  d = s − (1 − a) × white + d × (1 − a)
//   258 pre-black alpha  d = s + d × (1 − a)    (each pinned to M)
//   260 straight alpha blend: as 256 with a × (op colour / 65535) per
//                 component
// Sources without alpha have a = 1. At 32 bits, copies (0, 36, 64, 100)
// carry the source's alpha; alpha modes leave a + da × (1 − a); every other
// mode leaves the pixel opaque.
//
// Sums of modes, as painters build them (ink + 36, ink + 256,
// ink + 36 + 256), read by one rule (DecodeTransferMode):
//   1. 256-261 are the alpha modes (259 as 256, 261 as 258). Any larger
//      value is straight alpha over the rest (mode − 256) read by 2-5; the
//      rest only adds the op-colour weight (as 260) when its operation is
//      blend. Key colour and boolean operation have no effect under alpha.
//   2. A mode of the table above is itself (so 38 is subOver, even when a
//      painter meant xor + transparent).
//   3. Otherwise, when mode − 36 is a mode of the table (not 36 itself), it
//      is that mode with the back-colour key of 36 (68 = blend with key,
//      100 = dithered copy with key).
//   4. Otherwise, when mode − 64 is a mode of the table, that mode dithered.
//   5. Anything else copies (srcCopy).

#include <cstdint>

#include "player/toolbox/pixels.h"
#include "player/toolbox/region.h"

namespace tbx {

enum : std::int16_t {
    srcCopy = 0,
    srcOr = 1,
    srcXor = 2,
    srcBic = 3,
    notSrcCopy = 4,
    notSrcOr = 5,
    notSrcXor = 6,
    notSrcBic = 7,
    patCopy = 8,
    patOr = 9,
    patXor = 10,
    patBic = 11,
    notPatCopy = 12,
    notPatOr = 13,
    notPatXor = 14,
    notPatBic = 15,
    blend = 32,
    addPin = 33,
    addOver = 34,
    subPin = 35,
    transparent = 36,
    addMax = 37,
    subOver = 38,
    adMin = 39,
    grayishTextOr = 49,
    hilite = 50,
    ditherCopy = 64,
    graphicsModeStraightAlpha = 256,
    graphicsModePreWhiteAlpha = 257,
    graphicsModePreBlackAlpha = 258,
    graphicsModeStraightAlphaBlend = 260,
};

enum class TransferOp : std::uint8_t {
    Copy,
    Or,
    Xor,
    Bic,
    NotCopy,
    NotOr,
    NotXor,
    NotBic,
    PatCopy,
    PatOr,
    PatXor,
    PatBic,
    NotPatCopy,
    NotPatOr,
    NotPatXor,
    NotPatBic,
    Blend,
    AddPin,
    AddOver,
    SubPin,
    AddMax,
    SubOver,
    AdMin,
    Hilite,
};

enum class AlphaKind : std::uint8_t { None, Straight, PreWhite, PreBlack };

struct TransferMode {
    TransferOp op = TransferOp::Copy;
    bool keyed = false;       // pixels equal to the back colour stay out
    bool dither = false;      // only the nearest-colour choice at 8 bits
    AlphaKind alpha = AlphaKind::None;
    bool alphaWeighted = false;  // alpha × op colour (260)
    friend bool operator==(const TransferMode&, const TransferMode&) = default;
};

TransferMode DecodeTransferMode(int mode);

// Copies srcRect of the source onto dstRect of the destination, scaling
// (nearest pixel) when the sizes differ, with the mode and, when given, the
// mask region (destination coordinates). Only pixels inside both PixMaps'
// bounds take part; when the destination is the current port's pixels its
// clip and visible regions apply too. Nothing for null or empty arguments.
void CopyBits(const PixMap* srcBits, const PixMap* dstBits, const Rect* srcRect, const Rect* dstRect, int mode,
              RgnHandle maskRgn);
// The same, with a mask PixMap as well: where the mask pixel is black the
// source is copied, where white the destination stays, grey levels mix
// (per component). The mask rectangle maps onto the source rectangle.
void CopyDeepMask(const PixMap* srcBits, const PixMap* maskBits, const PixMap* dstBits, const Rect* srcRect,
                  const Rect* maskRect, const Rect* dstRect, int mode, RgnHandle maskRgn);

}  // namespace tbx
