#pragma once
// Panorama tiles and movie frames whose own header codes another size than
// the one their track declares, as a damaged or hostile movie holds them: a PNG whose
// pixels are really there, however many (all 0: a deflate stream of a few
// bits a row of bytes, so a file of a few megabytes holds a picture of
// gigabytes), and encoded tiles of the formats whose header says their
// size, that header rewritten.

#include <cstdint>
#include <string>

namespace lv6test {

// A PNG of width x height pixels, each 0, of 8 bits a channel: grey, or
// RGB. Decoded, every row is there.
std::string ZeroPng(std::uint32_t width, std::uint32_t height, bool rgb);

// The tile's own header (a tile of the sample description's format: 'jpeg',
// 'cvid', 'SVQ1') made to say width x height, the rest of its bytes kept.
// False when the format codes no size of its own, the header is not found,
// or the size does not fit in it (Sorenson Video: 4095 at most).
bool RecodeTileSize(std::uint32_t format, std::string* tile, int width, int height);

// The stream headers among the bytes (a stream's extradata, or a frame
// that carries them) made to say width x height, the rest kept: an MPEG-4
// video object layer's ('mp4v': 13 bits each), an MPEG-1 sequence
// header's ('m1v ': 12 bits), an H.264 sequence parameter set's ('avc1',
// after Annex B start codes: a size of whole macroblocks). False when
// there is none, or the size does not fit it.
bool RecodeStreamHeaderSize(std::uint32_t format, std::string* bytes, int width, int height);

// A Sorenson Video key frame of frame code 0x20 (as the system's encoder
// writes them) written with another frame code: 0x40, 0x50, 0x60 or 0x70,
// as other encoders do, with a checksum or a message and its first words
// scrambled as decoders expect. False for a tile of another make.
bool RecodeSorensonFrameCode(std::string* tile, std::uint32_t code);

}  // namespace lv6test
