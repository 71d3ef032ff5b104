/*
 * Reads a movie in two ways: ReadWrittenMovie lists the track's facts and its packets as stored,
 * and DecodeWrittenMovie turns the same packets into pixels. Both open the file through Input,
 * which settles on one video stream, and skip the packets of other streams. A file that does not
 * open or has no video gives an empty result.
 */
#include "support/player/written_movie_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace lv6test {
namespace written_movie_reader {

// Owns the demuxer's context. An early return leaves `stream` at -1, so ok() is false even when
// the file itself was opened; video() may be called only after ok() has said true.
struct Input {
    AVFormatContext* format = nullptr;
    int stream = -1;
    explicit Input(const std::string& path) {
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return;
        if (avformat_find_stream_info(format, nullptr) < 0) return;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    }
    ~Input() { avformat_close_input(&format); }
    bool ok() const { return format && stream >= 0; }
    AVStream* video() const { return format->streams[stream]; }
};

// The context is null when no decoder is found or it does not open; Take then adds no picture.
struct Decoder {
    AVCodecContext* context = nullptr;
    explicit Decoder(const AVCodecParameters* parameters) {
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec) return;
        context = avcodec_alloc_context3(codec);
        if (avcodec_parameters_to_context(context, parameters) < 0 || avcodec_open2(context, codec, nullptr) < 0)
            avcodec_free_context(&context);
    }
    ~Decoder() { avcodec_free_context(&context); }
};

std::vector<std::uint32_t> Pixels(const AVFrame* frame) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(frame->width) * frame->height);
    // Same size in and out, so only the pixel format changes. BGRA names the order of bytes: 10 20
    // 30 FF in memory reads as 0xFF302010 on a little-endian machine.
    SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                     frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr,
                                     nullptr);
    if (!sws) return {};
    std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(out.data()), nullptr, nullptr, nullptr};
    int strides[4] = {frame->width * 4, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(sws);
    return out;
}

// The pictures the decoder has ready after the packet (null: draining).
void Take(Decoder& decoder, const AVPacket* packet, std::vector<std::vector<std::uint32_t>>& pictures) {
    if (!decoder.context || avcodec_send_packet(decoder.context, packet) < 0) return;
    AVFrame* frame = av_frame_alloc();
    // One packet may give no picture or several. A negative result ends the loop, both when the
    // decoder wants more input and when it is drained.
    while (avcodec_receive_frame(decoder.context, frame) >= 0) {
        pictures.push_back(Pixels(frame));
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
}

// The time scale of the movie header ('mvhd'), which the demuxer keeps to
// itself; 0 when there is none.
int MovieHeaderTimeScale(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = bytes.find("mvhd");
    if (at == std::string::npos) return 0;
    // Past the four letters come four bytes of version and flags, then two times of 4 bytes each,
    // or of 8 in version 1. With the letters at byte 100 the scale is at 116, or at 124 in version
    // 1.
    const std::size_t field = at + 4 + 4 + (bytes.size() > at + 4 && bytes[at + 4] == 1 ? 16 : 8);
    if (field + 4 > bytes.size()) return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + field);
    // The field is big-endian: 00 00 02 58 gives 600.
    return static_cast<int>(static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
}

}  // namespace written_movie_reader

using namespace written_movie_reader;

WrittenMovie ReadWrittenMovie(const std::string& path) {
    WrittenMovie movie;
    Input input(path);
    if (!input.ok()) return movie;
    movie.opened = true;
    const AVStream* video = input.video();
    const std::uint32_t tag = video->codecpar->codec_tag;
    // The tag holds its first character in the lowest byte: 0x617A7072 comes out as "rpza".
    for (int i = 0; i < 4; ++i) movie.codec += static_cast<char>((tag >> (8 * i)) & 0xFF);
    // A time base of 1/600 gives 600; one that is not a whole number of units a second gives 0.
    movie.timeScale = video->time_base.num == 1 ? video->time_base.den : 0;
    movie.movieTimeScale = MovieHeaderTimeScale(path);
    movie.width = video->codecpar->width;
    movie.height = video->codecpar->height;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input.format, packet) >= 0) {
        if (packet->stream_index == input.stream)
            movie.samples.push_back({packet->pts, packet->duration, (packet->flags & AV_PKT_FLAG_KEY) != 0, packet->size});
        // Needed for skipped packets too, since the next read does not free what the packet still
        // holds.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return movie;
}

std::vector<std::vector<std::uint32_t>> DecodeWrittenMovie(const std::string& path, bool eachAlone) {
    std::vector<std::vector<std::uint32_t>> pictures;
    Input input(path);
    if (!input.ok()) return pictures;
    auto shared = std::make_unique<Decoder>(input.video()->codecpar);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input.format, packet) >= 0) {
        if (packet->stream_index == input.stream) {
            if (eachAlone) {
                Decoder alone(input.video()->codecpar);
                const std::size_t before = pictures.size();
                Take(alone, packet, pictures);
                // Draining at once brings out a picture the decoder would hold back while waiting
                // for more samples.
                Take(alone, nullptr, pictures);
                // Keeps places in step with samples: if the second of three fails, the third is
                // still at index 2.
                if (pictures.size() == before) pictures.emplace_back();
            } else {
                Take(*shared, packet, pictures);
            }
        }
        av_packet_unref(packet);
    }
    // The shared decoder is drained only after the last sample, as it takes no more packets after
    // that.
    if (!eachAlone) Take(*shared, nullptr, pictures);
    av_packet_free(&packet);
    return pictures;
}

}  // namespace lv6test
