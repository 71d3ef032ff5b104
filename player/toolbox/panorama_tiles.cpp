// A panorama node's tiles, planned and checked before a tile decodes, then
// decoded with the system's codecs.
#include "player/toolbox/panorama_tiles.h"

#include <algorithm>
#include <cstring>

#include "player/toolbox/av_handles.h"
#include "player/toolbox/movie_writer.h"
#include "player/toolbox/work_steps.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace tbx::panorama_file_impl {

int decodedTiles = 0;

namespace {

// A tile is compressed: no more than this is read into memory whole.
constexpr std::int64_t kLargestTileSample = 64 << 20;

using DecoderPtr = av::CodecContextPtr;
using av::FramePtr;
using av::PacketPtr;

// The palette of an 8-bit (or less) sample description: its own colour
// table when it has one, else a grey ramp.
bool DescriptionPalette(const std::string& d, std::uint32_t palette[256]) {
    const int depth = Big16(Bytes(d, 82));
    const std::int16_t table = static_cast<std::int16_t>(Big16(Bytes(d, 84)));
    const int bits = depth > 32 ? depth - 32 : depth;
    if (bits > 8 || bits < 1) return false;
    const int levels = 1 << bits;
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t g = static_cast<std::uint32_t>(255 - std::min(i, levels - 1) * 255 / (levels - 1));
        palette[i] = 0xFF000000u | (g << 16) | (g << 8) | g;
    }
    if (depth > 32 || table != 0 || d.size() < kVideoDescription + 8) return true;
    const std::uint8_t* ct = Bytes(d, kVideoDescription);
    const std::size_t entries = std::size_t{Big16(ct + 6)} + 1;
    if (entries > 256 || d.size() < kVideoDescription + 8 + entries * 8) return true;
    // Entries by their place: writers leave the index field 0.
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* e = ct + 8 + i * 8;
        palette[i] = 0xFF000000u | (std::uint32_t{e[2]} << 16) | (std::uint32_t{e[4]} << 8) | e[6];
    }
    return true;
}

// The description's format, as the demuxer's tags name it.
std::uint32_t TileTag(const std::string& d) {
    const std::uint8_t* f = Bytes(d, 4);
    return MKTAG(f[0], f[1], f[2], f[3]);
}

AVCodecID TileCodec(const std::string& d) {
    const AVCodecTag* const tables[] = {avformat_get_mov_video_tags(), nullptr};
    return av_codec_get_id(tables, TileTag(d));
}

DecoderPtr OpenTileDecoder(const std::string& d, std::int32_t width, std::int32_t height) {
    const std::uint32_t tag = TileTag(d);
    const AVCodec* codec = avcodec_find_decoder(TileCodec(d));
    if (!codec) return nullptr;
    DecoderPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder) return nullptr;
    decoder->width = width;
    decoder->height = height;
    decoder->codec_tag = tag;
    // Depths over 32 are greys of depth - 32 bits.
    const int depth = Big16(Bytes(d, 82));
    decoder->bits_per_coded_sample = depth > 32 && depth <= 40 ? depth - 32 : depth;
    decoder->thread_count = 1;
    // Codecs that need their configuration find it in an extension atom.
    for (std::size_t at = kVideoDescription; d.size() - at >= 8;) {
        const std::size_t size = Big32(Bytes(d, at));
        if (size < 8 || size > d.size() - at) break;
        const std::uint32_t type = Big32(Bytes(d, at + 4));
        if (type == Code("avcC") || type == Code("hvcC") || type == Code("glbl")) {
            decoder->extradata = static_cast<std::uint8_t*>(av_mallocz(size - 8 + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!decoder->extradata) return nullptr;
            std::memcpy(decoder->extradata, Bytes(d, at + 8), size - 8);
            decoder->extradata_size = static_cast<int>(size - 8);
            break;
        }
        at += size;
    }
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return nullptr;
    return decoder;
}

// Receives what tiles the decoder has ready and hands each to `take`.
template <typename Take>
OSErr Drain(AVCodecContext* decoder, AVFrame* frame, int* done, int total, Take& take) {
    for (;;) {
        const int rc = avcodec_receive_frame(decoder, frame);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return noErr;
        if (rc < 0) return codecErr;
        if (*done >= total) return codecErr;
        ++decodedTiles;
        const OSErr err = take(*frame, *done);
        av_frame_unref(frame);
        if (err != noErr) return err;
        ++*done;
        CountWorkSteps(1);
    }
}

// Decodes the layout's tiles in order, each handed to `take(frame, n)`.
template <typename Take>
OSErr DecodeTiles(Source& source, const TileLayout& layout, Take take) {
    const std::string& d = layout.track->description;
    DecoderPtr decoder = OpenTileDecoder(d, layout.TileWidth(), layout.TileHeight());
    if (!decoder) return codecErr;
    std::uint32_t palette[256];
    const bool paletted = DescriptionPalette(d, palette);
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!frame || !packet) return memFullErr;
    const int total = static_cast<int>(layout.count);
    int done = 0;
    std::string bytes;
    for (std::size_t index = layout.first; index < layout.first + layout.count; ++index) {
        // A large node takes a while: the program may be asked to end meanwhile.
        if (WorkShouldEnd()) return userCanceledErr;
        const Sample& s = layout.track->samples[index];
        if (!source.ReadString(s.offset, s.size, kLargestTileSample, &bytes)) return invalidMovie;
        if (av_new_packet(packet.get(), static_cast<int>(bytes.size())) < 0) return memFullErr;
        std::memcpy(packet->data, bytes.data(), bytes.size());
        packet->flags |= AV_PKT_FLAG_KEY;
        if (paletted) {
            std::uint8_t* side = av_packet_new_side_data(packet.get(), AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
            if (side) std::memcpy(side, palette, AVPALETTE_SIZE);
        }
        const int rc = avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
        if (rc < 0 && rc != AVERROR(EAGAIN)) return codecErr;
        if (const OSErr err = Drain(decoder.get(), frame.get(), &done, total, take); err != noErr) return err;
    }
    avcodec_send_packet(decoder.get(), nullptr);
    if (const OSErr err = Drain(decoder.get(), frame.get(), &done, total, take); err != noErr) return err;
    return done == total ? noErr : codecErr;
}

// A picture's pixels made `count` long, each `value`, a slice at a time: a
// node's picture takes up to 256 MB, which the system is slow to hand over,
// and a stop request is heard between slices.
template <typename T>
OSErr MakePixels(std::vector<T>* pixels, std::size_t count, T value) {
    constexpr std::size_t kSlice = (8 << 20) / sizeof(T);
    pixels->reserve(count);
    while (pixels->size() < count) {
        if (WorkShouldEnd()) return userCanceledErr;
        pixels->resize(std::min(count, pixels->size() + kSlice), value);
        CountWorkSteps(1);
    }
    return noErr;
}

}  // namespace

OSErr DecodePicture(Source& source, const NodePlan& plan, PanoramaPicture* picture) {
    const TileLayout& l = plan.image;
    const std::int32_t tw = l.TileWidth(), th = l.TileHeight();
    picture->width = l.SeenWidth();
    picture->height = l.SeenHeight();
    // Set up once for the node's tiles, which share a format.
    av::Conversion conversion;
    // The scaler writes whole vectors: rows with room to spare, one more row.
    const int stride = (tw * 4 + 63) & ~63;
    std::vector<std::uint8_t> converted(static_cast<std::size_t>(stride) * (th + 1) + 64);
    std::uint8_t* base = converted.data();
    base += (64 - reinterpret_cast<std::uintptr_t>(base) % 64) % 64;
    const OSErr err = DecodeTiles(source, l, [&](const AVFrame& f, int n) -> OSErr {
        if (f.width != tw || f.height != th) return badImageDescription;
        // Made once a tile has its declared size: no size is taken on trust.
        if (picture->pixels.empty()) {
            const std::size_t count = static_cast<std::size_t>(picture->width) * picture->height;
            if (const OSErr made = MakePixels(&picture->pixels, count, 0xFF000000u); made != noErr) return made;
        }
        SwsContext* scaler = conversion.For(tw, th, static_cast<AVPixelFormat>(f.format), tw, th, AV_PIX_FMT_BGRA,
                                            SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT);
        if (!scaler) return codecErr;
        std::uint8_t* dst[4] = {base, nullptr, nullptr, nullptr};
        const int dstStride[4] = {stride, 0, 0, 0};
        if (sws_scale(scaler, f.data, f.linesize, 0, th, dst, dstStride) != th) return codecErr;
        for (std::int32_t y = 0; y < th; ++y) {
            const std::uint8_t* row = base + static_cast<std::size_t>(y) * stride;
            for (std::int32_t x = 0; x < tw; ++x) {
                std::uint32_t p;
                std::memcpy(&p, row + static_cast<std::size_t>(x) * 4, 4);  // BGRA bytes: 0xAARRGGBB
                std::int32_t sx, sy;
                l.Place(n, x, y, &sx, &sy);
                picture->pixels[static_cast<std::size_t>(sy) * picture->width + sx] = p | 0xFF000000u;
            }
        }
        return noErr;
    });
    if (err != noErr) *picture = PanoramaPicture{};
    return err;
}

OSErr DecodeHotSpots(Source& source, const NodePlan& plan, PanoramaHotSpotPicture* hotSpots) {
    const TileLayout& l = plan.hotSpots;
    const std::int32_t tw = l.TileWidth(), th = l.TileHeight();
    hotSpots->width = l.SeenWidth();
    hotSpots->height = l.SeenHeight();
    bool indexed = true;
    const OSErr err = DecodeTiles(source, l, [&](const AVFrame& f, int n) -> OSErr {
        if (f.width != tw || f.height != th) return badImageDescription;
        // Only index bytes are ids: colours decoded from another format are not.
        if (f.format != AV_PIX_FMT_PAL8 && f.format != AV_PIX_FMT_GRAY8) indexed = false;
        if (!indexed) return noErr;
        // Made once a tile has its declared size, as the node's picture is.
        if (hotSpots->ids.empty()) {
            const std::size_t count = static_cast<std::size_t>(hotSpots->width) * hotSpots->height;
            if (const OSErr made = MakePixels(&hotSpots->ids, count, std::uint8_t{0}); made != noErr) return made;
        }
        for (std::int32_t y = 0; y < th; ++y) {
            const std::uint8_t* row = f.data[0] + static_cast<std::ptrdiff_t>(y) * f.linesize[0];
            for (std::int32_t x = 0; x < tw; ++x) {
                std::int32_t sx, sy;
                l.Place(n, x, y, &sx, &sy);
                hotSpots->ids[static_cast<std::size_t>(sy) * hotSpots->width + sx] = row[x];
            }
        }
        return noErr;
    });
    if (err != noErr || !indexed) *hotSpots = PanoramaHotSpotPicture{};
    return err;
}

OSErr PlanTiles(const Movie& movie, const std::vector<std::uint32_t>& refs, std::uint32_t index, std::uint32_t sizeX,
                std::uint32_t sizeY, std::uint16_t framesX, std::uint16_t framesY, bool turned, bool cube,
                const Track& qtvr, const Sample& node, TileLayout* layout, Refusal& refuse, const std::string& what) {
    if (index < 1 || index > refs.size())
        return refuse(invalidMovie, "a panorama sample naming " + what + " track " + std::to_string(index) + " of " +
                                        std::to_string(refs.size()));
    const Track* track = movie.Find(refs[index - 1]);
    if (!track || track->handler != Code("vide"))
        return refuse(invalidMovie, "a " + what + " track that is no video track");
    const std::string& d = track->description;
    if (d.size() < kVideoDescription) return refuse(invalidMovie, "a " + what + " track's description cut short");
    if (cube) {
        const std::uint32_t face = Big16(Bytes(d, 32));
        if (face != Big16(Bytes(d, 34)))
            return refuse(badImageDescription, "a cube whose " + what + " faces are not square");
        sizeX = 6 * face;
        sizeY = face;
        framesX = 6;
        framesY = 1;
    }
    const std::string size = std::to_string(sizeX) + " x " + std::to_string(sizeY);
    const std::string frames = std::to_string(framesX) + " x " + std::to_string(framesY);
    if (sizeX == 0 || sizeY == 0 || framesX == 0 || framesY == 0)
        return refuse(badImageDescription, "a " + what + " of " + size + " pixels in " + frames + " tiles");
    if (std::uint32_t{framesX} * framesY > kLargestPanoramaTileCount)
        return refuse(badImageDescription, "a " + what + " in " + frames + " tiles, more than the " +
                                               std::to_string(kLargestPanoramaTileCount) + " a node may have");
    if (sizeX % framesX != 0 || sizeY % framesY != 0)
        return refuse(badImageDescription, "a " + what + " of " + size + " pixels, not a whole number of its " + frames +
                                               " tiles");
    const std::uint64_t seenX = cube || !turned ? sizeX : sizeY;
    const std::uint64_t seenY = cube || !turned ? sizeY : sizeX;
    if (seenX > static_cast<std::uint64_t>(kLargestPanoramaWidth) ||
        seenY > static_cast<std::uint64_t>(kLargestPanoramaHeight))
        return refuse(badImageDescription, "a " + what + " of " + std::to_string(seenX) + " x " + std::to_string(seenY) +
                                               " pixels, larger than " + std::to_string(kLargestPanoramaWidth) +
                                               " x " + std::to_string(kLargestPanoramaHeight));
    layout->track = track;
    layout->sizeX = static_cast<std::int32_t>(sizeX);
    layout->sizeY = static_cast<std::int32_t>(sizeY);
    layout->framesX = framesX;
    layout->framesY = framesY;
    layout->cube = cube;
    layout->turned = turned;
    if (Big16(Bytes(d, 32)) != layout->TileWidth() || Big16(Bytes(d, 34)) != layout->TileHeight())
        return refuse(badImageDescription, "tiles of " + std::to_string(Big16(Bytes(d, 32))) + " x " +
                                               std::to_string(Big16(Bytes(d, 34))) + " pixels where the " + what +
                                               " declares " + std::to_string(layout->TileWidth()) + " x " +
                                               std::to_string(layout->TileHeight()));
    layout->first = FirstFrom(*track, node.time, qtvr.timeScale);
    layout->count = FirstFrom(*track, node.time + node.duration, qtvr.timeScale) - layout->first;
    if (layout->count != static_cast<std::size_t>(framesX) * framesY)
        return refuse(badImageDescription, std::to_string(layout->count) + " " + what + " tiles where " + frames +
                                               " are declared");
    return noErr;
}

namespace {

// The bits a pixel of the layout's tiles takes in the file when they are
// uncompressed: their size is the description's, whatever bytes they hold
// (the decoder reads a short one as a tile of narrow rows). 0 for a codec
// whose data says its size.
int UncompressedBits(const TileLayout& l) {
    if (TileCodec(l.track->description) != AV_CODEC_ID_RAWVIDEO) return 0;
    const DecoderPtr decoder = OpenTileDecoder(l.track->description, l.TileWidth(), l.TileHeight());
    if (!decoder) return 0;
    // Depths up to 8 are stored packed, whatever format they decode to.
    const int coded = decoder->bits_per_coded_sample;
    if (coded >= 1 && coded <= 8) return coded;
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(decoder->pix_fmt);
    return format ? av_get_padded_bits_per_pixel(format) : 0;
}

// The bytes of the file the layout's tiles are read from (`tile` bytes at
// each sample's offset), each counted once however many samples share it.
std::int64_t StoredTileBytes(const TileLayout& l, std::int64_t tile) {
    std::vector<std::int64_t> starts;
    starts.reserve(l.count);
    for (std::size_t i = l.first; i < l.first + l.count; ++i) starts.push_back(l.track->samples[i].offset);
    std::sort(starts.begin(), starts.end());
    std::int64_t stored = 0, covered = 0;
    for (const std::int64_t at : starts) {
        const std::int64_t from = std::max(at, covered);
        if (at + tile > from) stored += at + tile - from;
        covered = std::max(covered, at + tile);
    }
    return stored;
}

}  // namespace

OSErr CheckUncompressedTiles(const TileLayout& l, std::int64_t fileBytes, std::int64_t besides, Refusal& refuse,
                             const std::string& what) {
    const int bits = UncompressedBits(l);
    if (bits == 0) return noErr;
    const std::int64_t tile = (std::int64_t{l.TileWidth()} * bits + 7) / 8 * l.TileHeight();
    const std::string pixels = std::to_string(l.TileWidth()) + " x " + std::to_string(l.TileHeight()) +
                               " pixels of " + std::to_string(bits) + " bits";
    for (std::size_t i = l.first; i < l.first + l.count; ++i) {
        const std::int64_t held = l.track->samples[i].size;
        if (held < tile)
            return refuse(badImageDescription, "uncompressed " + what + " tiles of " + std::to_string(held) +
                                                   " bytes where one of " + pixels + " takes " + std::to_string(tile));
    }
    const std::int64_t all = tile * static_cast<std::int64_t>(l.count);
    if (besides == 0) {
        if (all > fileBytes)
            return refuse(badImageDescription, "an uncompressed " + what + " of " + std::to_string(all) +
                                                   " bytes in a file of " + std::to_string(fileBytes));
        return noErr;
    }
    const std::int64_t stored = StoredTileBytes(l, tile);
    if (all > stored + besides)
        return refuse(badImageDescription, "an uncompressed " + what + " of " + std::to_string(all) +
                                               " bytes stored in " + std::to_string(stored) +
                                               ", more than those and the node's picture of " +
                                               std::to_string(besides) + " bytes");
    return noErr;
}

std::string TileTrouble(OSErr err, std::uint32_t node) {
    const std::string tiles = "tiles of node " + std::to_string(node);
    switch (err) {
        case codecErr: return tiles + " that do not decode";
        case badImageDescription: return tiles + " of another size than declared";
        case memFullErr: return tiles + " too large for the memory";
        default: return tiles + " that cannot be read";
    }
}

PanoramaStill StillOf(const PanoramaPicture& picture, bool cube, std::int32_t viewWidth, std::int32_t viewHeight) {
    if (viewWidth <= 0 || viewHeight <= 0) {
        viewWidth = kDefaultPanoramaViewWidth;
        viewHeight = kDefaultPanoramaViewHeight;
    }
    PanoramaStill shown;
    shown.width = viewWidth;
    shown.height = viewHeight;
    PanoramaPicture& still = shown.picture;
    const std::int32_t width = cube ? picture.height : picture.width;
    const std::int32_t height = picture.height;
    if (width <= 0 || height <= 0) return shown;
    // The part of the view's proportions, centred.
    std::int64_t partWidth = std::min<std::int64_t>(width, std::int64_t{height} * viewWidth / viewHeight);
    std::int64_t partHeight = std::min<std::int64_t>(height, std::int64_t{width} * viewHeight / viewWidth);
    partWidth = std::max<std::int64_t>(partWidth, 1);
    partHeight = std::max<std::int64_t>(partHeight, 1);
    const std::int64_t left = (width - partWidth) / 2;
    const std::int64_t top = (height - partHeight) / 2;
    if (viewWidth > partWidth || viewHeight > partHeight) {
        viewWidth = static_cast<std::int32_t>(partWidth);
        viewHeight = static_cast<std::int32_t>(partHeight);
    }
    still.width = viewWidth;
    still.height = viewHeight;
    still.pixels.resize(static_cast<std::size_t>(viewWidth) * viewHeight);
    for (std::int32_t y = 0; y < viewHeight; ++y) {
        const std::int64_t sy = top + (2 * y + 1) * partHeight / (2 * std::int64_t{viewHeight});
        for (std::int32_t x = 0; x < viewWidth; ++x) {
            const std::int64_t sx = left + (2 * x + 1) * partWidth / (2 * std::int64_t{viewWidth});
            still.pixels[static_cast<std::size_t>(y) * viewWidth + x] =
                picture.pixels[static_cast<std::size_t>(sy * picture.width + sx)];
        }
    }
    return shown;
}

}  // namespace tbx::panorama_file_impl
