#pragma once
// Record bytes written field by field from the layout tables, in either
// byte order, for files and streams the readers are fed. It shares no code
// with the readers' own conversion.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace lv6write {

class RecordFixture {
public:
    RecordFixture(std::size_t size, bool bigEndian) : bytes(size, 0), big_(bigEndian) {}

    RecordFixture& U8(std::size_t at, std::uint8_t v) {
        bytes.at(at) = v;
        return *this;
    }
    RecordFixture& U16(std::size_t at, std::uint16_t v) { return Put(at, v, 2); }
    RecordFixture& I16(std::size_t at, std::int16_t v) { return Put(at, static_cast<std::uint16_t>(v), 2); }
    RecordFixture& U32(std::size_t at, std::uint32_t v) { return Put(at, v, 4); }
    RecordFixture& F32(std::size_t at, float v) { return Put(at, std::bit_cast<std::uint32_t>(v), 4); }
    RecordFixture& F64(std::size_t at, double v) { return Put(at, std::bit_cast<std::uint64_t>(v), 8); }
    // top, left, bottom, right
    RecordFixture& Rect(std::size_t at, std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
        return I16(at, top).I16(at + 2, left).I16(at + 4, bottom).I16(at + 6, right);
    }
    RecordFixture& Color(std::size_t at, std::uint16_t r, std::uint16_t g, std::uint16_t b) {
        return U16(at, r).U16(at + 2, g).U16(at + 4, b);
    }
    // The text's bytes as given (no terminator added past the field).
    RecordFixture& Text(std::size_t at, std::string_view text) {
        std::memcpy(bytes.data() + at, text.data(), text.size());
        return *this;
    }
    RecordFixture& Fill(std::size_t at, std::size_t count, std::uint8_t v) {
        std::memset(bytes.data() + at, v, count);
        return *this;
    }

    std::string Str() const { return std::string(bytes.begin(), bytes.end()); }

    std::vector<std::uint8_t> bytes;

private:
    RecordFixture& Put(std::size_t at, std::uint64_t v, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t shift = 8 * (big_ ? width - 1 - i : i);
            bytes.at(at + i) = static_cast<std::uint8_t>(v >> shift);
        }
        return *this;
    }
    bool big_;
};

// 16-bit words one after another (child ids, counts).
inline std::string Words(const std::vector<std::uint16_t>& words, bool bigEndian) {
    std::string out;
    for (const std::uint16_t w : words) {
        const char hi = static_cast<char>(w >> 8);
        const char lo = static_cast<char>(w & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

}  // namespace lv6write
