// Decoders of movies bounded by the picture size their containers declare.
#include "player/toolbox/movie_bounds.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "player/toolbox/av_handles.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/panorama_atoms.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

namespace tbx::av {
namespace {

using panorama_file_impl::Atom;
using panorama_file_impl::Code;
using panorama_file_impl::Source;

// The atom of that type inside `parent`; false when there is none.
bool Inside(Source& source, const Atom& parent, std::uint32_t type, Atom* found) {
    std::vector<Atom> atoms;
    panorama_file_impl::Children(source, parent.body, parent.end, &atoms);
    const Atom* atom = panorama_file_impl::Find(atoms, type);
    if (atom) *found = *atom;
    return atom != nullptr;
}

// A video track's id and the width and height of its first sample
// description; false for another track, or one cut short.
bool DescribedTrack(Source& source, const Atom& trak, int* id, PictureSize* size) {
    Atom tkhd, mdia, hdlr, minf, stbl, stsd;
    std::uint8_t header[24], handler[12], description[44];
    if (!Inside(source, trak, Code("tkhd"), &tkhd) || !source.Read(tkhd.body, sizeof header, header)) return false;
    // Version 1 holds 64-bit times before the id.
    *id = static_cast<int>(Big32(header + (header[0] == 1 ? 20 : 12)));
    if (!Inside(source, trak, Code("mdia"), &mdia) || !Inside(source, mdia, Code("hdlr"), &hdlr) ||
        !source.Read(hdlr.body, sizeof handler, handler) || Big32(handler + 8) != Code("vide"))
        return false;
    // Version and flags, the count, then the first description: its size
    // and format, and its picture's width and height 24 bytes on.
    if (!Inside(source, mdia, Code("minf"), &minf) || !Inside(source, minf, Code("stbl"), &stbl) ||
        !Inside(source, stbl, Code("stsd"), &stsd) || stsd.Length() < 44 ||
        !source.Read(stsd.body, sizeof description, description))
        return false;
    size->width = Big16(description + 40);
    size->height = Big16(description + 42);
    return true;
}

// The declared picture size of each video track of a QuickTime file, by
// its id.
std::map<int, PictureSize> DescribedSizes(const std::string& path) {
    std::map<int, PictureSize> sizes;
    Source source(path);
    if (!source.IsOpen()) return sizes;
    std::vector<Atom> top, tracks;
    panorama_file_impl::Children(source, 0, source.Size(), &top);
    const Atom* moov = panorama_file_impl::Find(top, Code("moov"));
    if (!moov) return sizes;
    panorama_file_impl::Children(source, moov->body, moov->end, &tracks);
    for (const Atom& trak : tracks) {
        int id = 0;
        PictureSize size;
        if (trak.type == Code("trak") && DescribedTrack(source, trak, &id, &size)) sizes[id] = size;
    }
    return sizes;
}

// A stream of pictures that play: not a sound file's cover picture.
bool IsPictureStream(const AVStream* stream) {
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

bool IsQuickTime(const AVFormatContext* demuxer) {
    return demuxer->iformat && std::strncmp(demuxer->iformat->name, "mov,", 4) == 0;
}

// Every sound decoder's name, for a whitelist of the decoders probing may
// open.
const std::string& SoundDecoders() {
    static const std::string names = [] {
        std::string list;
        void* at = nullptr;
        while (const AVCodec* codec = av_codec_iterate(&at)) {
            if (!av_codec_is_decoder(codec) || codec->type != AVMEDIA_TYPE_AUDIO) continue;
            if (!list.empty()) list += ',';
            list += codec->name;
        }
        return list;
    }();
    return names;
}

std::string Pixels(const PictureSize& size) {
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// The packets of a file looked at for the headers its streams' codec data
// do not hold.
constexpr int kPacketsLookedAt = 64;

// The size the first packets of each wanted stream code in their headers,
// read by a demuxer of the file's own (the probing's would keep them).
std::vector<PictureSize> FirstPacketsSizes(const std::string& path, const AVFormatContext* demuxer,
                                           std::vector<bool> wanted) {
    std::vector<PictureSize> sizes(wanted.size());
    AVFormatContext* raw = nullptr;
    if (path.empty() || avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return sizes;
    PacketPtr packet(av_packet_alloc());
    int left = static_cast<int>(std::count(wanted.begin(), wanted.end(), true));
    for (int n = 0; left > 0 && n < kPacketsLookedAt && av_read_frame(raw, packet.get()) >= 0; ++n) {
        const auto i = static_cast<std::size_t>(packet->stream_index);
        if (i < wanted.size() && wanted[i]) {
            const AVCodecParameters* par = demuxer->streams[i]->codecpar;
            sizes[i] = ReadCodedSize(par->codec_id, packet->data, static_cast<std::size_t>(packet->size),
                                     UnitLengthBytes(par->extradata, static_cast<std::size_t>(par->extradata_size)));
            if (sizes[i].Known()) {
                wanted[i] = false;
                --left;
            }
        }
        av_packet_unref(packet.get());
    }
    avformat_close_input(&raw);
    return sizes;
}

// Whether a size a stream of the codec codes where `expected` is the
// movie's (unknown: none declared) is another.
bool OtherThan(AVCodecID codec, const PictureSize& coded, const PictureSize& expected) {
    if (!coded.Known()) return false;
    if (expected.Known()) return CodedSizeIsOther(codec, coded, expected);
    return std::int64_t{coded.width} * coded.height > DecoderPixelBound(expected);
}

}  // namespace

std::vector<PictureSize> DeclaredPictureSizes(const AVFormatContext* demuxer, const std::string& path) {
    std::vector<PictureSize> declared(demuxer->nb_streams);
    std::map<int, PictureSize> described;
    bool read = false;
    for (unsigned i = 0; i < demuxer->nb_streams; ++i) {
        const AVCodecParameters* par = demuxer->streams[i]->codecpar;
        if (!IsPictureStream(demuxer->streams[i])) continue;
        declared[i] = PictureSize{par->width, par->height};
        if (declared[i].Known() || !IsQuickTime(demuxer)) continue;
        if (!read) described = DescribedSizes(path);
        read = true;
        const auto found = described.find(demuxer->streams[i]->id);
        if (found != described.end()) declared[i] = found->second;
    }
    for (PictureSize& size : declared)
        if (!size.Known()) size = PictureSize{};
    return declared;
}

std::string DeclaredSizeTooLarge(const std::vector<PictureSize>& declared) {
    for (const PictureSize& size : declared)
        if (size.width > kLargestMovieSide || size.height > kLargestMovieSide)
            return "a picture of " + Pixels(size) + " pixels, larger than " +
                   Pixels(PictureSize{kLargestMovieSide, kLargestMovieSide});
    return {};
}

std::int64_t DecoderPixelBound(const PictureSize& declared) {
    if (!declared.Known()) return std::int64_t{kUndeclaredPictureSide} * kUndeclaredPictureSide;
    // The MPEG decoders hold their scratch rows to the same bound: 280 rows
    // of a picture's row (its pixels rounded up as its planes' rows align)
    // and a margin, which a small picture's own pixels fall short of.
    const std::int64_t scratch = std::int64_t{FFALIGN(FFALIGN(declared.width, 256) + 64, 32)} * 280;
    return std::max(PixelBound(declared.width, declared.height), scratch);
}

std::string CheckStreamHeaders(const AVFormatContext* demuxer, const std::string& path,
                               const std::vector<PictureSize>& declared) {
    std::vector<PictureSize> coded(demuxer->nb_streams);
    std::vector<bool> unread(demuxer->nb_streams, false);
    for (unsigned i = 0; i < demuxer->nb_streams; ++i) {
        const AVCodecParameters* par = demuxer->streams[i]->codecpar;
        if (!IsPictureStream(demuxer->streams[i]) || !CodesSizeInStreamHeaders(par->codec_id)) continue;
        coded[i] = ReadCodedSize(par->codec_id, par->extradata, static_cast<std::size_t>(par->extradata_size));
        unread[i] = !coded[i].Known();
    }
    if (std::find(unread.begin(), unread.end(), true) != unread.end()) {
        const std::vector<PictureSize> first = FirstPacketsSizes(path, demuxer, unread);
        for (std::size_t i = 0; i < first.size(); ++i)
            if (unread[i]) coded[i] = first[i];
    }
    for (std::size_t i = 0; i < coded.size(); ++i) {
        const PictureSize expected = i < declared.size() ? declared[i] : PictureSize{};
        if (OtherThan(demuxer->streams[i]->codecpar->codec_id, coded[i], expected))
            return OtherSizeReason(coded[i], expected, expected.Known());
    }
    return {};
}

bool PacketCodesOtherSize(const AVCodecParameters* stream, const AVPacket* packet, const PictureSize& expected,
                          PictureSize* coded) {
    if (!CodesSizeInStreamHeaders(stream->codec_id)) return false;
    *coded = ReadCodedSize(stream->codec_id, packet->data, static_cast<std::size_t>(packet->size),
                           UnitLengthBytes(stream->extradata, static_cast<std::size_t>(stream->extradata_size)));
    return OtherThan(stream->codec_id, *coded, expected);
}

int FindBoundedStreamInfo(AVFormatContext* demuxer, const std::vector<PictureSize>& declared) {
    // The streams found while probing get no options: no picture decoder
    // may be opened for them (nor, then, for the others).
    if ((demuxer->ctx_flags & AVFMTCTX_NOHEADER) && !demuxer->codec_whitelist)
        demuxer->codec_whitelist = av_strdup(SoundDecoders().c_str());
    std::vector<AVDictionary*> options(demuxer->nb_streams, nullptr);
    for (unsigned i = 0; i < demuxer->nb_streams; ++i)
        av_dict_set_int(&options[i], "max_pixels", DecoderPixelBound(i < declared.size() ? declared[i] : PictureSize{}),
                        0);
    const int rc = avformat_find_stream_info(demuxer, options.empty() ? nullptr : options.data());
    for (AVDictionary*& o : options) av_dict_free(&o);
    return rc;
}

std::string SettlePictureSize(const AVStream* stream, const PictureSize& declared, PictureSize* size) {
    const PictureSize probed{stream->codecpar->width, stream->codecpar->height};
    *size = declared.Known() ? declared : probed.Known() ? probed : PictureSize{};
    // Probing that found no size (its decoder refused one, or the first
    // frames do not decode) leaves the first picture to tell.
    if (declared.Known()) return probed.Known() && !(probed == declared) ? OtherSizeReason(probed, declared, true) : "";
    // A parser may have read a size that no decoder was asked to make.
    if (probed.Known() && std::int64_t{probed.width} * probed.height > DecoderPixelBound(declared)) {
        *size = PictureSize{};
        return OtherSizeReason(probed, PictureSize{}, false);
    }
    return {};
}

bool DecoderTookOtherSize(const AVCodecContext* decoder, const PictureSize& expected, PictureSize* found) {
    const PictureSize now{decoder->width, decoder->height};
    if (now == expected) return false;
    *found = now.Known() ? now : PictureSize{};
    return true;
}

std::string OtherSizeReason(const PictureSize& found, const PictureSize& expected, bool declared) {
    const std::string frames = found.Known() ? "frames of " + Pixels(found) + " pixels" : "frames of another size";
    if (declared) {
        return found.Known() ? frames + " where it declares " + Pixels(expected)
                             : frames + " than the " + Pixels(expected) + " pixels it declares";
    }
    if (expected.Known()) return frames + " after frames of " + Pixels(expected);
    const std::string bound = Pixels(PictureSize{kUndeclaredPictureSide, kUndeclaredPictureSide});
    return (found.Known() ? frames + ", more than " : std::string("frames of more pixels than ")) + bound +
           " where it declares no size";
}

}  // namespace tbx::av
