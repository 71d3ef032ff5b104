/*
 * Writes a movie whose container declares one frame size while its frames, from a chosen one on,
 * are coded at a multiple of it. WriteMisdeclaredMovie first encodes each frame alone at the
 * declared size, then has CodeLarger change those that should lie, and only then opens the file
 * and muxes the packets. Where the coded data states its size, that statement is rewritten or the
 * picture replaced; where it does not, the frame is encoded again at the larger size. The first
 * frame's codec context and extradata describe the whole stream, so the frames must be ready
 * before the header is written.
 */
#include "support/player/misdeclared_movie.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "player/toolbox/av_handles.h"
#include "player/toolbox/big_endian.h"
#include "support/player/movie_encoder.h"
#include "support/player/recoded_tiles.h"

namespace lv6test {
namespace {

using tbx::av::CodecContextPtr;
using tbx::av::FramePtr;
using tbx::av::PacketPtr;

// Returns false in each case, so that callers can write "return done || Fail(...)". The error
// pointer may be null.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Each encoder's format as a QuickTime file names it, the pixels it is fed,
// and the largest side its header can say (0: it says none).
struct EncoderFormat {
    const char* encoder;
    // The later steps choose how to recode by this tag, not by the encoder's name.
    std::uint32_t format;
    AVPixelFormat pixels;
    // Zero makes CodeLarger really encode the larger picture instead of rewriting a header.
    int largestSide;
};
constexpr EncoderFormat kFormats[] = {
    {"png", tbx::FourCC("png "), AV_PIX_FMT_RGB24, 65535},
    {"mjpeg", tbx::FourCC("jpeg"), AV_PIX_FMT_YUVJ420P, 65535},
    {"cinepak", tbx::FourCC("cvid"), AV_PIX_FMT_RGB24, 65535},
    {"svq1", tbx::FourCC("SVQ1"), AV_PIX_FMT_YUV410P, 4095},
    {"mpeg4", tbx::FourCC("mp4v"), AV_PIX_FMT_YUV420P, 8191},
    {"libx264", tbx::FourCC("avc1"), AV_PIX_FMT_YUV420P, 65535},
    {"mpeg1video", tbx::FourCC("m1v "), AV_PIX_FMT_YUV420P, 4095},
    {"rpza", tbx::FourCC("rpza"), AV_PIX_FMT_RGB555, 0},
    {"smc", tbx::FourCC("smc "), AV_PIX_FMT_PAL8, 0},
    {"qtrle", tbx::FourCC("rle "), AV_PIX_FMT_RGB24, 0},
    {"rawvideo", tbx::FourCC("raw "), AV_PIX_FMT_RGB24, 0},
};

// Null for an encoder that is not in the table.
const EncoderFormat* FormatOf(const std::string& encoder) {
    for (const EncoderFormat& f : kFormats)
        if (encoder == f.encoder) return &f;
    return nullptr;
}

// The formats whose size stands in a header of the stream, which may lie in the extradata instead
// of in the frame's bytes.
bool StreamHeaders(const EncoderFormat& f) {
    return f.format == tbx::FourCC("mp4v") || f.format == tbx::FourCC("avc1") || f.format == tbx::FourCC("m1v ");
}

// One encoded frame of one colour, width x height, and the stream's
// headers the encoder gave apart from it (with `global`).
struct Encoded {
    std::string bytes;
    std::string extradata;
    std::string palette;  // of an 8-bit frame, for its sample description
    // Kept after encoding, because the first frame's context gives the stream its parameters.
    CodecContextPtr codec;
};

// Frame n in its colour; in 8 bits, through one table of every colour
// the frames have, which the movie's sample description holds.
bool FillColour(AVFrame* frame, int n, std::string* error) {
    const std::uint32_t colour = TestMovieFrameColour(n);
    if (frame->format == AV_PIX_FMT_PAL8) {
        // Filled row by row, since linesize may be larger than the width.
        for (int y = 0; y < frame->height; ++y)
            std::memset(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0],
                        n % kDistinctTestMovieColours, static_cast<std::size_t>(frame->width));
        // In PAL8 the second plane is the table of 256 colours. Entries that no frame uses are
        // opaque black.
        auto* palette = reinterpret_cast<std::uint32_t*>(frame->data[1]);
        std::fill_n(palette, 256, 0xFF000000u);
        for (int i = 0; i < kDistinctTestMovieColours; ++i) palette[i] = TestMovieFrameColour(i);
        return true;
    }
    // The source rows are rounded up to 16 pixels, so a width of 100 gives (100 + 15) & ~15 = 112.
    // With the spare row below, a read slightly past the picture's edge still finds memory of the
    // same colour.
    const int stride = (frame->width + 15) & ~15;
    std::vector<std::uint32_t> bgra(static_cast<std::size_t>(stride) * (frame->height + 1), colour);
    SwsContext* scaler =
        sws_getContext(frame->width, frame->height, AV_PIX_FMT_BGRA, frame->width, frame->height,
                       static_cast<AVPixelFormat>(frame->format), SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler) return Fail(error, "no scaler");
    const std::uint8_t* src[4] = {reinterpret_cast<const std::uint8_t*>(bgra.data()), nullptr, nullptr, nullptr};
    const int srcStride[4] = {stride * 4, 0, 0, 0};
    const int rows = sws_scale(scaler, src, srcStride, 0, frame->height, frame->data, frame->linesize);
    sws_freeContext(scaler);
    // A scaler that wrote fewer rows than the frame has counts as a failure.
    return rows == frame->height || Fail(error, "cannot convert a frame");
}

// Encodes frame n with a context opened for it alone, so its bytes depend on no other frame. A
// second call on the same Encoded replaces its context, bytes and extradata, which CodeLarger
// relies on.
bool Encode(const EncoderFormat& f, int width, int height, int fps, int n, bool global, Encoded* out,
            std::string* error) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(f.encoder);
    if (!encoder) return Fail(error, std::string("no encoder ") + f.encoder);
    out->codec.reset(avcodec_alloc_context3(encoder));
    AVCodecContext* c = out->codec.get();
    c->width = width;
    c->height = height;
    c->pix_fmt = f.pixels;
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    // Every picture is a key frame, as the packet flags set later claim.
    c->gop_size = 1;
    // Asks for a fixed quantizer instead of a bit rate. FFmpeg takes the quality in lambda units,
    // hence the factor; the frame is given the same value below.
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * 2;
    // The encoder then puts its stream headers in the extradata, where a container that wants them
    // apart expects them.
    if (global) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (f.format == tbx::FourCC("avc1")) av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    if (avcodec_open2(c, encoder, nullptr) < 0) return Fail(error, std::string("cannot open ") + f.encoder);
    FramePtr frame(av_frame_alloc());
    frame->format = f.pixels;
    frame->width = width;
    frame->height = height;
    // The buffer is sized from the format, width and height, so these must be set before this
    // call.
    if (av_frame_get_buffer(frame.get(), 0) < 0) return Fail(error, "no memory for a frame");
    if (!FillColour(frame.get(), n, error)) return false;
    frame->pts = 0;
    frame->quality = c->global_quality;
    frame->pict_type = AV_PICTURE_TYPE_I;
    PacketPtr packet(av_packet_alloc());
    out->bytes.clear();
    // The null frame after the real one tells the encoder to drain, so one that holds pictures
    // back still gives this one up. A drained encoder takes no more frames, which suits a context
    // used once.
    for (AVFrame* sent : {frame.get(), static_cast<AVFrame*>(nullptr)}) {
        if (avcodec_send_frame(c, sent) < 0) return Fail(error, "cannot encode a frame");
        while (avcodec_receive_packet(c, packet.get()) == 0) {
            out->bytes.append(reinterpret_cast<const char*>(packet->data), static_cast<std::size_t>(packet->size));
            std::size_t size = 0;
            // An encoder of 8-bit pictures may hand its palette over beside the packet; it is
            // saved here and attached again when the packet is muxed.
            if (const std::uint8_t* p = av_packet_get_side_data(packet.get(), AV_PKT_DATA_PALETTE, &size))
                out->palette.assign(reinterpret_cast<const char*>(p), size);
            av_packet_unref(packet.get());
        }
    }
    out->extradata.assign(reinterpret_cast<const char*>(c->extradata), static_cast<std::size_t>(c->extradata_size));
    return !out->bytes.empty() || Fail(error, "the encoder gave nothing");
}

// The frame encoded at the declared size made to code `scale` times it.
bool CodeLarger(const EncoderFormat& f, const MisdeclaredMovieOptions& o, int scale, int n, bool global,
                Encoded* frame, std::string* error) {
    const int w = o.width * scale, h = o.height * scale;
    // Nothing in these formats says a size that could be rewritten, so the frame is made anew with
    // the larger dimensions, and its codec context has them too.
    if (f.largestSide == 0) return Encode(f, w, h, o.framesPerSecond, n, global, frame, error);
    // For example, mpeg4 at 640 wide and scale 16 would need 10240, above its 8191, and fails
    // here.
    if (w > f.largestSide || h > f.largestSide) return Fail(error, "a size its header cannot say");
    // The encoded picture is dropped for a PNG made for the larger size; the codec context from
    // Encode stays, for the stream's parameters.
    if (f.format == tbx::FourCC("png ")) {
        frame->bytes = ZeroPng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), true);
        return true;
    }
    // Formats that state the size in each picture have it rewritten within the frame's own bytes.
    if (!StreamHeaders(f)) return RecodeTileSize(f.format, &frame->bytes, w, h) || Fail(error, "cannot recode");
    // Headers among the frame's bytes, or, for every frame larger, in the extradata.
    const bool inFrame = RecodeStreamHeaderSize(f.format, &frame->bytes, w, h);
    // The extradata serves the whole stream, so it may change only when no frame keeps the
    // declared size. It is tried even if the frame's bytes held a header, so that both copies
    // agree.
    const bool inExtradata = o.firstScaled == 0 && RecodeStreamHeaderSize(f.format, &frame->extradata, w, h);
    return inFrame || inExtradata || Fail(error, "no stream header to recode");
}

// One output file: the muxer and its one stream, sent whole packets.
struct Muxer {
    AVFormatContext* out = nullptr;
    // Runs on every return of the writer, failed or not. The file is closed before the context,
    // because the context holds the pointer to it.
    ~Muxer() {
        if (!out) return;
        if (!(out->oformat->flags & AVFMT_NOFILE) && out->pb) avio_closep(&out->pb);
        avformat_free_context(out);
    }
};

}  // namespace

bool EncoderCodesItsSize(const std::string& encoder) {
    const EncoderFormat* f = FormatOf(encoder);
    return f && f->largestSide > 0;
}

// The largest scale at which both sides still fit the header: svq1 at 160 x 120 gives the smaller
// of 4095 / 160 = 25 and 4095 / 120 = 34, so 25. Formats without a stated size, and unknown
// encoders, get 1 << 20 as good as no limit. Width and height must not be zero.
int LargestCodedScale(const std::string& encoder, int width, int height) {
    const EncoderFormat* f = FormatOf(encoder);
    if (!f || f->largestSide == 0) return 1 << 20;
    return std::min(f->largestSide / width, f->largestSide / height);
}

bool WriteMisdeclaredMovie(const std::string& path, const MisdeclaredMovieOptions& o, std::string* error) {
    const EncoderFormat* f = FormatOf(o.encoder);
    if (!f) return Fail(error, "an encoder not written: " + o.encoder);
    // The encoders' reports of what they made, and their warnings, are the test's noise.
    av_log_set_level(AV_LOG_ERROR);
    Muxer muxer;
    if (avformat_alloc_output_context2(&muxer.out, nullptr, nullptr, path.c_str()) < 0 || !muxer.out)
        return Fail(error, "no container for " + path);
    // The container decides whether the stream headers go apart from the frames, so it is chosen
    // before anything is encoded.
    const bool global = (muxer.out->oformat->flags & AVFMT_GLOBALHEADER) != 0;
    std::vector<Encoded> frames(static_cast<std::size_t>(o.frames));
    for (int n = 0; n < o.frames; ++n) {
        Encoded& e = frames[static_cast<std::size_t>(n)];
        if (!Encode(*f, o.width, o.height, o.framesPerSecond, n, global, &e, error)) return false;
        // With firstScaled 2 and five frames, 0 and 1 stay honest and 2 to 4 are coded larger. A
        // scale of 1 leaves every frame as encoded.
        const int scale = n >= o.firstScaled ? o.scale : 1;
        if (scale > 1 && !CodeLarger(*f, o, scale, n, global, &e, error)) return false;
    }
    AVStream* stream = avformat_new_stream(muxer.out, nullptr);
    // The first frame's context may have been opened at the larger size, so the dimensions copied
    // here are overwritten below with the declared ones.
    if (!stream || frames.empty() || avcodec_parameters_from_context(stream->codecpar, frames[0].codec.get()) < 0)
        return Fail(error, "cannot add the stream");
    // What the container declares, and the stream's headers as the first frame left them.
    stream->codecpar->width = o.width;
    stream->codecpar->height = o.height;
    // Zero lets the muxer choose the tag that its container uses for this codec.
    stream->codecpar->codec_tag = 0;
    // The copied extradata is the encoder's own and lacks any recoding, so it is freed and
    // replaced by the first frame's.
    av_freep(&stream->codecpar->extradata);
    stream->codecpar->extradata_size = 0;
    if (const std::string& x = frames[0].extradata; !x.empty()) {
        // FFmpeg wants zeroed padding after extradata, and frees it with the stream, so it must
        // come from its own allocator.
        stream->codecpar->extradata = static_cast<std::uint8_t*>(av_mallocz(x.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(stream->codecpar->extradata, x.data(), x.size());
        stream->codecpar->extradata_size = static_cast<int>(x.size());
    }
    // Only a wish: writing the header may set another time base, which is why each packet is
    // rescaled below.
    stream->time_base = AVRational{1, o.framesPerSecond};
    if (avio_open(&muxer.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return Fail(error, "cannot write " + path);
    if (avformat_write_header(muxer.out, nullptr) < 0) return Fail(error, "cannot write the header");
    for (int n = 0; n < o.frames; ++n) {
        const Encoded& e = frames[static_cast<std::size_t>(n)];
        PacketPtr packet(av_packet_alloc());
        if (av_new_packet(packet.get(), static_cast<int>(e.bytes.size())) < 0) return Fail(error, "no memory");
        std::memcpy(packet->data, e.bytes.data(), e.bytes.size());
        // The palette travels with its packet, from which the muxer can take the colours for the
        // sample description.
        if (!e.palette.empty()) {
            std::uint8_t* p = av_packet_new_side_data(packet.get(), AV_PKT_DATA_PALETTE, e.palette.size());
            if (p) std::memcpy(p, e.palette.data(), e.palette.size());
        }
        // Key frames need no reordering, so both stamps are the frame's number. At 10 frames a
        // second, were the muxer to choose 1/10240, frame 3 would be rescaled to 3072.
        packet->pts = packet->dts = n;
        packet->duration = 1;
        packet->flags |= AV_PKT_FLAG_KEY;
        av_packet_rescale_ts(packet.get(), AVRational{1, o.framesPerSecond}, stream->time_base);
        if (av_interleaved_write_frame(muxer.out, packet.get()) < 0) return Fail(error, "cannot write a frame");
    }
    // The trailer needs the file still open; the muxer's destructor closes it after this value is
    // worked out.
    return av_write_trailer(muxer.out) >= 0 || Fail(error, "cannot finish " + path);
}

}  // namespace lv6test
