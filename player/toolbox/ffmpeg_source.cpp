// The real movie source: files decoded with the system's codecs. Frames
// are decoded on demand: the next frames in order by going on from where
// the decoder stands, any other from the key frame before it. The sound is
// read through a second demuxer of the same file, so seeking the picture
// never disturbs it. Every decoder, the probing's included, is bounded by
// the picture size the file declares (movie_bounds.h): a movie whose first
// picture is of another size is refused, and a later picture of another
// size is not shown (the picture before it stays).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "player/toolbox/av_handles.h"
#include "player/toolbox/ffmpeg_source.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/movie_bounds.h"
#include "player/toolbox/movie_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace tbx {

namespace {

// Sound files are timed as the sound media of scenarios count them: a
// time count of 60 units is a tenth of a second.
constexpr std::int32_t kSoundTimeScale = 600;

struct DemuxerClose {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct ResamplerFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using DemuxerPtr = std::unique_ptr<AVFormatContext, DemuxerClose>;
using DecoderPtr = av::CodecContextPtr;
using AvFramePtr = av::FramePtr;
using AvPacketPtr = av::PacketPtr;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFree>;

bool Refuse(MovieRefusal* refused, const std::string& reason) {
    if (refused) *refused = MovieRefusal{badImageDescription, reason};
    return false;
}

// The file's demuxer, its streams probed with their decoders bounded by
// the picture size each declares (given in `declared`, unknown for a
// stream found while probing). Null when it holds no movie. Opening the
// movie (`refused` given), the file is refused, with why, when it declares
// a picture too large to show or its streams' headers code another size.
DemuxerPtr OpenDemuxer(const std::string& path, std::vector<av::PictureSize>* declared = nullptr,
                       MovieRefusal* refused = nullptr) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return nullptr;
    DemuxerPtr demuxer(raw);
    std::vector<av::PictureSize> sizes = av::DeclaredPictureSizes(raw, path);
    if (const std::string why = av::DeclaredSizeTooLarge(sizes); !why.empty()) {
        Refuse(refused, "movie (" + why + ")");
        return nullptr;
    }
    if (refused) {
        if (const std::string why = av::CheckStreamHeaders(raw, path, sizes); !why.empty()) {
            Refuse(refused, "damaged movie (" + why + ")");
            return nullptr;
        }
    }
    if (av::FindBoundedStreamInfo(raw, sizes) < 0) return nullptr;
    sizes.resize(raw->nb_streams);
    if (declared) *declared = std::move(sizes);
    return demuxer;
}

// A decoder of the stream, of pictures of `size` (unknown: of no size
// declared) and none of more pixels.
DecoderPtr OpenDecoder(const AVStream* stream, const av::PictureSize& size = {}) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    DecoderPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0) return nullptr;
    decoder->pkt_timebase = stream->time_base;
    decoder->thread_count = 1;
    decoder->max_pixels = av::DecoderPixelBound(size);
    // The movie's size, where the stream tells none (FFmpeg leaves an MPEG-4
    // picture's out of a QuickTime file's stream).
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        decoder->width = size.width;
        decoder->height = size.height;
    }
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return nullptr;
    return decoder;
}

// Files whose pictures of another size than declared were said on the
// standard error: once for the program, however often they are opened.
bool FirstToSay(const std::string& path) {
    static std::set<std::string> said;
    return said.insert(path).second;
}

int BestStream(AVFormatContext* demuxer, AVMediaType type) {
    const int index = av_find_best_stream(demuxer, type, -1, -1, nullptr, 0);
    if (index < 0) return -1;
    if (demuxer->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC) return -1;
    return index;
}

// What the picture stream holds, read once from its packets: the display
// time of every frame in order and which of them a decoder can start at.
struct FrameIndex {
    std::vector<std::int64_t> times;  // stream time base, ascending
    std::vector<std::int64_t> keyTimes;
    std::int64_t end = AV_NOPTS_VALUE;  // after the last frame
};

FrameIndex ScanFrames(AVFormatContext* demuxer, int streamIndex, bool onlyFirstIsKey) {
    FrameIndex index;
    AvPacketPtr packet(av_packet_alloc());
    while (av_read_frame(demuxer, packet.get()) >= 0) {
        if (packet->stream_index == streamIndex) {
            std::int64_t t = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (t == AV_NOPTS_VALUE) t = index.times.empty() ? 0 : index.times.back() + 1;
            index.times.push_back(t);
            const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
            if (key && (!onlyFirstIsKey || index.keyTimes.empty())) index.keyTimes.push_back(t);
            const std::int64_t end = t + std::max<std::int64_t>(packet->duration, 0);
            if (index.end == AV_NOPTS_VALUE || end > index.end) index.end = end;
        }
        av_packet_unref(packet.get());
    }
    std::sort(index.times.begin(), index.times.end());
    index.times.erase(std::unique(index.times.begin(), index.times.end()), index.times.end());
    std::sort(index.keyTimes.begin(), index.keyTimes.end());
    if (index.keyTimes.empty() && !index.times.empty()) index.keyTimes.push_back(index.times.front());
    return index;
}

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Whether the atoms from `from` to `to` hold a handler of a panorama track
// ('qtvr' or 'pano'), looking inside the containers that lead to one.
bool HoldsPanoramaTrack(std::FILE* file, std::int64_t from, std::int64_t to, int depth) {
    constexpr std::uint32_t kContainers[] = {0x6D6F6F76 /*moov*/, 0x7472616B /*trak*/, 0x6D646961 /*mdia*/,
                                             0x6D696E66 /*minf*/};
    constexpr std::uint32_t kHandler = 0x68646C72;  // 'hdlr'
    constexpr std::uint32_t kQtvr = 0x71747672;     // 'qtvr'
    constexpr std::uint32_t kPano = 0x70616E6F;     // 'pano'
    if (depth > 8) return false;
    std::int64_t at = from;
    while (at + 8 <= to) {
        unsigned char head[16];
        if (std::fseek(file, static_cast<long>(at), SEEK_SET) != 0 || std::fread(head, 1, 8, file) != 8) return false;
        std::int64_t size = BigEndian32(head);
        const std::uint32_t type = BigEndian32(head + 4);
        std::int64_t body = at + 8;
        if (size == 1) {
            if (std::fread(head + 8, 1, 8, file) != 8) return false;
            size = (static_cast<std::int64_t>(BigEndian32(head + 8)) << 32) | BigEndian32(head + 12);
            body += 8;
        } else if (size == 0) {
            size = to - at;
        }
        if (size < body - at || at + size > to) return false;
        if (type == kHandler && size >= body - at + 12) {
            unsigned char fields[12];  // version and flags, component type, subtype
            if (std::fread(fields, 1, 12, file) != 12) return false;
            const std::uint32_t subtype = BigEndian32(fields + 8);
            if (subtype == kQtvr || subtype == kPano) return true;
        }
        if (std::find(std::begin(kContainers), std::end(kContainers), type) != std::end(kContainers) &&
            HoldsPanoramaTrack(file, body, at + size, depth + 1))
            return true;
        at += size;
    }
    return false;
}

bool HoldsPanoramaTrack(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bool found = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        found = end > 0 && HoldsPanoramaTrack(file, 0, end, 0);
    }
    std::fclose(file);
    return found;
}

class DecodedMovieSource final : public MovieSource {
public:
    explicit DecodedMovieSource(std::string path) : path_(std::move(path)) {}

    bool Open(MovieRefusal* refused) {
        if (HoldsPanoramaTrack(path_)) {
            // Panoramas are not shown: their pictures would come out garbled.
            info_.tracks.push_back(MovieTrackInfo{});
            return true;
        }
        std::vector<av::PictureSize> declared;
        DemuxerPtr probe = OpenDemuxer(path_, &declared, refused);
        if (!probe) return false;
        videoStream_ = BestStream(probe.get(), AVMEDIA_TYPE_VIDEO);
        soundStream_ = BestStream(probe.get(), AVMEDIA_TYPE_AUDIO);
        if (videoStream_ < 0 && soundStream_ < 0) return false;
        for (unsigned i = 0; i < probe->nb_streams; ++i) {
            const AVStream* s = probe->streams[i];
            if (s->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
            MovieTrackInfo track;
            track.kind = s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO   ? MovieTrackKind::video
                         : s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO ? MovieTrackKind::sound
                                                                         : MovieTrackKind::other;
            info_.tracks.push_back(track);
        }
        if (videoStream_ >= 0 && !OpenPicture(std::move(probe), declared[videoStream_], refused)) return false;
        if (soundStream_ >= 0 && !OpenSound()) soundStream_ = -1;
        if (videoStream_ < 0) {
            // Sound only: as many nominal frames as the sound lasts.
            if (soundStream_ < 0) return false;
            info_.frameRate = 30.0;
            const double seconds = soundDemuxer_->duration > 0
                                       ? static_cast<double>(soundDemuxer_->duration) / AV_TIME_BASE
                                       : 0.0;
            info_.frameCount = static_cast<std::int64_t>(std::ceil(seconds * info_.frameRate));
            info_.timeScale = kSoundTimeScale;
            info_.duration = std::llround(seconds * kSoundTimeScale);
        }
        return true;
    }

    const MovieSourceInfo& Info() const override { return info_; }
    const MovieDecodeCounts& Counts() const { return counts_; }

    bool DecodeFrame(std::int64_t frame, MovieFrame& out) override {
        if (videoStream_ < 0 || frame < 0 || frame >= static_cast<std::int64_t>(index_.times.size())) return false;
        if (refusedFrames_.count(frame)) return false;
        if (frame != shownFrame_ && !DecodeUpTo(frame)) return false;
        return Convert(out);
    }

    int ReadSound(std::int64_t fromSample, int count, float* out) override {
        if (soundStream_ < 0 || count <= 0 || fromSample < 0) return 0;
        if (fromSample < bufferStart_ || fromSample > bufferStart_ + BufferedFrames() + kMixerSampleRate / 4) {
            if (!SeekSound(fromSample)) return 0;
        }
        while (bufferStart_ + BufferedFrames() < fromSample + count && !soundEnded_) DecodeSound();
        // What precedes the first decoded sample is silence.
        int given = 0;
        const std::int64_t available = bufferStart_ + BufferedFrames();
        for (; given < count && fromSample + given < available; ++given) {
            const std::int64_t at = fromSample + given - bufferStart_;
            if (at < 0) {
                out[2 * given] = out[2 * given + 1] = 0.0f;
            } else {
                out[2 * given] = sound_[2 * at];
                out[2 * given + 1] = sound_[2 * at + 1];
            }
        }
        // Keep a little behind the read position for the next read.
        const std::int64_t drop =
            std::min(fromSample + given, available) - bufferStart_ - kMixerSampleRate / 10;
        if (drop > kMixerSampleRate) {
            sound_.erase(sound_.begin(), sound_.begin() + 2 * drop);
            bufferStart_ += drop;
        }
        return given;
    }

private:
    bool OpenPicture(DemuxerPtr probe, const av::PictureSize& declared, MovieRefusal* refused) {
        AVStream* stream = probe->streams[videoStream_];
        declared_ = declared.Known();
        if (const std::string why = av::SettlePictureSize(stream, declared, &size_); !why.empty())
            return Refuse(refused, "damaged movie (" + why + ")");
        const bool gif = stream->codecpar->codec_id == AV_CODEC_ID_GIF;
        // A GIF frame is drawn over the one before: only its first frame
        // stands alone.
        index_ = ScanFrames(probe.get(), videoStream_, gif);
        if (index_.times.empty()) return false;
        timeBase_ = stream->time_base;
        info_.frameCount = static_cast<std::int64_t>(index_.times.size());
        AVRational rate = stream->avg_frame_rate;
        if (rate.num <= 0 || rate.den <= 0 || gif) {
            const std::int64_t span = index_.end - index_.times.front();
            if (span > 0) {
                info_.frameRate = static_cast<double>(info_.frameCount) / (span * av_q2d(timeBase_));
            } else if (stream->r_frame_rate.num > 0 && stream->r_frame_rate.den > 0) {
                info_.frameRate = av_q2d(stream->r_frame_rate);
            }
        } else {
            info_.frameRate = av_q2d(rate);
        }
        if (!(info_.frameRate > 0.0) || !std::isfinite(info_.frameRate)) info_.frameRate = 30.0;
        probe.reset();
        return RestartPicture() && FirstPicture(refused);
    }

    // The first picture decoded (the one frame 0 then shows): a movie whose
    // first picture is of another size than its own is refused; one that
    // declares none and whose probing found none takes the first picture's.
    bool FirstPicture(MovieRefusal* refused) {
        if (NextPicture()) ++counts_.pictures;
        if (!refusal_.empty()) return Refuse(refused, "damaged movie (" + refusal_ + ")");
        if (!size_.Known()) return false;
        info_.width = size_.width;
        info_.height = size_.height;
        opened_ = true;
        return true;
    }

    // Opens the picture's demuxer and decoder afresh at the file's start.
    bool RestartPicture() {
        videoDecoder_.reset();
        videoDemuxer_ = OpenDemuxer(path_);
        if (!videoDemuxer_ || videoStream_ >= static_cast<int>(videoDemuxer_->nb_streams)) return false;
        videoDecoder_ = OpenDecoder(videoDemuxer_->streams[videoStream_], size_);
        if (!videoDecoder_) return false;
        if (!picture_) picture_.reset(av_frame_alloc());
        if (!packet_) packet_.reset(av_packet_alloc());
        shownFrame_ = -1;
        fresh_ = true;
        pictureEnded_ = false;
        inputEnded_ = false;
        return true;
    }

    std::int64_t FrameAt(std::int64_t time) const {
        const auto it = std::upper_bound(index_.times.begin(), index_.times.end(), time);
        return static_cast<std::int64_t>(it - index_.times.begin()) - 1;
    }

    std::int64_t KeyTimeBefore(std::int64_t time) const {
        const auto it = std::upper_bound(index_.keyTimes.begin(), index_.keyTimes.end(), time);
        return it == index_.keyTimes.begin() ? index_.keyTimes.front() : *(it - 1);
    }

    // Decodes until the frame is in picture_.
    bool DecodeUpTo(std::int64_t frame) {
        const std::int64_t target = index_.times[frame];
        const std::int64_t key = KeyTimeBefore(target);
        // Going on is right when the last key frame before the frame is
        // no further than the next frame the decoder gives.
        const bool goOn = fresh_ ? key <= index_.times.front()
                                 : shownFrame_ >= 0 && frame > shownFrame_ && key <= index_.times[shownFrame_ + 1];
        if (!goOn) {
            ++counts_.seeks;
            if (!SeekPicture(key)) return false;
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            while (NextPicture()) {
                ++counts_.pictures;
                if (shownFrame_ == frame) return true;
                if (shownFrame_ > frame) break;
            }
            // A frame of another size is never shown, wherever it is decoded from.
            if (refusedFrames_.count(frame)) return false;
            // The seek landed past the frame, or the stream ended early: start
            // over from the beginning of the file and decode everything.
            if (attempt == 0) {
                ++counts_.seeks;
                if (!RestartPicture()) return false;
            }
        }
        return false;
    }

    bool SeekPicture(std::int64_t keyTime) {
        if (keyTime <= index_.times.front()) return RestartPicture();
        if (av_seek_frame(videoDemuxer_.get(), videoStream_, keyTime, AVSEEK_FLAG_BACKWARD) < 0) {
            return RestartPicture();
        }
        avcodec_flush_buffers(videoDecoder_.get());
        shownFrame_ = -1;
        fresh_ = false;
        pictureEnded_ = false;
        inputEnded_ = false;
        return true;
    }

    // The frame a picture or packet of that time shows; -1 for no time.
    std::int64_t FrameOfTime(std::int64_t t) const {
        return t == AV_NOPTS_VALUE ? -1 : std::max<std::int64_t>(FrameAt(t), 0);
    }

    // A frame of another size than the movie's is never shown; the first
    // refused once the movie is open is said on the standard error.
    void RefuseFrame(std::int64_t frame, const av::PictureSize& found) {
        if (frame >= 0) refusedFrames_.insert(frame);
        if (!refusal_.empty()) return;
        refusal_ = av::OtherSizeReason(found, size_, declared_);
        if (opened_ && FirstToSay(path_))
            std::fprintf(stderr, "%s: %s: not shown, the frame before them stays\n", path_.c_str(), refusal_.c_str());
    }

    // After the decoder failed: whether it took another size from the
    // frame's data, which is then refused (the decoder taking the movie's
    // size again for the next).
    bool RefusedByDecoder(std::int64_t frame) {
        av::PictureSize found;
        if (!av::DecoderTookOtherSize(videoDecoder_.get(), size_, &found)) return false;
        RefuseFrame(frame, found);
        videoDecoder_->width = size_.width;
        videoDecoder_->height = size_.height;
        return true;
    }

    // The next decoded picture of the movie's size into picture_, its number
    // in shownFrame_; those of another size are passed over (before the
    // movie is open, the first ends the search).
    bool NextPicture() {
        AVCodecContext* decoder = videoDecoder_.get();
        while (!pictureEnded_) {
            const int rc = avcodec_receive_frame(decoder, picture_.get());
            if (rc == 0) {
                std::int64_t t = picture_->best_effort_timestamp;
                if (t == AV_NOPTS_VALUE) t = picture_->pts;
                std::int64_t n = t == AV_NOPTS_VALUE ? shownFrame_ + 1 : FrameAt(t);
                if (n < 0) n = 0;
                const av::PictureSize got{picture_->width, picture_->height};
                // Without a size declared or probed, the first picture's is the movie's.
                if (!size_.Known() && !opened_) size_ = got;
                if (!(got == size_)) {
                    av_frame_unref(picture_.get());
                    RefuseFrame(n, got);
                    if (!opened_) return false;
                    continue;
                }
                shownFrame_ = n;
                fresh_ = false;
                return true;
            }
            if (rc == AVERROR_EOF) {
                pictureEnded_ = true;
                break;
            }
            if (rc != AVERROR(EAGAIN)) {
                if (!RefusedByDecoder(sentFrame_) || !opened_) return false;
                continue;
            }
            if (inputEnded_) {
                pictureEnded_ = true;
                break;
            }
            // Feed the decoder one packet of the picture.
            for (;;) {
                const int read = av_read_frame(videoDemuxer_.get(), packet_.get());
                if (read < 0) {
                    inputEnded_ = true;
                    avcodec_send_packet(decoder, nullptr);
                    break;
                }
                if (packet_->stream_index != videoStream_) {
                    av_packet_unref(packet_.get());
                    continue;
                }
                const std::int64_t frame = FrameOfTime(packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts);
                // Headers coding another size are not given to the decoder.
                if (av::PictureSize coded; av::PacketCodesOtherSize(videoDemuxer_->streams[videoStream_]->codecpar,
                                                                    packet_.get(), size_, &coded)) {
                    av_packet_unref(packet_.get());
                    RefuseFrame(frame, coded);
                    if (!opened_) return false;
                    continue;
                }
                sentFrame_ = frame;
                const int sent = avcodec_send_packet(decoder, packet_.get());
                av_packet_unref(packet_.get());
                // A picture of a size the decoder would not make, or a damaged packet: skip it.
                if (sent < 0 && sent != AVERROR(EAGAIN)) {
                    if (RefusedByDecoder(frame) && !opened_) return false;
                    continue;
                }
                break;
            }
        }
        return false;
    }

    bool Convert(MovieFrame& out) {
        const AVFrame* f = picture_.get();
        const int w = info_.width;
        const int h = info_.height;
        SwsContext* scaler = conversion_.For(f->width, f->height, static_cast<AVPixelFormat>(f->format), w, h,
                                             AV_PIX_FMT_BGRA, SWS_BILINEAR);
        if (!scaler) return false;
        // The scaler writes whole vectors: into rows with room to spare and
        // an aligned start, then the rows are copied out.
        const int stride = (w * 4 + 63) & ~63;
        converted_.resize(static_cast<size_t>(stride) * (h + 1) + 64);
        std::uint8_t* base = converted_.data();
        base += (64 - reinterpret_cast<std::uintptr_t>(base) % 64) % 64;
        std::uint8_t* dst[4] = {base, nullptr, nullptr, nullptr};
        const int dstStride[4] = {stride, 0, 0, 0};
        if (sws_scale(scaler, f->data, f->linesize, 0, f->height, dst, dstStride) != h) return false;
        out.width = w;
        out.height = h;
        out.pixels.resize(static_cast<size_t>(w) * h);
        // BGRA bytes are 0xAARRGGBB words on a little-endian machine.
        for (int y = 0; y < h; ++y) {
            std::memcpy(out.pixels.data() + static_cast<size_t>(y) * w, base + static_cast<size_t>(y) * stride,
                        static_cast<size_t>(w) * 4);
        }
        // Formats without alpha leave it 0 or undefined: opaque then.
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
        const bool hasAlpha = desc && ((desc->flags & AV_PIX_FMT_FLAG_ALPHA) || (desc->flags & AV_PIX_FMT_FLAG_PAL));
        if (!hasAlpha) {
            for (auto& p : out.pixels) p |= 0xFF000000u;
        }
        return true;
    }

    bool OpenSound() {
        soundDemuxer_ = OpenDemuxer(path_);
        if (!soundDemuxer_ || soundStream_ >= static_cast<int>(soundDemuxer_->nb_streams)) return false;
        soundDecoder_ = OpenDecoder(soundDemuxer_->streams[soundStream_]);
        if (!soundDecoder_) return false;
        soundFrame_.reset(av_frame_alloc());
        soundPacket_.reset(av_packet_alloc());
        return MakeResampler();
    }

    bool MakeResampler() {
        SwrContext* raw = nullptr;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout in{};
        if (soundDecoder_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || soundDecoder_->ch_layout.nb_channels <= 0) {
            av_channel_layout_default(&in, std::max(1, soundDecoder_->ch_layout.nb_channels));
        } else {
            av_channel_layout_copy(&in, &soundDecoder_->ch_layout);
        }
        const int rc = swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_FLT, kMixerSampleRate, &in,
                                           soundDecoder_->sample_fmt, soundDecoder_->sample_rate, 0, nullptr);
        const bool mono = in.nb_channels == 1;
        av_channel_layout_uninit(&in);
        if (rc < 0 || !raw) return false;
        resampler_.reset(raw);
        // A mono sound is heard at its own level on both sides, not spread
        // at half its power over the two.
        static const double kMonoToBoth[2] = {1.0, 1.0};
        if (mono && swr_set_matrix(raw, kMonoToBoth, 1) < 0) return false;
        if (swr_init(raw) < 0) return false;
        return true;
    }

    std::int64_t BufferedFrames() const { return static_cast<std::int64_t>(sound_.size() / 2); }

    bool SeekSound(std::int64_t fromSample) {
        const AVStream* stream = soundDemuxer_->streams[soundStream_];
        // A little earlier: a codec that overlaps its blocks gives its first
        // block after a seek wrong, and that part is read and dropped.
        const std::int64_t preroll = std::max<std::int64_t>(0, fromSample - kMixerSampleRate / 10);
        std::int64_t time = av_rescale_q(preroll, AVRational{1, kMixerSampleRate}, stream->time_base);
        if (stream->start_time != AV_NOPTS_VALUE) time += stream->start_time;
        if (av_seek_frame(soundDemuxer_.get(), soundStream_, time, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(soundDemuxer_.get(), soundStream_, 0, AVSEEK_FLAG_BACKWARD) < 0) {
            return false;
        }
        avcodec_flush_buffers(soundDecoder_.get());
        if (!MakeResampler()) return false;
        sound_.clear();
        bufferStart_ = 0;
        placed_ = false;
        soundEnded_ = false;
        soundInputEnded_ = false;
        return true;
    }

    // Decodes one more piece of sound onto the end of the buffer.
    void DecodeSound() {
        AVCodecContext* decoder = soundDecoder_.get();
        for (;;) {
            const int rc = avcodec_receive_frame(decoder, soundFrame_.get());
            if (rc == 0) {
                Append(soundFrame_.get());
                av_frame_unref(soundFrame_.get());
                return;
            }
            if (rc != AVERROR(EAGAIN) || soundInputEnded_) {
                Append(nullptr);  // what the resampler still holds
                soundEnded_ = true;
                return;
            }
            const int read = av_read_frame(soundDemuxer_.get(), soundPacket_.get());
            if (read < 0) {
                soundInputEnded_ = true;
                avcodec_send_packet(decoder, nullptr);
                continue;
            }
            if (soundPacket_->stream_index == soundStream_) avcodec_send_packet(decoder, soundPacket_.get());
            av_packet_unref(soundPacket_.get());
        }
    }

    void Append(const AVFrame* frame) {
        if (frame && !placed_) {
            // The first piece after a seek says where the buffer starts.
            const AVStream* stream = soundDemuxer_->streams[soundStream_];
            std::int64_t t = frame->best_effort_timestamp;
            if (t == AV_NOPTS_VALUE) t = frame->pts;
            if (t == AV_NOPTS_VALUE) t = 0;
            if (stream->start_time != AV_NOPTS_VALUE) t -= stream->start_time;
            bufferStart_ = av_rescale_q(t, stream->time_base, AVRational{1, kMixerSampleRate});
            placed_ = true;
        }
        const int inCount = frame ? frame->nb_samples : 0;
        const int room = swr_get_out_samples(resampler_.get(), inCount);
        if (room <= 0) return;
        const size_t at = sound_.size();
        sound_.resize(at + 2 * static_cast<size_t>(room));
        std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(sound_.data() + at)};
        const int made = swr_convert(resampler_.get(), dst, room,
                                     frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                                     inCount);
        sound_.resize(at + 2 * static_cast<size_t>(std::max(made, 0)));
    }

    std::string path_;
    MovieSourceInfo info_;
    int videoStream_ = -1;
    int soundStream_ = -1;

    FrameIndex index_;
    AVRational timeBase_{1, 1};
    // The pictures' size, and whether the file declares it.
    av::PictureSize size_;
    bool declared_ = false;
    // The first picture of the movie's size was decoded.
    bool opened_ = false;
    // Frames of another size, never shown, and why the first was refused.
    std::set<std::int64_t> refusedFrames_;
    std::string refusal_;
    std::int64_t sentFrame_ = -1;  // the frame of the packet last given to the decoder
    DemuxerPtr videoDemuxer_;
    DecoderPtr videoDecoder_;
    AvFramePtr picture_;
    AvPacketPtr packet_;
    av::Conversion conversion_;
    std::vector<std::uint8_t> converted_;
    std::int64_t shownFrame_ = -1;  // the frame in picture_, -1 none
    bool fresh_ = false;            // nothing decoded since the file's start
    bool pictureEnded_ = false;
    bool inputEnded_ = false;

    DemuxerPtr soundDemuxer_;
    DecoderPtr soundDecoder_;
    AvFramePtr soundFrame_;
    AvPacketPtr soundPacket_;
    ResamplerPtr resampler_;
    std::vector<float> sound_;  // interleaved stereo from bufferStart_
    std::int64_t bufferStart_ = 0;
    bool placed_ = false;
    bool soundEnded_ = false;
    bool soundInputEnded_ = false;
    MovieDecodeCounts counts_;
};

}  // namespace

std::unique_ptr<MovieSource> OpenDecodedMovieSource(const std::string& hostPath, MovieRefusal* refused) {
    if (hostPath.empty()) return nullptr;
    av_log_set_level(AV_LOG_QUIET);
    auto source = std::make_unique<DecodedMovieSource>(hostPath);
    if (!source->Open(refused)) return nullptr;
    return source;
}

bool GetMovieDecodeCounts(const MovieSource& source, MovieDecodeCounts* counts) {
    const auto* decoded = dynamic_cast<const DecodedMovieSource*>(&source);
    if (!decoded || !counts) return false;
    *counts = decoded->Counts();
    return true;
}

bool DecoderAvailable(const std::string& codecName) {
    return !codecName.empty() && avcodec_find_decoder_by_name(codecName.c_str()) != nullptr;
}

}  // namespace tbx
