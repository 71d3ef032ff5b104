/*
 * Stands in for real movie files with scripted ones whose picture and sound are computed from the
 * frame or sample number, so a caller can work out what it should get. Scripts are registered
 * under a file name; the installed opener then finds them by host path and makes a source. The
 * registry and the sources opened from an entry share one state, which holds the script and
 * records what was done, so a test can look at it while the movie is open.
 */
#include "player/toolbox/fake_movies.h"

#include <algorithm>
#include <cctype>

namespace tbx {

namespace {

std::uint32_t FakeWiden5(std::uint32_t c) { return (c << 3) | (c >> 2); }

// Only the lower-cased last path part counts, after either kind of slash: "C:\Media\Intro.MOV" and
// "/tmp/intro.mov" share one key.
std::string FakeFileKey(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

// Frame 0 gives 0x0A31, whose five-bit parts 2, 17 and 17 widen to 16, 140 and 140: 0xFF108C8C.
// Colours repeat after 32768 frames.
std::uint32_t FakeFrameColor(std::int64_t frame) {
    // An odd multiplier walks every 15-bit colour once; the offset keeps
    // black and white out of the first frames.
    const auto c = static_cast<std::uint32_t>((frame * 0x2C5F + 0x0A31) & 0x7FFF);
    return 0xFF000000u | (FakeWiden5((c >> 10) & 31) << 16) | (FakeWiden5((c >> 5) & 31) << 8) | FakeWiden5(c & 31);
}

float FakeSoundSample(std::int64_t sample, int channel) {
    // The second remainder brings negative samples into 0 to 99 (-1 becomes 99), so the ramp from
    // -0.5 to 0.49 runs on unbroken across zero.
    const std::int64_t phase = ((sample % 100) + 100) % 100;
    const float left = static_cast<float>(phase) / 100.0f - 0.5f;
    return channel == 0 ? left : -left;
}

FakeMovieSource::FakeMovieSource(std::shared_ptr<FakeMovieState> state) : state_(std::move(state)) {
    const FakeMovieScript& s = state_->script;
    const bool picture = s.video && s.width > 0 && s.height > 0;
    info_.width = picture ? s.width : 0;
    info_.height = picture ? s.height : 0;
    // A rate above zero is needed because ReadSound divides by it.
    info_.frameRate = s.frameRate > 0 ? s.frameRate : 30.0;
    info_.frameCount = std::max<std::int64_t>(0, s.frameCount);
    if (picture) info_.tracks.push_back({MovieTrackKind::video, true});
    if (s.sound) info_.tracks.push_back({MovieTrackKind::sound, true});
    for (int i = 0; i < s.otherTracks; ++i) info_.tracks.push_back({MovieTrackKind::other, true});
    ++state_->opened;
}

bool FakeMovieSource::DecodeFrame(std::int64_t frame, MovieFrame& out) {
    // A refused frame leaves the counters and `out` untouched; a movie without picture has width 0
    // and is refused here too.
    if (info_.width <= 0 || frame < 0 || frame >= info_.frameCount) return false;
    ++state_->decodes;
    state_->lastDecodedFrame = frame;
    out.width = info_.width;
    out.height = info_.height;
    out.pixels.assign(static_cast<std::size_t>(info_.width) * info_.height, FakeFrameColor(frame));
    return true;
}

int FakeMovieSource::ReadSound(std::int64_t fromSample, int count, float* out) {
    if (!state_->script.sound || count <= 0 || fromSample < 0) return 0;
    // The sound lasts as long as the frames do: 45 frames at 30 a second give 1.5 times
    // kMixerSampleRate. A read across the end comes back short, one past it gives 0. `out` takes
    // two floats per sample, left then right.
    const std::int64_t total =
        static_cast<std::int64_t>(static_cast<double>(info_.frameCount) / info_.frameRate * kMixerSampleRate);
    const std::int64_t given = std::min<std::int64_t>(count, total - fromSample);
    if (given <= 0) return 0;
    for (std::int64_t i = 0; i < given; ++i) {
        out[2 * i] = FakeSoundSample(fromSample + i, 0);
        out[2 * i + 1] = FakeSoundSample(fromSample + i, 1);
    }
    return static_cast<int>(given);
}

bool FakeMovieSource::HasFlashTrack() const { return state_->script.flash; }

bool FakeMovieSource::FlashVariable(const std::string& path, const std::string& name, std::string* value) {
    if (!state_->script.flash) return false;
    const auto it = state_->script.flashVariables.find({path, name});
    if (it == state_->script.flashVariables.end()) return false;
    if (value) *value = it->second;
    return true;
}

bool FakeMovieSource::SetFlashVariable(const std::string& path, const std::string& name, const std::string& value,
                                       bool /*updateFocus*/) {
    if (!state_->script.flash) return false;
    state_->script.flashVariables[{path, name}] = value;
    return true;
}

bool FakeMovieSource::DoFlashButtonActions(const std::string& path, std::int32_t buttonId, std::int32_t transition) {
    if (!state_->script.flash) return false;
    state_->flashButtonActions.push_back({path, buttonId, transition});
    return true;
}

FakeMovies::FakeMovies() {
    // The opener holds a bare pointer to this object, hence its removal in the destructor.
    SetMovieSourceOpener([this](const std::string& hostPath) { return Open(hostPath); });
}

FakeMovies::~FakeMovies() { SetMovieSourceOpener(nullptr); }

void FakeMovies::Add(const std::string& fileName, FakeMovieScript script) {
    auto state = std::make_shared<FakeMovieState>();
    state->script = std::move(script);
    // Adding a name again replaces its state; sources already open keep the old one alive and no
    // longer share with State().
    scripts_[FakeFileKey(fileName)] = std::move(state);
}

FakeMovieState* FakeMovies::State(const std::string& fileName) {
    const auto it = scripts_.find(FakeFileKey(fileName));
    return it == scripts_.end() ? nullptr : it->second.get();
}

void FakeMovies::SetFlashVariable(const std::string& fileName, const std::string& path, const std::string& name,
                                  const std::string& value) {
    // Written into the shared script, so sources already open read the new value at their next
    // look; an unknown file is ignored.
    if (FakeMovieState* state = State(fileName)) state->script.flashVariables[{path, name}] = value;
}

std::unique_ptr<MovieSource> FakeMovies::Open(const std::string& hostPath) {
    const auto it = scripts_.find(FakeFileKey(hostPath));
    if (it == scripts_.end()) return nullptr;
    return std::make_unique<FakeMovieSource>(it->second);
}

}  // namespace tbx
