#pragma once
// PICT files: a reader of the bitmap opcodes (bit maps, indexed and direct
// pixel maps, packed or not, with their copy rectangles) and a writer of
// 32-bit direct pixel maps, version 2. Everything else a picture may record
// (lines, shapes, text) is skipped by the reader, which refuses a picture
// without any bitmap.
//
// The row size field of a pixel map holds 14 bits under two flag bits; rows
// of 16384 bytes or more (32-bit pictures 4096 pixels wide or more) take the
// wider form, 15 bits under the pixel map flag. The reader takes either.
//
// Both forms are read: with the 512-byte file header and without it (as a
// resource). The reader never reads past its input and refuses pictures
// larger than kMaxPictPixels; it stops at the first malformed opcode or at
// the end of a picture cut short, keeping what the bitmaps before it drew.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "player/toolbox/geometry.h"

namespace tbx {

// 4096 × 4096: pictures of files stay well inside memory.
inline constexpr std::int64_t kMaxPictPixels = 16LL * 1024 * 1024;
// The widest 32-bit pixel map whose row size the wider form of the row size
// field holds (15 bits); the writer puts wider pictures in bands this wide.
inline constexpr int kMaxPictBandWidth = 8191;

struct DecodedImage {
    int width = 0;
    int height = 0;
    // 0xAARRGGBB, row after row.
    std::vector<std::uint32_t> argb;
};

// True when the bytes start like a picture (with or without the 512-byte
// header): a frame that is not empty followed by a version opcode.
bool LooksLikePict(const std::uint8_t* data, std::size_t size);
// The picture's frame drawn on white; false with a reason on bad input.
bool ReadPict(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string* error = nullptr);
// A version-2 picture with the 512-byte header holding the image.
std::vector<std::uint8_t> WritePict(const DecodedImage& image);

// PackBits as the pictures use it, in units of `unit` bytes (1 or 2).
std::vector<std::uint8_t> PackBits(const std::uint8_t* data, std::size_t size, int unit = 1);
// Unpacks into exactly `expected` bytes; false when the input runs out or
// would overflow them.
bool UnpackBits(const std::uint8_t* data, std::size_t size, std::size_t expected, int unit,
                std::vector<std::uint8_t>& out);

}  // namespace tbx
