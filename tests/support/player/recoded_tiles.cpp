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
    std::size_t At() const { return at_; }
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

// Bits `count` long from bit `at` (the most significant of the first byte
// is bit 0) made `value`.
void PutBits(std::string* bytes, std::size_t at, int count, std::uint32_t value) {
    for (int i = 0; i < count; ++i, ++at) {
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (at % 8));
        auto& b = reinterpret_cast<std::uint8_t&>((*bytes)[at / 8]);
        b = ((value >> (count - 1 - i)) & 1u) ? (b | mask) : (b & ~mask);
    }
}

// Where each start code (00 00 01) is followed by a byte that `wanted`
// takes: the offset of that byte.
template <typename Wanted>
std::vector<std::size_t> StartCodes(const std::string& bytes, Wanted wanted) {
    std::vector<std::size_t> found;
    for (std::size_t at = 0; at + 3 < bytes.size(); ++at)
        if (bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1 &&
            wanted(static_cast<std::uint8_t>(bytes[at + 3])))
            found.push_back(at + 3);
    return found;
}

// The video object layer's rectangular size: its fields up to the width
// read as a decoder reads them.
bool RecodeVol(std::string* bytes, int width, int height) {
    if (width > 8191 || height > 8191) return false;
    bool any = false;
    for (const std::size_t code : StartCodes(*bytes, [](std::uint8_t b) { return b >= 0x20 && b <= 0x2F; })) {
        // Its fields take 24 bytes at the most; past the bytes, zeros.
        const std::string body = bytes->substr(code + 1, 32) + std::string(32, '\0');
        MsbBits in(body);
        in.Take(1 + 8);  // random access, object type
        if (in.Take(1)) in.Take(7);         // version and priority
        if (in.Take(4) == 15) in.Take(16);  // an aspect of its own
        if (in.Take(1)) {                   // control parameters
            in.Take(3);
            if (in.Take(1)) in.Take(79);    // buffer parameters
        }
        const std::uint32_t shape = in.Take(2);
        if (shape != 0) continue;  // rectangular only
        in.Take(1);
        const std::uint32_t resolution = in.Take(16);
        in.Take(1);
        if (in.Take(1)) {
            int bits = 1;
            while ((1u << bits) < resolution) ++bits;
            in.Take(bits);
        }
        in.Take(1);  // marker
        const std::size_t at = 8 * (code + 1) + in.At();
        if (at + 27 > 8 * bytes->size()) continue;
        PutBits(bytes, at, 13, static_cast<std::uint32_t>(width));
        PutBits(bytes, at + 14, 13, static_cast<std::uint32_t>(height));
        any = true;
    }
    return any;
}

bool RecodeMpeg1Sequence(std::string* bytes, int width, int height) {
    if (width > 4095 || height > 4095) return false;
    bool any = false;
    for (const std::size_t code : StartCodes(*bytes, [](std::uint8_t b) { return b == 0xB3; })) {
        if (code + 4 > bytes->size()) continue;
        PutBits(bytes, 8 * (code + 1), 12, static_cast<std::uint32_t>(width));
        PutBits(bytes, 8 * (code + 1) + 12, 12, static_cast<std::uint32_t>(height));
        any = true;
    }
    return any;
}

// Exp-Golomb codes, as H.264's headers hold their numbers.
std::uint32_t TakeUe(MsbBits& in) {
    int zeros = 0;
    while (in.Have(1) && in.Take(1) == 0) ++zeros;
    if (zeros > 31) return 0;
    return ((1u << zeros) - 1) + (zeros ? in.Take(zeros) : 0);
}
void PutUe(MsbWriter& out, std::uint32_t v) {
    const std::uint32_t coded = v + 1;
    int bits = 0;
    while ((coded >> bits) > 1) ++bits;
    out.Put(0, bits);
    out.Put(coded, bits + 1);
}

// A sequence parameter set NAL unit (its header byte on) with its size in
// macroblocks made width x height (its frames whole, not cropped); empty
// when it holds what this does not read (scaling matrices, a cycle of
// picture order offsets).
std::string RecodeSps(const std::string& nal, int width, int height) {
    std::string rbsp;  // without the emulation prevention bytes
    for (std::size_t i = 1; i < nal.size(); ++i) {
        if (i >= 3 && nal[i] == 3 && nal[i - 1] == 0 && nal[i - 2] == 0) continue;
        rbsp.push_back(nal[i]);
    }
    // Read past its end, it reads zeros.
    const std::string padded = rbsp + std::string(16, '\0');
    MsbBits in(padded);
    MsbWriter out;
    const auto copy = [&](int bits) { out.Put(in.Take(bits), bits); };
    const auto copyUe = [&] {
        const std::uint32_t v = TakeUe(in);
        PutUe(out, v);
        return v;
    };
    const std::uint32_t profile = in.Take(8);
    out.Put(profile, 8);
    copy(16);  // constraints, level
    copyUe();  // its id
    if (profile == 100 || profile == 110 || profile == 122 || profile == 244 || profile == 44 || profile == 83 ||
        profile == 86 || profile == 118 || profile == 128) {
        if (copyUe() == 3) copy(1);
        copyUe();
        copyUe();
        copy(1);
        const std::uint32_t matrices = in.Take(1);
        if (matrices) return {};
        out.Put(0, 1);
    }
    copyUe();  // frame number bits
    const std::uint32_t order = copyUe();
    if (order == 0) copyUe();
    if (order == 1) return {};
    copyUe();  // reference frames
    copy(1);
    TakeUe(in);
    TakeUe(in);
    PutUe(out, static_cast<std::uint32_t>(width / 16 - 1));
    PutUe(out, static_cast<std::uint32_t>(height / 16 - 1));
    if (in.Take(1) == 0) return {};  // fields
    out.Put(1, 1);
    copy(1);
    if (in.Take(1)) {
        TakeUe(in), TakeUe(in), TakeUe(in), TakeUe(in);
    }
    out.Put(0, 1);  // not cropped
    // The rest up to the stop bit: the last 1 of the data.
    std::size_t end = rbsp.size() * 8;
    while (end > 0 && ((static_cast<std::uint8_t>(rbsp[(end - 1) / 8]) >> (7 - (end - 1) % 8)) & 1u) == 0) --end;
    while (in.At() + 1 < end) copy(1);
    out.Put(1, 1);
    std::string data = out.Bytes();
    std::string coded(1, nal[0]);
    int zeros = 0;
    for (const char c : data) {
        if (zeros >= 2 && static_cast<std::uint8_t>(c) <= 3) {
            coded.push_back(3);
            zeros = 0;
        }
        coded.push_back(c);
        zeros = c == 0 ? zeros + 1 : 0;
    }
    return coded;
}

bool RecodeSpsUnits(std::string* bytes, int width, int height) {
    if (width % 16 != 0 || height % 16 != 0) return false;
    const std::vector<std::size_t> units = StartCodes(*bytes, [](std::uint8_t) { return true; });
    std::string rebuilt;
    std::size_t done = 0;
    bool any = false;
    for (std::size_t k = 0; k < units.size(); ++k) {
        const std::size_t from = units[k];
        if ((static_cast<std::uint8_t>((*bytes)[from]) & 0x1F) != 7) continue;
        std::size_t to = k + 1 < units.size() ? units[k + 1] - 3 : bytes->size();
        while (to > from && (*bytes)[to - 1] == 0) --to;  // a four-byte start code's zero
        const std::string sps = RecodeSps(bytes->substr(from, to - from), width, height);
        if (sps.empty()) return false;
        rebuilt += bytes->substr(done, from - done) + sps;
        done = to;
        any = true;
    }
    *bytes = rebuilt + bytes->substr(done);
    return any;
}

}  // namespace

bool RecodeStreamHeaderSize(std::uint32_t format, std::string* bytes, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    switch (format) {
        case tbx::FourCC("mp4v"): return RecodeVol(bytes, width, height);
        case tbx::FourCC("m1v "): return RecodeMpeg1Sequence(bytes, width, height);
        case tbx::FourCC("avc1"): return RecodeSpsUnits(bytes, width, height);
        default: return false;
    }
}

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
