/*
 * Builds a packed picture file in memory: a 16-byte header, a coded block with the picture's first
 * bytes, and the remaining bytes unchanged. Each header field is the true value unless the options
 * replace it, and the data itself does not follow a replaced field, so a test can make header and
 * contents disagree. Writing to disk is a thin step over the same bytes.
 */
#include "support/player/packed_picture_writer.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "support/player/packed_block_encoder.h"

namespace lv6test {

namespace {

// Appends the word lowest byte first, or highest first for big-endian.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

}  // namespace

std::vector<std::uint8_t> PackedPictureBytes(std::span<const std::uint8_t> picture,
                                             const PackedPictureOptions& options) {
    // A request beyond the picture's size is cut to it, since taking a longer head of the span
    // would be undefined.
    const std::size_t packed = std::min(options.packedBytes.value_or(picture.size()), picture.size());
    const std::span<const std::uint8_t> head = picture.first(packed);
    const std::vector<std::uint8_t> block =
        lv6write::EncodeBlock(lv6write::HuffmanTableFor(head), head, options.bigEndian);

    std::vector<std::uint8_t> out;
    Put32(out, options.magic.value_or(0x436C5664u), options.bigEndian);  // 'ClVd'
    out.push_back(options.bigEndian ? 2 : 1);
    // Three zero bytes bring the one-byte mark to four, so the two sizes start at bytes 8 and 12
    // and the block at 16.
    out.insert(out.end(), 3, 0);
    Put32(out, options.packedSize.value_or(static_cast<std::uint32_t>(block.size())), options.bigEndian);
    Put32(out, options.totalSize.value_or(static_cast<std::uint32_t>(picture.size())), options.bigEndian);
    out.insert(out.end(), block.begin(), block.end());
    out.insert(out.end(), picture.begin() + static_cast<std::ptrdiff_t>(packed), picture.end());
    // Cutting comes last, so the size fields still describe the whole file. A cut longer than the
    // file leaves it empty.
    out.resize(out.size() - std::min(options.cutFromEnd, out.size()));
    return out;
}

bool WritePackedPicture(const std::string& path, std::span<const std::uint8_t> picture,
                        const PackedPictureOptions& options) {
    const std::vector<std::uint8_t> bytes = PackedPictureBytes(picture, options);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    // The stream-buffer iterators copy raw bytes; formatted reading would skip those that look
    // like white space.
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace lv6test
