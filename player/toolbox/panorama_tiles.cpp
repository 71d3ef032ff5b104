// A panorama node's tiles, planned and checked before a tile decodes, then
// decoded with the system's codecs.
#include "player/toolbox/panorama_tiles.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>

#include "player/toolbox/av_handles.h"
#include "player/toolbox/decoding_thread.h"
#include "player/toolbox/movie_writer.h"
#include "player/toolbox/panorama_codecs.h"
#include "player/toolbox/work_steps.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace tbx::panorama_file_impl {

std::atomic<int> decodedTiles{0};

namespace {

// A tile is compressed: no more than this is read into memory whole.
constexpr std::int64_t kLargestTileSample = 64 << 20;
// Tiles of more pixels than this are decoded on the decoding thread: one
// of them takes longer than a turn of the loop may (a node's picture may
// be one tile of 64 million pixels), and the codec's call cannot listen.
constexpr std::int64_t kTilePixelsDecodedHere = 1 << 20;
// A tile's pixels are laid into its picture in slices of about this many,
// a look for a stop or input between two.
constexpr std::int64_t kPixelsBetweenLooks = 1 << 18;

using DecoderPtr = av::CodecContextPtr;
using av::FramePtr;
using av::PacketPtr;

std::uint32_t TileFormat(const std::string& d) { return Big32(Bytes(d, 4)); }

// The colours of an 8-bit (or less) sample description's own colour
// table, by their place (writers leave the index field 0); 0 when it has
// none.
std::size_t DescriptionColourTable(const std::string& d, std::uint32_t palette[256]) {
    const int depth = Big16(Bytes(d, 82));
    const std::int16_t table = static_cast<std::int16_t>(Big16(Bytes(d, 84)));
    if (depth < 1 || depth > 8 || table != 0 || d.size() < kVideoDescription + 8) return 0;
    const std::uint8_t* ct = Bytes(d, kVideoDescription);
    const std::size_t entries = std::size_t{Big16(ct + 6)} + 1;
    if (entries > 256 || d.size() < kVideoDescription + 8 + entries * 8) return 0;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* e = ct + 8 + i * 8;
        palette[i] = 0xFF000000u | (std::uint32_t{e[2]} << 16) | (std::uint32_t{e[4]} << 8) | e[6];
    }
    return entries;
}

// The palette of an 8-bit (or less) sample description: its own colour
// table when it has one, else a grey ramp.
bool DescriptionPalette(const std::string& d, std::uint32_t palette[256]) {
    const int depth = Big16(Bytes(d, 82));
    const int bits = depth > 32 ? depth - 32 : depth;
    if (bits > 8 || bits < 1) return false;
    const int levels = 1 << bits;
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t g = static_cast<std::uint32_t>(255 - std::min(i, levels - 1) * 255 / (levels - 1));
        palette[i] = 0xFF000000u | (g << 16) | (g << 8) | g;
    }
    DescriptionColourTable(d, palette);
    return true;
}

AVCodecID TileCodec(std::uint32_t format) {
    switch (format) {
        case Code("raw "): return AV_CODEC_ID_RAWVIDEO;
        case Code("jpeg"): return AV_CODEC_ID_MJPEG;
        case Code("png "): return AV_CODEC_ID_PNG;
        case Code("cvid"): return AV_CODEC_ID_CINEPAK;
        case Code("rpza"): return AV_CODEC_ID_RPZA;
        case Code("smc "): return AV_CODEC_ID_SMC;
        case Code("rle "): return AV_CODEC_ID_QTRLE;
        case Code("SVQ1"): return AV_CODEC_ID_SVQ1;
        default: return AV_CODEC_ID_NONE;
    }
}

// A decoder of tiles of the description's format at width x height. It
// may make no picture of more pixels than those (PixelBound): whatever a
// tile's bytes say, a larger one fails before its picture is made.
DecoderPtr OpenTileDecoder(const std::string& d, std::int32_t width, std::int32_t height) {
    const std::uint32_t format = TileFormat(d);
    const AVCodec* codec = avcodec_find_decoder(TileCodec(format));
    if (!codec) return nullptr;
    DecoderPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder) return nullptr;
    decoder->width = width;
    decoder->height = height;
    decoder->max_pixels = av::PixelBound(width, height);
    // The demuxer's tag: the little-endian four characters.
    decoder->codec_tag = MKTAG(format >> 24, (format >> 16) & 0xFF, (format >> 8) & 0xFF, format & 0xFF);
    // Depths over 32 are greys of depth - 32 bits.
    const int depth = Big16(Bytes(d, 82));
    decoder->bits_per_coded_sample = depth > 32 && depth <= 40 ? depth - 32 : depth;
    decoder->thread_count = 1;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return nullptr;
    return decoder;
}

// One tile decoded, in the form its picture keeps (4-byte pixels or 1-byte
// ids): its rows `stride` bytes apart from `at`.
struct TilePixels {
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    std::size_t stride = 0;
    const std::uint8_t* Row(std::int32_t y) const { return bytes.data() + at + static_cast<std::size_t>(y) * stride; }
};

// What makes a decoded tile's pixels; noErr, or why it cannot.
using Convert = std::function<OSErr(const AVFrame&, TilePixels*)>;

// The decoder of a layout's tiles and what it made of the last packet,
// shared with the decoding thread while it decodes one.
struct TileDecoder {
    DecoderPtr decoder;
    FramePtr frame;
    PacketPtr packet;
    Convert convert;
    std::int32_t width = 0, height = 0;
    std::vector<TilePixels> ready;
    OSErr err = noErr;

    // The packet sent (the end of the data when `last`), and the tiles it
    // made received, each checked for its size and converted.
    void Decode(bool last) {
        const int sent = avcodec_send_packet(decoder.get(), last ? nullptr : packet.get());
        av_packet_unref(packet.get());
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF) err = codecErr;
        while (err == noErr) {
            const int rc = avcodec_receive_frame(decoder.get(), frame.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) break;
            if (rc < 0) {
                err = codecErr;
                break;
            }
            ++decodedTiles;
            TilePixels tile;
            err = frame->width == width && frame->height == height ? convert(*frame, &tile) : badImageDescription;
            if (err == noErr) ready.push_back(std::move(tile));
            av_frame_unref(frame.get());
        }
    }
};

// The tile's own header against the size declared for it, before anything
// decodes it: a tile coding another size is refused (badImageDescription),
// one whose header cannot be read does not decode (codecErr).
OSErr CheckCodedSize(std::uint32_t format, const std::string& bytes, std::int32_t width, std::int32_t height) {
    std::int32_t w = 0, h = 0;
    switch (ReadCodedSize(format, Bytes(bytes), bytes.size(), &w, &h)) {
        case CodedSize::ofDescription: return noErr;
        case CodedSize::read: return w == width && h == height ? noErr : badImageDescription;
        case CodedSize::unreadable: return codecErr;
    }
    return codecErr;
}

// Decodes the layout's tiles in order, each converted by `convert` (where
// it decodes) and handed to `place(tile, n)`. A stop or input is looked
// for before each tile, and while a large one decodes.
template <typename Place>
OSErr DecodeTiles(Source& source, const TileLayout& layout, Convert convert, Place place) {
    const std::string& d = layout.track->description;
    const std::uint32_t format = TileFormat(d);
    const std::int32_t tw = layout.TileWidth(), th = layout.TileHeight();
    auto tiles = std::make_shared<TileDecoder>();
    tiles->decoder = OpenTileDecoder(d, tw, th);
    if (!tiles->decoder) return codecErr;
    tiles->frame.reset(av_frame_alloc());
    tiles->packet.reset(av_packet_alloc());
    if (!tiles->frame || !tiles->packet) return memFullErr;
    tiles->convert = std::move(convert);
    tiles->width = tw;
    tiles->height = th;
    std::uint32_t palette[256];
    const bool paletted = DescriptionPalette(d, palette);
    const bool large = std::int64_t{tw} * th > kTilePixelsDecodedHere;
    const int total = static_cast<int>(layout.count);
    int done = 0;
    std::string bytes;
    for (std::size_t index = layout.first; index <= layout.first + layout.count; ++index) {
        // A large node takes a while: the program may be asked to end meanwhile.
        if (WorkShouldEnd()) return userCanceledErr;
        const bool last = index == layout.first + layout.count;
        if (!last) {
            const Sample& s = layout.track->samples[index];
            if (!source.ReadString(s.offset, s.size, kLargestTileSample, &bytes)) return invalidMovie;
            if (const OSErr err = CheckCodedSize(format, bytes, tw, th); err != noErr) return err;
            if (av_new_packet(tiles->packet.get(), static_cast<int>(bytes.size())) < 0) return memFullErr;
            std::memcpy(tiles->packet->data, bytes.data(), bytes.size());
            tiles->packet->flags |= AV_PKT_FLAG_KEY;
            if (paletted) {
                std::uint8_t* side = av_packet_new_side_data(tiles->packet.get(), AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
                if (side) std::memcpy(side, palette, AVPALETTE_SIZE);
            }
        }
        if (!large)
            tiles->Decode(last);
        else if (!RunWhileListening([tiles, last] { tiles->Decode(last); }))
            return userCanceledErr;
        std::vector<TilePixels> ready = std::move(tiles->ready);
        tiles->ready.clear();
        for (const TilePixels& tile : ready) {
            if (done >= total) return codecErr;
            if (const OSErr err = place(tile, done); err != noErr) return err;
            ++done;
            CountWorkSteps(1);
        }
        if (tiles->err != noErr) return tiles->err;
    }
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

// Tile n's pixels laid into the picture as seen (made, `fill`, once the
// first tile comes), in slices with a look for a stop or input between.
template <typename T>
OSErr PlaceTile(const TileLayout& l, const TilePixels& tile, int n, std::int32_t width, std::int32_t height,
                T fill, T set, std::vector<T>* pixels) {
    if (pixels->empty()) {
        const std::size_t count = static_cast<std::size_t>(width) * height;
        if (const OSErr made = MakePixels(pixels, count, fill); made != noErr) return made;
    }
    const std::int32_t tw = l.TileWidth(), th = l.TileHeight();
    const std::int32_t rowsBetweenLooks = static_cast<std::int32_t>(std::max<std::int64_t>(1, kPixelsBetweenLooks / tw));
    for (std::int32_t y = 0; y < th; ++y) {
        if (y > 0 && y % rowsBetweenLooks == 0 && WorkShouldEnd()) return userCanceledErr;
        const std::uint8_t* row = tile.Row(y);
        for (std::int32_t x = 0; x < tw; ++x) {
            T p;
            std::memcpy(&p, row + static_cast<std::size_t>(x) * sizeof(T), sizeof(T));
            std::int32_t sx, sy;
            l.Place(n, x, y, &sx, &sy);
            (*pixels)[static_cast<std::size_t>(sy) * width + sx] = p | set;
        }
    }
    return noErr;
}

// A component's value of `depth` bits at 8 bits.
std::uint32_t EightBits(std::uint32_t v, int depth) {
    if (depth >= 8) return v >> (depth - 8);
    return v * 255 / ((1u << depth) - 1);
}

// An error of the hot spots' own: their pixels name no ids.
constexpr OSErr kNoIds = 1;

// The ids of a decoded hot-spot tile: the indices of an indexed one; of
// one in greys, each grey's level, as the 8-bit grey tiles hold them; of
// one in colours, the place of each colour in the description's own
// colour table, or without one a grey's level. kNoIds when a pixel names
// none (a colour outside the table, a colour of no grey without one) or the
// format is luma and chroma (a lossy one's).
OSErr IdsOf(const AVFrame& f, const std::unordered_map<std::uint32_t, std::uint8_t>& table, TilePixels* ids) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f.format));
    if (!desc) return kNoIds;
    const bool rgb = (desc->flags & AV_PIX_FMT_FLAG_RGB) != 0;
    const bool indexed = (desc->flags & AV_PIX_FMT_FLAG_PAL) != 0;
    if (!indexed && !rgb && desc->nb_components > 2) return kNoIds;
    ids->stride = static_cast<std::size_t>(f.width);
    ids->bytes.resize(ids->stride * static_cast<std::size_t>(f.height));
    if (indexed || f.format == AV_PIX_FMT_GRAY8) {
        for (int y = 0; y < f.height; ++y)
            std::memcpy(ids->bytes.data() + static_cast<std::size_t>(y) * ids->stride,
                        f.data[0] + static_cast<std::ptrdiff_t>(y) * f.linesize[0], ids->stride);
        return noErr;
    }
    const int channels = rgb ? 3 : 1;
    std::vector<std::uint16_t> line(static_cast<std::size_t>(f.width) * channels);
    const std::uint8_t* data[4] = {f.data[0], f.data[1], f.data[2], f.data[3]};
    for (int y = 0; y < f.height; ++y) {
        for (int c = 0; c < channels; ++c)
            av_read_image_line2(line.data() + static_cast<std::size_t>(c) * f.width, data, f.linesize, desc, 0, y, c,
                                f.width, 0, 2);
        std::uint8_t* out = ids->bytes.data() + static_cast<std::size_t>(y) * ids->stride;
        for (int x = 0; x < f.width; ++x) {
            std::uint32_t level[3];
            for (int c = 0; c < channels; ++c)
                level[c] = EightBits(line[static_cast<std::size_t>(c) * f.width + x], desc->comp[c].depth);
            if (!rgb) {
                out[x] = static_cast<std::uint8_t>(level[0]);
                continue;
            }
            const std::uint32_t colour = 0xFF000000u | (level[0] << 16) | (level[1] << 8) | level[2];
            if (!table.empty()) {
                const auto found = table.find(colour);
                if (found == table.end()) return kNoIds;
                out[x] = found->second;
            } else if (level[0] == level[1] && level[1] == level[2]) {
                out[x] = static_cast<std::uint8_t>(level[0]);
            } else {
                return kNoIds;
            }
        }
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
    auto conversion = std::make_shared<av::Conversion>();
    const auto toPixels = [conversion, tw, th](const AVFrame& f, TilePixels* tile) -> OSErr {
        SwsContext* scaler = conversion->For(tw, th, static_cast<AVPixelFormat>(f.format), tw, th, AV_PIX_FMT_BGRA,
                                             SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT);
        if (!scaler) return codecErr;
        // The scaler writes whole vectors: rows with room to spare, one more row.
        tile->stride = (static_cast<std::size_t>(tw) * 4 + 63) & ~std::size_t{63};
        tile->bytes.resize(tile->stride * static_cast<std::size_t>(th + 1) + 64);
        tile->at = (64 - reinterpret_cast<std::uintptr_t>(tile->bytes.data()) % 64) % 64;
        std::uint8_t* dst[4] = {tile->bytes.data() + tile->at, nullptr, nullptr, nullptr};
        const int dstStride[4] = {static_cast<int>(tile->stride), 0, 0, 0};
        return sws_scale(scaler, f.data, f.linesize, 0, th, dst, dstStride) == th ? noErr : codecErr;
    };
    const OSErr err = DecodeTiles(source, l, toPixels, [&](const TilePixels& tile, int n) {
        // BGRA bytes: 0xAARRGGBB, made opaque.
        return PlaceTile(l, tile, n, picture->width, picture->height, 0xFF000000u, 0xFF000000u, &picture->pixels);
    });
    if (err != noErr) *picture = PanoramaPicture{};
    return err;
}

OSErr DecodeHotSpots(Source& source, const NodePlan& plan, PanoramaHotSpotPicture* hotSpots, bool* noIds) {
    const TileLayout& l = plan.hotSpots;
    hotSpots->width = l.SeenWidth();
    hotSpots->height = l.SeenHeight();
    *noIds = false;
    std::uint32_t palette[256];
    std::unordered_map<std::uint32_t, std::uint8_t> table;
    const std::size_t colours = DescriptionColourTable(l.track->description, palette);
    for (std::size_t i = colours; i-- > 0;) table[palette[i]] = static_cast<std::uint8_t>(i);
    const auto toIds = [table = std::move(table)](const AVFrame& f, TilePixels* ids) { return IdsOf(f, table, ids); };
    const OSErr err = DecodeTiles(source, l, toIds, [&](const TilePixels& tile, int n) {
        return PlaceTile(l, tile, n, hotSpots->width, hotSpots->height, std::uint8_t{0}, std::uint8_t{0},
                         &hotSpots->ids);
    });
    if (err == noErr) return noErr;
    *hotSpots = PanoramaHotSpotPicture{};
    // A picture of no ids is no hot spots, and no damage.
    *noIds = err == kNoIds;
    return *noIds ? noErr : err;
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
    if (!TileFormatRead(TileFormat(d)))
        return refuse(noCodecErr, "a " + what + " in tiles coded " + TileFormatName(TileFormat(d)) +
                                      ", a format this player does not decode", "panorama");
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
    if (TileCodec(TileFormat(l.track->description)) != AV_CODEC_ID_RAWVIDEO) return 0;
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
