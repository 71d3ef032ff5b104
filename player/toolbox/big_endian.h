#pragma once
// The big-endian fields of movie files and atom containers, and their
// four-character codes.

#include <cstdint>
#include <cstring>

namespace tbx {

constexpr std::uint32_t FourCC(const char (&c)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(c[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c[3]));
}

inline std::uint16_t Big16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

inline std::uint32_t Big32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

inline std::uint64_t Big64(const std::uint8_t* p) { return (std::uint64_t{Big32(p)} << 32) | Big32(p + 4); }

// An IEEE single stored big-endian.
inline float BigFloat(const std::uint8_t* p) {
    const std::uint32_t bits = Big32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace tbx
