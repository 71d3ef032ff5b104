// The movie writer over FFmpeg's encoders and its mov muxer.

#include "player/toolbox/movie_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "player/toolbox/whole_files.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace tbx {

namespace {

struct CodecEntry {
    OSType type;
    const char* name;
    const char* encoder;  // null: our own
    AVPixelFormat preferred;  // AV_PIX_FMT_NONE: the encoder's first
    // The encoder refers to the frame before (skipped blocks) whatever its
    // settings: a fresh encoder for each frame keeps every frame whole.
    bool freshPerFrame;
};

const std::array<CodecEntry, 8> kCodecs = {{
    {kMovieCodecVideo, "Video", nullptr, AV_PIX_FMT_RGB555, false},
    {kMovieCodecAnimation, "Animation", "qtrle", AV_PIX_FMT_RGB24, false},
    {kMovieCodecGraphics, "Graphics", "smc", AV_PIX_FMT_NONE, true},
    {kMovieCodecJpeg, "Photo JPEG", "mjpeg", AV_PIX_FMT_YUVJ420P, false},
    {kMovieCodecPng, "PNG", "png", AV_PIX_FMT_RGB24, false},
    {kMovieCodecCinepak, "Cinepak", "cinepak", AV_PIX_FMT_RGB24, false},
    {kMovieCodecMpeg4, "MPEG-4 Video", "mpeg4", AV_PIX_FMT_YUV420P, false},
    {kMovieCodecH264, "H.264", "libx264", AV_PIX_FMT_YUV420P, false},
}};

// Shared by all writers; AddFrame compares its frame index with these numbers to fail on purpose
// at a chosen frame.
MovieWriterFaults g_faults;

const CodecEntry* EntryOf(OSType type) {
    for (const CodecEntry& e : kCodecs)
        if (e.type == type) return &e;
    return nullptr;
}

// The pixel format the encoder is fed: the preferred one when it takes it,
// else the first it takes that the scaler can make.
AVPixelFormat InputFormat(const CodecEntry& entry, const AVCodec* codec) {
    // An encoder that lists no formats counts as unusable, as does one whose formats the scaler
    // cannot produce; Writable then answers false.
    if (!codec->pix_fmts) return AV_PIX_FMT_NONE;
    AVPixelFormat first = AV_PIX_FMT_NONE;
    for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
        if (!sws_isSupportedOutput(*f)) continue;
        if (*f == entry.preferred) return *f;
        if (first == AV_PIX_FMT_NONE) first = *f;
    }
    return first;
}

bool Writable(const CodecEntry& entry) {
    if (!entry.encoder) return true;
    const AVCodec* codec = avcodec_find_encoder_by_name(entry.encoder);
    return codec && InputFormat(entry, codec) != AV_PIX_FMT_NONE;
}

// FFmpeg passes system errors as negated errno values, so -28 becomes errno 28. Its own codes are
// four-character tags far below -4096 and have no errno, so they end as ioErr.
OSErr FileErrorOf(int averror) {
    if (averror < 0 && averror > -4096) return OSErrFromErrno(AVUNERROR(averror));
    return ioErr;
}

// 0 (least) to 1 (lossless) from the settings' 0 to 0x400.
double QualityFraction(std::uint32_t quality) {
    return static_cast<double>(std::min<std::uint32_t>(quality, kCodecLosslessQuality)) / kCodecLosslessQuality;
}

// The 'rpza' compressor of our own: the system's one mixes up the red and
// blue ends of blocks whose colours differ in one component only (red text
// on black comes out blue). Blocks of 4 x 4 pixels of 15-bit colours: runs
// of one colour, two colours with two between them, or sixteen colours.
class RpzaEncoder {
public:
    // How far (in 5-bit steps) a pixel may move: none at the best qualities.
    explicit RpzaEncoder(std::uint32_t quality)
        : tolerance_(static_cast<int>(std::lround((1 - std::min(1.0, QualityFraction(quality) * 1024 / 1023)) * 8))) {}

    // Takes rows of exactly width words with the top bit clear, and needs both sizes above 0. The
    // result is the encoder's own buffer, overwritten by the next call.
    const std::vector<std::uint8_t>& Encode(const std::uint16_t* words, int width, int height) {
        // The frame opens with 0xE1 and its whole size in 24 bits, high byte first, these four
        // bytes included. The size is known only at the end: 70000 bytes is 0x011170, stored as 01
        // 11 70.
        out_.assign(4, 0);
        out_[0] = 0xE1;
        runLength_ = 0;
        std::array<std::uint16_t, 16> block;
        for (int by = 0; by < height; by += 4) {
            for (int bx = 0; bx < width; bx += 4) {
                // Pixels past the edge repeat the edge.
                for (int y = 0; y < 4; ++y) {
                    const std::uint16_t* row = words + static_cast<std::ptrdiff_t>(std::min(by + y, height - 1)) * width;
                    for (int x = 0; x < 4; ++x) block[y * 4 + x] = row[std::min(bx + x, width - 1)];
                }
                EncodeBlock(block);
            }
        }
        FlushRun();
        const std::size_t size = out_.size();
        out_[1] = static_cast<std::uint8_t>(size >> 16);
        out_[2] = static_cast<std::uint8_t>(size >> 8);
        out_[3] = static_cast<std::uint8_t>(size);
        return out_;
    }

private:
    static int Part(std::uint16_t c, int channel) { return (c >> (10 - 5 * channel)) & 0x1F; }
    static std::uint16_t Word(int r, int g, int b) { return static_cast<std::uint16_t>(r << 10 | g << 5 | b); }

    void Put16(std::uint16_t w) {
        out_.push_back(static_cast<std::uint8_t>(w >> 8));
        out_.push_back(static_cast<std::uint8_t>(w));
    }
    // The opcode's low five bits hold the length less one, so a run is 1 to 32 blocks: five blocks
    // give 0xA4 and then the colour.
    void FlushRun() {
        if (runLength_ == 0) return;
        out_.push_back(static_cast<std::uint8_t>(0xA0 | (runLength_ - 1)));
        Put16(runColour_);
        runLength_ = 0;
    }

    // Tries the forms from the shortest: a run (3 bytes shared by up to 32 blocks), four colours
    // (8 bytes), sixteen colours (32 bytes). No form refers to the frame before, so each frame can
    // be decoded alone.
    void EncodeBlock(const std::array<std::uint16_t, 16>& block) {
        int low[3] = {31, 31, 31}, high[3] = {0, 0, 0}, sum[3] = {0, 0, 0};
        for (std::uint16_t c : block) {
            for (int ch = 0; ch < 3; ++ch) {
                const int v = Part(c, ch);
                low[ch] = std::min(low[ch], v);
                high[ch] = std::max(high[ch], v);
                sum[ch] += v;
            }
        }
        int widest = 0;
        for (int ch = 1; ch < 3; ++ch)
            if (high[ch] - low[ch] > high[widest] - low[widest]) widest = ch;
        const int range = high[widest] - low[widest];
        // The average lies between the lowest and highest values, so a pixel moves by no more than
        // the range, here at most half the tolerance. With tolerance 4, a block whose widest range
        // is 2 becomes one colour; with tolerance 0 only a block of equal pixels does.
        if (range * 2 <= tolerance_) {
            const std::uint16_t colour = range == 0 ? block[0] : Word((sum[0] + 8) / 16, (sum[1] + 8) / 16, (sum[2] + 8) / 16);
            if (runLength_ > 0 && (colour != runColour_ || runLength_ == 32)) FlushRun();
            runColour_ = colour;
            ++runLength_;
            return;
        }
        // A pending run stands for earlier blocks, so it must go out before this block's bytes.
        FlushRun();

        // The ends: the pixels lowest and highest in the widest component.
        std::uint16_t a = block[0], b = block[0];
        for (std::uint16_t c : block) {
            if (Part(c, widest) > Part(a, widest)) a = c;
            if (Part(c, widest) < Part(b, widest)) b = c;
        }
        // Entry 0 is the low end b and entry 3 the high end a, with two mixes of about a third and
        // two thirds between. For a component of 31 in a and 0 in b, the entries are 0, 10, 20 and
        // 31.
        int palette[4][3];
        for (int ch = 0; ch < 3; ++ch) {
            const int ta = Part(a, ch), tb = Part(b, ch);
            palette[0][ch] = tb;
            palette[1][ch] = (11 * ta + 21 * tb) >> 5;
            palette[2][ch] = (21 * ta + 11 * tb) >> 5;
            palette[3][ch] = ta;
        }
        std::array<std::uint8_t, 16> index;
        int worst = 0;
        for (int i = 0; i < 16; ++i) {
            // The entry is chosen by squared distance over the three components, but judged by its
            // largest single difference, which is what the tolerance limits.
            int best = 0, bestDistance = 1 << 30, bestError = 0;
            for (int k = 0; k < 4; ++k) {
                int distance = 0, error = 0;
                for (int ch = 0; ch < 3; ++ch) {
                    const int d = Part(block[i], ch) - palette[k][ch];
                    distance += d * d;
                    error = std::max(error, d < 0 ? -d : d);
                }
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = k;
                    bestError = error;
                }
            }
            index[i] = static_cast<std::uint8_t>(best);
            worst = std::max(worst, bestError);
            // Leaves the rest of index unset; that is harmless because the same condition skips
            // the branch that reads it.
            if (worst > tolerance_) break;  // sixteen colours it is
        }
        // The top bits tell a decoder the form: clear in the first word, it is a colour and not an
        // opcode; set in the second, four colours follow as indexes. Without that second bit the
        // block would be read as sixteen colours.
        if (worst <= tolerance_) {
            Put16(a);
            Put16(static_cast<std::uint16_t>(b | 0x8000));
            // One byte a row, the leftmost pixel in the top two bits: indexes 3, 0, 1, 2 give
            // 0xC6.
            for (int y = 0; y < 4; ++y)
                out_.push_back(static_cast<std::uint8_t>(index[y * 4] << 6 | index[y * 4 + 1] << 4 | index[y * 4 + 2] << 2 |
                                                         index[y * 4 + 3]));
            return;
        }
        for (std::uint16_t c : block) Put16(c);
    }

    // The largest change of a component, from 8 at quality 0 down to 0 from 0x3FF up. 0x200 gives
    // (1 - 0.5005) × 8 = 3.996, rounded to 4.
    int tolerance_;
    std::vector<std::uint8_t> out_;
    // Means something only while runLength_ is above 0.
    std::uint16_t runColour_ = 0;
    int runLength_ = 0;
};

}  // namespace

std::vector<MovieCodecInfo> MovieCodecs() {
    std::vector<MovieCodecInfo> list;
    for (const CodecEntry& e : kCodecs) list.push_back({e.type, e.name, Writable(e)});
    return list;
}

// An unknown code or one without a usable encoder becomes kMovieCodecVideo, which is compressed
// here and so needs no library encoder.
OSType WritableMovieCodec(OSType wanted) {
    const CodecEntry* entry = EntryOf(wanted);
    return entry && Writable(*entry) ? wanted : kMovieCodecVideo;
}

void SetMovieWriterFaults(const MovieWriterFaults& faults) { g_faults = faults; }

// A frame goes from PixMap to `words` and the rpza compressor, or to `frame` and the library's
// encoder. Either way it becomes `packet`, passes through the muxer and `io`, and reaches `file`
// in WriteBytes. The callbacks hold this object's address, so it must stay in place while `io`
// exists.
struct MovieWriter::Impl {
    MovieWriterSettings settings;
    const CodecEntry* entry = nullptr;
    const AVCodec* codec = nullptr;
    AVPixelFormat encoderFormat = AV_PIX_FMT_NONE;
    AVFormatContext* muxer = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* encoder = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    std::vector<std::uint32_t> widened;  // 8-bit pixels made 32-bit
    std::unique_ptr<RpzaEncoder> rpza;
    std::vector<std::uint16_t> words;  // the frame in 15-bit colours
    // The encoder may give a packet back later than its frame went in, so the duration waits here
    // under the frame's time until Drain fetches it.
    std::map<std::int64_t, std::int32_t> durations;  // by presentation time
    std::int64_t nextTime = 0;
    int frames = 0;
    bool headerWritten = false;
    bool done = false;
    // The movie is written whole: the file named takes its bytes at the
    // finish, and keeps the ones it had when the movie fails or the
    // program ends first.
    FileInMaking file;
    AVIOContext* io = nullptr;
    // Where the next WriteBytes puts its bytes; SeekTo moves only this.
    std::int64_t position = 0;
    // The first failed write's own code, kept because the library is told no more than EIO.
    OSErr fileError = noErr;

    // Also runs for a Create that gave up halfway: the library's free functions used here accept
    // null pointers.
    ~Impl() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (muxer) {
            muxer->pb = nullptr;  // ours, freed below
            avformat_free_context(muxer);
        }
        if (io) {
            // The context does not free its buffer, and the library may have replaced the one
            // OpenIo allocated, so the current one is freed through `io`.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

#if LIBAVFORMAT_VERSION_MAJOR < 61
    using IoBytes = std::uint8_t*;
#else
    using IoBytes = const std::uint8_t*;
#endif
    static int WriteBytes(void* opaque, IoBytes bytes, int size) {
        auto* m = static_cast<Impl*>(opaque);
        const OSErr wrote = m->file.WriteAt(bytes, static_cast<std::size_t>(std::max(size, 0)), m->position);
        if (wrote != noErr) {
            if (m->fileError == noErr) m->fileError = wrote;
            return AVERROR(EIO);
        }
        m->position += size;
        return size;
    }
    // The mov muxer goes back to its headers' sizes.
    static std::int64_t SeekTo(void* opaque, std::int64_t offset, int whence) {
        auto* m = static_cast<Impl*>(opaque);
        // AVSEEK_FORCE is a flag added to the other values and has to be masked off before
        // comparing. AVSEEK_SIZE asks for the size and must not move the position.
        switch (whence & ~AVSEEK_FORCE) {
            case AVSEEK_SIZE: return m->file.size();
            case SEEK_SET: m->position = offset; break;
            case SEEK_CUR: m->position += offset; break;
            case SEEK_END: m->position = m->file.size() + offset; break;
            default: return AVERROR(EINVAL);
        }
        return m->position;
    }
    bool OpenIo() {
        constexpr int kIoBufferBytes = 64 * 1024;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
        if (!buffer) return false;
        io = avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &WriteBytes, &SeekTo);
        // Until the context exists nothing else owns the buffer, so it is freed by hand here.
        if (!io) {
            av_free(buffer);
            return false;
        }
        io->seekable = AVIO_SEEKABLE_NORMAL;
        muxer->pb = io;
        muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
        return true;
    }
    // The file's own code when its write failed, else the library's.
    OSErr ErrorOf(int averror) const { return fileError != noErr ? fileError : FileErrorOf(averror); }

    // Drops any encoder already open, so AddFrame can call it again for a fresh one. Returns a
    // negative library error on failure.
    int OpenEncoder() {
        avcodec_free_context(&encoder);
        encoder = avcodec_alloc_context3(codec);
        if (!encoder) return AVERROR(ENOMEM);
        encoder->width = settings.width;
        encoder->height = settings.height;
        encoder->pix_fmt = encoderFormat;
        encoder->time_base = AVRational{1, settings.timeScale};
        // 0/1 means no constant rate: each frame brings its own duration.
        encoder->framerate = AVRational{0, 1};
        // Every frame stands alone.
        encoder->gop_size = 1;
        encoder->max_b_frames = 0;
        // Such a container keeps the codec's setup data in its own header, so the encoder must
        // hand it over there and not inside the packets.
        if (muxer->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        const double q = QualityFraction(settings.spatialQuality);
        // Quality becomes a fixed scale instead of a bit rate. Squaring keeps the upper qualities
        // among the low, fine scales: 0x300 gives 1 + 30 × 0.0625 = 2.875, rounded to 3, while 0
        // gives 31.
        if (entry->type == kMovieCodecJpeg || entry->type == kMovieCodecMpeg4) {
            // 0x200 gives 8 of the scale's 1 (best) to 31.
            const int scale = std::clamp(static_cast<int>(std::lround(1 + 30 * (1 - q) * (1 - q))), 1, 31);
            encoder->flags |= AV_CODEC_FLAG_QSCALE;
            encoder->global_quality = FF_QP2LAMBDA * scale;
        } else if (entry->type == kMovieCodecH264) {
            // For x264 a lower crf is better: full quality gives 0, quality 0 gives 51, and 0x200
            // gives 25.5, rounded to 26. The zerolatency tuning keeps it from holding frames back.
            av_dict_set_int(&options, "crf", std::lround(51 * (1 - q)), 0);
            av_dict_set(&options, "preset", "veryfast", 0);
            av_dict_set(&options, "tune", "zerolatency", 0);
        }
        const int opened = avcodec_open2(encoder, codec, &options);
        av_dict_free(&options);
        return opened;
    }

    // The pixels in the encoder's format and the track's size in `frame`.
    bool Convert(const PixMap* pixels) {
        if (!pixels || !pixels->baseAddr || pixels->width <= 0 || pixels->height <= 0) return false;
        const std::uint8_t* source = pixels->baseAddr;
        int stride = pixels->rowBytes;
        AVPixelFormat format = AV_PIX_FMT_BGRA;
        if (pixels->pixelSize == 16) {
            format = AV_PIX_FMT_RGB555LE;
        } else if (pixels->pixelSize == 8) {
            std::array<std::uint32_t, 256> palette;
            for (int i = 0; i < 256; ++i) {
                const RGBColor c = PaletteColor(static_cast<std::uint8_t>(i));
                palette[i] = 0xFF000000u | static_cast<std::uint32_t>(c.red >> 8) << 16 |
                             static_cast<std::uint32_t>(c.green >> 8) << 8 | (c.blue >> 8);
            }
            // A member and not a local, since `source` still points into it when the scaler reads
            // the pixels below.
            widened.resize(static_cast<std::size_t>(pixels->width) * pixels->height);
            for (int y = 0; y < pixels->height; ++y) {
                const std::uint8_t* row = pixels->baseAddr + static_cast<std::ptrdiff_t>(y) * pixels->rowBytes;
                std::uint32_t* out = widened.data() + static_cast<std::size_t>(y) * pixels->width;
                for (int x = 0; x < pixels->width; ++x) out[x] = palette[row[x]];
            }
            // Native-endian 0xAARRGGBB words are B, G, R, A bytes here.
            source = reinterpret_cast<const std::uint8_t*>(widened.data());
            stride = pixels->width * 4;
        }
        const bool scaled = pixels->width != settings.width || pixels->height != settings.height;
        // The context is kept from frame to frame and rebuilt only when a size, format or filter
        // differs. Equal sizes need no smoothing between pixels.
        scaler = sws_getCachedContext(scaler, pixels->width, pixels->height, format, settings.width, settings.height,
                                      encoderFormat, scaled ? SWS_BILINEAR : SWS_POINT, nullptr, nullptr, nullptr);
        if (!scaler) return false;
        // The encoder may still hold a reference to the last frame's buffers; writing into them
        // could change a picture it is working on.
        if (av_frame_make_writable(frame) < 0) return false;
        const std::uint8_t* planes[4] = {source, nullptr, nullptr, nullptr};
        const int strides[4] = {stride, 0, 0, 0};
        return sws_scale(scaler, planes, strides, 0, pixels->height, frame->data, frame->linesize) == settings.height;
    }

    // The pixels as 15-bit colours of the track's size (nearest pixel).
    bool ConvertToWords(const PixMap* pixels) {
        if (!pixels || !pixels->baseAddr || pixels->width <= 0 || pixels->height <= 0) return false;
        const int width = settings.width, height = settings.height;
        words.resize(static_cast<std::size_t>(width) * height);
        std::vector<int> columns(static_cast<std::size_t>(width));
        // The source column for each output column, rounded down: six source columns shown in four
        // give 0, 1, 3, 4. The rows are picked the same way below.
        for (int x = 0; x < width; ++x) columns[x] = static_cast<int>(static_cast<std::int64_t>(x) * pixels->width / width);
        std::array<std::uint16_t, 256> palette{};
        if (pixels->pixelSize == 8) {
            for (int i = 0; i < 256; ++i) {
                const RGBColor c = PaletteColor(static_cast<std::uint8_t>(i));
                palette[i] = static_cast<std::uint16_t>((c.red >> 11) << 10 | (c.green >> 11) << 5 | (c.blue >> 11));
            }
        }
        for (int y = 0; y < height; ++y) {
            const int sy = static_cast<int>(static_cast<std::int64_t>(y) * pixels->height / height);
            const std::uint8_t* row = pixels->baseAddr + static_cast<std::ptrdiff_t>(sy) * pixels->rowBytes;
            std::uint16_t* out = words.data() + static_cast<std::size_t>(y) * width;
            if (pixels->pixelSize == 32) {
                const auto* p = reinterpret_cast<const std::uint32_t*>(row);
                for (int x = 0; x < width; ++x) {
                    const std::uint32_t c = p[columns[x]];
                    // Keeps the top five bits of each component and drops the alpha: 0xFFFF8040
                    // has 31, 16 and 8, which pack into 0x7E08.
                    out[x] = static_cast<std::uint16_t>((c >> 9 & 0x7C00) | (c >> 6 & 0x03E0) | (c >> 3 & 0x001F));
                }
            } else if (pixels->pixelSize == 16) {
                const auto* p = reinterpret_cast<const std::uint16_t*>(row);
                // Clears the top bit, which the compressor needs free to mark a block's form.
                for (int x = 0; x < width; ++x) out[x] = static_cast<std::uint16_t>(p[columns[x]] & 0x7FFF);
            } else {
                for (int x = 0; x < width; ++x) out[x] = palette[row[columns[x]]];
            }
        }
        return true;
    }

    // Takes a time in the settings' scale. Presentation and decoding times are equal because no
    // frame is reordered. The stream's time base is read at each call, as writing the header may
    // have changed it. The packet is emptied whether or not the write succeeds.
    OSErr WritePacket(std::int64_t time, std::int32_t duration) {
        packet->pts = packet->dts = time;
        packet->duration = duration;
        packet->flags |= AV_PKT_FLAG_KEY;
        packet->stream_index = stream->index;
        av_packet_rescale_ts(packet, AVRational{1, settings.timeScale}, stream->time_base);
        const int wrote = av_write_frame(muxer, packet);
        av_packet_unref(packet);
        return wrote < 0 ? ErrorOf(wrote) : noErr;
    }

    // Every packet the encoder has ready, into the file.
    OSErr Drain() {
        for (;;) {
            const int got = avcodec_receive_packet(encoder, packet);
            // Both are normal ends: the encoder wants another frame, or it has given everything
            // after the closing null frame.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return noErr;
            if (got < 0) return codecErr;
            const auto d = durations.find(packet->pts);
            const std::int32_t duration = d != durations.end() ? d->second : 0;
            if (d != durations.end()) durations.erase(d);
            const OSErr wrote = WritePacket(packet->pts, duration);
            if (wrote != noErr) return wrote;
        }
    }
};

MovieWriter::MovieWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// A writer dropped without Finish still completes its movie, but any error from that is lost.
MovieWriter::~MovieWriter() {
    if (impl_ && !impl_->done) Finish();
}

// Returns null with the reason in result when a step fails, and Impl's destructor then releases
// what had been set up. The codec is settled before the file is begun, so refused settings never
// reach the file.
std::unique_ptr<MovieWriter> MovieWriter::Create(const std::string& hostPath, const MovieWriterSettings& settings,
                                                 OSErr* result) {
    OSErr ignored = noErr;
    OSErr& err = result ? *result : ignored;
    // The libraries' chatter is not the player's to show.
    av_log_set_level(AV_LOG_QUIET);
    err = paramErr;
    if (settings.width <= 0 || settings.height <= 0 || settings.timeScale <= 0 || hostPath.empty()) return nullptr;

    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    if (avformat_alloc_output_context2(&impl->muxer, nullptr, "mov", hostPath.c_str()) < 0 || !impl->muxer) {
        err = memFullErr;
        return nullptr;
    }
    // The wanted code, then the default when its encoder will not open
    // (a size it refuses, a missing library).
    bool opened = false;
    for (OSType type : {WritableMovieCodec(settings.codecType), kMovieCodecVideo}) {
        impl->entry = EntryOf(type);
        // Records the code really used, which codecType() reports; it differs from the wanted one
        // after a fall back.
        impl->settings.codecType = type;
        if (!impl->entry->encoder) {
            impl->rpza = std::make_unique<RpzaEncoder>(settings.spatialQuality);
            opened = true;
            break;
        }
        impl->codec = avcodec_find_encoder_by_name(impl->entry->encoder);
        if (!impl->codec) continue;
        impl->encoderFormat = InputFormat(*impl->entry, impl->codec);
        if (impl->encoderFormat != AV_PIX_FMT_NONE && impl->OpenEncoder() >= 0) {
            opened = true;
            break;
        }
    }
    if (!opened) {
        err = codecErr;
        return nullptr;
    }

    impl->stream = avformat_new_stream(impl->muxer, nullptr);
    impl->frame = av_frame_alloc();
    impl->packet = av_packet_alloc();
    if (!impl->stream || !impl->frame || !impl->packet) {
        err = memFullErr;
        return nullptr;
    }
    impl->stream->time_base = AVRational{1, settings.timeScale};
    // Our own compressor has no library context to copy the stream's description from, so it is
    // filled in by hand.
    if (impl->rpza) {
        AVCodecParameters* p = impl->stream->codecpar;
        p->codec_type = AVMEDIA_TYPE_VIDEO;
        p->codec_id = AV_CODEC_ID_RPZA;
        p->width = settings.width;
        p->height = settings.height;
        p->format = AV_PIX_FMT_RGB555;
        p->bits_per_coded_sample = 16;
    } else if (avcodec_parameters_from_context(impl->stream->codecpar, impl->encoder) < 0) {
        err = codecErr;
        return nullptr;
    }
    if (!impl->rpza) {
        impl->frame->format = impl->encoderFormat;
        impl->frame->width = settings.width;
        impl->frame->height = settings.height;
        // One set of picture buffers, which Convert fills again for each frame.
        if (av_frame_get_buffer(impl->frame, 0) < 0) {
            err = memFullErr;
            return nullptr;
        }
    }

    err = impl->file.Begin(hostPath);
    if (err != noErr) return nullptr;
    if (!impl->OpenIo()) {
        err = memFullErr;
        return nullptr;
    }
    // The track and the movie both count in the settings' time scale.
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "video_track_timescale", settings.timeScale, 0);
    av_dict_set_int(&options, "movie_timescale", settings.timeScale, 0);
    const int header = avformat_write_header(impl->muxer, &options);
    av_dict_free(&options);
    if (header < 0) {
        // The header already goes through WriteBytes, so a failed write's own code takes
        // precedence over the library's.
        err = impl->ErrorOf(header);
        return nullptr;
    }
    impl->headerWritten = true;
    err = noErr;
    return std::unique_ptr<MovieWriter>(new MovieWriter(std::move(impl)));
}

// Durations are in the settings' time scale and must be above 0. The frame count and the time
// advance once the frame is compressed, so a frame that fails in conversion or compression takes
// up no time in the movie.
OSErr MovieWriter::AddFrame(const PixMap* pixels, std::int32_t duration) {
    Impl& m = *impl_;
    if (m.done) return fnOpnErr;
    if (duration <= 0) return paramErr;
    const int index = m.frames;
    if (index == g_faults.encoderFailsAtFrame) return codecErr;
    if (m.rpza) {
        if (!m.ConvertToWords(pixels)) return codecErr;
        const std::vector<std::uint8_t>& data = m.rpza->Encode(m.words.data(), m.settings.width, m.settings.height);
        if (index == g_faults.muxerFailsAtFrame) return ioErr;
        // The packet gets memory of its own, since the compressor's buffer is used again for the
        // next frame; WritePacket releases it.
        if (av_new_packet(m.packet, static_cast<int>(data.size())) < 0) return memFullErr;
        std::memcpy(m.packet->data, data.data(), data.size());
        const std::int64_t time = m.nextTime;
        m.nextTime += duration;
        ++m.frames;
        return m.WritePacket(time, duration);
    }
    if (!m.Convert(pixels)) return codecErr;
    // The first frame uses the encoder Create opened; each later one gets a new encoder with no
    // earlier frame to refer to.
    if (m.entry->freshPerFrame && index > 0 && m.OpenEncoder() < 0) return codecErr;
    m.frame->pts = m.nextTime;
    m.frame->pict_type = AV_PICTURE_TYPE_I;
    // A fixed scale is read from each frame.
    m.frame->quality = m.encoder->global_quality;
    if (avcodec_send_frame(m.encoder, m.frame) < 0) return codecErr;
    if (index == g_faults.muxerFailsAtFrame) {
        // The compressed frame is lost as a failed write loses it.
        while (avcodec_receive_packet(m.encoder, m.packet) >= 0) av_packet_unref(m.packet);
        return ioErr;
    }
    // Has to be stored before Drain, which looks the duration up by this time.
    m.durations[m.nextTime] = duration;
    m.nextTime += duration;
    ++m.frames;
    return m.Drain();
}

// Closes the movie in a fixed order: the encoder's last packets, the trailer, the buffered bytes,
// then Commit or Discard. `done` is set first, so a second call, or the destructor's, does not
// write a second trailer.
OSErr MovieWriter::Finish() {
    Impl& m = *impl_;
    if (m.done) return noErr;
    m.done = true;
    OSErr first = noErr;
    // A null frame tells the encoder that the input is over, so it gives up packets held back. An
    // encoder opened per frame is left out, having been drained after its frame.
    if (m.encoder && !m.entry->freshPerFrame && avcodec_send_frame(m.encoder, nullptr) >= 0) first = m.Drain();
    const int trailer = av_write_trailer(m.muxer);
    if (trailer < 0 && first == noErr) first = m.ErrorOf(trailer);
    // Bytes still in the buffer have not reached WriteBytes yet; the error checks below mean
    // something only after this flush.
    avio_flush(m.io);
    const bool whole = trailer >= 0 && m.io->error >= 0 && m.fileError == noErr;
    if (!whole) {
        if (first == noErr) first = m.ErrorOf(m.io->error < 0 ? m.io->error : AVERROR(EIO));
        m.file.Discard();
        return first;
    }
    // A frame the encoder failed on leaves a movie of those before it.
    const OSErr named = m.file.Commit();
    // An earlier encoder error is reported even though the shorter movie was committed.
    return first != noErr ? first : named;
}

OSType MovieWriter::codecType() const { return impl_->settings.codecType; }
int MovieWriter::frameCount() const { return impl_->frames; }
bool MovieWriter::finished() const { return impl_->done; }

}  // namespace tbx
