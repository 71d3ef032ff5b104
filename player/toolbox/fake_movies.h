#pragma once
// Scripted movies for tests: a file whose name was registered opens as a
// movie whose frame n is one solid colour computed from n, whose sound is a
// known signal, and whose Flash variables (when it has a Flash track) are a
// table the test edits while the movie plays. Nothing is decoded, so the
// movie facade can be tested frame by frame on the fake clock.
//
//     tbx::FakeMovies movies;                 // installs the opener
//     movies.Add("intro.mov", {.frameCount = 40});
//     // the file must exist: OpenMovieFile checks it as for any movie
//
// The opener goes back to the real decoder when the FakeMovies goes.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "player/toolbox/movie_source.h"

namespace tbx {

struct FakeMovieScript {
    // 0 x 0 (or video false): a movie without picture.
    std::int32_t width = 64;
    std::int32_t height = 48;
    double frameRate = 30.0;
    std::int64_t frameCount = 30;
    bool video = true;
    // A sound track of FakeSoundSample for the length of the frames.
    bool sound = false;
    // Tracks of neither kind, after the picture and sound tracks.
    int otherTracks = 0;
    // A Flash track with these variables ((path, name) → text).
    bool flash = false;
    std::map<std::pair<std::string, std::string>, std::string> flashVariables{};
};

// One button-actions call a scripted Flash track received.
struct FakeFlashButtonAction {
    std::string path;
    std::int32_t buttonId = 0;
    std::int32_t transition = 0;
    bool operator==(const FakeFlashButtonAction&) const = default;
};

// Frame n's colour, 0xFFRRGGBB. Each channel is a 5-bit value widened as
// 16-bit pixels widen it, so the colour survives a 16-bit world exactly;
// the first 4096 frames all differ and none is black or white.
std::uint32_t FakeFrameColor(std::int64_t frame);
// The sound at a sample (kMixerSampleRate) of channel 0 (left) or 1
// (right): a sawtooth of period 100 samples between -0.5 and 0.5, the
// right channel its negation.
float FakeSoundSample(std::int64_t sample, int channel);

class FakeMovieSource;

// Shared by the sources of one registered file, so that a change made by
// the test reaches the movies already open.
struct FakeMovieState {
    FakeMovieScript script;
    int opened = 0;
    int decodes = 0;
    std::int64_t lastDecodedFrame = -1;
    std::vector<FakeFlashButtonAction> flashButtonActions;
};

class FakeMovieSource : public MovieSource {
public:
    explicit FakeMovieSource(std::shared_ptr<FakeMovieState> state);
    const MovieSourceInfo& Info() const override { return info_; }
    bool DecodeFrame(std::int64_t frame, MovieFrame& out) override;
    int ReadSound(std::int64_t fromSample, int count, float* out) override;
    bool HasFlashTrack() const override;
    bool FlashVariable(const std::string& path, const std::string& name, std::string* value) override;
    // Writes the table (a new entry when missing).
    bool SetFlashVariable(const std::string& path, const std::string& name, const std::string& value,
                          bool updateFocus) override;
    // Noted in the state's flashButtonActions.
    bool DoFlashButtonActions(const std::string& path, std::int32_t buttonId, std::int32_t transition) override;

private:
    std::shared_ptr<FakeMovieState> state_;
    MovieSourceInfo info_;
};

// Installs an opener for the life of the object: files whose last path
// component equals (ignoring case) a registered name open as that script;
// every other file opens as nothing.
class FakeMovies {
public:
    FakeMovies();
    ~FakeMovies();
    FakeMovies(const FakeMovies&) = delete;
    FakeMovies& operator=(const FakeMovies&) = delete;

    void Add(const std::string& fileName, FakeMovieScript script);
    // The script's state (decode counts, the Flash table to edit); null
    // when the name was not registered.
    FakeMovieState* State(const std::string& fileName);
    void SetFlashVariable(const std::string& fileName, const std::string& path, const std::string& name,
                          const std::string& value);
    // Opens the registered name as the opener would (null when unknown).
    std::unique_ptr<MovieSource> Open(const std::string& hostPath);

private:
    std::map<std::string, std::shared_ptr<FakeMovieState>> scripts_;
};

}  // namespace tbx
