#pragma once
// Reading back a movie file the player wrote, with the system's demuxer
// and decoders, for the tests of the movie writer and the recorder.

#include <cstdint>
#include <string>
#include <vector>

namespace lv6test {

struct WrittenSample {
    std::int64_t time = 0;  // in the track's time scale
    std::int64_t duration = 0;
    bool key = false;
    int size = 0;  // bytes
};

struct WrittenMovie {
    bool opened = false;
    std::string codec;  // the track's four characters, "rpza"
    int timeScale = 0;       // of the video track
    int movieTimeScale = 0;  // of the movie header
    int width = 0;
    int height = 0;
    std::vector<WrittenSample> samples;
};

WrittenMovie ReadWrittenMovie(const std::string& path);

// Every sample decoded into 0xAARRGGBB pixels: by one decoder in order, or
// each by a decoder of its own that saw no other sample. An empty picture
// for a sample that did not decode.
std::vector<std::vector<std::uint32_t>> DecodeWrittenMovie(const std::string& path, bool eachAlone);

}  // namespace lv6test
