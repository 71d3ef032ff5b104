#pragma once
// What a movie is played from: a decoder of one file that gives the frame
// due at a frame number and the sound of a stretch of time. The movie
// facade keeps time, rates, segments, boxes and controllers; a source
// only decodes. The real source decodes files with the system's codecs; a
// scripted source stands in for it in tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tbx {

enum class MovieTrackKind { video, sound, other };

struct MovieTrackInfo {
    MovieTrackKind kind = MovieTrackKind::other;
    bool enabledAtStart = true;
};

struct MovieSourceInfo {
    std::int32_t width = 0;   // 0 x 0: no picture (sound only)
    std::int32_t height = 0;
    double frameRate = 30.0;  // nominal frames per second, above 0
    // The movie's length in frames of frameRate, a movie without picture
    // included (its duration is frameCount × 36 units).
    std::int64_t frameCount = 0;
    std::vector<MovieTrackInfo> tracks;
    // A time scale of the source's own, with its duration in those units
    // (a sound file counts 600 units a second); 0: 36 units a frame.
    std::int32_t timeScale = 0;
    std::int64_t duration = 0;
};

// 32-bit pixels, 0xAARRGGBB, rows of width pixels.
struct MovieFrame {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
};

// Stereo float samples at this rate are what sources give and the mixer
// takes. The movies' sound is placed on the mixer at the layer clock's
// monotonic milliseconds × kMixerSampleRate / 1000.
inline constexpr int kMixerSampleRate = 44100;

class MovieSource {
public:
    virtual ~MovieSource() = default;
    virtual const MovieSourceInfo& Info() const = 0;
    // Decodes frame n (0 to frameCount - 1) into the frame; false when it
    // cannot.
    virtual bool DecodeFrame(std::int64_t frame, MovieFrame& out) = 0;
    // Sound from the sample position (at kMixerSampleRate) for count stereo
    // frames, interleaved left and right, into out (2 * count floats).
    // The number of frames given; 0 without sound.
    virtual int ReadSound(std::int64_t fromSample, int count, float* out) = 0;
    // True while the bytes of the frame have not arrived (a source read
    // over the network): the movie then holds its frame and its time.
    virtual bool Stalled(std::int64_t /*frame*/) { return false; }
    // Flash variables of a scripted source; none in real files.
    virtual bool HasFlashTrack() const { return false; }
    virtual bool FlashVariable(const std::string& /*path*/, const std::string& /*name*/, std::string* /*value*/) {
        return false;
    }
    virtual bool SetFlashVariable(const std::string& /*path*/, const std::string& /*name*/,
                                  const std::string& /*value*/, bool /*updateFocus*/) {
        return false;
    }
    virtual bool DoFlashButtonActions(const std::string& /*path*/, std::int32_t /*buttonId*/,
                                      std::int32_t /*transition*/) {
        return false;
    }
};

// Why a file that holds a movie is refused (its pictures are of another
// size than it declares): the result code, and the reason in the words
// the standard error says it with. Empty for a file that holds no movie.
struct MovieRefusal {
    std::int16_t err = 0;
    std::string reason;
};

// Opens a host path as a movie source; null when it is not a movie.
using MovieSourceOpener = std::function<std::unique_ptr<MovieSource>(const std::string& hostPath)>;
// Null puts the real decoder back.
void SetMovieSourceOpener(MovieSourceOpener opener);
// Null with why in `refused` (the real decoder's) when it is refused.
std::unique_ptr<MovieSource> OpenMovieSource(const std::string& hostPath, MovieRefusal* refused = nullptr);
// The real decoder, whatever is installed.
std::unique_ptr<MovieSource> OpenDecodedMovieSource(const std::string& hostPath, MovieRefusal* refused = nullptr);
// Whether the system's codecs can decode the named format ("mpeg4",
// "mpeg1video", "mpeg2video", "h264", ...).
bool DecoderAvailable(const std::string& codecName);

}  // namespace tbx
