// The coded size of a panorama tile, read from its own header.
#include "player/toolbox/panorama_codecs.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "player/toolbox/big_endian.h"

namespace tbx::panorama_file_impl {
namespace {

constexpr std::uint32_t kJpeg = FourCC("jpeg");
constexpr std::uint32_t kPng = FourCC("png ");
constexpr std::uint32_t kCinepak = FourCC("cvid");
constexpr std::uint32_t kSorenson = FourCC("SVQ1");
constexpr std::uint32_t kSizedByHeader[] = {kJpeg, kPng, kCinepak, kSorenson};
constexpr std::uint32_t kSizedByDescription[] = {FourCC("raw "), FourCC("rpza"), FourCC("smc "), FourCC("rle ")};

template <std::size_t N>
bool Among(const std::uint32_t (&formats)[N], std::uint32_t format) {
    return std::find(std::begin(formats), std::end(formats), format) != std::end(formats);
}

CodedSize Told(std::uint32_t w, std::uint32_t h, std::int32_t* width, std::int32_t* height) {
    // Sizes past 32 bits signed are no tile's: they stay unequal to any.
    *width = static_cast<std::int32_t>(std::min<std::uint32_t>(w, 0x7FFFFFFF));
    *height = static_cast<std::int32_t>(std::min<std::uint32_t>(h, 0x7FFFFFFF));
    return CodedSize::read;
}

// The signature, then the first chunk: IHDR (width, height).
CodedSize PngSize(const std::uint8_t* b, std::size_t size, std::int32_t* width, std::int32_t* height) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), b) || Big32(b + 12) != FourCC("IHDR"))
        return CodedSize::unreadable;
    return Told(Big32(b + 16), Big32(b + 20), width, height);
}

// The markers from the start of the image to the first frame header
// (SOF0 to SOF15 but for the table markers among them), whose precision
// byte is followed by the height and the width.
CodedSize JpegSize(const std::uint8_t* b, std::size_t size, std::int32_t* width, std::int32_t* height) {
    if (size < 4 || b[0] != 0xFF || b[1] != 0xD8) return CodedSize::unreadable;
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (b[at] != 0xFF) return CodedSize::unreadable;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill bytes
            ++at;
            continue;
        }
        // Markers standing alone: the start of the image, restarts, TEM.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // The image data or its end before any frame header.
        if (marker == 0xDA || marker == 0xD9) return CodedSize::unreadable;
        const std::size_t length = Big16(b + at + 2);
        if (length < 2) return CodedSize::unreadable;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || at + 9 > size) return CodedSize::unreadable;
            return Told(Big16(b + at + 7), Big16(b + at + 5), width, height);
        }
        at += 2 + length;
    }
    return CodedSize::unreadable;
}

// Flags, the frame's byte count (24 bits), width, height.
CodedSize CinepakSize(const std::uint8_t* b, std::size_t size, std::int32_t* width, std::int32_t* height) {
    if (size < 10) return CodedSize::unreadable;
    return Told(Big16(b + 4), Big16(b + 6), width, height);
}

// Bits read from the most significant on; past the end, nothing.
class Bits {
public:
    Bits(const std::uint8_t* b, std::size_t size) : b_(b), bits_(size * 8) {}
    bool Have(std::size_t n) const { return at_ + n <= bits_; }
    std::uint32_t Take(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++at_) v = (v << 1) | ((b_[at_ / 8] >> (7 - at_ % 8)) & 1u);
        return v;
    }

private:
    const std::uint8_t* b_;
    std::size_t bits_;
    std::size_t at_ = 0;
};

// A key frame's picture header: a 22-bit frame code (0x20, 0x40, 0x50,
// 0x60 or 0x70), an 8-bit temporal reference, the 2-bit frame type (0: a
// key frame; the others keep the size before them, and no tile is one);
// then a 16-bit checksum (codes 0x50 and 0x60), a message (codes 0x40,
// 0x60 and 0x70: its length byte, then its bytes), five bits, and a size
// code: one of seven sizes, or 7 then the width and the height in 12 bits
// each. A frame code other than 0x20 comes with the 16 bytes after the
// first four scrambled: each 32-bit word (stored low byte first) has its
// halves swapped and is mixed with the word mirrored from the end of the
// first 32 bytes.
CodedSize SorensonSize(const std::uint8_t* b, std::size_t size, std::int32_t* width, std::int32_t* height) {
    static constexpr std::uint16_t kSizes[7][2] = {{160, 120}, {128, 96}, {176, 144}, {352, 288},
                                                   {704, 576}, {240, 180}, {320, 240}};
    if (size < 4) return CodedSize::unreadable;
    // Enough for the longest header: the scrambled words, a message of 255 bytes.
    std::array<std::uint8_t, 320> head{};
    const std::size_t kept = std::min(size, head.size());
    std::copy(b, b + kept, head.begin());
    Bits peek(head.data(), kept);
    const std::uint32_t code = peek.Take(22);
    if ((code & ~0x70u) != 0 || (code & 0x60u) == 0) return CodedSize::unreadable;
    if (code != 0x20) {
        if (size < 36) return CodedSize::unreadable;
        const auto word = [&](std::size_t k) {
            const std::uint8_t* w = head.data() + 4 * k;
            return std::uint32_t{w[0]} | (std::uint32_t{w[1]} << 8) | (std::uint32_t{w[2]} << 16) |
                   (std::uint32_t{w[3]} << 24);
        };
        for (std::size_t k = 1; k <= 4; ++k) {
            const std::uint32_t v = word(k);
            const std::uint32_t mixed = ((v << 16) | (v >> 16)) ^ word(9 - k);
            for (int i = 0; i < 4; ++i) head[4 * k + i] = static_cast<std::uint8_t>(mixed >> (8 * i));
        }
    }
    Bits bits(head.data(), kept);
    bits.Take(22);
    if (!bits.Have(10)) return CodedSize::unreadable;
    bits.Take(8);
    if (bits.Take(2) != 0) return CodedSize::unreadable;  // not a key frame
    if (code == 0x50 || code == 0x60) {
        if (!bits.Have(16)) return CodedSize::unreadable;
        bits.Take(16);
    }
    if ((code ^ 0x10) >= 0x50) {
        if (!bits.Have(8)) return CodedSize::unreadable;
        const std::uint32_t length = bits.Take(8);
        if (!bits.Have(8 * length)) return CodedSize::unreadable;
        for (std::uint32_t i = 0; i < length; ++i) bits.Take(8);
    }
    if (!bits.Have(8)) return CodedSize::unreadable;
    bits.Take(5);
    const std::uint32_t sizeCode = bits.Take(3);
    if (sizeCode < 7) return Told(kSizes[sizeCode][0], kSizes[sizeCode][1], width, height);
    if (!bits.Have(24)) return CodedSize::unreadable;
    const std::uint32_t w = bits.Take(12);
    return Told(w, bits.Take(12), width, height);
}

}  // namespace

bool TileFormatRead(std::uint32_t format) { return Among(kSizedByHeader, format) || Among(kSizedByDescription, format); }

std::vector<std::uint32_t> TileFormatsRead() {
    std::vector<std::uint32_t> formats(std::begin(kSizedByHeader), std::end(kSizedByHeader));
    formats.insert(formats.end(), std::begin(kSizedByDescription), std::end(kSizedByDescription));
    return formats;
}

std::string TileFormatName(std::uint32_t format) {
    std::string name = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((format >> shift) & 0xFF);
        name += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return name + "'";
}

CodedSize ReadCodedSize(std::uint32_t format, const std::uint8_t* bytes, std::size_t size, std::int32_t* width,
                        std::int32_t* height) {
    switch (format) {
        case kPng: return PngSize(bytes, size, width, height);
        case kJpeg: return JpegSize(bytes, size, width, height);
        case kCinepak: return CinepakSize(bytes, size, width, height);
        case kSorenson: return SorensonSize(bytes, size, width, height);
        default: return CodedSize::ofDescription;
    }
}

}  // namespace tbx::panorama_file_impl
