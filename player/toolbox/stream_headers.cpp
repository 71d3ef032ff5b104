// The picture size coded in a movie stream's own headers.
#include "player/toolbox/stream_headers.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "player/toolbox/big_endian.h"
#include "player/toolbox/panorama_codecs.h"

namespace tbx::av {
namespace {

// Bits from the most significant on; past the end, zeros, and the reader
// says it ran over.
class Bits {
public:
    Bits(const std::uint8_t* b, std::size_t size) : b_(b), bits_(size * 8) {}
    std::uint32_t Take(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++at_) {
            const std::uint32_t bit = at_ < bits_ ? (b_[at_ / 8] >> (7 - at_ % 8)) & 1u : 0u;
            over_ = over_ || at_ >= bits_;
            v = (v << 1) | bit;
        }
        return v;
    }
    // Exp-Golomb codes, as H.264's headers hold their numbers.
    std::uint32_t Ue() {
        int zeros = 0;
        while (Take(1) == 0) {
            if (++zeros > 31 || over_) {
                over_ = true;
                return 0;
            }
        }
        return static_cast<std::uint32_t>((std::uint64_t{1} << zeros) - 1 + (zeros ? Take(zeros) : 0));
    }
    void Se() { Ue(); }
    bool Over() const { return over_; }

private:
    const std::uint8_t* b_;
    std::size_t bits_;
    std::size_t at_ = 0;
    bool over_ = false;
};

// The offset of the first start code (00 00 01) whose next byte `wanted`
// takes, from `from` on; `size` when there is none.
template <typename Wanted>
std::size_t StartCode(const std::uint8_t* b, std::size_t size, std::size_t from, Wanted wanted) {
    for (std::size_t at = from; at + 4 <= size; ++at)
        if (b[at] == 0 && b[at + 1] == 0 && b[at + 2] == 1 && wanted(b[at + 3])) return at;
    return size;
}

// A video object layer, before the first picture (a frame's headers come
// before its data): its fields up to its width read as its decoder reads
// them. A layer of another shape than a rectangle tells none.
PictureSize VolSize(const std::uint8_t* b, std::size_t size) {
    const std::size_t at = StartCode(b, size, 0, [](std::uint8_t c) { return (c >= 0x20 && c <= 0x2F) || c == 0xB6; });
    if (at == size || b[at + 3] == 0xB6) return {};
    Bits r(b + at + 4, size - at - 4);
    r.Take(1 + 8);  // random access, object type
    std::uint32_t version = 1;
    if (r.Take(1)) {
        version = r.Take(4);
        r.Take(3);
    }
    if (r.Take(4) == 15) r.Take(16);  // an aspect of its own
    if (r.Take(1)) {                  // control parameters
        r.Take(3);
        if (r.Take(1)) r.Take(79);  // buffer parameters
    }
    const std::uint32_t shape = r.Take(2);
    if (shape == 3 && version != 1) r.Take(4);
    r.Take(1);
    const std::uint32_t resolution = r.Take(16);
    r.Take(1);
    if (r.Take(1)) {
        int bits = 1;
        while (bits < 16 && (1u << bits) < resolution) ++bits;
        r.Take(bits);
    }
    if (shape != 0) return {};
    r.Take(1);
    const int width = static_cast<int>(r.Take(13));
    r.Take(1);
    const int height = static_cast<int>(r.Take(13));
    return r.Over() ? PictureSize{} : PictureSize{width, height};
}

// A sequence header before the first picture: its 12-bit width and
// height, with the two high bits each of an MPEG-2 sequence extension when
// one follows.
PictureSize SequenceSize(const std::uint8_t* b, std::size_t size) {
    const std::size_t at = StartCode(b, size, 0, [](std::uint8_t c) { return c == 0xB3 || c == 0x00; });
    if (at == size || b[at + 3] == 0x00 || at + 7 > size) return {};
    int width = (b[at + 4] << 4) | (b[at + 5] >> 4);
    int height = ((b[at + 5] & 0x0F) << 8) | b[at + 6];
    const std::size_t next = StartCode(b, size, at + 4, [](std::uint8_t) { return true; });
    if (next + 7 <= size && b[next + 3] == 0xB5 && (b[next + 4] >> 4) == 1) {
        width |= (((b[next + 5] & 1) << 1) | (b[next + 6] >> 7)) << 12;
        height |= ((b[next + 6] >> 5) & 3) << 12;
    }
    return {width, height};
}

void SkipScalingList(Bits& r, int count) {
    int last = 8, next = 8;
    for (int j = 0; j < count; ++j) {
        if (next != 0) {
            const std::uint32_t code = r.Ue();
            const int delta = (code & 1) ? static_cast<int>((code + 1) / 2) : -static_cast<int>(code / 2);
            next = ((last + delta) % 256 + 256) % 256;
        }
        last = next == 0 ? last : next;
        if (r.Over()) return;
    }
}

// A sequence parameter set (from its header byte on): its size in
// macroblocks, cropped as its decoder crops it (crops past the picture
// are let go, as the decoder lets them go).
PictureSize SpsSize(const std::uint8_t* unit, std::size_t size) {
    std::vector<std::uint8_t> rbsp;
    rbsp.reserve(size);
    for (std::size_t i = 1; i < size; ++i) {
        if (i >= 3 && unit[i] == 3 && unit[i - 1] == 0 && unit[i - 2] == 0) continue;
        rbsp.push_back(unit[i]);
    }
    Bits r(rbsp.data(), rbsp.size());
    const std::uint32_t profile = r.Take(8);
    r.Take(16);  // constraints, level
    r.Ue();
    std::uint32_t chroma = 1;
    bool separate = false;
    constexpr std::uint32_t kHigh[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
    if (std::find(std::begin(kHigh), std::end(kHigh), profile) != std::end(kHigh)) {
        chroma = r.Ue();
        if (chroma > 3) return {};
        if (chroma == 3) separate = r.Take(1) != 0;
        r.Ue();
        r.Ue();
        r.Take(1);
        if (r.Take(1))
            for (int i = 0; i < (chroma != 3 ? 8 : 12); ++i)
                if (r.Take(1)) SkipScalingList(r, i < 6 ? 16 : 64);
    }
    r.Ue();  // frame number bits
    const std::uint32_t order = r.Ue();
    if (order == 0) {
        r.Ue();
    } else if (order == 1) {
        r.Take(1);
        r.Se();
        r.Se();
        const std::uint32_t cycle = r.Ue();
        if (cycle > 255) return {};
        for (std::uint32_t i = 0; i < cycle; ++i) r.Se();
    }
    r.Ue();  // reference frames
    r.Take(1);
    const std::int64_t blocksWide = std::int64_t{r.Ue()} + 1;
    const std::int64_t unitsHigh = std::int64_t{r.Ue()} + 1;
    const int frames = r.Take(1) ? 1 : 2;  // frames only, or fields
    if (frames == 2) r.Take(1);
    r.Take(1);
    std::int64_t width = blocksWide * 16;
    std::int64_t height = unitsHigh * 16 * frames;
    if (r.Take(1)) {
        const std::int64_t left = r.Ue(), right = r.Ue(), top = r.Ue(), bottom = r.Ue();
        const bool subsampled = !separate && chroma != 0;
        const std::int64_t unitX = subsampled && chroma != 3 ? 2 : 1;
        const std::int64_t unitY = (subsampled && chroma == 1 ? 2 : 1) * frames;
        if ((left + right) * unitX < width && (top + bottom) * unitY < height) {
            width -= (left + right) * unitX;
            height -= (top + bottom) * unitY;
        }
    }
    if (r.Over()) return {};
    return {static_cast<int>(std::min<std::int64_t>(width, INT_MAX)),
            static_cast<int>(std::min<std::int64_t>(height, INT_MAX))};
}

bool IsSps(std::uint8_t header) { return (header & 0x1F) == 7; }
bool IsSlice(std::uint8_t header) { return (header & 0x1F) == 1 || (header & 0x1F) == 5; }

// The first sequence parameter set among units after start codes, before
// the first slice.
PictureSize AnnexBSpsSize(const std::uint8_t* b, std::size_t size) {
    const std::size_t at = StartCode(b, size, 0, [](std::uint8_t c) { return IsSps(c) || IsSlice(c); });
    if (at == size || IsSlice(b[at + 3])) return {};
    std::size_t end = StartCode(b, size, at + 3, [](std::uint8_t) { return true; });
    while (end > at + 3 && end < size && b[end - 1] == 0) --end;  // a four-byte start code's zero
    return SpsSize(b + at + 3, end - (at + 3));
}

// The first sequence parameter set among units each after its length.
PictureSize LengthPrefixedSpsSize(const std::uint8_t* b, std::size_t size, int lengthBytes) {
    for (std::size_t at = 0; at + static_cast<std::size_t>(lengthBytes) < size;) {
        std::size_t length = 0;
        for (int i = 0; i < lengthBytes; ++i) length = (length << 8) | b[at + i];
        at += static_cast<std::size_t>(lengthBytes);
        if (length == 0 || length > size - at || IsSlice(b[at])) return {};
        if (IsSps(b[at])) return SpsSize(b + at, length);
        at += length;
    }
    return {};
}

// A configuration record: version 1, profile, compatibility, level, the
// unit length, then the parameter sets each after a 16-bit length.
PictureSize RecordSpsSize(const std::uint8_t* b, std::size_t size) {
    if (size < 8 || (b[5] & 0x1F) == 0) return {};
    const std::size_t length = Big16(b + 6);
    if (length == 0 || length > size - 8) return {};
    return SpsSize(b + 8, length);
}

}  // namespace

// The format of a panorama's tiles whose frame header the codec's frames
// share; 0 for none.
std::uint32_t TileFormat(AVCodecID codec) {
    switch (codec) {
        case AV_CODEC_ID_PNG: return FourCC("png ");
        case AV_CODEC_ID_MJPEG: return FourCC("jpeg");
        case AV_CODEC_ID_CINEPAK: return FourCC("cvid");
        case AV_CODEC_ID_SVQ1: return FourCC("SVQ1");
        default: return 0;
    }
}

bool CodesSizeInStreamHeaders(AVCodecID codec) {
    return codec == AV_CODEC_ID_MPEG4 || codec == AV_CODEC_ID_H264 || codec == AV_CODEC_ID_MPEG1VIDEO ||
           codec == AV_CODEC_ID_MPEG2VIDEO || TileFormat(codec) != 0;
}

bool CodedSizeIsOther(AVCodecID codec, const PictureSize& coded, const PictureSize& movie) {
    if (!coded.Known() || !movie.Known()) return false;
    // A JPEG frame may be one field of two: its decoder puts them together.
    if (codec == AV_CODEC_ID_MJPEG) return coded.width > movie.width || coded.height > movie.height;
    return !(coded == movie);
}

int UnitLengthBytes(const std::uint8_t* extradata, std::size_t size) {
    return extradata && size >= 7 && extradata[0] == 1 ? (extradata[4] & 3) + 1 : 0;
}

PictureSize ReadCodedSize(AVCodecID codec, const std::uint8_t* bytes, std::size_t size, int unitLengthBytes) {
    if (!bytes || size == 0) return {};
    switch (codec) {
        case AV_CODEC_ID_MPEG4: return VolSize(bytes, size);
        case AV_CODEC_ID_MPEG1VIDEO:
        case AV_CODEC_ID_MPEG2VIDEO: return SequenceSize(bytes, size);
        case AV_CODEC_ID_H264:
            if (unitLengthBytes >= 1 && unitLengthBytes <= 4)
                return LengthPrefixedSpsSize(bytes, size, unitLengthBytes);
            return bytes[0] == 1 ? RecordSpsSize(bytes, size) : AnnexBSpsSize(bytes, size);
        default: {
            const std::uint32_t format = TileFormat(codec);
            std::int32_t width = 0, height = 0;
            if (format == 0 || panorama_file_impl::ReadCodedSize(format, bytes, size, &width, &height) !=
                                   panorama_file_impl::CodedSize::read)
                return {};
            return {width, height};
        }
    }
}

}  // namespace tbx::av
