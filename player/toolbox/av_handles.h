#pragma once
// Owners of FFmpeg's objects, freed by FFmpeg's own calls. Included only by
// the files that talk to FFmpeg (the toolbox's decoders and the tests'
// encoders), never by the toolbox's public headers.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace tbx::av {

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFree>;

// The most pixels a decoder may make (its max_pixels) for a picture
// declared width x height: each side rounded up to what decoders align the
// buffers they check to, so a picture of the declared size always passes.
inline std::int64_t PixelBound(int width, int height) {
    return std::int64_t{FFALIGN(width, 64)} * FFALIGN(height, 64);
}

// A conversion of pictures of one size and format, set up again only when
// a picture of another comes. sws_getCachedContext compares the format its
// set-up rewrote (JPEG's full-range formats become the plain ones) and so
// sets up every JPEG picture afresh, at a cost far above a small picture's.
class Conversion {
public:
    // Null when it cannot be set up.
    SwsContext* For(int srcWidth, int srcHeight, AVPixelFormat srcFormat, int dstWidth, int dstHeight,
                    AVPixelFormat dstFormat, int flags) {
        const int key[] = {srcWidth, srcHeight, srcFormat, dstWidth, dstHeight, dstFormat, flags};
        if (scaler_ && std::equal(std::begin(key), std::end(key), std::begin(key_))) return scaler_.get();
        scaler_.reset(sws_getContext(srcWidth, srcHeight, srcFormat, dstWidth, dstHeight, dstFormat, flags, nullptr,
                                     nullptr, nullptr));
        std::copy(std::begin(key), std::end(key), std::begin(key_));
        return scaler_.get();
    }

private:
    ScalerPtr scaler_;
    int key_[7] = {};
};

}  // namespace tbx::av
