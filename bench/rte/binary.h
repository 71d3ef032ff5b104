#pragma once
// Little-endian fields at explicit offsets of a byte image. The bench's
// files are memory images of a 32-bit little-endian machine; these helpers
// read and write them whatever the host.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace rte {

inline std::int32_t GetLe32(const std::uint8_t* p) {
    std::uint32_t v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                      std::uint32_t(p[3]) << 24;
    return static_cast<std::int32_t>(v);
}

inline void PutLe32(std::uint8_t* p, std::int32_t value) {
    std::uint32_t v = static_cast<std::uint32_t>(value);
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

inline std::int16_t GetLe16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(std::uint16_t(p[0]) | std::uint16_t(p[1]) << 8);
}

inline void PutLe16(std::uint8_t* p, std::int16_t value) {
    std::uint16_t v = static_cast<std::uint16_t>(value);
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

inline double GetLeDouble(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

inline void PutLeDouble(std::uint8_t* p, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) p[i] = std::uint8_t(bits >> (8 * i));
}

// A NUL-terminated text field of `width` bytes, read safely even when the
// bytes hold no terminator (the text then stops at the field's end).
inline std::string GetFixedText(const std::uint8_t* p, std::size_t width) {
    std::size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Writes a text into a field of `width` bytes: cut to width - 1 bytes,
// NUL-terminated, the rest of the field zeroed.
inline void PutFixedText(std::uint8_t* p, std::size_t width, const std::string& text) {
    if (width == 0) return;
    std::size_t n = text.size() < width - 1 ? text.size() : width - 1;
    std::memcpy(p, text.data(), n);
    std::memset(p + n, 0, width - n);
}

}  // namespace rte
