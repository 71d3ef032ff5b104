// Feeds outside bytes to the readers of a panorama tile's own header, as
// a tile of each format the panorama reader reads (the first byte chooses
// it; the rest is the tile). Each answer is held against the bytes: a size
// read comes from within them, and a format whose data codes no size
// answers so whatever they hold.
//
//   build-fuzz/fuzz/fuzz-panorama-tile-header -max_total_time=300 corpus/

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "player/toolbox/big_endian.h"
#include "player/toolbox/panorama_codecs.h"
#include "player/toolbox/panorama_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace impl = tbx::panorama_file_impl;
    if (size < 1) return 0;
    static const std::vector<std::uint32_t> formats = tbx::PanoramaTileFormats();
    const std::uint32_t format = formats[data[0] % formats.size()];
    // A copy of exactly the tile's bytes, so that a read past them is seen.
    const std::vector<std::uint8_t> tile(data + 1, data + size);
    std::int32_t width = -1, height = -1;
    const impl::CodedSize told = impl::ReadCodedSize(format, tile.data(), tile.size(), &width, &height);
    const bool sized = format == tbx::FourCC("jpeg") || format == tbx::FourCC("png ") ||
                       format == tbx::FourCC("cvid") || format == tbx::FourCC("SVQ1");
    Check(sized || told == impl::CodedSize::ofDescription);
    if (told == impl::CodedSize::read) Check(width >= 0 && height >= 0 && !tile.empty());
    if (told != impl::CodedSize::read) Check(width == -1 && height == -1);
    return 0;
}
