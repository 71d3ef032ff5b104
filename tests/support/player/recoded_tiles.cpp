#include "support/player/recoded_tiles.h"

#include <array>
#include <vector>

#include "player/toolbox/big_endian.h"

namespace lv6test {
namespace {

std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>(v & 0xFF)};
}

std::uint32_t Crc32(const std::string& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes) c = table[(c ^ static_cast<std::uint8_t>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string Chunk(const char (&type)[5], const std::string& data) {
    const std::string typed = std::string(type, 4) + data;
    return Be32(static_cast<std::uint32_t>(data.size())) + typed + Be32(Crc32(typed));
}

// Bits written from the least significant of each byte on, as deflate
// packs them; Huffman codes go most significant bit first.
class DeflateBits {
public:
    void Put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1u);
    }
    void Code(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
    }
    bool Aligned() const { return used_ == 0; }
    // Whole bytes, when at a byte's start.
    void Append(const std::string& bytes) { out_ += bytes; }
    std::string Bytes() {
        while (used_ != 0) Bit(0);
        return out_;
    }

private:
    void Bit(std::uint32_t bit) {
        if (used_ == 0) out_.push_back('\0');
        out_.back() = static_cast<char>(static_cast<std::uint8_t>(out_.back()) | (bit << used_));
        used_ = (used_ + 1) % 8;
    }
    std::string out_;
    int used_ = 0;
};

// A zlib stream of `count` zero bytes: one block of the fixed codes, a
// literal 0, then copies of 258 bytes from one back, the rest literals.
std::string ZeroStream(std::uint64_t count) {
    DeflateBits bits;
    bits.Put(1, 1);  // the last block
    bits.Put(1, 2);  // fixed codes
    std::uint64_t left = count;
    if (left > 0) {
        bits.Code(0x30, 8);  // literal 0
        --left;
    }
    const auto copy = [](DeflateBits& to) {
        to.Code(0xC5, 8);  // length 258 (code 285)
        to.Code(0, 5);     // distance 1
    };
    while (left >= 258 && !bits.Aligned()) {
        copy(bits);
        left -= 258;
    }
    // Eight copies take 13 whole bytes: written once, then repeated.
    DeflateBits eight;
    for (int k = 0; k < 8; ++k) copy(eight);
    const std::string unit = eight.Bytes();
    std::string run;
    for (; left >= 8 * 258; left -= 8 * 258) run += unit;
    bits.Append(run);
    for (; left >= 258; left -= 258) copy(bits);
    for (; left > 0; --left) bits.Code(0x30, 8);
    bits.Code(0, 7);  // end of block
    // Adler-32 of zeros: 1, and the count of them.
    const std::uint32_t adler = static_cast<std::uint32_t>((count % 65521) << 16) | 1u;
    return std::string("\x78\x01", 2) + bits.Bytes() + Be32(adler);
}

// Bits read and written from the most significant on (Sorenson Video's).
class MsbBits {
public:
    explicit MsbBits(const std::string& bytes) : bytes_(bytes) {}
    bool Have(std::size_t n) const { return at_ + n <= bytes_.size() * 8; }
    std::uint32_t Take(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++at_)
            v = (v << 1) | ((static_cast<std::uint8_t>(bytes_[at_ / 8]) >> (7 - at_ % 8)) & 1u);
        return v;
    }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

class MsbWriter {
public:
    void Put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used_ == 0) out_.push_back('\0');
            out_.back() = static_cast<char>(static_cast<std::uint8_t>(out_.back()) | (((value >> i) & 1u) << (7 - used_)));
            used_ = (used_ + 1) % 8;
        }
    }
    std::string Bytes() const { return out_; }

private:
    std::string out_;
    int used_ = 0;
};

// The first frame header among the JPEG's markers: its height and width.
bool RecodeJpeg(std::string* tile, int width, int height) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(tile->data());
    std::size_t at = 2;
    while (at + 9 <= tile->size() && b[at] == 0xFF) {
        const std::uint8_t marker = b[at + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            (*tile)[at + 5] = static_cast<char>(height >> 8);
            (*tile)[at + 6] = static_cast<char>(height & 0xFF);
            (*tile)[at + 7] = static_cast<char>(width >> 8);
            (*tile)[at + 8] = static_cast<char>(width & 0xFF);
            return true;
        }
        at += 2 + tbx::Big16(b + at + 2);
    }
    return false;
}

// A key frame of frame code 0x20 (as the system's encoder writes them)
// written again with the frame code and, unless `width` is 0, its size
// code made 7 followed by the size in 12 bits each. The other frame codes
// carry a checksum (0x50, 0x60) or a message (0x40, 0x60, 0x70), and have
// the words 1 to 4 of their first 36 bytes scrambled as decoders undo it:
// a word read low byte first is the stored word with its halves swapped,
// mixed with the word mirrored from word 8.
bool RecodeSorenson(std::string* tile, std::uint32_t code, int width, int height) {
    if (width > 4095 || height > 4095) return false;
    MsbBits in(*tile);
    if (!in.Have(40)) return false;
    MsbWriter out;
    const std::uint32_t original = in.Take(22);
    const std::uint32_t reference = in.Take(8);
    const std::uint32_t type = in.Take(2);
    if (original != 0x20 || type != 0) return false;
    const std::uint32_t fields = in.Take(5);
    std::uint32_t size = in.Take(3);
    std::uint32_t given = 0;
    if (size == 7) {
        if (!in.Have(24)) return false;
        given = in.Take(24);
    }
    if (width > 0) {
        size = 7;
        given = (static_cast<std::uint32_t>(width) << 12) | static_cast<std::uint32_t>(height);
    }
    out.Put(code, 22);
    out.Put(reference, 8);
    out.Put(type, 2);
    if (code == 0x50 || code == 0x60) out.Put(0xBEEF, 16);
    if ((code ^ 0x10) >= 0x50) {
        out.Put(4, 8);
        for (const char c : std::string("pano")) out.Put(static_cast<std::uint8_t>(c), 8);
    }
    out.Put(fields, 5);
    out.Put(size, 3);
    if (size == 7) out.Put(given, 24);
    while (in.Have(1)) out.Put(in.Take(1), 1);
    std::string bytes = out.Bytes();
    if (code != 0x20) {
        if (bytes.size() < 36) bytes.resize(36, '\0');
        const auto word = [&](std::size_t k) {
            std::uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[4 * k + i]);
            return v;
        };
        for (std::size_t k = 1; k <= 4; ++k) {
            const std::uint32_t mixed = word(k) ^ word(9 - k);
            const std::uint32_t stored = (mixed << 16) | (mixed >> 16);
            for (int i = 0; i < 4; ++i) bytes[4 * k + i] = static_cast<char>((stored >> (8 * i)) & 0xFF);
        }
    }
    *tile = bytes;
    return true;
}

}  // namespace

bool RecodeSorensonFrameCode(std::string* tile, std::uint32_t code) { return RecodeSorenson(tile, code, 0, 0); }

std::string ZeroPng(std::uint32_t width, std::uint32_t height, bool rgb) {
    const std::uint64_t row = 1 + std::uint64_t{width} * (rgb ? 3 : 1);  // a filter byte, then the pixels
    const std::string header = Be32(width) + Be32(height) + std::string{8, static_cast<char>(rgb ? 2 : 0), 0, 0, 0};
    return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", ZeroStream(row * height)) +
           Chunk("IEND", "");
}

bool RecodeTileSize(std::uint32_t format, std::string* tile, int width, int height) {
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return false;
    switch (format) {
        case tbx::FourCC("jpeg"): return RecodeJpeg(tile, width, height);
        case tbx::FourCC("cvid"):
            if (tile->size() < 10) return false;
            (*tile)[4] = static_cast<char>(width >> 8);
            (*tile)[5] = static_cast<char>(width & 0xFF);
            (*tile)[6] = static_cast<char>(height >> 8);
            (*tile)[7] = static_cast<char>(height & 0xFF);
            return true;
        case tbx::FourCC("SVQ1"): return RecodeSorenson(tile, 0x20, width, height);
        default: return false;
    }
}

}  // namespace lv6test
