#pragma once
// The picture size a movie's container declares, and the system's decoders
// of the movie bounded by it, its stream probing included: no decoder may
// make a picture of more pixels than declared (PixelBound, av_handles.h),
// and a picture of another size is refused rather than shown. Where the
// container declares no size, the first pictures' size is the movie's,
// and none may have more pixels than kUndeclaredPictureSide squared.
// Internal to the movie sources: it includes FFmpeg's headers.

#include <cstdint>
#include <string>
#include <vector>

#include "player/toolbox/stream_headers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace tbx::av {

// A movie whose container declares no picture size: no picture of more
// pixels than this square (a 4096 x 2160 film fits).
inline constexpr int kUndeclaredPictureSide = 4096;

// The picture size each stream of a demuxer just opened declares, before
// anything is probed; unknown for a stream that declares none. A QuickTime
// file's sample description is read where the demuxer leaves the size out
// (it does for MPEG-4 and H.263 pictures).
std::vector<PictureSize> DeclaredPictureSizes(const AVFormatContext* demuxer, const std::string& path);

// Why a declared size cannot be shown (a side past kLargestMovieSide);
// empty when every one can.
std::string DeclaredSizeTooLarge(const std::vector<PictureSize>& declared);

// The most pixels a decoder of pictures declared `size` may make.
std::int64_t DecoderPixelBound(const PictureSize& declared);

// Why the headers of a stream that codes its size in them (stream_headers.h)
// say another size than it declares (or, declaring none, more pixels than
// allowed): read from its extradata, else from its first packets (read by
// a demuxer of the file at `path` of their own; none when empty). Empty
// when none does: the streams may be probed.
std::string CheckStreamHeaders(const AVFormatContext* demuxer, const std::string& path,
                               const std::vector<PictureSize>& declared);

// Whether the packet's own headers code another size than `expected`
// (unknown: more pixels than allowed without a declared size), and which.
bool PacketCodesOtherSize(const AVCodecParameters* stream, const AVPacket* packet, const PictureSize& expected,
                          PictureSize* coded);

// avformat_find_stream_info with every decoder it makes bounded by its
// stream's declared size. A container that makes its streams only as their
// packets come (a program stream) gives them no declared size and no
// options: its probing decodes no picture at all.
int FindBoundedStreamInfo(AVFormatContext* demuxer, const std::vector<PictureSize>& declared);

// The size of the stream's pictures once probed: the declared one, or
// without one what probing found (unknown when it found none). Empty
// when it may be shown (probing found that size, or none); else why not,
// in the words of OtherSizeReason.
std::string SettlePictureSize(const AVStream* stream, const PictureSize& declared, PictureSize* size);

// Whether a decoder of pictures of `expected` that failed took another
// size from the data it was given, and which (unknown: one it would not
// make).
bool DecoderTookOtherSize(const AVCodecContext* decoder, const PictureSize& expected, PictureSize* found);

// Why pictures of `found` (unknown: a size the decoder would not make) are
// not shown in a movie whose pictures are `expected` (unknown: none yet),
// `declared` by its container or not.
std::string OtherSizeReason(const PictureSize& found, const PictureSize& expected, bool declared);

}  // namespace tbx::av
