/*
 * Synthesises a sine tone and encodes it through libavcodec and libavformat into a WAV or FLAC
 * file. WriteTestTone sets up the container, encoder, stream and output file in that order, then
 * refills one frame chunk by chunk with values from TestToneSample. Each chunk goes to Encode,
 * which moves the finished packets into the container. A last Encode call without a frame drains
 * the encoder, and only then is the trailer written.
 */
#include "support/player/audio_encoder.h"

#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "player/toolbox/av_handles.h"

namespace lv6test {

namespace {

// The file is closed first because its handle is reached through the context freed next. Formats
// flagged AVFMT_NOFILE do their own input and output, so their pb is left alone.
struct OutputFree {
    void operator()(AVFormatContext* f) const {
        if (!(f->oformat->flags & AVFMT_NOFILE) && f->pb) avio_closep(&f->pb);
        avformat_free_context(f);
    }
};

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Sends the frame (null: drains) and writes every packet that comes out.
bool Encode(AVFormatContext* out, AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    tbx::av::PacketPtr packet(av_packet_alloc());
    for (;;) {
        const int rc = avcodec_receive_packet(codec, packet.get());
        // EAGAIN means the encoder wants another frame, EOF that draining is complete; both are
        // the normal way out.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) return false;
        // Writing the header may change the stream's time base, so packet times are converted from
        // the codec's.
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(out, packet.get()) < 0) return false;
    }
}

}  // namespace

// `sample` counts from the start of the file, not of a chunk, so the wave runs on unbroken across
// frames. With the defaults, left sample 25 is about a quarter period (440 * 25 / 44100 = 0.249),
// so it gives nearly the full 0.5.
double TestToneSample(const TestToneOptions& tone, int channel, std::int64_t sample) {
    const double hz = channel == 0 ? tone.leftHz : tone.rightHz;
    return tone.amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(sample) / tone.sampleRate);
}

bool WriteTestTone(const std::string& path, const TestToneOptions& tone, std::string* error) {
    const bool flac = EndsWith(path, ".flac");
    if (!flac && !EndsWith(path, ".wav")) return Fail(error, "not a .wav or .flac name: " + path);
    if (tone.channels < 1 || tone.channels > 2 || tone.sampleRate <= 0 || tone.seconds < 0)
        return Fail(error, "bad tone");
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, nullptr, path.c_str()) < 0 || !raw)
        return Fail(error, "no container for " + path);
    std::unique_ptr<AVFormatContext, OutputFree> out(raw);
    const AVCodec* encoder = avcodec_find_encoder_by_name(flac ? "flac" : "pcm_s16le");
    if (!encoder) return Fail(error, "no encoder");
    tbx::av::CodecContextPtr codec(avcodec_alloc_context3(encoder));
    AVCodecContext* c = codec.get();
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    c->sample_rate = tone.sampleRate;
    av_channel_layout_default(&c->ch_layout, tone.channels);
    c->time_base = AVRational{1, tone.sampleRate};
    // Must be set before the encoder is opened, which is when it decides where its headers go.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, encoder, nullptr) < 0) return Fail(error, "cannot open the encoder");
    AVStream* stream = avformat_new_stream(out.get(), nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, c) < 0) return Fail(error, "no stream");
    stream->time_base = c->time_base;
    if (avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return Fail(error, "cannot write " + path);
    if (avformat_write_header(out.get(), nullptr) < 0) return Fail(error, "cannot write the header");

    tbx::av::FramePtr frame(av_frame_alloc());
    frame->format = c->sample_fmt;
    frame->sample_rate = c->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
    // PCM encoders report a frame size of 0, as they take any count; 1024 is used then.
    const int whole = c->frame_size > 0 ? c->frame_size : 1024;
    frame->nb_samples = whole;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return Fail(error, "no memory");
    // Zero seconds give a total of 0: the loop is skipped and the file holds no samples.
    const std::int64_t total = std::llround(tone.seconds * tone.sampleRate);
    for (std::int64_t written = 0; written < total;) {
        // The encoder may still hold a reference to the last chunk's buffer; this gives the frame
        // a buffer of its own before it is overwritten.
        if (av_frame_make_writable(frame.get()) < 0) return Fail(error, "frame busy");
        // The encoder takes whole frames but the last.
        const int count = static_cast<int>(std::min<std::int64_t>(whole, total - written));
        frame->nb_samples = count;
        auto* samples = reinterpret_cast<std::int16_t*>(frame->data[0]);
        // Samples are interleaved, left then right. An amplitude of 1 peaks at 32767, the largest
        // 16-bit value, so the amplitude has to stay within 1.
        for (int i = 0; i < count; ++i)
            for (int ch = 0; ch < tone.channels; ++ch)
                samples[tone.channels * i + ch] =
                    static_cast<std::int16_t>(std::lround(TestToneSample(tone, ch, written + i) * 32767.0));
        // Time stamps count samples, since the codec's time base is one over the sample rate.
        frame->pts = written;
        written += count;
        if (!Encode(out.get(), c, stream, frame.get())) return Fail(error, "cannot encode");
    }
    if (!Encode(out.get(), c, stream, nullptr)) return Fail(error, "cannot drain the encoder");
    if (av_write_trailer(out.get()) < 0) return Fail(error, "cannot finish the file");
    return true;
}

}  // namespace lv6test
