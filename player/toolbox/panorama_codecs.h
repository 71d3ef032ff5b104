#pragma once
// The formats a panorama's tiles may be coded in, and the size a tile's
// own bytes code for it, read before anything decodes them: a tile whose
// coded size is not the one its track declares is refused before a
// decoder makes a picture of that size. Internal to the panorama reader and
// the movie sources (stream_headers.h), whose frames share these headers.
//
// The formats are those panorama tools write (QuickTime's names):
// - by their own header: Photo JPEG 'jpeg' (the frame header of the first
//   SOFn marker), PNG 'png ' (IHDR), Cinepak 'cvid' (the frame header's
//   width and height), Sorenson Video 'SVQ1' (the key frame's picture
//   header: a size code, or 12-bit width and height);
// - by the description alone, their data coding no size: None 'raw ',
//   Apple Video 'rpza', Graphics 'smc ', Animation 'rle '; their decoders
//   make a picture of the description's size whatever the data holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tbx::panorama_file_impl {

// Whether tiles of the format (a sample description's four-character
// code) are read.
bool TileFormatRead(std::uint32_t format);
std::vector<std::uint32_t> TileFormatsRead();
// The format as the refusals name it: 'jpeg'.
std::string TileFormatName(std::uint32_t format);

enum class CodedSize {
    ofDescription,  // the format codes none: the description's is the tile's
    read,           // the tile's own header gives it
    unreadable,     // the tile's header is not there, or says nothing of it
};

// The size coded in a tile of the format, from its bytes.
CodedSize ReadCodedSize(std::uint32_t format, const std::uint8_t* bytes, std::size_t size, std::int32_t* width,
                        std::int32_t* height);

}  // namespace tbx::panorama_file_impl
