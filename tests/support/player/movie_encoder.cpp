/*
 * Writes small movies and GIFs whose pictures and sound follow from formulas, so that a decoder's
 * output can be compared with computed values. The order of work is fixed: the container is
 * opened, encoders are opened and become streams, the header is written, frames are encoded and
 * their packets written, the encoders are drained with a null frame, and the trailer closes the
 * file. Pictures are painted as 32-bit words and then scaled into the encoder's pixel format.
 * Before each picture the sound is brought forward in whole encoder frames, as far as fits before
 * that picture's end, which keeps the two streams close together in the file.
 */
#include "support/player/movie_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "player/toolbox/av_handles.h"

namespace lv6test {

// The frame number is read as three base-5 digits, one for each channel, and every digit becomes a
// level of 20, 65, 110, 155 or 200. Frame 7 has the digits 2, 1 and 0, so its colour is red 110,
// green 65, blue 20: 0xFF6E4114.
std::uint32_t TestMovieFrameColour(int frame) {
    // The remainder is taken twice because C++ gives a negative one for a negative frame: -1
    // becomes 124, not -1.
    const int n = ((frame % kDistinctTestMovieColours) + kDistinctTestMovieColours) % kDistinctTestMovieColours;
    const std::uint32_t r = 20 + 45 * (n % 5);
    const std::uint32_t g = 20 + 45 * ((n / 5) % 5);
    const std::uint32_t b = 20 + 45 * ((n / 25) % 5);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Gives -1 when frames is 0 or less. Equal distances keep the lower number, and the colours repeat
// after 125, so with more frames than that the answer still lies in 0 to 124: the colour of frame
// 130 is reported as frame 5.
int NearestTestMovieFrame(std::uint32_t pixel, int frames) {
    int best = -1;
    int bestDistance = 1 << 30;
    for (int n = 0; n < frames; ++n) {
        const int d = ColourDistance(pixel, TestMovieFrameColour(n));
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    return best;
}

// The phase comes from the absolute sample number, not from a running state, so the tone has no
// jump where one sound frame ends and the next begins, and a test can ask for any sample alone.
// With the default options, sample 25 on the left is about a quarter period in, near the peak of
// 0.5.
double TestMovieToneSample(const TestMovieOptions& spec, int channel, std::int64_t sample) {
    const double hz = channel == 0 ? spec.leftToneHz : spec.rightToneHz;
    return spec.toneAmplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(sample) / spec.soundRate);
}

namespace {

using tbx::av::CodecContextPtr;
using tbx::av::FramePtr;
using tbx::av::PacketPtr;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// One output file: the muxer, its streams' encoders, and writing packets.
class Writer {
public:
    // Runs on every early return too. The file is closed before the context is freed because the
    // handle is a field of the context; it is null when Begin was not reached or could not open
    // the file. No trailer is written here: a complete file needs End.
    ~Writer() {
        if (!out_) return;
        if (!(out_->oformat->flags & AVFMT_NOFILE) && out_->pb) avio_closep(&out_->pb);
        avformat_free_context(out_);
    }

    // The muxer is chosen from the path's extension. Nothing is created on disk until Begin.
    bool Open(const std::string& path, std::string* error) {
        const int rc = avformat_alloc_output_context2(&out_, nullptr, nullptr, path.c_str());
        if (rc < 0 || !out_) return Fail(error, "no container for " + path + ": " + AvError(rc));
        path_ = path;
        return true;
    }

    AVFormatContext* out() const { return out_; }

    // Opens the encoder and makes its stream.
    bool AddStream(CodecContextPtr& codec, const AVCodec* encoder, AVStream** stream, std::string* error) {
        // The flag has to be set before the encoder is opened, as that is when it decides whether
        // its stream headers go into the extradata, where such containers want them, or into the
        // packets.
        if (out_->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int rc = avcodec_open2(codec.get(), encoder, nullptr);
        if (rc < 0) return Fail(error, std::string("cannot open encoder ") + encoder->name + ": " + AvError(rc));
        *stream = avformat_new_stream(out_, nullptr);
        if (!*stream) return Fail(error, "cannot add a stream");
        // Copied after opening, so that the stream's parameters include the extradata and other
        // values the encoder settles as it opens.
        rc = avcodec_parameters_from_context((*stream)->codecpar, codec.get());
        if (rc < 0) return Fail(error, AvError(rc));
        (*stream)->time_base = codec->time_base;
        return true;
    }

    // Call it once all streams are added, and before the first Encode: the header describes the
    // streams that exist at this point.
    bool Begin(std::string* error) {
        if (!(out_->oformat->flags & AVFMT_NOFILE)) {
            const int rc = avio_open(&out_->pb, path_.c_str(), AVIO_FLAG_WRITE);
            if (rc < 0) return Fail(error, "cannot write " + path_ + ": " + AvError(rc));
        }
        // The muxer may replace a stream's time base here, which is why Encode converts timestamps
        // with the stream's value instead of assuming the codec's.
        const int rc = avformat_write_header(out_, nullptr);
        if (rc < 0) return Fail(error, "cannot write the header: " + AvError(rc));
        return true;
    }

    // Sends the frame (null: drains) and writes every packet that comes out.
    bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string* error) {
        // The loop below takes out every waiting packet after each send, so the encoder has room
        // for the next frame. After the null frame an encoder accepts no more input.
        int rc = avcodec_send_frame(codec, frame);
        if (rc < 0) return Fail(error, "cannot encode: " + AvError(rc));
        PacketPtr packet(av_packet_alloc());
        for (;;) {
            rc = avcodec_receive_packet(codec, packet.get());
            // The first code means that the encoder wants another frame before it gives more, the
            // second that it is fully drained. Both are the normal end of this loop.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return Fail(error, "cannot encode: " + AvError(rc));
            // From the encoder's ticks to the stream's: picture 3 at 1/30 becomes 60 in a stream
            // that counts in 1/600.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer may hold packets back to put both streams in time order. It takes over the
            // packet's data and leaves the packet blank, so the same one can receive again.
            rc = av_interleaved_write_frame(out_, packet.get());
            if (rc < 0) return Fail(error, "cannot write a packet: " + AvError(rc));
        }
    }

    // Comes after the encoders have been drained: it writes out packets the muxer still holds and
    // then whatever index the container needs.
    bool End(std::string* error) {
        const int rc = av_write_trailer(out_);
        if (rc < 0) return Fail(error, "cannot finish the file: " + AvError(rc));
        return true;
    }

    // Returns false always, so that a caller can set the reason and leave in one statement. A null
    // error drops the reason.
    static bool Fail(std::string* error, const std::string& why) {
        if (error) *error = why;
        return false;
    }

private:
    AVFormatContext* out_ = nullptr;
    std::string path_;
};

// Rows of the source picture in pixels: the scaler reads whole vectors,
// so rows have room to spare and one more row follows the last.
int PictureRowPixels(int width) { return (width + 15) & ~15; }

// The picture in 0xAARRGGBB words into the encoder's format.
bool Convert(AVFrame* frame, SwsContext* scaler, const std::vector<std::uint32_t>& bgra) {
    const std::uint8_t* src[4] = {reinterpret_cast<const std::uint8_t*>(bgra.data()), nullptr, nullptr, nullptr};
    const int srcStride[4] = {PictureRowPixels(frame->width) * 4, 0, 0, 0};
    // An encoder may still hold a reference to the last picture's buffer. This gives the frame a
    // buffer of its own in that case, so that the earlier picture is not painted over.
    if (av_frame_make_writable(frame) < 0) return false;
    return sws_scale(scaler, src, srcStride, 0, frame->height, frame->data, frame->linesize) == frame->height;
}

// Fills a frame of the encoder's format with a solid colour through the
// scaler, as a real picture would come.
bool FillSolid(AVFrame* frame, std::uint32_t colour, SwsContext* scaler, std::vector<std::uint32_t>& bgra) {
    // The spare pixels and the extra row are filled too, so whatever the scaler reads past the
    // picture has the same colour.
    std::fill(bgra.begin(), bgra.end(), colour);
    return Convert(frame, scaler, bgra);
}

// The colour under drifting bands and a fine grain that changes every
// frame.
bool FillBusy(AVFrame* frame, int n, SwsContext* scaler, std::vector<std::uint32_t>& bgra) {
    const std::uint32_t colour = TestMovieFrameColour(n);
    // The seed depends on the frame number alone, so the same options paint the same pictures on
    // every run.
    std::uint32_t seed = 2166136261u ^ static_cast<std::uint32_t>(n);
    for (int y = 0; y < frame->height; ++y) {
        for (int x = 0; x < frame->width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // A value of 0 to 63 from the xor of the two coordinates. The pattern moves 3 columns
            // and 2 rows with each frame, so the picture differs from the one before over its
            // whole area.
            const std::uint32_t band = static_cast<std::uint32_t>(((x + 3 * n) ^ (y + 2 * n)) & 0x3F);
            // Taken from the top byte, since the low bits of such a generator repeat after few
            // steps.
            const std::uint32_t grain = (seed >> 24) & 0x0F;
            std::uint32_t p = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                // The colour is halved to leave room for the texture, which is added once to blue,
                // twice to green and three times to red. Red can reach 100 + 189 + 15 = 304, hence
                // the limit of 255.
                const std::uint32_t c = std::min<std::uint32_t>(((colour >> shift) & 0xFF) / 2 + band * (shift / 8 + 1) + grain, 255);
                p |= c << shift;
            }
            bgra[static_cast<size_t>(y) * PictureRowPixels(frame->width) + x] = p;
        }
    }
    return Convert(frame, scaler, bgra);
}

// One sound stream between calls. The count of samples written is also the next frame's timestamp,
// as the encoder's time base is one sample.
struct SoundTrack {
    CodecContextPtr codec;
    AVStream* stream = nullptr;
    FramePtr frame;
    std::int64_t written = 0;  // samples given to the encoder
};

bool OpenSound(Writer& writer, const TestMovieOptions& spec, SoundTrack& sound, std::string* error) {
    const bool mp4 = std::string(writer.out()->oformat->name).find("mp4") != std::string::npos;
    const AVCodec* encoder = avcodec_find_encoder_by_name(mp4 ? "aac" : "pcm_s16le");
    if (!encoder) return Writer::Fail(error, "no sound encoder");
    sound.codec.reset(avcodec_alloc_context3(encoder));
    AVCodecContext* c = sound.codec.get();
    // AAC takes floats with each channel in a plane of its own, PCM takes 16-bit samples with the
    // channels interleaved. WriteSoundUpTo picks its way of storing from this format.
    c->sample_fmt = mp4 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    c->sample_rate = spec.soundRate;
    av_channel_layout_default(&c->ch_layout, 2);
    c->time_base = AVRational{1, spec.soundRate};
    c->bit_rate = 192000;
    if (!writer.AddStream(sound.codec, encoder, &sound.stream, error)) return false;
    sound.frame.reset(av_frame_alloc());
    sound.frame->format = c->sample_fmt;
    sound.frame->sample_rate = c->sample_rate;
    av_channel_layout_copy(&sound.frame->ch_layout, &c->ch_layout);
    // The encoder's frame size is known once AddStream has opened it. PCM has none and reports 0,
    // so 1024 is used; WriteSoundUpTo repeats this choice and must agree with the buffer made
    // here.
    sound.frame->nb_samples = c->frame_size > 0 ? c->frame_size : 1024;
    if (av_frame_get_buffer(sound.frame.get(), 0) < 0) return Writer::Fail(error, "no memory for sound");
    return true;
}

// Encodes the tone in whole encoder frames up to the sample, or exactly to
// it for the last.
bool WriteSoundUpTo(Writer& writer, const TestMovieOptions& spec, SoundTrack& sound, std::int64_t upto, bool last,
                    std::string* error) {
    AVFrame* f = sound.frame.get();
    const int whole = sound.codec->frame_size > 0 ? sound.codec->frame_size : 1024;
    // With frames of 1024 and a limit of 1470, one is written and the rest waits; at the next
    // limit of 2940 the count goes to 2048. The last call also writes a remainder shorter than a
    // frame, which an encoder of fixed frame size accepts only at the end.
    while (last ? sound.written < upto : sound.written + whole <= upto) {
        if (av_frame_make_writable(f) < 0) return Writer::Fail(error, "sound frame busy");
        const int count = last ? static_cast<int>(std::min<std::int64_t>(whole, upto - sound.written)) : whole;
        f->nb_samples = count;
        for (int i = 0; i < count; ++i) {
            const std::int64_t s = sound.written + i;
            for (int ch = 0; ch < 2; ++ch) {
                const double v = TestMovieToneSample(spec, ch, s);
                if (f->format == AV_SAMPLE_FMT_S16) {
                    reinterpret_cast<std::int16_t*>(f->data[0])[2 * i + ch] =
                        static_cast<std::int16_t>(std::lround(v * 32767.0));
                } else {
                    reinterpret_cast<float*>(f->data[ch])[i] = static_cast<float>(v);
                }
            }
        }
        f->pts = sound.written;
        sound.written += count;
        if (!writer.Encode(sound.codec.get(), sound.stream, f, error)) return false;
    }
    return true;
}

}  // namespace

// Streams that are not wanted are left out: no pictures when frames is 0, no sound unless asked. A
// failure after Begin can leave a partial file at the path.
bool WriteTestMovie(const std::string& path, const TestMovieOptions& spec, std::string* error) {
    Writer writer;
    if (!writer.Open(path, error)) return false;

    CodecContextPtr video;
    AVStream* videoStream = nullptr;
    if (spec.frames > 0) {
        const AVCodec* encoder = avcodec_find_encoder_by_name(spec.codec.c_str());
        if (!encoder) return Writer::Fail(error, "no encoder " + spec.codec);
        video.reset(avcodec_alloc_context3(encoder));
        AVCodecContext* c = video.get();
        c->width = spec.width;
        c->height = spec.height;
        c->time_base = AVRational{1, spec.framesPerSecond};
        c->framerate = AVRational{spec.framesPerSecond, 1};
        c->gop_size = spec.keyFrameInterval;
        c->max_b_frames = spec.bFrames;
        // The JPEG encoder is given the full-range variant of the same 4:2:0 layout.
        c->pix_fmt = spec.codec == "mjpeg" ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
        // A fine fixed quantiser: solid colours stay within a few levels.
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * (spec.busyPicture ? 4 : 2);
        // Every new colour looks like a cut: without this every frame would
        // be a key frame and nothing would test starting from one.
        av_opt_set_int(c->priv_data, "sc_threshold", 1000000000, 0);
        if (!writer.AddStream(video, encoder, &videoStream, error)) return false;
        videoStream->avg_frame_rate = c->framerate;
    }
    SoundTrack sound;
    if (spec.sound && !OpenSound(writer, spec, sound, error)) return false;
    // Both streams have to exist by now, as the header lists them.
    if (!writer.Begin(error)) return false;

    if (video) {
        AVCodecContext* c = video.get();
        FramePtr frame(av_frame_alloc());
        frame->format = c->pix_fmt;
        frame->width = c->width;
        frame->height = c->height;
        if (av_frame_get_buffer(frame.get(), 0) < 0) return Writer::Fail(error, "no memory for a frame");
        SwsContext* scaler = sws_getContext(c->width, c->height, AV_PIX_FMT_BGRA, c->width, c->height, c->pix_fmt,
                                            SWS_POINT, nullptr, nullptr, nullptr);
        if (!scaler) return Writer::Fail(error, "no scaler");
        std::vector<std::uint32_t> bgra(static_cast<size_t>(PictureRowPixels(c->width)) * (c->height + 1));
        bool ok = true;
        // The loop carries its result in a flag rather than returning, so the scaler, which no
        // handle owns, is freed below on success and failure alike.
        for (int n = 0; ok && n < spec.frames; ++n) {
            if (spec.sound) {
                // The sample at which picture n ends, multiplied before dividing so that rounding
                // does not add up: at 44100 Hz and 30 pictures a second it is 1470, 2940 and so
                // on.
                const std::int64_t upto = static_cast<std::int64_t>(n + 1) * spec.soundRate / spec.framesPerSecond;
                ok = WriteSoundUpTo(writer, spec, sound, upto, false, error);
            }
            ok = ok && (spec.busyPicture ? FillBusy(frame.get(), n, scaler, bgra)
                                         : FillSolid(frame.get(), TestMovieFrameColour(n), scaler, bgra));
            frame->pts = n;
            // With the fixed quantiser flag set, the encoder reads the quality from each frame,
            // not just from its context.
            frame->quality = c->global_quality;
            ok = ok && writer.Encode(c, videoStream, frame.get(), error);
        }
        sws_freeContext(scaler);
        if (!ok) return false;
        // Gets out the pictures the encoder still holds, as it does when B-frames make it wait for
        // later ones.
        if (!writer.Encode(c, videoStream, nullptr, error)) return false;
    }
    if (spec.sound) {
        // As long as the pictures, or as asked without them.
        const auto upto = spec.frames > 0
                              ? static_cast<std::int64_t>(spec.frames) * spec.soundRate / spec.framesPerSecond
                              : static_cast<std::int64_t>(std::llround(spec.soundSeconds * spec.soundRate));
        if (!WriteSoundUpTo(writer, spec, sound, upto, true, error)) return false;
    }
    if (spec.sound && !writer.Encode(sound.codec.get(), sound.stream, nullptr, error)) return false;
    return writer.End(error);
}

// Pixels are written as palette indices, so the colours reach the file without a conversion. The
// time base is a hundredth of a second, the unit in which a GIF states its delays.
bool WriteTestGif(const std::string& path, int width, int height, int frames, int hundredthsPerFrame,
                  std::string* error) {
    Writer writer;
    if (!writer.Open(path, error)) return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_GIF);
    if (!encoder) return Writer::Fail(error, "no GIF encoder");
    CodecContextPtr codec(avcodec_alloc_context3(encoder));
    AVCodecContext* c = codec.get();
    c->width = width;
    c->height = height;
    c->time_base = AVRational{1, 100};
    c->pix_fmt = AV_PIX_FMT_PAL8;
    AVStream* stream = nullptr;
    if (!writer.AddStream(codec, encoder, &stream, error)) return false;
    if (!writer.Begin(error)) return false;

    FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_PAL8;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return Writer::Fail(error, "no memory for a frame");
    for (int n = 0; n < frames; ++n) {
        if (av_frame_make_writable(frame.get()) < 0) return Writer::Fail(error, "frame busy");
        // Every pixel is palette entry 0, which holds the frame's colour.
        for (int y = 0; y < height; ++y) std::fill_n(frame->data[0] + y * frame->linesize[0], width, 0);
        // In this pixel format the second plane is the palette, 256 words of 0xAARRGGBB. The
        // unused entries are made opaque black, so no transparent colour turns up by chance.
        auto* palette = reinterpret_cast<std::uint32_t*>(frame->data[1]);
        std::fill_n(palette, 256, 0xFF000000u);
        palette[0] = TestMovieFrameColour(n);
        frame->pts = static_cast<std::int64_t>(n) * hundredthsPerFrame;
        frame->pkt_duration = hundredthsPerFrame;
        if (!writer.Encode(c, stream, frame.get(), error)) return false;
    }
    if (!writer.Encode(c, stream, nullptr, error)) return false;
    return writer.End(error);
}

}  // namespace lv6test
