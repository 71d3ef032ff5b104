/*
 * Turns typed access to the settings block into bytes and back. The header's Get and Set work out
 * an offset and call the Read or Write specialization for the field's type, which goes through the
 * small little-endian helpers. Values are built byte by byte, so neither the host's byte order nor
 * an odd offset matters. No function here tests its offset.
 */
#include "player/model/player_settings.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lv6 {

PlayerSettingsBlock PlayerSettings;

namespace {

// The low byte comes first: 0x70, 0x17 reads as 0x1770, which is 6000.
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Each byte is widened to unsigned before its shift; as a plain int, a top byte of 128 or more
// would be shifted into the sign bit.
std::uint32_t Get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

template <>
std::uint8_t PlayerSettingsBlock::Read<std::uint8_t>(std::size_t at) const {
    return bytes[at];
}
template <>
void PlayerSettingsBlock::Write<std::uint8_t>(std::size_t at, std::uint8_t value) {
    bytes[at] = value;
}
template <>
std::int16_t PlayerSettingsBlock::Read<std::int16_t>(std::size_t at) const {
    // The cast brings the sign back: -1000 is stored as 0xFC18 and would otherwise read as 64536.
    return static_cast<std::int16_t>(Get16(&bytes[at]));
}
template <>
void PlayerSettingsBlock::Write<std::int16_t>(std::size_t at, std::int16_t value) {
    Put16(&bytes[at], static_cast<std::uint16_t>(value));
}
template <>
std::uint32_t PlayerSettingsBlock::Read<std::uint32_t>(std::size_t at) const {
    return Get32(&bytes[at]);
}
template <>
void PlayerSettingsBlock::Write<std::uint32_t>(std::size_t at, std::uint32_t value) {
    Put32(&bytes[at], value);
}
template <>
float PlayerSettingsBlock::Read<float>(std::size_t at) const {
    // Takes over the bit pattern, not the number: 0x3F800000 gives 1.0, not 1065353216.
    return std::bit_cast<float>(Get32(&bytes[at]));
}
template <>
void PlayerSettingsBlock::Write<float>(std::size_t at, float value) {
    Put32(&bytes[at], std::bit_cast<std::uint32_t>(value));
}
template <>
Rect PlayerSettingsBlock::Read<Rect>(std::size_t at) const {
    // Four 16-bit values in the order top, left, bottom, right; the Write below must keep the same
    // order.
    const std::uint8_t* p = &bytes[at];
    return Rect{static_cast<std::int16_t>(Get16(p)), static_cast<std::int16_t>(Get16(p + 2)),
                static_cast<std::int16_t>(Get16(p + 4)), static_cast<std::int16_t>(Get16(p + 6))};
}
template <>
void PlayerSettingsBlock::Write<Rect>(std::size_t at, Rect r) {
    std::uint8_t* p = &bytes[at];
    Put16(p, static_cast<std::uint16_t>(r.top));
    Put16(p + 2, static_cast<std::uint16_t>(r.left));
    Put16(p + 4, static_cast<std::uint16_t>(r.bottom));
    Put16(p + 6, static_cast<std::uint16_t>(r.right));
}
template <>
RGBColor PlayerSettingsBlock::Read<RGBColor>(std::size_t at) const {
    const std::uint8_t* p = &bytes[at];
    return RGBColor{Get16(p), Get16(p + 2), Get16(p + 4)};
}
template <>
void PlayerSettingsBlock::Write<RGBColor>(std::size_t at, RGBColor c) {
    std::uint8_t* p = &bytes[at];
    Put16(p, c.red);
    Put16(p + 2, c.green);
    Put16(p + 4, c.blue);
}

std::string PlayerSettingsBlock::ReadText(std::size_t at, std::size_t size) const {
    const auto* p = reinterpret_cast<const char*>(&bytes[at]);
    // A text that fills its field without a zero ends at the field's edge.
    return std::string(p, strnlen(p, size));
}

void PlayerSettingsBlock::WriteText(std::size_t at, std::size_t size, std::string_view text) {
    // Cuts at an embedded zero, where ReadText would stop anyway.
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    // One byte is kept for the terminator, so a 41-byte field holds 40 characters. A size of 0
    // would wrap around here.
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(&bytes[at], text.data(), n);
    // Clears the whole tail, so nothing of a longer earlier text stays in the block.
    std::memset(&bytes[at + n], 0, size - n);
}

}  // namespace lv6
