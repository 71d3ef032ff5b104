#pragma once
// Writing a movie file: one video track whose frames are compressed each on
// its own by the codec of a four-character code and added one after the
// other, each for a duration of the movie's time scale, in a ".mov" file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/pixels.h"

namespace tbx {

inline constexpr OSErr codecErr = -8960;  // the compressor failed

inline constexpr OSType kMovieCodecVideo = 0x72707A61;      // 'rpza'
inline constexpr OSType kMovieCodecJpeg = 0x6A706567;       // 'jpeg'
inline constexpr OSType kMovieCodecPng = 0x706E6720;        // 'png '
inline constexpr OSType kMovieCodecAnimation = 0x726C6520;  // 'rle '
inline constexpr OSType kMovieCodecGraphics = 0x736D6320;   // 'smc '
inline constexpr OSType kMovieCodecCinepak = 0x63766964;    // 'cvid'
inline constexpr OSType kMovieCodecMpeg4 = 0x6D703476;      // 'mp4v'
inline constexpr OSType kMovieCodecH264 = 0x61766331;       // 'avc1'

// Spatial qualities as the compression settings count them.
inline constexpr std::uint32_t kCodecMinQuality = 0x000;
inline constexpr std::uint32_t kCodecLowQuality = 0x100;
inline constexpr std::uint32_t kCodecNormalQuality = 0x200;
inline constexpr std::uint32_t kCodecHighQuality = 0x300;
inline constexpr std::uint32_t kCodecMaxQuality = 0x3FF;
inline constexpr std::uint32_t kCodecLosslessQuality = 0x400;

struct MovieCodecInfo {
    OSType type;
    const char* name;  // for the settings dialog
    bool writable;     // this system has an encoder for it
};

// Every code the writer knows, in the order a dialog lists them.
std::vector<MovieCodecInfo> MovieCodecs();
// The code that frames of `wanted` are written with: itself when this
// system can write it, 'rpza' otherwise.
OSType WritableMovieCodec(OSType wanted);

struct MovieWriterSettings {
    OSType codecType = kMovieCodecVideo;
    std::uint32_t spatialQuality = kCodecNormalQuality;
    // The track's size; frames of another size are scaled to it.
    int width = 0;
    int height = 0;
    std::int32_t timeScale = 600;
};

class MovieWriter {
public:
    // Starts the file and opens the compressor. The file is written whole
    // (whole_files.h): one there keeps its bytes until Finish writes the
    // movie's index, and keeps them for good when the movie cannot be
    // finished. Null with the reason in `result` when the file cannot be
    // made or the size is empty.
    static std::unique_ptr<MovieWriter> Create(const std::string& hostPath, const MovieWriterSettings& settings,
                                               OSErr* result);
    // An unfinished movie is finished, its result lost.
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // One frame from the whole of the pixels (8, 16 or 32 bits), a key
    // frame lasting `duration` units of the time scale. codecErr when it
    // cannot be compressed, a file error when it cannot be written; the
    // movie stays ready to be finished with the frames before it.
    OSErr AddFrame(const PixMap* pixels, std::int32_t duration);
    // Writes what is pending and the movie's index, and gives the file its
    // name; the first failing step's result (the file as it was when the
    // writing failed). Later calls do nothing (noErr).
    OSErr Finish();

    OSType codecType() const;
    int frameCount() const;
    bool finished() const;

private:
    struct Impl;
    explicit MovieWriter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Tests: the frame (counted from 0 in each movie) at which compressing or
// writing fails, -1 for never. Default-constructed clears both.
struct MovieWriterFaults {
    int encoderFailsAtFrame = -1;
    int muxerFailsAtFrame = -1;
};
void SetMovieWriterFaults(const MovieWriterFaults& faults);

}  // namespace tbx
