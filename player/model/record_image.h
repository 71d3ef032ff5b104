#pragma once
// Records kept as byte images of their file layout. Multi-byte fields are
// little-endian, the order of the files this program writes; files from a
// big-endian machine are converted in place by each kind's swap, which
// reverses the bytes of the fields its layout marks. Named accessors read
// and write the fields at their offsets; bytes that no accessor names stay
// as they were read.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "player/toolbox/geometry.h"

namespace lv6 {

using tbx::Point;
using tbx::Rect;
using tbx::RGBColor;

// Ids are unsigned 16-bit; 65535 names nothing.
inline constexpr std::uint16_t kNoId = 65535;

// How many texts EndText found without their terminator: every text of the
// file layouts ends inside its field, so a scenario reader that sees this
// grow while it reads refuses the file as damaged.
extern std::uint32_t UnterminatedTextCount;

namespace image_bytes {

inline std::uint16_t Load16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline void Store16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline std::uint32_t Load32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void Store32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint64_t Load64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(Load32(p)) | (static_cast<std::uint64_t>(Load32(p + 4)) << 32);
}
inline void Store64(std::uint8_t* p, std::uint64_t v) {
    Store32(p, static_cast<std::uint32_t>(v));
    Store32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
inline void Reverse(std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n / 2; ++i) std::swap(p[i], p[n - 1 - i]);
}

}  // namespace image_bytes

template <std::size_t N>
class RecordImage {
public:
    static constexpr std::size_t kSize = N;

    template <typename T>
    T Get(std::size_t at) const {
        using namespace image_bytes;
        const std::uint8_t* p = bytes.data() + at;
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            return *p;
        } else if constexpr (std::is_same_v<T, std::int8_t>) {
            return static_cast<std::int8_t>(*p);
        } else if constexpr (std::is_same_v<T, std::uint16_t>) {
            return Load16(p);
        } else if constexpr (std::is_same_v<T, std::int16_t>) {
            return static_cast<std::int16_t>(Load16(p));
        } else if constexpr (std::is_same_v<T, std::uint32_t>) {
            return Load32(p);
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            return static_cast<std::int32_t>(Load32(p));
        } else if constexpr (std::is_same_v<T, float>) {
            return std::bit_cast<float>(Load32(p));
        } else if constexpr (std::is_same_v<T, double>) {
            return std::bit_cast<double>(Load64(p));
        } else if constexpr (std::is_same_v<T, Rect>) {
            return Rect{static_cast<std::int16_t>(Load16(p)), static_cast<std::int16_t>(Load16(p + 2)),
                        static_cast<std::int16_t>(Load16(p + 4)), static_cast<std::int16_t>(Load16(p + 6))};
        } else if constexpr (std::is_same_v<T, Point>) {
            return Point{static_cast<std::int16_t>(Load16(p)), static_cast<std::int16_t>(Load16(p + 2))};
        } else {
            static_assert(std::is_same_v<T, RGBColor>, "no such field type");
            return RGBColor{Load16(p), Load16(p + 2), Load16(p + 4)};
        }
    }

    template <typename T>
    void Set(std::size_t at, T v) {
        using namespace image_bytes;
        std::uint8_t* p = bytes.data() + at;
        if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t>) {
            *p = static_cast<std::uint8_t>(v);
        } else if constexpr (std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::int16_t>) {
            Store16(p, static_cast<std::uint16_t>(v));
        } else if constexpr (std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::int32_t>) {
            Store32(p, static_cast<std::uint32_t>(v));
        } else if constexpr (std::is_same_v<T, float>) {
            Store32(p, std::bit_cast<std::uint32_t>(v));
        } else if constexpr (std::is_same_v<T, double>) {
            Store64(p, std::bit_cast<std::uint64_t>(v));
        } else if constexpr (std::is_same_v<T, Rect>) {
            Store16(p, static_cast<std::uint16_t>(v.top));
            Store16(p + 2, static_cast<std::uint16_t>(v.left));
            Store16(p + 4, static_cast<std::uint16_t>(v.bottom));
            Store16(p + 6, static_cast<std::uint16_t>(v.right));
        } else if constexpr (std::is_same_v<T, Point>) {
            Store16(p, static_cast<std::uint16_t>(v.v));
            Store16(p + 2, static_cast<std::uint16_t>(v.h));
        } else {
            static_assert(std::is_same_v<T, RGBColor>, "no such field type");
            Store16(p, v.red);
            Store16(p + 2, v.green);
            Store16(p + 4, v.blue);
        }
    }

    // A zero-terminated text field of `size` bytes.
    std::string TextAt(std::size_t at, std::size_t size) const { return std::string(TextViewAt(at, size)); }
    // The same in place, valid while the record is.
    std::string_view TextViewAt(std::size_t at, std::size_t size) const {
        const char* p = reinterpret_cast<const char*>(bytes.data() + at);
        return std::string_view(p, strnlen(p, size));
    }
    // At most size - 1 characters; the rest of the field zero.
    void SetTextAt(std::size_t at, std::size_t size, std::string_view text) {
        const std::size_t n = std::min(text.size(), size - 1);
        if (n > 0) std::memcpy(bytes.data() + at, text.data(), n);
        std::memset(bytes.data() + at + n, 0, size - n);
    }
    char* TextField(std::size_t at) { return reinterpret_cast<char*>(bytes.data() + at); }
    const char* TextField(std::size_t at) const { return reinterpret_cast<const char*>(bytes.data() + at); }
    // Texts read from a file may lack their terminator: cut to the field,
    // and counted for the file's reader.
    void EndText(std::size_t at, std::size_t size) {
        if (!std::memchr(bytes.data() + at, 0, size)) ++UnterminatedTextCount;
        bytes[at + size - 1] = 0;
    }

    // Byte-order conversion of `count` fields of `width` bytes from `at`.
    void Reverse(std::size_t at, std::size_t width, std::size_t count = 1) {
        for (std::size_t i = 0; i < count; ++i) image_bytes::Reverse(bytes.data() + at + i * width, width);
    }
    // Mac Roman to Windows-1252 over the text's length.
    void MacToAnsiField(std::size_t at, std::size_t size);

    void Clear() { bytes.fill(0); }
    std::uint8_t* Data() { return bytes.data(); }
    const std::uint8_t* Data() const { return bytes.data(); }

    std::array<std::uint8_t, N> bytes{};
};

void MacToAnsiFieldBytes(std::uint8_t* field, std::size_t size);

template <std::size_t N>
void RecordImage<N>::MacToAnsiField(std::size_t at, std::size_t size) {
    MacToAnsiFieldBytes(bytes.data() + at, size);
}

// Named accessors: LV6_FIELD(std::uint16_t, Id, 38) gives Id() and SetId().
#define LV6_FIELD(FieldType, FieldName, FieldOffset)                                        \
    FieldType FieldName() const { return this->template Get<FieldType>(FieldOffset); } \
    void Set##FieldName(FieldType value) { this->template Set<FieldType>(FieldOffset, value); }
#define LV6_TEXT(FieldName, FieldOffset, FieldSize)                                                      \
    std::string FieldName() const { return this->TextAt(FieldOffset, FieldSize); }                      \
    std::string_view FieldName##View() const { return this->TextViewAt(FieldOffset, FieldSize); }       \
    void Set##FieldName(std::string_view text) { this->SetTextAt(FieldOffset, FieldSize, text); }      \
    static constexpr std::size_t k##FieldName##Offset = FieldOffset;                                    \
    static constexpr std::size_t k##FieldName##Size = FieldSize;

}  // namespace lv6
