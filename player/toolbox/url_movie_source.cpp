/*
 * Plays the picture of a movie from an address while it is still arriving. A data handler fetches
 * the file block by block into a temporary file, and FFmpeg reads that file through ReadPacket and
 * Seek, which wait for bytes not yet there. The counter arrived_ joins the two sides: the transfer
 * moves it forward, and the reader and Stalled compare positions with it. The transfer advances
 * when the handler's Task is run, so it depends on calls to Stalled or on a waiting read.
 * NewMovieFromURL opens the source and hands it to the new movie.
 */
#include "player/toolbox/url_movie_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "player/toolbox/av_handles.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/data_handler.h"
#include "player/toolbox/movie_bounds.h"
#include "player/toolbox/movie_internal.h"
#include "player/toolbox/movie_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace tbx {

namespace {

// Also the grain of the stall check, since the time of the last bytes is renewed once per finished
// block.
constexpr std::int32_t kBlockBytes = 64 * 1024;
constexpr int kAvioBufferBytes = 32 * 1024;
// Going on from the frame shown is cheaper than seeking within this span.
constexpr std::int64_t kDecodeOnFrames = 24;

// Owns the handler, the temporary file and the FFmpeg objects. Its address is given to the I/O
// context and to the read completion, so the object must stay where it is after Open has begun. It
// also has to be destructible after an Open that stopped halfway, which is why the members start
// empty and are tested one by one.
class UrlMovieSource final : public MovieSource {
public:
    ~UrlMovieSource() override {
        handler_.reset();  // no completion may write after this
        if (frame_) av_frame_free(&frame_);
        if (packet_) av_packet_free(&packet_);
        if (decoder_) avcodec_free_context(&decoder_);
        // The demuxer goes before the I/O context it reads through. With a custom context FFmpeg
        // leaves io_ to its owner, so it is freed separately.
        if (demuxer_) avformat_close_input(&demuxer_);
        if (io_) {
            // FFmpeg may have replaced the buffer given at the start, so the one to free is the
            // one the context holds now.
            av_freep(&io_->buffer);
            avio_context_free(&io_);
        }
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) std::remove(path_.c_str());
    }

    // Starts the transfer and returns once the header is understood, which can block while bytes
    // are awaited. The size must be known first, because it bounds the requests and tells where
    // the file ends. An error leaves what was made so far to the destructor.
    OSErr Open(const std::string& url) {
        handler_ = OpenDataHandler(DataRef::Url(url), kDataHCanRead);
        if (!handler_) return couldNotResolveDataRef;
        OSErr err = handler_->OpenForRead();
        if (err != noErr) return err;
        err = handler_->GetFileSize(&total_);
        if (err != noErr) return err;
        std::string pattern = (std::filesystem::temp_directory_path() / "lv6-url-movie-XXXXXX").string();
        fd_ = ::mkstemp(pattern.data());
        if (fd_ < 0) return ioErr;
        path_ = pattern;
        lastByteMs_ = CurrentClock().MonotonicMilliseconds();
        // The transfer has to be under way before the demuxer is opened, whose first read already
        // waits for it.
        RequestNext();

        auto* buffer = static_cast<unsigned char*>(av_malloc(kAvioBufferBytes));
        io_ = avio_alloc_context(buffer, kAvioBufferBytes, 0, this, &ReadPacket, nullptr, &Seek);
        if (!io_) {
            av_free(buffer);
            return memFullErr;
        }
        demuxer_ = avformat_alloc_context();
        demuxer_->pb = io_;
        demuxer_->flags |= AVFMT_FLAG_CUSTOM_IO;
        // Read as a stream while the header is read, so that no index at
        // the file's end is waited for; seeks come afterwards. What has
        // come of the header is in the file.
        io_->seekable = 0;
        // On failure FFmpeg frees the demuxer and clears the pointer, while io_ remains for the
        // destructor.
        if (avformat_open_input(&demuxer_, nullptr, nullptr, nullptr) < 0) return Failed();
        std::vector<av::PictureSize> declared = av::DeclaredPictureSizes(demuxer_, path_);
        // The first packets are looked at in what has arrived of them.
        if (!av::DeclaredSizeTooLarge(declared).empty() || !av::CheckStreamHeaders(demuxer_, path_, declared).empty())
            return badImageDescription;
        if (av::FindBoundedStreamInfo(demuxer_, declared) < 0) return Failed();
        // Probing can find further streams, so the list is brought to their number before it is
        // indexed by stream.
        declared.resize(demuxer_->nb_streams);
        io_->seekable = AVIO_SEEKABLE_NORMAL;
        videoStream_ = av_find_best_stream(demuxer_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoStream_ < 0) return noMovieFound;
        AVStream* stream = demuxer_->streams[videoStream_];
        // Pictures of another size than declared are refused here when
        // probing made one, and not shown when they come later.
        if (!av::SettlePictureSize(stream, declared[videoStream_], &size_).empty()) return badImageDescription;
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) return noMovieFound;
        decoder_ = avcodec_alloc_context3(codec);
        if (!decoder_ || avcodec_parameters_to_context(decoder_, stream->codecpar) < 0) return noMovieFound;
        decoder_->pkt_timebase = stream->time_base;
        decoder_->thread_count = 1;
        decoder_->max_pixels = av::DecoderPixelBound(size_);
        decoder_->width = size_.width;
        decoder_->height = size_.height;
        if (avcodec_open2(decoder_, codec, nullptr) < 0) return noMovieFound;
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();

        timeBase_ = stream->time_base;
        startTime_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        AVRational rate = stream->avg_frame_rate;
        // The average rate is preferred, then the stream's base rate, then 30 frames a second; the
        // rate must be positive because times are computed by dividing by it.
        if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
        info_.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
        info_.width = size_.width;
        info_.height = size_.height;
        if (stream->nb_frames > 0) {
            info_.frameCount = stream->nb_frames;
        } else {
            // Without a stored count the frames are worked out from the stream's duration or else
            // the whole file's: 10 seconds at 29.97 make 299.7, rounded to 300. With neither known
            // the count is 0 and the movie is refused below.
            const double seconds = stream->duration != AV_NOPTS_VALUE ? stream->duration * av_q2d(timeBase_)
                                   : demuxer_->duration > 0 ? static_cast<double>(demuxer_->duration) / AV_TIME_BASE
                                                            : 0.0;
            info_.frameCount = static_cast<std::int64_t>(std::llround(seconds * info_.frameRate));
        }
        if (info_.width <= 0 || info_.height <= 0 || info_.frameCount <= 0) return noMovieFound;
        // Only the picture plays from an address.
        info_.tracks.push_back(MovieTrackInfo{MovieTrackKind::video, true});
        return noErr;
    }

    const MovieSourceInfo& Info() const override { return info_; }

    // Runs the transfer a little, then tells whether too few bytes are in to decode the frame
    // without waiting. The need is counted from the reader's position plus the read-ahead, capped
    // at the file's size so that the end can be reached.
    bool Stalled(std::int64_t frame) override {
        handler_->Task();
        if (arrived_ >= total_) return false;
        std::int64_t from = position_;
        // A frame the decoder must seek to lies about its share of the file
        // in: waiting for it here keeps the decoder from waiting in a read.
        if (shownFrame_ >= 0 && (frame < shownFrame_ || frame - shownFrame_ > kDecodeOnFrames))
            from = static_cast<std::int64_t>(static_cast<double>(total_) * frame / info_.frameCount);
        return arrived_ < std::min(total_, from + kUrlMovieReadAhead);
    }

    bool DecodeFrame(std::int64_t frame, MovieFrame& out) override {
        if (frame < 0 || frame >= info_.frameCount || Stalled(frame)) return false;
        // Asking again for the frame shown decodes nothing and just converts frame_ once more.
        if (frame != shownFrame_ && !DecodeUpTo(frame)) return false;
        return Convert(out);
    }

    int ReadSound(std::int64_t, int, float*) override { return 0; }

    const std::string& path() const { return path_; }

private:
    // Prefers the transfer's error, so that a broken connection is not reported as a file without
    // a movie.
    OSErr Failed() const { return failure_ != noErr ? failure_ : noMovieFound; }

    // Asks for the next block; its completion asks for the one after, so one request is out at a
    // time. A file of 150000 bytes comes as 65536, 65536 and 18928. Once failure_ is set the chain
    // ends, and nothing clears it.
    void RequestNext() {
        if (!handler_ || failure_ != noErr || arrived_ >= total_) return;
        const auto size = static_cast<std::int32_t>(std::min<std::int64_t>(kBlockBytes, total_ - arrived_));
        // The buffer is resized only while no read is pending, since the handler writes into it
        // until the completion.
        block_.resize(static_cast<std::size_t>(size));
        const OSErr err = handler_->ReadAsync(
            block_.data(), size, arrived_,
            [this, size](char* request, std::int32_t, OSErr error) {
                if (error != noErr) {
                    failure_ = error;
                    return;
                }
                // The block is written before arrived_ moves, so bytes counted as arrived are
                // already in the file. Writing at an explicit offset does not disturb the reader,
                // which uses the same descriptor.
                if (::pwrite(fd_, request, static_cast<std::size_t>(size), arrived_) != size) {
                    failure_ = ioErr;
                    return;
                }
                arrived_ += size;
                lastByteMs_ = CurrentClock().MonotonicMilliseconds();
                RequestNext();
            },
            0);
        if (err != noErr) failure_ = err;
    }

    // Waits for the bytes at the position, running the transfer; false
    // when they will not come.
    bool WaitFor(std::int64_t position) {
        while (arrived_ <= position && arrived_ < total_) {
            if (failure_ != noErr) return false;
            handler_->Task();
            if (arrived_ > position) break;
            // Time runs from the last finished block, not from the start of this wait, so a slow
            // transfer that keeps delivering is not given up. The error stays set and stops later
            // waits and requests too.
            if (CurrentClock().MonotonicMilliseconds() - lastByteMs_ > kDataHandlerStallMilliseconds) {
                failure_ = couldNotResolveDataRef;
                return false;
            }
            CurrentClock().Wait(10);
        }
        return position < arrived_;
    }

    // Gives what has arrived, which may be less than asked for: at position 100000 with 131072
    // bytes in, a request for 32768 gets 31072. The end is reported as AVERROR_EOF, a failed wait
    // or read as an I/O error.
    static int ReadPacket(void* opaque, std::uint8_t* buffer, int size) {
        auto* self = static_cast<UrlMovieSource*>(opaque);
        if (self->position_ >= self->total_) return AVERROR_EOF;
        if (!self->WaitFor(self->position_)) return AVERROR(EIO);
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(size, self->arrived_ - self->position_));
        const ssize_t got = ::pread(self->fd_, buffer, count, self->position_);
        if (got <= 0) return AVERROR(EIO);
        self->position_ += got;
        return static_cast<int>(got);
    }

    // Moves the position without waiting for anything; the next read does that. A place past the
    // end is accepted and reads as the end of the file.
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto* self = static_cast<UrlMovieSource*>(opaque);
        switch (whence & ~AVSEEK_FORCE) {
        // A question about the size, which must leave the position alone.
        case AVSEEK_SIZE: return self->total_;
        case SEEK_SET: break;
        case SEEK_CUR: offset += self->position_; break;
        case SEEK_END: offset += self->total_; break;
        default: return -1;
        }
        if (offset < 0) return -1;
        self->position_ = offset;
        return offset;
    }

    // The rate is scaled by 1000 to keep fractions such as 29.97 in whole numbers. At 30 frames a
    // second and a time base of 1/600, frame 45 is 45000/30000 seconds, or 900 units, after the
    // start time.
    std::int64_t TimeOfFrame(std::int64_t frame) const {
        return startTime_ + av_rescale_q(frame * 1000, AVRational{1, static_cast<int>(std::lround(info_.frameRate * 1000))},
                                         timeBase_);
    }

    // After a picture of a size it would not make, the decoder takes the
    // movie's again for the next.
    void TakeMovieSize() {
        decoder_->width = size_.width;
        decoder_->height = size_.height;
    }

    // Decodes forward until a picture reaches the frame's time and leaves it in frame_. It seeks
    // first when the frame lies behind or too far ahead. Pictures before the target still have to
    // be decoded, because later ones may be built on them.
    bool DecodeUpTo(std::int64_t frame) {
        const std::int64_t target = TimeOfFrame(frame);
        // Stored times may be rounded, so a picture up to half a frame early is taken: with 20
        // units a frame and a target of 900, any time from 890 on will do.
        const std::int64_t halfFrame = (TimeOfFrame(1) - TimeOfFrame(0)) / 2;
        // The demuxer stands at the first frame after the header.
        const std::int64_t from = shownFrame_ < 0 ? -1 : shownFrame_;
        // With nothing shown yet, from is -1, so frames 0 to 23 are reached by decoding on and
        // frame 24 is the first to seek.
        if (frame <= from || frame - from > kDecodeOnFrames) {
            if (av_seek_frame(demuxer_, videoStream_, target, AVSEEK_FLAG_BACKWARD) >= 0) {
                // The decoder must drop the pictures and references from before the jump, and the
                // flush also lets it go on after its end was signalled.
                avcodec_flush_buffers(decoder_);
                inputEnded_ = false;
            } else if (frame <= from) {
                return false;
            }
        }
        for (;;) {
            const int rc = avcodec_receive_frame(decoder_, frame_);
            // A picture of another size than the movie's is not shown.
            if (rc == 0 && (frame_->width != size_.width || frame_->height != size_.height)) {
                av_frame_unref(frame_);
                continue;
            }
            if (rc == 0) {
                std::int64_t t = frame_->best_effort_timestamp;
                if (t == AV_NOPTS_VALUE) t = frame_->pts;
                // A picture without any time is taken as it comes, since there is nothing to
                // compare.
                if (t == AV_NOPTS_VALUE || t + halfFrame >= target) {
                    shownFrame_ = frame;
                    return true;
                }
                continue;
            }
            // EAGAIN means that the decoder wants another packet. Other codes, the end of its
            // pictures among them, finish the search without a frame.
            if (rc != AVERROR(EAGAIN)) {
                TakeMovieSize();
                return false;
            }
            if (inputEnded_) return false;
            if (av_read_frame(demuxer_, packet_) < 0) {
                inputEnded_ = true;
                // The empty packet makes the decoder give out the pictures it still holds back,
                // which the following rounds collect.
                avcodec_send_packet(decoder_, nullptr);
                continue;
            }
            // Headers coding another size are not given to the decoder.
            av::PictureSize coded;
            const bool given =
                packet_->stream_index == videoStream_ &&
                !av::PacketCodesOtherSize(demuxer_->streams[videoStream_]->codecpar, packet_, size_, &coded);
            // A packet the decoder rejects is passed over and reading goes on with the next one.
            if (given && avcodec_send_packet(decoder_, packet_) < 0) TakeMovieSize();
            // Packets of other streams and refused ones are released here too, otherwise their
            // data would pile up.
            av_packet_unref(packet_);
        }
    }

    // Scales the decoded picture to the movie's size in 32-bit pixels, with rows packed at four
    // bytes a pixel. The alpha is then forced to 255 so that the picture is opaque.
    bool Convert(MovieFrame& out) {
        SwsContext* scaler = conversion_.For(frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format),
                                             info_.width, info_.height, AV_PIX_FMT_BGRA, SWS_BILINEAR);
        if (!scaler) return false;
        out.width = info_.width;
        out.height = info_.height;
        out.pixels.assign(static_cast<std::size_t>(info_.width) * info_.height, 0);
        std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(out.pixels.data())};
        const int dstStride[1] = {info_.width * 4};
        sws_scale(scaler, frame_->data, frame_->linesize, 0, frame_->height, dst, dstStride);
        for (auto& p : out.pixels) p |= 0xFF000000u;
        return true;
    }

    std::unique_ptr<DataHandler> handler_;
    std::vector<char> block_;
    std::int64_t total_ = 0;
    std::int64_t arrived_ = 0;
    std::int64_t lastByteMs_ = 0;
    // The first transfer error stops further requests.
    OSErr failure_ = noErr;
    std::string path_;
    int fd_ = -1;
    std::int64_t position_ = 0;  // the decoder's read position in the file

    AVIOContext* io_ = nullptr;
    AVFormatContext* demuxer_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    av::Conversion conversion_;
    int videoStream_ = -1;
    AVRational timeBase_{1, 1};
    av::PictureSize size_;
    std::int64_t startTime_ = 0;
    // Number of the frame last asked for and found, not a time; -1 until there is one.
    std::int64_t shownFrame_ = -1;
    bool inputEnded_ = false;
    MovieSourceInfo info_;
};

}  // namespace

// The result is cleared before anything can fail, so an error after the null check leaves a null
// movie. The log level set here holds for the whole process, not just for this movie. On success
// the source's ownership passes on to NewMovieFromSource.
OSErr NewMovieFromURL(Movie* movie, const std::string& url) {
    if (!movie) return paramErr;
    *movie = nullptr;
    av_log_set_level(AV_LOG_QUIET);
    auto source = std::make_unique<UrlMovieSource>();
    const OSErr err = source->Open(url);
    if (err != noErr) return err;
    return NewMovieFromSource(movie, std::move(source));
}

// Empty for a null movie or one with another kind of source. The file exists only as long as the
// source, whose destructor removes it.
std::string UrlMovieTemporaryPath(Movie movie) {
    if (!movie || !movie->source) return {};
    const auto* source = dynamic_cast<const UrlMovieSource*>(movie->source.get());
    return source ? source->path() : std::string();
}

}  // namespace tbx
