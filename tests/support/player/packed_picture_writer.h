#pragma once
// Writer of packed picture files: a 16-byte header ("ClVd", the byte-order
// mark, the packed size and the total size), a packed block holding the
// first bytes of a picture file, then the rest of the file as a plain
// tail. Every header field can be overridden and the file cut short, so
// tests can write malformed files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lv6test {

struct PackedPictureOptions {
    // Mark 2 and the 32-bit fields big-endian; else mark 1, little-endian.
    bool bigEndian = false;
    // How many of the picture's bytes go into the packed block (all when
    // unset); the others form the plain tail.
    std::optional<std::size_t> packedBytes;
    std::optional<std::uint32_t> magic;
    std::optional<std::uint32_t> packedSize;
    std::optional<std::uint32_t> totalSize;
    // Bytes left off the end of the file.
    std::size_t cutFromEnd = 0;
};

std::vector<std::uint8_t> PackedPictureBytes(std::span<const std::uint8_t> picture,
                                             const PackedPictureOptions& options = {});
// The same, written to a file; false when it cannot be written.
bool WritePackedPicture(const std::string& path, std::span<const std::uint8_t> picture,
                        const PackedPictureOptions& options = {});
// The bytes of a file (empty when it cannot be read).
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

}  // namespace lv6test
