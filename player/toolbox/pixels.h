#pragma once
// Pixel storage: the PixMap behind every offscreen and window port, its
// three formats, the one 8-bit palette, and the colour conversions that
// every drawing and copy operation shares.
//
// Formats (bytes in memory order):
//   32  'BGRA': blue, green, red, alpha; alpha is straight (not multiplied
//       into the colour); 255 is opaque.
//   16  'L555': a little-endian 16-bit word 0RRRRRGGGGGBBBBB.
//    8  indexed through the system palette below.
//
// A PixMap maps coordinates to pixels through its bounds: the point
// (bounds.left, bounds.top) is the first pixel of the first row. Every
// access outside the bounds is refused (reads answer black, writes do
// nothing), whatever coordinates the caller brings.
//
// The 8-bit palette is the classic 256-colour system palette: indexes 0 to
// 214 are the 6×6×6 colour cube (components FF, CC, 99, 66, 33, 00, red
// varying slowest, starting at white), 215-224 a red ramp, 225-234 green,
// 235-244 blue and 245-254 grey (EE, DD, BB, AA, 88, 77, 55, 44, 22, 11),
// and 255 black. A colour is stored as its nearest entry.

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace tbx {

using OSType = std::uint32_t;
using OSErr = std::int16_t;

inline constexpr OSType k8IndexedPixelFormat = 8;
inline constexpr OSType k16LE555PixelFormat = 0x4C353535;  // 'L555'
inline constexpr OSType k32BGRAPixelFormat = 0x42475241;   // 'BGRA'
inline constexpr OSType k32ARGBPixelFormat = 32;           // taken as 'BGRA'

struct PixelStore;

struct PixMap {
    Rect bounds;
    std::int16_t pixelSize = 32;  // 8, 16 or 32
    OSType pixelFormat = k32BGRAPixelFormat;
    std::int32_t rowBytes = 0;
    std::uint8_t* baseAddr = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool locked = false;
    PixelStore* store = nullptr;  // owns the pixels
};

// The pixel format of a depth: 8 indexed, 32 'BGRA', 16 and every other
// value 'L555'; 0 means the screen's depth.
OSType PixelFormatForDepth(int depth);
int DepthOfPixelFormat(OSType format);
// The depth that depth 0 stands for.
int ScreenDepth();

// A PixMap of the bounds, every byte zero. Null for an empty rectangle or
// when memory runs out.
PixMap* NewPixMap(const Rect& bounds, OSType format);
// Pixels of more bytes than the limit are refused as memory would refuse
// them (0: no limit); tests make allocations fail by it. The old limit
// comes back.
std::int64_t SetPixelBytesLimit(std::int64_t bytes);
void DisposePixMap(PixMap* pixMap);
// Makes the pixels current again after the bounds moved (SetOrigin).
void OffsetPixMapBounds(PixMap* pixMap, int dh, int dv);

// The palette entry of an index, and the nearest index of a colour.
RGBColor PaletteColor(std::uint8_t index);
std::uint8_t NearestPaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// A pixel as 0xAARRGGBB (8 bits each; formats without alpha answer 255).
// Outside the bounds: 0xFF000000.
std::uint32_t ReadPixel(const PixMap* pixMap, int h, int v);
// Writes 0xAARRGGBB in the PixMap's format; nothing outside the bounds.
void WritePixel(PixMap* pixMap, int h, int v, std::uint32_t argb);

// 16-bit colour components to and from 0xAARRGGBB (alpha 255).
std::uint32_t ArgbOfColor(const RGBColor& color);
// Each 8-bit component c widened as c × 257, so 255 gives 65535.
RGBColor ColorOfArgb(std::uint32_t argb);

// Fills the whole PixMap with one colour (ARGB, alpha kept for 32 bits).
void FillPixMap(PixMap* pixMap, std::uint32_t argb);

}  // namespace tbx
