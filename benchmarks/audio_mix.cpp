// Eight 44.1 kHz stereo voices for 60 s of sound, each at its own volume
// and balance, played on the fake clock in 20 ms idle turns into a sink
// that drops what it gets; the processor time as a fraction of the 60 s:
//  - the mixing alone: each voice's stretch scaled and submitted, summed,
//    clipped and written;
//  - decoding and mixing: eight sound files (four WAV, four FLAC, written
//    in the run) played as movies through the facade;
//  - the synthesizer: eight held notes on eight channels, for reference.
// Goals: the mixing under 1 %, decoding and mixing under 5 % of one core.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "goal.h"
#include "player/toolbox/audio_mixer.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/note_allocator.h"
#include "support/player/audio_encoder.h"

namespace {

constexpr int kVoices = 8;
constexpr int kSeconds = 60;
constexpr int kTurnMs = 20;
constexpr int kRate = tbx::kMixerSampleRate;

// Counts the frames and throws them away, so no sound device adds its cost or its pace to the
// measurement.
class DroppingSink final : public tbx::AudioSink {
public:
    void Write(const float* samples, int frames) override {
        // Looks at a few samples only, to keep the sink cheap. The step is odd, so it alternates
        // between the two channels: a write of 882 frames has 1764 values, of which 0 (left) and
        // 997 (right) are read.
        for (int i = 0; i < 2 * frames; i += 997) checksum += samples[i];
        written += frames;
    }
    double checksum = 0;
    std::int64_t written = 0;
};

// The processor time of this thread, so other processes do not count.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Voices 0 to 7 get volumes 64, 88 and so on to 232, and balances -128, -92 and so on to 124. The
// first line main prints holds these ranges as fixed text, so they must be changed together.
std::int16_t VolumeOf(int voice) { return static_cast<std::int16_t>(64 + 24 * voice); }
std::int16_t BalanceOf(int voice) { return static_cast<std::int16_t>(-128 + 36 * voice); }

// The percentage is taken of the planned kSeconds, not of the sound written; the seconds printed
// from written show whether the whole stretch reached the sink. 0.3 s of processor is 0.5 %. A
// goalPercent of 0 means the figure is printed without a goal.
void Report(const char* what, double cpu, std::int64_t written, double goalPercent) {
    const double percent = 100.0 * cpu / kSeconds;
    std::printf("%-44s %7.3f s of processor for %lld s of sound: %.3f %% of one core", what, cpu,
                static_cast<long long>(written / kRate), percent);
    std::printf("\n");
    if (goalPercent > 0)
        bench_goal::Report(percent < goalPercent, "%s under %.0f %% of one core (%.3f %%)", what, goalPercent, percent);
}

// Submits each voice's stretch ahead as the movies do, at its gains.
void MixAlone() {
    auto sink = std::make_unique<DroppingSink>();
    // Kept before the ownership moves on, to read the frame count at the end; it must not be used
    // once another sink has been set.
    DroppingSink* out = sink.get();
    tbx::SetAudioSink(std::move(sink));
    tbx::ResetAudioMixer();
    // One second of interleaved stereo for each voice, made before the timing starts so that the
    // sines are not counted. The frequencies are whole numbers of hertz, so each tone ends where
    // it began and can be repeated without a jump.
    std::vector<std::vector<float>> tones(kVoices);
    for (int v = 0; v < kVoices; ++v) {
        tones[v].resize(2 * kRate);
        for (int n = 0; n < kRate; ++n) {
            tones[v][2 * n] = 0.3f * static_cast<float>(std::sin(2 * M_PI * (220 + 55 * v) * n / kRate));
            tones[v][2 * n + 1] = 0.3f * static_cast<float>(std::sin(2 * M_PI * (330 + 55 * v) * n / kRate));
        }
    }
    const int lead = kRate / 5;  // 200 ms ahead, as the movies give it
    std::vector<std::int64_t> next(kVoices, 0);
    std::vector<float> stretch;
    const double t0 = CpuSeconds();
    for (std::int64_t ms = kTurnMs; ms <= kSeconds * 1000; ms += kTurnMs) {
        const std::int64_t now = tbx::MixerSampleAtMilliseconds(ms);
        for (int v = 0; v < kVoices; ++v) {
            const std::int64_t upto = now + lead;
            // The first turn fills the whole lead and later ones only what the clock has moved. At
            // 44.1 kHz the first has now at 882 and submits 882 + 8820 = 9702 frames; after that
            // it is 882 a turn.
            const int count = static_cast<int>(upto - next[v]);
            stretch.resize(2 * static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                const std::size_t at = static_cast<std::size_t>((next[v] + i) % kRate);
                stretch[2 * i] = tones[v][2 * at];
                stretch[2 * i + 1] = tones[v][2 * at + 1];
            }
            // Scales in place, which is why the stretch is copied afresh from the tone for each
            // voice and turn.
            tbx::ApplyVolumeAndBalance(stretch.data(), count, VolumeOf(v), BalanceOf(v));
            tbx::SubmitAudio(&tones[v], next[v], stretch.data(), count);
            next[v] = upto;
        }
        // Comes after all eight voices have submitted, so that the stretch up to now holds every
        // one of them.
        tbx::PumpAudio(now);
    }
    Report("mixing alone", CpuSeconds() - t0, out->written, 1.0);
}

void DecodeAndMix(const std::string& folder) {
    std::vector<std::string> paths;
    for (int v = 0; v < kVoices; ++v) {
        lv6test::TestToneOptions tone;
        // One second more than is played, so no voice runs out before the measurement ends.
        tone.seconds = kSeconds + 1;
        tone.leftHz = 220 + 55 * v;
        tone.rightHz = 330 + 55 * v;
        tone.amplitude = 0.3;
        // Even voices are WAV and odd ones FLAC, four of each.
        const std::string path = folder + "/voice" + std::to_string(v) + (v % 2 ? ".flac" : ".wav");
        std::string error;
        if (!lv6test::WriteTestTone(path, tone, &error)) {
            std::printf("cannot write %s: %s\n", path.c_str(), error.c_str());
            return;
        }
        paths.push_back(path);
    }
    auto sink = std::make_unique<DroppingSink>();
    DroppingSink* out = sink.get();
    tbx::SetAudioSink(std::move(sink));
    tbx::ResetAudioMixer();
    tbx::FakeClock clock;
    // Declared after the clock it uses, so it is destroyed first and the clock outlives its use.
    tbx::ScopedClock useClock(clock);
    const double t0 = CpuSeconds();
    std::vector<tbx::Movie> movies;
    for (int v = 0; v < kVoices; ++v) {
        tbx::FSSpec spec;
        tbx::FSSpecFromHostPath(paths[v], spec);
        std::int16_t ref = 0;
        tbx::Movie movie = nullptr;
        if (tbx::OpenMovieFile(&spec, &ref, 1) != tbx::noErr || tbx::NewMovieFromFile(&movie, ref, tbx::newMovieActive) != tbx::noErr) {
            std::printf("the facade could not open %s\n", paths[v].c_str());
            return;
        }
        tbx::CloseMovieFile(ref);
        tbx::SetMovieVolume(movie, VolumeOf(v));
        // The volume belongs to the movie, but the balance to the media handler, reached through
        // the movie's first track and that track's media.
        tbx::MediaSetSoundBalance(tbx::GetMediaHandler(tbx::GetTrackMedia(tbx::GetMovieIndTrack(movie, 1))), BalanceOf(v));
        tbx::StartMovie(movie);
        movies.push_back(movie);
    }
    // Opening is timed apart from playing, so that the cost of setting up the files does not count
    // against the goal.
    const double opened = CpuSeconds() - t0;
    const double t1 = CpuSeconds();
    for (int ms = 0; ms < kSeconds * 1000; ms += kTurnMs) {
        // Time moves first, so each call has 20 ms to serve; 3000 turns make up the 60 s.
        clock.Advance(kTurnMs);
        for (tbx::Movie movie : movies) tbx::MoviesTask(movie, 0);
    }
    const double played = CpuSeconds() - t1;
    for (tbx::Movie movie : movies) tbx::DisposeMovie(movie);
    std::printf("opening the eight files: %.1f ms\n", opened * 1000);
    Report("decoding 4 WAV + 4 FLAC files and mixing", played, out->written, 5.0);
}

void SynthesizerNotes() {
    if (!std::filesystem::exists(tbx::SoundFontPath())) {
        std::printf("no General MIDI sound font: the synthesizer is left out\n");
        return;
    }
    auto sink = std::make_unique<DroppingSink>();
    DroppingSink* out = sink.get();
    tbx::SetAudioSink(std::move(sink));
    tbx::ResetAudioMixer();
    tbx::FakeClock clock;
    tbx::ScopedClock useClock(clock);
    tbx::NoteAllocator allocator = tbx::OpenNoteAllocatorComponent();
    if (!allocator) {
        std::printf("the synthesizer did not open\n");
        return;
    }
    // The notes run from 48 to 69 in steps of three, each on its own channel and louder channel
    // setting. None is released, so they are held until the allocator is closed after the timing.
    for (int v = 0; v < kVoices; ++v) {
        tbx::NoteRequest request;
        request.tone.instrumentNumber = 17 + v;  // organs: they hold
        tbx::NoteChannel channel = nullptr;
        tbx::NANewNoteChannel(allocator, &request, &channel);
        tbx::NASetNoteChannelVolume(allocator, channel, 0x8000 + 0x2000 * v);
        tbx::NAPlayNote(allocator, channel, 48 + 3 * v, 90);
    }
    const double t0 = CpuSeconds();
    for (int ms = 0; ms < kSeconds * 1000; ms += kTurnMs) {
        clock.Advance(kTurnMs);
        // There are no movies here whose service would drive the mixer, so it is served directly.
        tbx::ServiceAudio();
    }
    const double played = CpuSeconds() - t0;
    tbx::CloseNoteAllocatorComponent(allocator);
    Report("the synthesizer: eight held notes", played, out->written, 0);
}

}  // namespace

int main() {
    const std::string folder = (std::filesystem::temp_directory_path() / "bench-audio-mix").string();
    std::filesystem::create_directories(folder);
    std::printf("%d voices of 44.1 kHz stereo, volumes 64-232, balances -128 to 124, %d s in %d ms turns\n", kVoices,
                kSeconds, kTurnMs);
    MixAlone();
    DecodeAndMix(folder);
    SynthesizerNotes();
    // Takes out the sink the last run left behind before the program ends.
    tbx::SetAudioSink(nullptr);
    tbx::ResetAudioMixer();
    std::filesystem::remove_all(folder);
    return 0;
}
