#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "player/toolbox/audio_mixer.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/note_allocator.h"
#include "player/toolbox/sound_ring.h"
#include "support/player/audio_encoder.h"
#include "support/player/movie_encoder.h"
#include "support/player/temp_dir.h"

namespace audio_test {
namespace {

constexpr int kRate = tbx::kMixerSampleRate;
constexpr tbx::OSType kSoundType = 0x736F756E;  // 'soun'
// The synthesizer's idle output is not exactly 0, but far below hearing.
constexpr double kSilence = 1e-6;

// Root mean square of one side (0 left, 1 right) over frames [from, to).
double Rms(const std::vector<float>& written, int side, std::int64_t from, std::int64_t to) {
    double sum = 0;
    std::int64_t n = 0;
    for (std::int64_t i = from; i < to && 2 * i + side < static_cast<std::int64_t>(written.size()); ++i, ++n)
        sum += static_cast<double>(written[2 * i + side]) * written[2 * i + side];
    return n ? std::sqrt(sum / n) : 0.0;
}

double Peak(const std::vector<float>& written) {
    double peak = 0;
    for (float v : written) peak = std::max(peak, static_cast<double>(std::abs(v)));
    return peak;
}

// The null sink and the mixer on the fake clock (monotonic 0 at start, so
// mixer sample n is the clock's n / 44.1 ms).
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tbx::ResetAudioMixer();
        auto owned = std::make_unique<tbx::NullAudioSink>();
        sink = owned.get();
        tbx::SetAudioSink(std::move(owned));
    }
    void TearDown() override {
        for (tbx::Movie m : movies_) tbx::DisposeMovie(m);
        EXPECT_EQ(tbx::LiveMovieCount(), 0);
        tbx::ResetNoteAllocators();
        tbx::SetAudioSink(nullptr);
        tbx::ResetAudioMixer();
    }

    std::string Tone(const std::string& name, const lv6test::TestToneOptions& tone) {
        const std::string path = dir / name;
        std::string error;
        EXPECT_TRUE(lv6test::WriteTestTone(path, tone, &error)) << error;
        return path;
    }

    tbx::Movie Open(const std::string& path) {
        tbx::FSSpec spec;
        tbx::FSSpecFromHostPath(path, spec);
        std::int16_t ref = 0;
        EXPECT_EQ(tbx::OpenMovieFile(&spec, &ref, 1), tbx::noErr);
        tbx::Movie movie = nullptr;
        EXPECT_EQ(tbx::NewMovieFromFile(&movie, ref, tbx::newMovieActive), tbx::noErr);
        EXPECT_EQ(tbx::CloseMovieFile(ref), tbx::noErr);
        if (movie) movies_.push_back(movie);
        return movie;
    }

    // Idle turns of 20 ms: the movies' tasks, then the mixer to the clock.
    void Play(int milliseconds) {
        for (int t = 0; t < milliseconds; t += 20) {
            clock.Advance(20);
            for (tbx::Movie m : movies_) tbx::MoviesTask(m, 0);
            tbx::ServiceAudio();
        }
    }

    void Forget(tbx::Movie movie) { std::erase(movies_, movie); }

    static tbx::MediaHandler Handler(tbx::Movie movie) {
        return tbx::GetMediaHandler(tbx::GetTrackMedia(tbx::GetMovieIndTrack(movie, 1)));
    }

    tbx::FakeClock clock;
    tbx::ScopedClock useClock{clock};
    lv6test::TempDir dir;
    tbx::NullAudioSink* sink = nullptr;

private:
    std::vector<tbx::Movie> movies_;
};

// Sound files.

class SoundFileTest : public AudioFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(SoundFileTest, OpensWithoutPictureAt600UnitsASecondAndPlaysTheToneInTime) {
    lv6test::TestToneOptions tone;
    tone.seconds = 1.5;
    tbx::Movie m = Open(Tone(std::string("tone.") + GetParam(), tone));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(tbx::GetMovieTimeScale(m), 600);
    EXPECT_EQ(tbx::GetMovieDuration(m), 900);
    EXPECT_EQ(tbx::GetMovieVolume(m), 256);
    EXPECT_EQ(tbx::GetMovieBalance(m), 0);
    tbx::Rect natural;
    tbx::GetMovieNaturalBounds(m, &natural);
    EXPECT_TRUE(tbx::EmptyRect(natural));
    ASSERT_EQ(tbx::GetMovieTrackCount(m), 1);
    EXPECT_EQ(tbx::GetTrackMediaType(tbx::GetMovieIndTrack(m, 1)), kSoundType);

    tbx::StartMovie(m);
    tbx::MoviesTask(m, 0);
    Play(1000);
    // One time count of 60 units is a tenth of a second on the clock.
    EXPECT_EQ(tbx::GetMovieTime(m, nullptr), 600);
    EXPECT_EQ(tbx::GetMovieTime(m, nullptr) / 60, 10);
    EXPECT_FALSE(tbx::IsMovieDone(m));
    // Mixer sample n is the file's sample n.
    ASSERT_EQ(sink->written.size(), 2u * kRate);
    double worst = 0;
    for (std::int64_t n = 0; n < kRate; ++n)
        for (int side = 0; side < 2; ++side)
            worst = std::max(worst, std::abs(sink->written[2 * n + side] - lv6test::TestToneSample(tone, side, n)));
    EXPECT_LT(worst, 1e-3);

    Play(500);
    EXPECT_TRUE(tbx::IsMovieDone(m));
    EXPECT_EQ(tbx::GetMovieTime(m, nullptr), 900);
    // The tone ends with the file: what follows is silence.
    Play(200);
    EXPECT_EQ(Rms(sink->written, 0, 3 * kRate / 2 + 10, 17 * kRate / 10), 0.0);
    EXPECT_GT(Rms(sink->written, 0, 14 * kRate / 10, 3 * kRate / 2), 0.3);
}

INSTANTIATE_TEST_SUITE_P(Formats, SoundFileTest, ::testing::Values("wav", "flac"));

// A mono file is heard at its level on both sides, and a file at another
// rate at the mixer's rate, the same tone.
TEST_F(AudioFixture, MonoAndOtherRatesPlayAsTheyWereMeant) {
    struct Case {
        const char* name;
        int channels;
        int rate;
    };
    for (const Case& c : {Case{"mono.wav", 1, 44100}, Case{"mono.flac", 1, 22050}, Case{"low.wav", 2, 32000},
                          Case{"high.flac", 2, 48000}}) {
        SCOPED_TRACE(c.name);
        lv6test::TestToneOptions tone;
        tone.channels = c.channels;
        tone.sampleRate = c.rate;
        tone.leftHz = 441;
        tone.rightHz = 441;
        tbx::Movie m = Open(Tone(c.name, tone));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(tbx::GetMovieDuration(m), 600);
        sink->written.clear();
        tbx::StartMovie(m);
        Play(500);
        tbx::StopMovie(m);
        ASSERT_EQ(sink->written.size(), 2u * kRate / 2);
        lv6test::TestToneOptions heard = tone;
        heard.sampleRate = kRate;
        double worst = 0;
        // Past the converter's first few milliseconds.
        for (std::int64_t n = kRate / 100; n < kRate / 2; ++n)
            for (int side = 0; side < 2; ++side)
                worst = std::max(worst, std::abs(sink->written[2 * n + side] -
                                                 lv6test::TestToneSample(heard, 0, n)));
        EXPECT_LT(worst, 0.02);
    }
}

TEST_F(AudioFixture, SeekingBySoundTimeCountsPlaysFromThere) {
    lv6test::TestToneOptions tone;
    tone.seconds = 2.0;
    tbx::Movie m = Open(Tone("seek.wav", tone));
    ASSERT_NE(m, nullptr);
    tbx::SetMovieTimeValue(m, 12 * 60);  // count 12: 1.2 s
    tbx::StartMovie(m);
    tbx::MoviesTask(m, 0);
    Play(200);
    EXPECT_EQ(tbx::GetMovieTime(m, nullptr), 840);
    double worst = 0;
    for (std::int64_t n = 0; n < kRate / 5; ++n)
        worst = std::max(worst, std::abs(sink->written[2 * n] -
                                         lv6test::TestToneSample(tone, 0, n + 12 * kRate / 10)));
    EXPECT_LT(worst, 1e-3);
}

// Levels: each side's RMS against the tone's, after a volume and a balance
// set through the movie or through its sound media's handler.
struct LevelCase {
    const char* what;
    std::int16_t volume;
    std::int16_t balance;
    bool throughMedia;
    double left;  // gain expected on each side
    double right;
};

class LevelTest : public AudioFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelTest, EachSideFollowsVolumeAndBalance) {
    const LevelCase& c = GetParam();
    lv6test::TestToneOptions tone;
    tone.rightHz = tone.leftHz;  // the same tone on both sides
    tone.seconds = 1.0;
    tbx::Movie m = Open(Tone("level.wav", tone));
    ASSERT_NE(m, nullptr);
    tbx::SetMovieVolume(m, c.volume);
    if (c.throughMedia) {
        EXPECT_EQ(tbx::MediaSetSoundBalance(Handler(m), c.balance), tbx::noErr);
    } else {
        tbx::SetMovieBalance(m, c.balance);
    }
    tbx::StartMovie(m);
    tbx::MoviesTask(m, 0);
    Play(500);
    const double full = tone.amplitude / std::sqrt(2.0);
    EXPECT_NEAR(Rms(sink->written, 0, 0, kRate / 2), full * c.left, 2e-3);
    EXPECT_NEAR(Rms(sink->written, 1, 0, kRate / 2), full * c.right, 2e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelTest,
    ::testing::Values(LevelCase{"full", 256, 0, false, 1.0, 1.0}, LevelCase{"half", 128, 0, false, 0.5, 0.5},
                      LevelCase{"quarter", 64, 0, true, 0.25, 0.25}, LevelCase{"double", 512, 0, false, 2.0, 2.0},
                      LevelCase{"zero", 0, 0, false, 0.0, 0.0}, LevelCase{"negative", -200, 0, true, 0.0, 0.0},
                      LevelCase{"left", 256, -128, true, 1.0, 0.0}, LevelCase{"right", 256, 128, true, 0.0, 1.0},
                      LevelCase{"past right", 256, 1000, true, 0.0, 1.0},
                      LevelCase{"past left", 256, -1000, true, 1.0, 0.0},
                      LevelCase{"half left", 256, -64, true, 1.0, 0.5},
                      LevelCase{"half right", 256, 64, true, 1.0 - 64.0 / 127.0, 1.0},
                      LevelCase{"quiet and left", 128, -32, false, 0.5, 0.5 * 0.75}),
    [](const ::testing::TestParamInfo<LevelCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST_F(AudioFixture, TheMediaHandlerSetsTheMoviesBalanceClampedAndOnlyForSound) {
    tbx::Movie m = Open(Tone("balance.flac", {}));
    ASSERT_NE(m, nullptr);
    tbx::MediaHandler handler = Handler(m);
    ASSERT_NE(handler, nullptr);
    std::int16_t balance = 1;
    for (auto [given, kept] : {std::pair<int, int>{-30, -30}, {128, 128}, {129, 128}, {-129, -128}, {0, 0}}) {
        EXPECT_EQ(tbx::MediaSetSoundBalance(handler, static_cast<std::int16_t>(given)), tbx::noErr);
        EXPECT_EQ(tbx::MediaGetSoundBalance(handler, &balance), tbx::noErr);
        EXPECT_EQ(balance, kept) << given;
        EXPECT_EQ(tbx::GetMovieBalance(m), kept) << given;
    }
    // A picture's media handler has no sound balance.
    lv6test::TestMovieOptions pictures;
    pictures.width = 32;
    pictures.height = 32;
    pictures.frames = 3;
    pictures.sound = true;
    ASSERT_TRUE(lv6test::WriteTestMovie(dir / "pictures.mov", pictures));
    tbx::Movie movie = Open(dir / "pictures.mov");
    ASSERT_NE(movie, nullptr);
    for (std::int32_t t = 1; t <= tbx::GetMovieTrackCount(movie); ++t) {
        tbx::Track track = tbx::GetMovieIndTrack(movie, t);
        const bool sound = tbx::GetTrackMediaType(track) == kSoundType;
        EXPECT_EQ(tbx::MediaSetSoundBalance(tbx::GetMediaHandler(tbx::GetTrackMedia(track)), 40),
                  sound ? tbx::noErr : tbx::invalidMedia);
        EXPECT_EQ(tbx::GetMovieBalance(movie), sound ? 40 : 0);
    }
    EXPECT_EQ(tbx::GetTrackMedia(nullptr), nullptr);
    EXPECT_EQ(tbx::GetMediaHandler(nullptr), nullptr);
    EXPECT_EQ(tbx::MediaSetSoundBalance(nullptr, 10), tbx::paramErr);
    // A handler outliving its movie is refused, not followed.
    tbx::DisposeMovie(m);
    Forget(m);
    EXPECT_EQ(tbx::MediaSetSoundBalance(handler, 10), tbx::paramErr);
}

// Two voices: +1.5 and -1.0 times the same tone. The sum (0.5 times the
// tone) is clipped once, after mixing; clipping each voice first would
// give another wave.
TEST_F(AudioFixture, TheSumIsClippedOnceAfterMixing) {
    lv6test::TestToneOptions up;
    up.rightHz = up.leftHz;
    lv6test::TestToneOptions down = up;
    down.amplitude = -up.amplitude;
    tbx::Movie a = Open(Tone("up.wav", up));
    tbx::Movie b = Open(Tone("down.wav", down));
    ASSERT_TRUE(a && b);
    tbx::SetMovieVolume(a, 768);
    tbx::SetMovieVolume(b, 512);
    tbx::StartMovie(a);
    tbx::StartMovie(b);
    Play(200);
    double worst = 0;
    for (std::int64_t n = 0; n < kRate / 5; ++n)
        worst = std::max(worst, std::abs(sink->written[2 * n] - lv6test::TestToneSample(up, 0, n)));
    EXPECT_LT(worst, 2e-3);
    EXPECT_NEAR(Peak(sink->written), 0.5, 2e-3);

    // Alone, the loud voice is clipped at full scale and not beyond.
    tbx::StopMovie(b);
    sink->written.clear();
    Play(200);
    EXPECT_EQ(Peak(sink->written), 1.0);
    EXPECT_GT(Rms(sink->written, 0, 0, kRate / 10), 0.8);
}

// What a movie gave ahead of the clock is taken back when its sound
// changes: a new volume, a stop and a disposal are heard from the next
// stretch the mixer writes, not a lead later; the tone goes on in phase.
TEST_F(AudioFixture, ChangesAreHeardFromTheNextStretchWritten) {
    lv6test::TestToneOptions tone;
    tone.rightHz = tone.leftHz;
    tone.seconds = 3.0;
    tbx::Movie m = Open(Tone("change.wav", tone));
    ASSERT_NE(m, nullptr);
    tbx::StartMovie(m);
    tbx::MoviesTask(m, 0);
    Play(200);
    tbx::SetMovieVolume(m, 0);
    Play(100);
    tbx::SetMovieVolume(m, 128);
    tbx::MediaSetSoundBalance(Handler(m), -128);
    Play(100);
    tbx::StopMovie(m);
    Play(100);
    tbx::StartMovie(m);
    Play(100);
    tbx::DisposeMovie(m);
    Forget(m);
    Play(100);
    ASSERT_EQ(sink->written.size(), 2u * 7 * kRate / 10);
    const auto expect = [&](int fromMs, int toMs, double left, double right, std::int64_t sourceOffset) {
        double worst = 0;
        for (std::int64_t n = fromMs * kRate / 1000; n < toMs * kRate / 1000; ++n) {
            const double want = lv6test::TestToneSample(tone, 0, n + sourceOffset);
            worst = std::max({worst, std::abs(sink->written[2 * n] - left * want),
                              std::abs(sink->written[2 * n + 1] - right * want)});
        }
        return worst;
    };
    EXPECT_LT(expect(0, 200, 1.0, 1.0, 0), 1e-3);
    EXPECT_LT(expect(200, 300, 0.0, 0.0, 0), 1e-9);
    EXPECT_LT(expect(300, 400, 0.5, 0.0, 0), 1e-3);
    EXPECT_LT(expect(400, 500, 0.0, 0.0, 0), 1e-9);  // stopped at 0.4 s of the sound
    EXPECT_LT(expect(500, 600, 0.5, 0.0, -kRate / 10), 1e-3);
    EXPECT_LT(expect(600, 700, 0.0, 0.0, 0), 1e-9);
}

// The idle turn's ServiceAudio keeps every playing movie's sound going,
// whether its task runs or not.
TEST_F(AudioFixture, SoundGoesOnWithoutTheMoviesTask) {
    lv6test::TestToneOptions tone;
    tbx::Movie m = Open(Tone("untasked.flac", tone));
    ASSERT_NE(m, nullptr);
    tbx::StartMovie(m);
    for (int t = 0; t < 500; t += 20) {
        clock.Advance(20);
        tbx::ServiceAudio();
    }
    ASSERT_EQ(sink->written.size(), 2u * kRate / 2);
    double worst = 0;
    for (std::int64_t n = 0; n < kRate / 2; ++n)
        worst = std::max(worst, std::abs(sink->written[2 * n + 1] - lv6test::TestToneSample(tone, 1, n)));
    EXPECT_LT(worst, 1e-3);
}

TEST_F(AudioFixture, TheNullSinkKeepsAtMostAMinute) {
    const std::vector<float> second(2 * kRate, 0.25f);
    for (int s = 0; s < 61; ++s) sink->Write(second.data(), kRate);
    const std::vector<float> last{0.5f, -0.5f};
    sink->Write(last.data(), 1);
    EXPECT_LE(sink->written.size(), 2u * 60 * kRate);
    EXPECT_GE(sink->written.size(), 2u * 30 * kRate);
    EXPECT_EQ(sink->written[sink->written.size() - 2], 0.5f);
    EXPECT_EQ(sink->written.back(), -0.5f);
}

// A source renders each stretch the mixer writes, once, in order, and is
// summed with the voices before the one clipping.
class CountingSource : public tbx::AudioSource {
public:
    void Render(float* mix, int frames) override {
        for (int i = 0; i < frames; ++i) {
            mix[2 * i] += static_cast<float>(next % 100) / 100.0f;
            mix[2 * i + 1] += 0.75f;
            ++next;
        }
    }
    std::int64_t next = 0;
};

TEST_F(AudioFixture, SourcesRenderAsTheMixerWritesAndAddToTheVoices) {
    CountingSource source;
    tbx::AddAudioSource(&source);
    tbx::AddAudioSource(&source);  // once only
    const std::vector<float> voice(2 * 300, 0.5f);
    const int v = 0;
    tbx::SubmitAudio(&v, 0, voice.data(), 300);
    for (std::int64_t upto : {10, 10, 150, 149, 300, 420}) tbx::PumpAudio(upto);
    EXPECT_EQ(source.next, 420);
    ASSERT_EQ(sink->written.size(), 2u * 420);
    for (int n : {0, 42, 299, 300, 419}) {
        const float voiceHere = n < 300 ? 0.5f : 0.0f;
        EXPECT_FLOAT_EQ(sink->written[2 * n], std::min(1.0f, voiceHere + (n % 100) / 100.0f)) << n;
        EXPECT_FLOAT_EQ(sink->written[2 * n + 1], std::min(1.0f, voiceHere + 0.75f)) << n;
    }
    tbx::RemoveAudioSource(&source);
    tbx::PumpAudio(500);
    EXPECT_EQ(source.next, 420);
    EXPECT_FLOAT_EQ(sink->written[2 * 450 + 1], 0.0f);
}

// The ring between the player's thread and the device's.

std::vector<float> Ramp(int from, int frames) {
    std::vector<float> v;
    for (int i = 0; i < frames; ++i) {
        v.push_back(static_cast<float>(from + i));
        v.push_back(-static_cast<float>(from + i));
    }
    return v;
}

std::vector<float> ReadRing(tbx::SoundRing& ring, int frames) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames), 99.0f);
    ring.Read(out.data(), frames);
    return out;
}

TEST(SoundRingTest, ReadingWaitsForTheCushionAndWaitsAgainAfterRunningDry) {
    tbx::SoundRing ring(4, 10);
    ring.Write(Ramp(1, 3).data(), 3);
    EXPECT_EQ(ReadRing(ring, 2), std::vector<float>(4, 0.0f));  // below the cushion: silence
    ring.Write(Ramp(4, 1).data(), 1);
    EXPECT_EQ(ReadRing(ring, 3), Ramp(1, 3));
    // Running dry: what is left, then silence, and silence until a cushion again.
    std::vector<float> dry = Ramp(4, 1);
    dry.insert(dry.end(), 4, 0.0f);
    EXPECT_EQ(ReadRing(ring, 3), dry);
    ring.Write(Ramp(5, 3).data(), 3);
    EXPECT_EQ(ReadRing(ring, 1), std::vector<float>(2, 0.0f));
    ring.Write(Ramp(8, 1).data(), 1);
    EXPECT_EQ(ReadRing(ring, 4), Ramp(5, 4));
}

TEST(SoundRingTest, ABurstPastTheLimitKeepsTheNewestCushion) {
    tbx::SoundRing ring(4, 10);
    ring.Write(Ramp(0, 25).data(), 25);
    EXPECT_LE(ring.Waiting(), 10);
    const int waiting = ring.Waiting();
    std::vector<float> got = ReadRing(ring, waiting);
    EXPECT_EQ(got, Ramp(25 - waiting, waiting));  // in order, up to the last written
}

// The player's thread writes while the device's reads: every frame read is
// one written, in order, none twice.
TEST(SoundRingTest, AWriterAndAReaderOnTwoThreads) {
    tbx::SoundRing ring(64, 100000);
    constexpr int kTotal = 50000;
    std::thread writer([&] {
        for (int at = 0; at < kTotal; at += 100) ring.Write(Ramp(at + 1, 100).data(), 100);
    });
    std::vector<float> heard;
    const auto readSome = [&] {
        std::vector<float> out = ReadRing(ring, 37);
        for (std::size_t i = 0; i < out.size(); i += 2)
            if (out[i] != 0.0f) {  // silence is the ring's, not the writer's
                heard.push_back(out[i]);
                heard.push_back(out[i + 1]);
            }
    };
    for (int turn = 0; turn < 1000000 && heard.size() < 2u * kTotal; ++turn) readSome();
    writer.join();
    // A last cushion of silence lets out what waits below the cushion.
    const std::vector<float> quiet(2 * 64, 0.0f);
    ring.Write(quiet.data(), 64);
    while (ring.Waiting() > 0) readSome();
    EXPECT_EQ(heard, Ramp(1, kTotal));
}

// Notes through the synthesizer and the installed General MIDI font.

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

class NoteTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        if (!Exists(tbx::SoundFontPath())) GTEST_SKIP() << "no General MIDI sound font installed";
        allocator = tbx::OpenNoteAllocatorComponent();
        ASSERT_NE(allocator, nullptr);
    }
    tbx::NoteChannel Channel(int instrument, double volume = 1.0) {
        tbx::NoteRequest request;
        request.polyphony = 4;
        request.typicalPolyphony = 0x10000;
        tbx::NAStuffToneDescription(allocator, instrument, &request.tone);
        request.tone.instrumentNumber = instrument;
        tbx::NoteChannel channel = nullptr;
        tbx::NANewNoteChannel(allocator, &request, &channel);
        if (channel) tbx::NASetNoteChannelVolume(allocator, channel, static_cast<tbx::Fixed>(volume * 0x10000));
        return channel;
    }
    // The clock's milliseconds as frames of the mixer.
    static std::int64_t At(int ms) { return static_cast<std::int64_t>(ms) * kRate / 1000; }
    // Both sides' RMS over the clock's milliseconds [from, to).
    double Level(int from, int to) const {
        return std::hypot(Rms(sink->written, 0, At(from), At(to)), Rms(sink->written, 1, At(from), At(to)));
    }

    tbx::NoteAllocator allocator = nullptr;
};

TEST_F(NoteTest, ANoteSoundsFromItsStartAndVelocityZeroEndsItAfterItsRelease) {
    tbx::NoteChannel channel = Channel(1);  // acoustic grand piano
    ASSERT_NE(channel, nullptr);
    Play(300);
    EXPECT_FALSE(tbx::AudioMixerBusy());  // the idle turn may sleep
    EXPECT_EQ(tbx::NAPlayNote(allocator, channel, 60, 100), 0);
    EXPECT_TRUE(tbx::AudioMixerBusy());
    Play(500);
    EXPECT_EQ(tbx::NAPlayNote(allocator, channel, 60, 0), 0);
    Play(3000);
    EXPECT_LT(Level(0, 300), kSilence);  // nothing before the note
    // It starts at the clock's time of the call, within the attack.
    EXPECT_LT(Level(280, 300), kSilence);
    EXPECT_GT(Level(300, 320), 1e-3);
    EXPECT_GT(Level(400, 800), 0.01);
    // Silent once its release is over, and quiet for the mixer a while
    // after (the effects' tail).
    EXPECT_LT(Level(3300, 3800), kSilence);
    Play(8000);
    EXPECT_FALSE(tbx::AudioMixerBusy());
    EXPECT_EQ(tbx::NADisposeNoteChannel(allocator, channel), 0);
    EXPECT_NE(tbx::NAPlayNote(allocator, channel, 60, 100), 0);  // gone
}

TEST_F(NoteTest, TheChannelVolumeScalesTheLevelUpToTheMidiMaximum) {
    // The same note in turn at 50, 100, 150 and 200 %, each alone.
    std::vector<double> levels;
    for (double volume : {0.5, 1.0, 1.5, 2.0}) {
        tbx::NoteChannel channel = Channel(1, volume);
        ASSERT_NE(channel, nullptr);
        const int start = static_cast<int>(clock.MonotonicMilliseconds());
        tbx::NAPlayNote(allocator, channel, 60, 100);
        Play(400);
        tbx::NAPlayNote(allocator, channel, 60, 0);
        tbx::NADisposeNoteChannel(allocator, channel);
        levels.push_back(Level(start + 20, start + 400));
        Play(3000);
    }
    EXPECT_LT(levels[0], levels[1] * 0.5);
    EXPECT_GT(levels[2], levels[1] * 1.2);
    // 150 % is already the channel's 127: 200 % adds nothing.
    EXPECT_NEAR(levels[3], levels[2], levels[2] * 0.01);
}

TEST_F(NoteTest, AnInstrumentOutside1To128GivesNoChannelAndNoSound) {
    for (int instrument : {0, 129, -5}) {
        tbx::ToneDescription tone;
        EXPECT_NE(tbx::NAStuffToneDescription(allocator, instrument, &tone), 0) << instrument;
        tbx::NoteChannel channel = Channel(instrument);
        EXPECT_EQ(channel, nullptr) << instrument;
        EXPECT_NE(tbx::NASetNoteChannelVolume(allocator, channel, 0x10000), 0);
        EXPECT_NE(tbx::NAPlayNote(allocator, channel, 60, 100), 0);
        EXPECT_NE(tbx::NADisposeNoteChannel(allocator, channel), 0);
    }
    Play(500);
    EXPECT_LT(Peak(sink->written), kSilence);
    // 1 and 128 are instruments.
    for (int instrument : {1, 128}) {
        tbx::ToneDescription tone;
        EXPECT_EQ(tbx::NAStuffToneDescription(allocator, instrument, &tone), 0);
        EXPECT_EQ(tone.instrumentNumber, instrument);
        EXPECT_FALSE(tone.instrumentName.empty());
        EXPECT_NE(Channel(instrument), nullptr) << instrument;
    }
}

// Fifteen notes at once: the percussion channel is not among them; a
// channel given back is given again.
TEST_F(NoteTest, ChannelsComeFromAPoolOfFifteen) {
    std::vector<tbx::NoteChannel> channels;
    for (int i = 0; i < 15; ++i) channels.push_back(Channel(1 + i));
    for (tbx::NoteChannel c : channels) EXPECT_NE(c, nullptr);
    EXPECT_EQ(Channel(1), nullptr);
    EXPECT_EQ(tbx::NADisposeNoteChannel(allocator, channels[3]), 0);
    EXPECT_NE(tbx::NADisposeNoteChannel(allocator, channels[3]), 0);  // twice
    tbx::NoteChannel again = Channel(1);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(Channel(1), nullptr);
}

TEST_F(NoteTest, ClosingSilencesTheNotesAndRefusesTheirCalls) {
    tbx::NoteChannel channel = Channel(20);  // an organ: it holds
    tbx::NAPlayNote(allocator, channel, 60, 100);
    Play(400);
    EXPECT_GT(Level(200, 400), 0.01);
    tbx::CloseNoteAllocatorComponent(allocator);
    const std::size_t closedAt = sink->written.size();
    Play(400);
    EXPECT_EQ(Peak(std::vector<float>(sink->written.begin() + static_cast<std::ptrdiff_t>(closedAt), sink->written.end())), 0.0);
    EXPECT_NE(tbx::NAPlayNote(allocator, channel, 60, 100), 0);
    allocator = nullptr;
}

TEST_F(AudioFixture, NoAllocatorWithoutASoundFont) {
    const std::string notAFont = dir.Write("broken.sf2", "not a sound font");
    for (const std::string& path : {dir / "missing.sf2", notAFont}) {
        tbx::SetSoundFontPath(path);
        EXPECT_EQ(tbx::SoundFontPath(), path);
        EXPECT_EQ(tbx::OpenNoteAllocatorComponent(), nullptr) << path;
    }
    tbx::SetSoundFontPath("");
    EXPECT_NE(tbx::SoundFontPath(), notAFont);
    EXPECT_EQ(tbx::NAPlayNote(nullptr, nullptr, 60, 100), tbx::noteChannelNotAllocatedErr);
}

}  // namespace
}  // namespace audio_test
