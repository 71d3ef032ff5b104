/*
 * Builds a panorama movie byte by byte, with optional damage for tests of a reader. The pictures
 * are painted from angles by fixed colour functions, cut into tiles and encoded one by one; a node
 * track, a panorama track, a picture track and, where needed, a hot-spot track then describe them.
 * Sample bytes are laid out before the movie atom is made, since its tables hold absolute file
 * offsets. The tracks are therefore visited in the same order for their data and for their tables.
 * Damage is applied to the piece it concerns while the rest stays consistent, and the file is
 * opened only when everything has been built.
 */
#include "support/player/panorama_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string_view>

#include "player/data/tools/writer/effect_description_writer.h"
#include "player/toolbox/av_handles.h"
#include "player/toolbox/big_endian.h"
#include "support/player/recoded_tiles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace lv6test {
namespace panorama_writer_impl {
namespace {

using lv6write::BigEndian32;
using lv6write::TestAtom;

// The parameter is an array of five characters, so a literal that is not exactly four letters long
// does not compile.
constexpr std::uint32_t Code(const char (&c)[5]) { return tbx::FourCC(c); }

std::string Be16(std::uint16_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
std::string Be32(std::uint32_t v) { return BigEndian32(v); }
// Stores the float's own bit pattern, not a rounded number: 1.0 becomes 0x3F800000.
std::string BeFloat(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return BigEndian32(bits);
}
std::string Zeros(std::size_t n) { return std::string(n, '\0'); }

// A movie atom: 32-bit size, type, body.
std::string Box(std::uint32_t type, const std::string& body) {
    // The size counts its own 8 header bytes, so an atom with an empty body says 8.
    return Be32(static_cast<std::uint32_t>(8 + body.size())) + Be32(type) + body;
}

constexpr double kPi = 3.14159265358979323846;
double Degrees(double radians) { return radians * 180.0 / kPi; }

// Returns false always, which lets callers write a condition, an or, and this call in one return
// statement.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// --- Pictures ------------------------------------------------------------------

// The angles of a pixel's centre in a full cylinder of width x height as
// seen: left column maxPan (360), tilt linear in its tangent over the rows.
void CylinderAngles(int width, int height, int x, int y, float* pan, float* tilt) {
    // Unrolled, the cylinder has a radius of width / (2 pi), so half the height over the radius is
    // pi * height / width. For a picture four times as wide as high that is 0.785, a highest tilt
    // of about 38 degrees. HotSpotInfo and the panorama's tilt limits use the same relation.
    const double tanMax = kPi * height / width;
    *pan = static_cast<float>(360.0 - (x + 0.5) / width * 360.0);
    *tilt = static_cast<float>(Degrees(std::atan(tanMax * (1.0 - 2.0 * (y + 0.5) / height))));
}

// The angles of a pixel's centre on a cube face (front, right, back, left,
// top, bottom) of size x size, each face as seen from the centre, top and
// bottom with the front's side up. Axes: f forward (pan 0), l left (pan
// 90), u up.
void CubeAngles(int face, int size, int x, int y, float* pan, float* tilt) {
    // Pixel centres run over the face from just above -1 to just below 1, so no sample falls
    // exactly on an edge shared by two faces.
    const double a = 2.0 * (x + 0.5) / size - 1.0;  // to the picture's right
    const double b = 2.0 * (y + 0.5) / size - 1.0;  // down the picture
    double f = 0, l = 0, u = 0;
    switch (face) {
        // Pan grows to the left, so going right in the picture lowers l. The other side faces are
        // this one turned by quarter turns: the right face looks along l = -1, which is pan 270.
        case 0: f = 1, l = -a, u = -b; break;
        case 1: l = -1, f = -a, u = -b; break;
        case 2: f = -1, l = a, u = -b; break;
        case 3: l = 1, f = a, u = -b; break;
        // The top face's lower edge is the one that meets the front face; for the bottom face it
        // is the upper edge.
        case 4: u = 1, l = -a, f = b; break;
        default: u = -1, l = -a, f = -b; break;
    }
    // The angle comes out between -180 and 180 and is moved to 0 to 360, the range in which hot
    // spots and pan limits are given: -90 becomes 270.
    double p = Degrees(std::atan2(l, f));
    if (p < 0) p += 360.0;
    *pan = static_cast<float>(p);
    *tilt = static_cast<float>(Degrees(std::atan2(u, std::hypot(f, l))));
}

// A picture as seen, painted by angle: a cylinder of width x height, or a
// cube's six faces of height x height side by side.
template <typename T, typename Paint>
std::vector<T> PaintSeen(bool cube, int width, int height, Paint paint) {
    // A cube takes its face size from the height alone and ignores the width. With faces of 100
    // pixels, column 250 is column 50 of face 2, the back.
    const int seenWidth = cube ? 6 * height : width;
    std::vector<T> out(static_cast<std::size_t>(seenWidth) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < seenWidth; ++x) {
            float pan, tilt;
            if (cube)
                CubeAngles(x / height, height, x % height, y, &pan, &tilt);
            else
                CylinderAngles(width, height, x, y, &pan, &tilt);
            out[static_cast<std::size_t>(y) * seenWidth + x] = paint(pan, tilt);
        }
    }
    return out;
}

// How a picture as seen is stored: its tiles, each a picture of its own.
struct Layout {
    int sizeX = 0, sizeY = 0;  // the stored picture
    int framesX = 0, framesY = 0;
    // The divisions are exact for the layouts used: WriteTestPanorama refuses sizes that the tile
    // counts do not divide before it cuts a picture.
    int TileWidth() const { return sizeX / framesX; }
    int TileHeight() const { return sizeY / framesY; }
};

// `tiles` along the pan, `down` along the tilt.
Layout LayoutOf(bool cube, bool turned, int width, int height, int tiles, int down = 1) {
    // A cube has one tile a face whatever tile counts are asked for. A turned cylinder swaps its
    // sides and its counts together: 400 x 100 in 4 tiles is stored as 100 x 400, one tile across
    // and four down.
    if (cube) return {6 * height, height, 6, 1};
    if (turned) return {height, width, down, tiles};
    return {width, height, tiles, down};
}

// The tiles of a picture as seen of seenWidth pixels a row; a turned one
// is stored a quarter counter-clockwise: seen (x, y) is stored (y, W-1-x).
template <typename T>
std::vector<std::vector<T>> CutTiles(const std::vector<T>& seen, int seenWidth, bool turned, const Layout& layout) {
    const int tw = layout.TileWidth(), th = layout.TileHeight();
    std::vector<std::vector<T>> tiles;
    // Tiles come out row by row of the stored picture. That order becomes the order of samples in
    // the track, so it is part of the format and not free to change.
    for (int ty = 0; ty < layout.framesY; ++ty) {
        for (int tx = 0; tx < layout.framesX; ++tx) {
            std::vector<T> tile(static_cast<std::size_t>(tw) * th);
            for (int y = 0; y < th; ++y) {
                for (int x = 0; x < tw; ++x) {
                    // The position in the whole stored picture, from which the seen pixel is
                    // looked up by undoing the turn. For a seen width of 400, the top stored row
                    // is seen column 399, and going right along it goes down the seen picture.
                    const int c = tx * tw + x, r = ty * th + y;
                    const int sx = turned ? seenWidth - 1 - r : c;
                    const int sy = turned ? c : r;
                    tile[static_cast<std::size_t>(y) * tw + x] = seen[static_cast<std::size_t>(sy) * seenWidth + sx];
                }
            }
            tiles.push_back(std::move(tile));
        }
    }
    return tiles;
}

// --- Encoding ------------------------------------------------------------------

using tbx::av::CodecContextPtr;
using tbx::av::FramePtr;
using tbx::av::PacketPtr;

// RGB is preferred where the encoder takes it, because the painted colours then need no change of
// colour space. Failing that, the encoder's first format is used, and RGB again when it lists
// none.
AVPixelFormat PictureFormat(const AVCodec* encoder) {
    if (encoder->id == AV_CODEC_ID_MJPEG) return AV_PIX_FMT_YUVJ420P;
    const AVPixelFormat* formats = encoder->pix_fmts;
    if (!formats) return AV_PIX_FMT_RGB24;
    for (const AVPixelFormat* f = formats; *f != AV_PIX_FMT_NONE; ++f)
        if (*f == AV_PIX_FMT_RGB24) return *f;
    return formats[0];
}

// One tile through its own encoder: the codec's bytes of one picture. An
// 8-bit palette (`palette`, 256 entries) goes with PAL8 pixels.
bool EncodeTile(const AVCodec* encoder, AVPixelFormat format, int width, int height, const std::uint8_t* pixels,
                AVPixelFormat pixelsFormat, int pixelsStride, std::string* out, std::string* error,
                const std::uint32_t* palette = nullptr) {
    // Each tile has an encoder of its own, so its picture depends on no other tile and can be
    // decoded alone, in any order.
    CodecContextPtr codec(avcodec_alloc_context3(encoder));
    if (!codec) return Fail(error, "no encoder context");
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = format;
    codec->time_base = AVRational{1, 25};
    codec->flags |= AV_CODEC_FLAG_QSCALE;
    codec->global_quality = FF_QP2LAMBDA * 2;
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0) return Fail(error, std::string("cannot open ") + encoder->name);
    FramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return Fail(error, "no memory for a frame");
    // Matching formats are copied row by row, as the frame's rows may be padded and so have
    // another stride than the pixels. This way also keeps palette indices and hot-spot ids exact,
    // which a scaler would not promise.
    if (format == pixelsFormat) {
        for (int y = 0; y < height; ++y)
            std::memcpy(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0],
                        pixels + static_cast<std::ptrdiff_t>(y) * pixelsStride,
                        static_cast<std::size_t>(av_image_get_linesize(format, width, 0)));
        // Copies 256 entries of four bytes, so a shorter palette must be padded before it is
        // passed here.
        if (palette) std::memcpy(frame->data[1], palette, AVPALETTE_SIZE);
    } else {
        SwsContext* scaler = sws_getContext(width, height, pixelsFormat, width, height, format, SWS_POINT, nullptr,
                                            nullptr, nullptr);
        if (!scaler) return Fail(error, "no scaler");
        const std::uint8_t* src[4] = {pixels, nullptr, nullptr, nullptr};
        const int srcStride[4] = {pixelsStride, 0, 0, 0};
        const int rows = sws_scale(scaler, src, srcStride, 0, height, frame->data, frame->linesize);
        sws_freeContext(scaler);
        if (rows != height) return Fail(error, "cannot convert a tile");
    }
    frame->pts = 0;
    frame->quality = codec->global_quality;
    PacketPtr packet(av_packet_alloc());
    out->clear();
    // The picture is sent first and then a null frame, which makes an encoder that delays its
    // output give it up. The packets of both rounds are joined into the one sample.
    for (AVFrame* f : {frame.get(), static_cast<AVFrame*>(nullptr)}) {
        if (avcodec_send_frame(codec.get(), f) < 0) return Fail(error, "cannot encode a tile");
        while (avcodec_receive_packet(codec.get(), packet.get()) == 0) {
            out->append(reinterpret_cast<const char*>(packet->data), static_cast<std::size_t>(packet->size));
            av_packet_unref(packet.get());
        }
    }
    // Encoders can accept a picture without returning any bytes; an empty sample is treated as a
    // failure.
    return !out->empty() || Fail(error, "the encoder gave nothing");
}

// A video sample description: its format, the tile's size and depth, and
// the colour table when one is given.
std::string VideoDescription(std::uint32_t format, int width, int height, int depth,
                             const std::vector<std::uint32_t>& table = {}) {
    std::string d = Zeros(6) + Be16(1);  // reserved, data reference index
    d += Be16(0) + Be16(0) + Be32(0) + Be32(0) + Be32(512);
    d += Be16(static_cast<std::uint16_t>(width)) + Be16(static_cast<std::uint16_t>(height));
    // Both resolutions are 16.16 fixed-point numbers, hence the shift.
    d += Be32(72u << 16) + Be32(72u << 16) + Be32(0) + Be16(1);
    // A table identifier of 0 says that a colour table follows directly; 0xFFFF says that there is
    // none.
    d += Zeros(32) + Be16(static_cast<std::uint16_t>(depth)) + Be16(table.empty() ? 0xFFFF : 0);
    if (!table.empty()) {
        // The table states its last index rather than its count, so 24 colours are written as 23.
        d += Be32(0) + Be16(0) + Be16(static_cast<std::uint16_t>(table.size() - 1));
        // Channels are 16 bits wide here. Multiplying by 257 repeats the byte, 0x80 becoming
        // 0x8080, so that 0 and 255 reach both ends of the wider range.
        for (std::size_t i = 0; i < table.size(); ++i) {
            d += Be16(0);  // the index field, left 0 as writers do
            for (int shift = 16; shift >= 0; shift -= 8)
                d += Be16(static_cast<std::uint16_t>(((table[i] >> shift) & 0xFF) * 257));
        }
    }
    return Be32(static_cast<std::uint32_t>(8 + d.size())) + Be32(format) + d;
}

// Raw video is given its code by hand; the others are looked up in the library's own table for
// this container. The result has its first letter in the high byte, the order that Be32 and Code
// work with.
std::uint32_t FormatOf(const AVCodec* encoder) {
    if (encoder->id == AV_CODEC_ID_RAWVIDEO) return Code("raw ");
    const AVCodecTag* const tables[] = {avformat_get_mov_video_tags(), nullptr};
    const unsigned tag = av_codec_get_tag(tables, encoder->id);
    // The table's tags are little-endian: their first letter is the low byte.
    return ((tag & 0xFF) << 24) | (((tag >> 8) & 0xFF) << 16) | (((tag >> 16) & 0xFF) << 8) | (tag >> 24);
}

// The first tile coded `scale` times the declared size on each side, in
// place of `bytes` (the tile encoded at its size): see codedTileScale.
bool CodeLarger(const AVCodec* encoder, bool paletted, const std::vector<std::uint32_t>& palette,
                std::uint32_t colour, int width, int height, int scale, std::string* bytes, std::string* error) {
    // Three ways are tried in turn: a PNG is replaced by one of the larger size, a format with its
    // size in its header has that header rewritten, and any other is encoded afresh at the larger
    // size.
    const int w = width * scale, h = height * scale;
    if (encoder->id == AV_CODEC_ID_PNG) {
        *bytes = ZeroPng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), true);
        return true;
    }
    const std::uint32_t format = FormatOf(encoder);
    if (RecodeTileSize(format, bytes, w, h)) return true;
    // These formats carry their size in the data, so when the rewriting failed there is no other
    // way to reach the size. Encoding afresh is left to the formats whose data does not state it.
    if (format == Code("jpeg") || format == Code("cvid") || format == Code("SVQ1"))
        return Fail(error, "cannot code a tile of " + std::to_string(w) + " x " + std::to_string(h));
    // Its data says no size: encoded at that size, of one colour.
    const std::size_t count = static_cast<std::size_t>(w) * h;
    if (!paletted) {
        const std::vector<std::uint32_t> flat(count, colour);
        return EncodeTile(encoder, PictureFormat(encoder), w, h, reinterpret_cast<const std::uint8_t*>(flat.data()),
                          AV_PIX_FMT_BGRA, w * 4, bytes, error);
    }
    // The tile's colour as an index into the movie's palette. WriteTestPanorama gathers that
    // palette from the same colour function that paints the tiles, so the colour is found there.
    const auto index = static_cast<std::uint8_t>(std::find(palette.begin(), palette.end(), colour) - palette.begin());
    const std::vector<std::uint8_t> indices(count, index);
    // Raw samples are the indices themselves, without a header, so there is nothing to encode.
    if (encoder->id == AV_CODEC_ID_RAWVIDEO) {
        bytes->assign(indices.begin(), indices.end());
        return true;
    }
    return EncodeTile(encoder, AV_PIX_FMT_PAL8, w, h, indices.data(), AV_PIX_FMT_PAL8, w, bytes, error, palette.data());
}

// A hot-spot tile of ids as a PNG holds them (TestHotSpotPixels).
bool EncodeHotSpotTile(const AVCodec* png, TestHotSpotPixels kind, int width, int height,
                       const std::vector<std::uint8_t>& ids, std::string* out, std::string* error) {
    if (kind == TestHotSpotPixels::grey)
        return EncodeTile(png, AV_PIX_FMT_GRAY8, width, height, ids.data(), AV_PIX_FMT_GRAY8, width, out, error);
    std::vector<std::uint8_t> pixels;
    if (kind == TestHotSpotPixels::grey16) {
        // The id goes into both bytes, which makes the 16-bit level id * 257: id 5 becomes 0x0505,
        // and its high byte is still the id.
        for (const std::uint8_t id : ids) pixels.insert(pixels.end(), {id, id});
        return EncodeTile(png, AV_PIX_FMT_GRAY16BE, width, height, pixels.data(), AV_PIX_FMT_GRAY16BE, width * 2, out,
                          error);
    }
    for (const std::uint8_t id : ids) {
        // Either the id in all three channels, 5 giving 0x050505, or the colour that the
        // description's table has for it. The alpha byte is dropped as the three channels are
        // pushed.
        const std::uint32_t c = kind == TestHotSpotPixels::greyAsRgb ? 0x010101u * id : TestHotSpotTableColour(id);
        pixels.insert(pixels.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                     static_cast<std::uint8_t>(c)});
    }
    return EncodeTile(png, AV_PIX_FMT_RGB24, width, height, pixels.data(), AV_PIX_FMT_RGB24, width * 3, out, error);
}

// --- The movie -------------------------------------------------------------------

struct TrackData {
    // Everything TrackBytes needs to write one track. The times and the samples run in parallel,
    // except where one stored sample stands for all the times.
    std::uint32_t id = 0;
    std::uint32_t handler = 0;
    bool enabled = true;
    int width = 0, height = 0;
    std::uint32_t timeScale = 600;
    std::string description;  // one sample description entry
    std::vector<std::string> samples;
    // Its one stored sample is every sample the tables count, once a time.
    bool oneStored = false;
    // Samples of the same bytes are stored once, at one offset.
    bool equalStoredOnce = false;
    // Start times in units of timeScale, ascending. Durations are not kept: they are the gaps
    // between neighbours, and lastDuration serves the final sample, which has no neighbour after
    // it.
    std::vector<std::uint32_t> times;
    std::uint32_t lastDuration = 1;
    std::uint32_t imageRefs = 0, hotSpotRefs = 0;  // tref ids, 0 none
    bool sampleTableOverrun = false;
    // Its sample size table counts 2^31 samples.
    bool sampleCountOverstated = false;
};

// The identity matrix. The last entry is 2.30 fixed point while the other two ones are 16.16, so
// 1.0 is written in two ways.
std::string Matrix() {
    return Be32(0x10000) + Be32(0) + Be32(0) + Be32(0) + Be32(0x10000) + Be32(0) + Be32(0) + Be32(0) +
           Be32(0x40000000);
}

// In the track's own time scale, not the movie's. Three nodes at 0, 600 and 1200 with a last
// duration of 600 give 1800.
std::uint32_t Duration(const TrackData& t) {
    return t.times.empty() ? 0 : t.times.back() + t.lastDuration;
}

// Where each sample is in the track's stored bytes: one after the other,
// or, where equal samples are stored once, at the first of them.
std::vector<std::size_t> StoredAt(const TrackData& t) {
    std::vector<std::size_t> at;
    // The keys are views into the track's samples, which therefore must not change while this
    // runs.
    std::map<std::string_view, std::size_t> first;
    std::size_t end = 0;
    for (const std::string& s : t.samples) {
        // The map keeps the first offset at which a text was seen. For samples A, B, A of 10, 5
        // and 10 bytes the offsets are 0, 10, 0 when equal ones are shared, and 0, 10, 15 when
        // not.
        const auto [found, fresh] = first.emplace(s, end);
        at.push_back(t.equalStoredOnce ? found->second : end);
        if (fresh || !t.equalStoredOnce) end += s.size();
    }
    return at;
}

// The track's samples as they lie in the media data.
std::string StoredBytes(const TrackData& t) {
    std::string bytes;
    const std::vector<std::size_t> at = StoredAt(t);
    // A sample is appended when its offset is the present end of the bytes. A shared one points
    // further back and is skipped, so the result fits the offsets of StoredAt without a second
    // comparison of contents.
    for (std::size_t k = 0; k < t.samples.size(); ++k)
        if (at[k] == bytes.size()) bytes += t.samples[k];
    return bytes;
}

// On entry the offset is the file position of this track's first byte; on return it is that of the
// next track. Calls must follow the order in which the tracks' bytes were joined.
std::string TrackBytes(const TrackData& t, std::uint32_t movieDuration, std::uint64_t* offset) {
    // Flag 2 says that the track is part of the movie and flag 1 that it is enabled, so a disabled
    // track has 2 alone. The duration here is in the movie's time scale, whereas the media header
    // below uses the track's.
    std::string tkhd = Be32(t.enabled ? 3 : 2) + Be32(0) + Be32(0) + Be32(t.id) + Be32(0) + Be32(movieDuration) +
                       Zeros(8) + Be16(0) + Be16(0) + Be16(0) + Be16(0) + Matrix() +
                       Be32(static_cast<std::uint32_t>(t.width) << 16) +
                       Be32(static_cast<std::uint32_t>(t.height) << 16);
    std::string trak = Box(Code("tkhd"), tkhd);
    // Track references are how the panorama track names its picture and hot-spot tracks; a track
    // without any gets no reference atom.
    if (t.imageRefs || t.hotSpotRefs) {
        std::string refs;
        if (t.imageRefs) refs += Box(Code("imgt"), Be32(t.imageRefs));
        if (t.hotSpotRefs) refs += Box(Code("hott"), Be32(t.hotSpotRefs));
        trak += Box(Code("tref"), refs);
    }
    const std::string mdhd =
        Box(Code("mdhd"), Be32(0) + Be32(0) + Be32(0) + Be32(t.timeScale) + Be32(Duration(t)) + Be16(0) + Be16(0));
    const std::string hdlr = Box(Code("hdlr"), Be32(0) + Be32(Code("mhlr")) + Be32(t.handler) + Be32(0) + Be32(0) +
                                                   Be32(0) + std::string(1, '\0'));
    const bool video = t.handler == Code("vide");
    const std::string header = video ? Box(Code("vmhd"), Be32(1) + Be16(0x40) + Zeros(6))
                                     : Box(Code("gmhd"), Box(Code("gmin"), Be32(0) + Be16(0x40) + Zeros(6) +
                                                                               Be16(0) + Be16(0)));
    // The one data reference has its flag set to say that the media is in this same file.
    const std::string dinf =
        Box(Code("dinf"), Box(Code("dref"), Be32(0) + Be32(1) + Box(Code("alis"), Be32(1))));

    // Neighbouring samples of equal duration are merged into runs. Times 0, 1, 2, 4, 5, 6, 7, as
    // when the last of four tiles is missing from the first node, have durations 1, 1, 2, 1, 1, 1,
    // 1 and give three runs: 2 of 1, 1 of 2 and 4 of 1.
    std::string stts;
    std::uint32_t runs = 0;
    for (std::size_t i = 0; i < t.times.size();) {
        const auto duration = [&](std::size_t k) {
            return k + 1 < t.times.size() ? t.times[k + 1] - t.times[k] : t.lastDuration;
        };
        std::size_t j = i;
        while (j < t.times.size() && duration(j) == duration(i)) ++j;
        stts += Be32(static_cast<std::uint32_t>(j - i)) + Be32(duration(i));
        ++runs;
        i = j;
    }
    // For one stored tile the tables count the times instead: many entries that repeat the same
    // size and the same offset.
    const std::size_t count = t.oneStored ? t.times.size() : t.samples.size();
    // A common size of 0 announces that a table of sizes follows. The overstated count changes
    // this number alone; the entries written are still the real ones.
    std::string stsz = Be32(0) + Be32(0) +
                       Be32(t.sampleCountOverstated ? 0x80000000u : static_cast<std::uint32_t>(count));
    std::string stco = Be32(0) + Be32(static_cast<std::uint32_t>(count));
    const std::vector<std::size_t> stored = StoredAt(t);
    // Kept apart because the offset is moved past this track's bytes further down.
    const std::uint64_t first = *offset;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string& s = t.samples[t.oneStored ? 0 : k];
        stsz += Be32(static_cast<std::uint32_t>(s.size()));
        stco += Be32(static_cast<std::uint32_t>(first + (t.oneStored ? 0 : stored[k])));
    }
    *offset += StoredBytes(t).size();
    std::string stszAtom = Box(Code("stsz"), stsz);
    if (t.sampleTableOverrun) {
        // Its size claims the atom after it and more.
        const std::uint32_t claimed = static_cast<std::uint32_t>(stszAtom.size() + stco.size() + 8 + 64);
        stszAtom.replace(0, 4, Be32(claimed));
    }
    // The sample-to-chunk table has a single run: from chunk 1 on, one sample in each chunk, with
    // description 1. That is why the chunk offset table can have one entry for every sample.
    const std::string stbl =
        Box(Code("stbl"), Box(Code("stsd"), Be32(0) + Be32(1) + t.description) +
                              Box(Code("stts"), Be32(0) + Be32(runs) + stts) +
                              Box(Code("stsc"), Be32(0) + Be32(1) + Be32(1) + Be32(1) + Be32(1)) + stszAtom +
                              Box(Code("stco"), stco));
    const std::string minf = Box(Code("minf"), header +
                                                   Box(Code("hdlr"), Be32(0) + Be32(Code("dhlr")) + Be32(Code("alis")) +
                                                                         Be32(0) + Be32(0) + Be32(0) +
                                                                         std::string(1, '\0')) +
                                                   dinf + stbl);
    trak += Box(Code("mdia"), mdhd + hdlr + minf);
    return Box(Code("trak"), trak);
}

// Eight hues at two levels of 64 apart: a node's rotation of them, lighter
// and darker by one level. Each is 1 to 3 in each channel with one at 1,
// so the bands shifted by one level never meet: every pair differs by 63
// or more in one channel.
// Each node's eight hues, by node id modulo 3, as levels: no two of the 24
// are alike, and no two of one node differ by the same step on every
// channel, so its lighter and darker bands stay apart from its other hues.
constexpr int kHues[3][8][3] = {
    {{2, 1, 3}, {1, 1, 2}, {3, 1, 2}, {2, 3, 3}, {1, 1, 1}, {2, 2, 1}, {2, 3, 1}, {1, 1, 3}},
    {{3, 2, 3}, {3, 2, 2}, {1, 2, 3}, {2, 2, 2}, {2, 3, 2}, {3, 2, 1}, {3, 1, 3}, {1, 3, 3}},
    {{3, 3, 2}, {2, 1, 2}, {3, 3, 3}, {2, 1, 1}, {1, 3, 2}, {1, 3, 1}, {2, 2, 3}, {1, 2, 1}},
};
// The hues use indices 1 to 3 and a band moves them by one at most, so the index stays within 0 to
// 4. A hue with a 0 or a 4 would read outside the array.
constexpr int kLevels[5] = {0, 64, 128, 192, 255};

std::string HotSpotInfo(const TestPanoramaHotSpot& h, int width, int height) {
    // The bounding rectangle in the hot-spot picture as seen.
    const auto column = [&](float pan) { return static_cast<int>(std::lround((360.0 - pan) / 360.0 * width)); };
    const double tanMax = kPi * height / width;
    // The inverse of the row formula in CylinderAngles. Tilt 0 lands on the middle row and the
    // highest tilt on row 0. The column lambda above does the same for pan: at a width of 360, pan
    // 100 is column 260.
    const auto row = [&](float tilt) {
        return static_cast<int>(std::lround((1.0 - std::tan(tilt * kPi / 180.0) / tanMax) * height / 2.0));
    };
    const std::uint32_t type = h.linkTo ? Code("link") : Code("undf");
    std::string d = Be16(2) + Be16(0) + Be32(type) + Be32(0) + Be32(0) + Be32(0) + Be32(0) + Be32(0);
    // The middle of the spot in pan and tilt.
    d += BeFloat((h.fromPan + h.toPan) / 2) + BeFloat((h.fromTilt + h.toTilt) / 2) + BeFloat(0);
    d += BeFloat(0) + BeFloat(0);
    // Written as top, left, bottom, right. The larger pan gives the left side, because pan falls
    // from left to right, and the larger tilt gives the top.
    d += Be16(static_cast<std::uint16_t>(row(h.toTilt))) + Be16(static_cast<std::uint16_t>(column(h.toPan))) +
         Be16(static_cast<std::uint16_t>(row(h.fromTilt))) + Be16(static_cast<std::uint16_t>(column(h.fromPan)));
    d += Be32(0) + Be32(0) + Be32(0);
    return d;
}

// The atom is 72 bytes long. The damaged form that NodeInfo makes keeps 20 of them: the node's id
// is still whole and the data ends two floats into the first view.
std::string LinkInfo(std::uint32_t toNode) {
    std::string d = Be16(2) + Be16(0) + Be32(toNode) + Be32(0);
    for (int i = 0; i < 5; ++i) d += BeFloat(0);  // from view
    d += Be32(0);                                 // no view given on arriving
    for (int i = 0; i < 6; ++i) d += BeFloat(0);  // to view, distance
    d += Be32(0) + Be32(0) + Be32(0);
    return d;
}

// How the options lay an atom container out.
struct ContainerLayout {
    bool root = true;
    std::size_t bytesAfterRoot = 0;
};
// An overload beside the one for tiles; this one picks out how every atom container of the file is
// wrapped.
ContainerLayout LayoutOf(const TestPanoramaOptions& o) { return {o.containerRoot, o.bytesAfterRoot}; }

// An atom container, its atoms inside a root atom or not; zero bytes after
// the root (an atom's header or more), read as atoms, would be an atom of
// no size.
std::string Container(std::vector<TestAtom> atoms, const ContainerLayout& layout) {
    // Without a root the trailing zero bytes are left out as well, whatever the options ask for.
    if (!layout.root) return lv6write::AtomContainerBytes(atoms);
    return lv6write::AtomContainerBytes({{Code("sean"), 1, {}, std::move(atoms)}}) +
           std::string(layout.bytesAfterRoot, '\0');
}

// The bytes of one more atom put at the end of a container, inside its
// root atom when it has one (its size and child count grown to hold it).
void AppendToContainer(std::string* container, const std::string& atom, bool root) {
    *container += atom;
    // With no root atom the bytes are simply added after the existing atoms, and no size field is
    // adjusted.
    if (!root) return;
    const auto word = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<std::uint8_t>((*container)[at + i]);
        return v;
    };
    // The container's own header takes 12 bytes, so the root atom starts there with its size, and
    // its child count lies 14 bytes further on. The atom joins the root's children because the
    // root's stated end moves by the atom's size; for that the root has to be the last thing in
    // the container.
    container->replace(12, 4, Be32(word(12, 4) + static_cast<std::uint32_t>(atom.size())));
    container->replace(12 + 14, 2, Be16(static_cast<std::uint16_t>(word(12 + 14, 2) + 1)));
}

// An atom holding one atom holding one... `depth` deep, written at once
// rather than atom by atom.
std::string NestedAtoms(int depth) {
    std::string out;
    out.reserve(static_cast<std::size_t>(depth) * 20);
    // An atom's size covers its 20-byte header and all that lies inside it, so sizes fall by 20 a
    // level: a depth of 3 gives 60, 40, 20. The innermost says that it has no children.
    for (int k = 0; k < depth; ++k)
        out += Be32(static_cast<std::uint32_t>(20 * (depth - k))) + Be32(Code("nest")) + Be32(1) + Be16(0) +
               Be16(k + 1 < depth ? 1 : 0) + Be32(0);
    return out;
}

// The hot-spot size is that of the whole hot-spot picture as seen, since the spots' rectangles are
// stated in its pixels. The last three parameters are used for the first node alone.
std::string NodeInfo(const TestPanoramaNode& node, int hotSpotWidth, int hotSpotHeight, const ContainerLayout& layout,
                     std::size_t padding = 0, int extraLinks = 0, bool cutLink = false) {
    // Atom id 0 stands for no name; a named node refers to the string atom with id 1 that is added
    // below.
    const std::uint32_t nameAtom = node.name.empty() ? 0 : 1;
    const std::string header = Be16(2) + Be16(0) + Be32(node.objectNode ? Code("obje") : Code("pano")) +
                               Be32(node.id) + Be32(nameAtom) + Be32(0) + Be32(0) + Be32(0);
    std::vector<TestAtom> atoms{{Code("ndhd"), 1, header, {}}};
    if (nameAtom) atoms.push_back({Code("vrsg"), nameAtom, Be16(0) + Be16(static_cast<std::uint16_t>(node.name.size())) + node.name, {}});
    if (!node.hotSpots.empty()) {
        TestAtom hspa{Code("hspa"), 1, {}, {}};
        for (const TestPanoramaHotSpot& h : node.hotSpots) {
            TestAtom hots{Code("hots"), h.id, {}, {{Code("hsin"), 1, HotSpotInfo(h, hotSpotWidth, hotSpotHeight), {}}}};
            if (h.linkTo) {
                std::string link = LinkInfo(h.linkTo);
                // Only the first link of the node is cut, as the flag is cleared right after; the
                // links that follow stay whole.
                if (cutLink) link.resize(20);
                cutLink = false;
                hots.children.push_back({Code("link"), 1, link, {}});
            }
            hspa.children.push_back(std::move(hots));
        }
        // These spots are one degree wide, have ids from 1000 up and lead back to the node itself.
        // They are added only to a node that has hot spots of its own, and they are not painted
        // into the hot-spot picture.
        for (int k = 0; k < extraLinks; ++k) {
            const TestPanoramaHotSpot spot{0, 0, 1, 0, 1, node.id};
            hspa.children.push_back({Code("hots"), 1000u + static_cast<std::uint32_t>(k), {},
                                     {{Code("hsin"), 1, HotSpotInfo(spot, hotSpotWidth, hotSpotHeight), {}},
                                      {Code("link"), 1, LinkInfo(node.id), {}}}});
        }
        atoms.push_back(std::move(hspa));
    }
    // The padding sits in a string atom that states a length of 0 and that the node's header does
    // not refer to, so it makes the node larger without changing what it says.
    if (padding > 0) atoms.push_back({Code("vrsg"), 99, Be16(0) + Be16(0) + std::string(padding, ' '), {}});
    return Container(std::move(atoms), layout);
}

}  // namespace
}  // namespace panorama_writer_impl

// The reference for what a viewer should show: eight sectors in pan, three bands in tilt. Node 1
// looking straight ahead has hue levels 3, 2, 3, which is 192, 128, 192; at tilt 20 each goes up
// one level, to 255, 192, 255.
std::uint32_t TestPanoramaColour(std::uint32_t nodeId, float pan, float tilt) {
    namespace impl = panorama_writer_impl;
    // Half a sector is added so that sectors are centred on multiples of 45 degrees: pan 350
    // becomes 12.5 and belongs to sector 0, together with pan 10.
    double p = std::fmod(static_cast<double>(pan) + 22.5, 360.0);
    if (p < 0) p += 360.0;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which would be sector 8;
    // the limit keeps it in the table.
    const int sector = std::min(static_cast<int>(p / 45.0), 7);
    const int* hue = impl::kHues[nodeId % 3][sector];
    // The limits belong to the outer bands: tilt 15 is already lighter and -15 already darker.
    const int shift = tilt >= 15 ? 1 : tilt <= -15 ? -1 : 0;
    std::uint32_t colour = 0xFF000000u;
    for (int c = 0; c < 3; ++c) colour |= static_cast<std::uint32_t>(impl::kLevels[hue[c] + shift]) << (16 - 8 * c);
    return colour;
}

// Red holds the id itself, so no two ids share a colour. Id 5 gives red 5, green 250, blue 185.
std::uint32_t TestHotSpotTableColour(std::uint8_t id) {
    return 0xFF000000u | (std::uint32_t{id} << 16) | (std::uint32_t(255 - id) << 8) | ((id * 37u) & 0xFFu);
}

// One node with two hot spots that lead nowhere, around pan 90 and pan 180; their ids, 5 and 7,
// are the values painted into the hot-spot picture.
TestPanoramaOptions SingleNodeTestPanorama() {
    TestPanoramaOptions options;
    TestPanoramaNode hall;
    hall.id = 128;
    hall.name = "Hall";
    hall.hotSpots = {{5, 80, 100, -10, 10, 0}, {7, 170, 190, -10, 10, 0}};
    options.nodes = {hall};
    return options;
}

TestPanoramaOptions ThreeNodeTestPanorama() {
    TestPanoramaOptions options;
    // The third name is empty on purpose of coverage: it takes the path in NodeInfo that writes no
    // name atom.
    const char* names[] = {"Entrance", "Gallery", ""};
    for (std::uint32_t id = 1; id <= 3; ++id) {
        TestPanoramaNode node;
        node.id = id;
        node.name = names[id - 1];
        // Spot 5 leads on in a ring, from 1 to 2, 2 to 3 and 3 back to 1; spot 7 has no link.
        node.hotSpots = {{5, 80, 100, -10, 10, id % 3 + 1}, {7, 170, 190, -10, 10, 0}};
        options.nodes.push_back(node);
    }
    return options;
}

// The movie's tables count across times down tiles, but a single encoded tile is stored, so a very
// large picture costs little to write. Hot spots are left out in this form.
TestPanoramaOptions OneTileNamedOverTestPanorama(int width, int height, int across, int down) {
    TestPanoramaOptions options = SingleNodeTestPanorama();
    options.width = width;
    options.height = height;
    options.tiles = across;
    options.tilesAlongTilt = down;
    options.oneStoredTile = true;
    return options;
}

// The sizes are checked first, then tracks 1 to 4 are prepared, each node adds its samples to
// them, and the node list and the file are put together last. The library's log level is changed
// for the whole process and is not put back.
bool WriteTestPanorama(const std::string& path, const TestPanoramaOptions& options, std::string* error,
                       TestPanoramaWritten* written) {
    namespace impl = panorama_writer_impl;
    // The encoders' warnings (JPEG's full-range formats) are not the test's.
    av_log_set_level(AV_LOG_ERROR);
    using impl::Be16;
    using impl::Be32;
    using impl::BeFloat;
    using impl::Box;
    using impl::Code;
    using lv6write::TestAtom;
    const TestPanoramaOptions& o = options;
    // Factors below 1 count as 1, so options left at 0 cannot lead to a division by zero.
    const int scale = std::max(o.hotSpotScale, 1);
    const int growth = std::max(o.hotSpotGrowth, 1);
    if (o.nodes.empty() || o.width <= 0 || o.height <= 0 || o.tiles <= 0) return impl::Fail(error, "nothing to write");
    if (o.width % scale != 0 || o.height % scale != 0) return impl::Fail(error, "the hot-spot scale does not divide");
    // The hot-spot picture's size as seen (a cylinder's; a cube's faces).
    const int hotWidth = o.width / scale * growth, hotHeight = o.height / scale * growth;
    // A cube needs no such check, having one tile a face. The hot-spot width is not checked for
    // one stored tile, as that movie gets no hot-spot track.
    if (!o.cube && (o.width % o.tiles != 0 || (!o.oneStoredTile && hotWidth % o.tiles != 0)))
        return impl::Fail(error, "the tiles do not divide the width");
    const int down = std::max(o.tilesAlongTilt, 1);
    if (!o.cube && o.height % down != 0) return impl::Fail(error, "the tiles do not divide the height");
    if (o.oneStoredTile && o.nodes.size() != 1) return impl::Fail(error, "one stored tile is for one node");
    const AVCodec* encoder = avcodec_find_encoder_by_name(o.codec.c_str());
    const AVCodec* lossless = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!encoder || !lossless) return impl::Fail(error, "no encoder " + o.codec);
    // Decides for the whole movie whether a hot-spot track exists. Object nodes do not count,
    // since they have no picture to lay spots over.
    const bool anyHotSpots = !o.oneStoredTile && std::any_of(o.nodes.begin(), o.nodes.end(), [](const TestPanoramaNode& n) {
        return !n.objectNode && !n.hotSpots.empty();
    });

    const bool turned = o.turned && !o.cube;
    const impl::Layout image = impl::LayoutOf(o.cube, turned, o.width, o.height, o.tiles, down);
    // No count along the tilt is passed, so the hot-spot picture keeps a single row of tiles even
    // when the main picture has several.
    const impl::Layout hot = impl::LayoutOf(o.cube, turned, hotWidth, hotHeight, o.tiles);
    const int seenWidth = o.cube ? 6 * o.height : o.width;
    const int hotSeenWidth = o.cube ? 6 * hotHeight : hotWidth;
    const double maxTilt = o.cube ? 90.0 : impl::Degrees(std::atan(impl::kPi * o.height / o.width));

    impl::TrackData qtvr, pano, pictures, hotSpots;
    qtvr.id = 1;
    qtvr.handler = Code("qtvr");
    qtvr.width = o.viewWidth;
    qtvr.height = o.viewHeight;
    // The node and panorama tracks count 600 units a second and each node lasts 600, so node k
    // covers second k of the movie.
    qtvr.lastDuration = 600;
    pano.id = 2;
    pano.handler = o.damage == TestPanoramaDamage::panoramaTrackOfVideo ? Code("vide") : Code("pano");
    pano.lastDuration = 600;
    // The ids of the picture track and the hot-spot track, given as constants; they have to agree
    // with the ids set below.
    pano.imageRefs = 3;
    pano.hotSpotRefs = anyHotSpots ? 4 : 0;
    pano.description = Be32(16) + Be32(Code("pano")) + std::string(6, '\0') + Be16(1);
    pano.sampleTableOverrun = o.damage == TestPanoramaDamage::atomPastItsParent;
    pictures.id = 3;
    pictures.handler = Code("vide");
    // The tile tracks are disabled, so an ordinary player does not show loose tiles; the panorama
    // track's references lead to them.
    pictures.enabled = false;
    pictures.width = image.TileWidth();
    pictures.height = image.TileHeight();
    // With as many units a second as a node has tiles, and one unit a tile, a node's tiles fill
    // exactly its second. With 24 tiles, the second node starts at 24 / 24, the same moment as 600
    // / 600 in the node track.
    pictures.timeScale = static_cast<std::uint32_t>(image.framesX * image.framesY);
    pictures.sampleCountOverstated = o.damage == TestPanoramaDamage::sampleCountOf2To31;
    pictures.oneStored = o.oneStoredTile;
    pictures.equalStoredOnce = o.equalTilesStoredOnce;
    // Every node's colours in one table: 72 at most.
    std::vector<std::uint32_t> palette;
    for (const TestPanoramaNode& node : o.nodes)
        for (int sector = 0; sector < 8; ++sector)
            for (const float tilt : {-30.f, 0.f, 30.f}) {
                const std::uint32_t colour = TestPanoramaColour(node.id, 45.f * sector, tilt);
                if (std::find(palette.begin(), palette.end(), colour) == palette.end()) palette.push_back(colour);
            }
    // The number of real colours is remembered before padding: the sample description lists just
    // these, while EncodeTile copies a full table of 256.
    const std::size_t colours = palette.size();
    palette.resize(256, 0xFF000000u);
    // Codecs of indexed pixels without a table of their own take the description's.
    const bool tableInDescription = o.paletted && (encoder->id == AV_CODEC_ID_RAWVIDEO ||
                                                   encoder->id == AV_CODEC_ID_SMC || encoder->id == AV_CODEC_ID_QTRLE);
    // Enlarges the size the file declares while the tiles are still encoded at their true one. The
    // panorama samples use the same factor, so the two declarations agree with each other.
    const int declared = std::max(o.declaredTileScale, 1);
    pictures.description = impl::VideoDescription(
        impl::FormatOf(encoder), declared * image.TileWidth(), declared * image.TileHeight(), o.paletted ? 8 : 24,
        tableInDescription ? std::vector<std::uint32_t>(palette.begin(), palette.begin() + static_cast<std::ptrdiff_t>(colours))
                           : std::vector<std::uint32_t>{});
    hotSpots.id = 4;
    hotSpots.handler = Code("vide");
    hotSpots.enabled = false;
    hotSpots.equalStoredOnce = o.equalTilesStoredOnce;
    hotSpots.width = hot.TileWidth();
    hotSpots.height = hot.TileHeight();
    hotSpots.timeScale = static_cast<std::uint32_t>(hot.framesX * hot.framesY);
    const int declaredHot = std::max(o.declaredHotSpotTileScale, 1);
    const int hotTileWidth = declaredHot * hot.TileWidth() + o.hotSpotTileWidthDelta;
    const int hotTileHeight = declaredHot * hot.TileHeight() + o.hotSpotTileHeightDelta;
    std::vector<std::uint32_t> hotSpotTable;
    if (o.hotSpotPixels == TestHotSpotPixels::tableColours)
        for (int id = 0; id < 256; ++id) hotSpotTable.push_back(TestHotSpotTableColour(static_cast<std::uint8_t>(id)));
    // Without a table the depth is 40, which in this format means 8-bit grey; with the colour
    // table it is 8. The size can differ from the real tiles by the factor and by the deltas added
    // above.
    hotSpots.description = impl::VideoDescription(o.rawHotSpots ? Code("raw ") : Code("png "), hotTileWidth,
                                                  hotTileHeight, hotSpotTable.empty() ? 40 : 8, hotSpotTable);

    // The damage goes before an explicit choice, and an explicit choice before the first node,
    // which serves when the option is 0.
    const std::uint32_t defaultNode = o.damage == TestPanoramaDamage::unknownDefaultNode ? 0xDEAD
                                      : o.defaultNode                                  ? o.defaultNode
                                                                                       : o.nodes.front().id;
    std::vector<TestAtom> nodeList;
    // Where a node is: in this file (flags 1), by its place in the list
    // (data 0) or at its time.
    const auto listed = [&](std::uint32_t id, std::uint32_t type, std::uint32_t time) {
        const std::string location = Be16(2) + Be16(0) + Be32(type) + Be32(1) + Be32(time) + Be32(0) + Be32(0);
        return TestAtom{Code("vrni"), id, {}, {{Code("nloc"), 1, location, {}}}};
    };
    for (std::size_t i = 0; i < o.nodes.size(); ++i) {
        const TestPanoramaNode& node = o.nodes[i];
        const std::uint32_t at = static_cast<std::uint32_t>(i);
        // Padding, extra links and the cut link are given to the first node only, so the others
        // stay well formed in the same file.
        qtvr.samples.push_back(i == 0 ? impl::NodeInfo(node, hotSeenWidth, hotHeight, impl::LayoutOf(o),
                                                       o.firstNodePadding, o.firstNodeExtraLinks,
                                                       o.damage == TestPanoramaDamage::linkAtomCutShort)
                                      : impl::NodeInfo(node, hotSeenWidth, hotHeight, impl::LayoutOf(o)));
        if (i == 0 && o.damage == TestPanoramaDamage::nestedAtoms100000Deep)
            impl::AppendToContainer(&qtvr.samples.back(), impl::NestedAtoms(100000), o.containerRoot);
        qtvr.times.push_back(at * 600);
        const std::uint32_t type = node.objectNode ? Code("obje") : Code("pano");
        // In reverse order a node's place in the list no longer tells where it is, so its time
        // must. One unit is added because the first node's time would otherwise be 0, the value
        // that means to go by place; it is still within the node's sample.
        if (o.nodeTimesInReverse)
            nodeList.insert(nodeList.begin(), listed(node.id, type, at * 600 + 1));
        else
            nodeList.push_back(listed(node.id, type, 0));
        pano.times.push_back(at * 600);
        // An empty sample is added all the same, so the panorama track keeps one for each node and
        // its times still match. The tile tracks have a gap over this second instead.
        if (node.objectNode) {
            // Not a panorama: its panorama sample says nothing, it has no tiles.
            pano.samples.push_back(impl::Container({}, impl::LayoutOf(o)));
            continue;
        }

        // The panorama sample.
        std::uint32_t sizeX = static_cast<std::uint32_t>(declared * image.sizeX);
        std::uint32_t sizeY = static_cast<std::uint32_t>(declared * image.sizeY);
        // These values replace the declared size alone; the tiles written further down keep their
        // true size, which is what makes the two disagree.
        if (o.damage == TestPanoramaDamage::hugeImage) sizeX = sizeY = 100000;
        if (o.damage == TestPanoramaDamage::pictureWidthOf2To31) sizeX = 0x80000000u;
        if (o.damage == TestPanoramaDamage::tileSizeMismatch) sizeY *= 2;
        // Older readers of cubes are told of a picture 4 faces wide.
        const bool compatible = o.cube && o.cubeCompatibilityValues;
        // The declared strip becomes four faces wide, with tilt limits of 45 degrees and four
        // tiles across, though six faces are stored. The true view can be given in an atom of its
        // own below.
        if (compatible) sizeX = 4 * sizeY;
        const float tiltLimit = static_cast<float>(compatible ? 45.0 : maxTilt);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        // In order: lowest and highest pan, lowest and highest tilt, smallest and largest field of
        // view, then the starting pan, tilt and field. The damage cases below change these by
        // index, so the order matters twice.
        float limits[9] = {0,
                           360,
                           -tiltLimit,
                           tiltLimit,
                           o.minFieldOfView,
                           static_cast<float>(compatible ? 90.0 : o.cube ? 120.0 : 2 * maxTilt),
                           node.defaultPan,
                           node.defaultTilt,
                           node.defaultFieldOfView};
        switch (o.damage) {
            case TestPanoramaDamage::infinitePan: limits[1] = inf; break;
            case TestPanoramaDamage::notANumberTilt: limits[7] = nan; break;
            case TestPanoramaDamage::panLimitsCrossed: limits[0] = 270, limits[1] = 90; break;
            case TestPanoramaDamage::tiltLimitsCrossed: std::swap(limits[2], limits[3]); break;
            case TestPanoramaDamage::fieldLimitsCrossed: limits[4] = limits[5] + 1; break;
            default: break;
        }
        // The two words are the reference indices of the picture and hot-spot tracks, counted from
        // 1; 0 says that there is no hot-spot track.
        std::string pdat = Be16(2) + Be16(0) + Be32(1) + Be32(anyHotSpots ? 1 : 0);
        for (const float angle : limits) pdat += BeFloat(angle);
        const int framesX = o.damage == TestPanoramaDamage::zeroTileCount ? 0 : compatible ? 4 : image.framesX;
        pdat += Be32(sizeX) + Be32(sizeY) + Be16(static_cast<std::uint16_t>(framesX)) +
                Be16(static_cast<std::uint16_t>(image.framesY));
        pdat += Be32(static_cast<std::uint32_t>(compatible ? 4 * declaredHot * hot.sizeY : hotTileWidth * hot.framesX)) +
                Be32(static_cast<std::uint32_t>(hotTileHeight * hot.framesY)) +
                Be16(static_cast<std::uint16_t>(compatible ? 4 : hot.framesX)) +
                Be16(static_cast<std::uint16_t>(hot.framesY));
        const std::uint32_t panoramaType = o.cube ? Code("cube") : turned ? Code("vcyl") : Code("hcyl");
        // The word is 1 for a picture stored upright and 0 for a turned one. With flagsAgainstType
        // it is the other way round and so contradicts the type written next to it.
        pdat += Be32(turned != o.flagsAgainstType ? 0 : 1) + Be32(panoramaType) + Be32(0);
        // The whole body is 84 bytes. At 76 the type and the last word are missing and the flag
        // word is the final field; at 40 the data ends after seven of the nine angles.
        if (o.shortPanoramaSamples) pdat.resize(76);
        if (o.damage == TestPanoramaDamage::truncatedPanoramaSample) pdat.resize(40);
        std::vector<TestAtom> sample{{Code("pdat"), 1, pdat, {}}};
        // Tells the cube's real limits, all of pan and tilt from -90 to 90, in the same order as
        // the nine angles above, whether or not those were narrowed for older readers.
        if (o.cube && o.cubeView) {
            std::string view = BeFloat(0) + BeFloat(360) + BeFloat(-90) + BeFloat(90);
            view += BeFloat(o.minFieldOfView) + BeFloat(120);
            view += BeFloat(node.defaultPan) + BeFloat(node.defaultTilt) + BeFloat(node.defaultFieldOfView);
            sample.push_back({Code("cuvw"), 1, view, {}});
        }
        if (o.cube && o.cubeOwnFaces) {
            std::string faces;
            for (int f = 0; f < 6; ++f) {
                // The pan and tilt of each face's centre, in the order in which CubeAngles paints
                // them and CutTiles stores them: front, right, back, left, top, bottom.
                const float centres[6][2] = {{0, 0}, {270, 0}, {180, 0}, {90, 0}, {0, 90}, {0, -90}};
                faces += BeFloat(centres[f][0]) + BeFloat(centres[f][1]) + BeFloat(0) + BeFloat(90);
            }
            sample.push_back({Code("cufa"), 1, faces, {}});
        }
        pano.samples.push_back(impl::Container(std::move(sample), impl::LayoutOf(o)));

        // The picture's tiles.
        const std::uint32_t perNode = pictures.timeScale;
        if (o.oneStoredTile) {
            // The stored tile has one colour, that of pan 0 and tilt 0, since it stands for every
            // place in the picture.
            const std::vector<std::uint32_t> tile(static_cast<std::size_t>(image.TileWidth()) * image.TileHeight(),
                                                  TestPanoramaColour(node.id, 0, 0));
            std::string bytes;
            if (!impl::EncodeTile(encoder, impl::PictureFormat(encoder), image.TileWidth(), image.TileHeight(),
                                  reinterpret_cast<const std::uint8_t*>(tile.data()), AV_PIX_FMT_BGRA,
                                  image.TileWidth() * 4, &bytes, error))
                return false;
            pictures.samples.push_back(std::move(bytes));
            for (std::uint32_t k = 0; k < perNode; ++k) pictures.times.push_back(at * perNode + k);
            continue;
        }
        const std::vector<std::uint32_t> seen = impl::PaintSeen<std::uint32_t>(
            o.cube, o.width, o.height, [&](float pan, float tilt) { return TestPanoramaColour(node.id, pan, tilt); });
        auto tiles = impl::CutTiles(seen, seenWidth, turned, image);
        // The tile is taken from the end of the first node. Times are computed from the tile's
        // number, so the second node's tiles still start at their own second.
        if (o.damage == TestPanoramaDamage::missingTile && i == 0) tiles.pop_back();
        for (std::size_t k = 0; k < tiles.size(); ++k) {
            std::string bytes;
            if (o.paletted) {
                std::vector<std::uint8_t> indices(tiles[k].size());
                for (std::size_t p = 0; p < indices.size(); ++p)
                    indices[p] = static_cast<std::uint8_t>(
                        std::find(palette.begin(), palette.end(), tiles[k][p]) - palette.begin());
                // Raw video needs no encoder: the sample is the palette indices, row after row
                // without padding.
                if (encoder->id == AV_CODEC_ID_RAWVIDEO) {
                    bytes.assign(indices.begin(), indices.end());
                } else if (!impl::EncodeTile(encoder, AV_PIX_FMT_PAL8, image.TileWidth(), image.TileHeight(),
                                             indices.data(), AV_PIX_FMT_PAL8, image.TileWidth(), &bytes, error,
                                             palette.data())) {
                    return false;
                }
            } else if (!impl::EncodeTile(encoder, impl::PictureFormat(encoder), image.TileWidth(),
                                         image.TileHeight(), reinterpret_cast<const std::uint8_t*>(tiles[k].data()),
                                         AV_PIX_FMT_BGRA, image.TileWidth() * 4, &bytes, error)) {
                return false;
            }
            // Has to come before the changes below, since it replaces the sample's bytes as a
            // whole. The tile's first pixel gives the colour for codecs that must encode the
            // larger picture afresh.
            if (i == 0 && k == 0 && o.codedTileScale > 1 &&
                !impl::CodeLarger(encoder, o.paletted, palette, tiles[k].front(), image.TileWidth(),
                                  image.TileHeight(), o.codedTileScale, &bytes, error))
                return false;
            if (encoder->id == AV_CODEC_ID_SVQ1 && o.sorensonFrameCode != 0x20 &&
                !RecodeSorensonFrameCode(&bytes, o.sorensonFrameCode))
                return impl::Fail(error, "cannot give a tile another frame code");
            if (o.damage == TestPanoramaDamage::undecodableTiles) {
                // Noise without a single marker byte.
                std::uint32_t seed = 12345u + static_cast<std::uint32_t>(k);
                // The bytes are replaced in place and their number is kept, so the tables remain
                // right and the fault lies in the data alone. The remainder by 255 gives 0 to 254,
                // hence never 0xFF.
                for (char& c : bytes) {
                    seed = seed * 1664525u + 1013904223u;
                    c = static_cast<char>((seed >> 24) % 255);
                }
            }
            pictures.samples.push_back(std::move(bytes));
            pictures.times.push_back(at * perNode + static_cast<std::uint32_t>(k));
        }

        // The hot spots' tiles: their ids as grey levels, losslessly.
        if (!anyHotSpots) continue;
        // The upper limits are exclusive, so spots that touch do not overlap, and where spots do
        // overlap the first in the list wins. Id 0 is the background.
        const std::vector<std::uint8_t> ids = impl::PaintSeen<std::uint8_t>(
            o.cube, hotWidth, hotHeight, [&](float pan, float tilt) -> std::uint8_t {
                for (const TestPanoramaHotSpot& h : node.hotSpots)
                    if (pan >= h.fromPan && pan < h.toPan && tilt >= h.fromTilt && tilt < h.toTilt) return h.id;
                return 0;
            });
        const auto idTiles = impl::CutTiles(ids, hotSeenWidth, turned, hot);
        for (std::size_t k = 0; k < idTiles.size(); ++k) {
            // Raw hot spots are stored as these bytes; otherwise they are overwritten by the PNG
            // made below.
            std::string bytes(idTiles[k].begin(), idTiles[k].end());
            const TestHotSpotPixels pixels = node.hotSpotPixels.value_or(o.hotSpotPixels);
            if (!o.rawHotSpots &&
                !impl::EncodeHotSpotTile(lossless, pixels, hot.TileWidth(), hot.TileHeight(), idTiles[k], &bytes, error))
                return false;
            const int larger = o.codedHotSpotTileScale;
            if (i == 0 && k == 0 && larger > 1) {
                const auto w = static_cast<std::uint32_t>(larger * hot.TileWidth());
                const auto h = static_cast<std::uint32_t>(larger * hot.TileHeight());
                // The larger tile is all zeros, so it names no hot spot. Raw data states no size
                // of its own and is simply longer.
                bytes = o.rawHotSpots ? std::string(std::size_t{w} * h, '\0')
                                      : ZeroPng(w, h, o.hotSpotPixels != TestHotSpotPixels::grey &&
                                                          o.hotSpotPixels != TestHotSpotPixels::grey16);
            }
            hotSpots.samples.push_back(std::move(bytes));
            hotSpots.times.push_back(at * hotSpots.timeScale + static_cast<std::uint32_t>(k));
        }
    }

    // The world's header names the node to open with; the list that follows says where each node
    // is.
    const std::string vrsc = Be16(2) + Be16(0) + Be32(0) + Be32(defaultNode) + Be32(0) + Be32(0) + Be32(0);
    std::vector<TestAtom> worldAtoms{{Code("vrsc"), 1, vrsc, {}}};
    // Further ids from 1000 up that lead to time 1, which is inside the first node's second, so
    // many list entries share one sample.
    for (int k = 0; k < o.nodesSharingTheFirst; ++k)
        nodeList.push_back(listed(1000u + static_cast<std::uint32_t>(k), Code("pano"), 1));
    if (o.damage == TestPanoramaDamage::emptyNodeList) nodeList.clear();
    if (!o.worldWithoutNodeList) worldAtoms.push_back({Code("vrnp"), 1, {}, std::move(nodeList)});
    std::string world = impl::Container(std::move(worldAtoms), impl::LayoutOf(o));
    // Byte 12 is the root atom's size field, as in AppendToContainer. The other damage makes it
    // reach 100 bytes past the container's end. Neither applies without a root, where that place
    // belongs to another atom.
    if (o.containerRoot && o.damage == TestPanoramaDamage::rootAtomOfSize0) world.replace(12, 4, Be32(0));
    if (o.containerRoot && o.damage == TestPanoramaDamage::rootAtomPastItsContainer)
        world.replace(12, 4, Be32(static_cast<std::uint32_t>(world.size() - 12 + 100)));
    // The world's container is part of the node track's sample description: 16 bytes of fixed
    // fields and then the atoms, all counted in the size.
    qtvr.description = Be32(static_cast<std::uint32_t>(16 + world.size())) + Be32(Code("qtvr")) +
                       std::string(6, '\0') + Be16(1) + world;

    // ftyp, mdat, moov: the samples' offsets are known before moov is made.
    const std::string ftyp = Box(Code("ftyp"), Be32(Code("qt  ")) + Be32(0x20050300) + Be32(Code("qt  ")));
    std::vector<const impl::TrackData*> tracks{&qtvr, &pano, &pictures};
    if (anyHotSpots) tracks.push_back(&hotSpots);
    std::string mdatBody;
    for (const impl::TrackData* t : tracks) mdatBody += impl::StoredBytes(*t);
    const std::uint32_t duration = static_cast<std::uint32_t>(o.nodes.size()) * 600;
    // The first sample lies after the file type atom and the 8-byte header of the media atom.
    // TrackBytes moves this on track by track, over the same list that filled the media data.
    std::uint64_t offset = ftyp.size() + 8;
    // The closing 5 is the next free track id, one above the highest that is used.
    std::string moov = Box(Code("mvhd"), Be32(0) + Be32(0) + Be32(0) + Be32(600) + Be32(duration) + Be32(0x10000) +
                                             Be16(0x100) + std::string(10, '\0') + impl::Matrix() +
                                             std::string(24, '\0') + Be32(5));
    for (const impl::TrackData* t : tracks) moov += impl::TrackBytes(*t, duration, &offset);

    std::string file = ftyp + Box(Code("mdat"), mdatBody) + Box(Code("moov"), moov);
    // The movie atom comes last, so a cut from the end falls inside it, while its stated size
    // still covers the lost bytes. The other cut stops halfway through the sample data.
    if (o.damage == TestPanoramaDamage::fileCutInItsMovieAtom) file.resize(file.size() - 200);
    if (o.damage == TestPanoramaDamage::fileCutBeforeItsMovieAtom) file.resize(ftyp.size() + 8 + mdatBody.size() / 2);
    if (written) {
        // The counts let a test see how much equal tiles saved: the samples the tables list, and
        // the bytes really stored for them.
        written->hotSpotSamples = anyHotSpots ? hotSpots.samples.size() : 0;
        written->hotSpotBytesStored = anyHotSpots ? impl::StoredBytes(hotSpots).size() : 0;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return impl::Fail(error, "cannot write " + path);
    out << file;
    // Closed before the check, because buffered data is written at this point and a full disk may
    // show only now.
    out.close();
    return out.good() || impl::Fail(error, "cannot write " + path);
}

}  // namespace lv6test
