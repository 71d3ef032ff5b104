#pragma once
// The picture size a movie's stream codes in its own headers, read before
// any decoder sees them: some decoders set themselves up for the size
// their headers say (tables of every block of the picture) before they
// look at the bound they were given, or pass that size over. Read: an
// MPEG-4 video object layer, an H.264 sequence parameter set (cropped as
// its decoder crops it), an MPEG-1 or MPEG-2 sequence header, and the
// frame headers a panorama's tiles are read by (panorama_codecs.h): PNG,
// JPEG, Cinepak (whose decoder makes the declared size whatever its header
// says), Sorenson Video. Internal to the movie sources.

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace tbx::av {

struct PictureSize {
    int width = 0;
    int height = 0;
    bool Known() const { return width > 0 && height > 0; }
    bool operator==(const PictureSize&) const = default;
};

// Whether a stream of the codec codes its picture size in headers read here.
bool CodesSizeInStreamHeaders(AVCodecID codec);

// Whether a size a frame's header codes is another than the movie's: any
// other, but for a JPEG frame, which may be one field of two (half the
// height) and is another only when larger.
bool CodedSizeIsOther(AVCodecID codec, const PictureSize& coded, const PictureSize& movie);

// The size coded in the first header among the bytes (a stream's
// extradata, or a packet). H.264 units are found after start codes, or,
// with `unitLengthBytes` (1 to 4), each after its length in that many
// bytes; its extradata may be a configuration record. Unknown when the
// bytes hold no header read here, or one cut short.
PictureSize ReadCodedSize(AVCodecID codec, const std::uint8_t* bytes, std::size_t size, int unitLengthBytes = 0);

// The length of an H.264 configuration record's unit lengths (1 to 4);
// 0 when the extradata is no such record (its units follow start codes).
int UnitLengthBytes(const std::uint8_t* extradata, std::size_t size);

}  // namespace tbx::av
