/*
 * Checks the samples that reach the audio sink when scripted movies play on a fake clock. A null
 * sink collects the mixer's output as interleaved left and right floats while Play advances the
 * clock and gives the movies their turns. CompareSound then holds the collected floats against the
 * scripted sound, scaled by the gains a test expects. Positions in the sink follow from the
 * elapsed time, so a test can cut the output into stretches and check each one. The sink and mixer
 * are set up before a movie is opened and taken down after the movies are disposed of.
 */
#include <gtest/gtest.h>

#include "player/toolbox/audio_mixer.h"
#include "tests/player/toolbox/movie_fixture.h"

namespace movie_sound_test {
namespace {

using tbx::fixed1;

// Every sample the null sink got against the scripted sound of the same
// position, each channel times its gain. Empty when all match.
std::string CompareSound(const std::vector<float>& written, std::int64_t firstSource, float left, float right) {
    // An empty vector also counts as a match, so callers check the size first. Only the first
    // mismatch is reported.
    for (std::size_t i = 0; i + 1 < written.size(); i += 2) {
        // Two floats make one position: with firstSource 44100, floats 0 and 1 are compared with
        // source sample 44100.
        const auto source = firstSource + static_cast<std::int64_t>(i / 2);
        const float wantLeft = left * tbx::FakeSoundSample(source, 0);
        const float wantRight = right * tbx::FakeSoundSample(source, 1);
        // A gain of 0 makes the wanted value 0, which is how the tests check for silence.
        if (std::abs(written[i] - wantLeft) > 1e-5f || std::abs(written[i + 1] - wantRight) > 1e-5f)
            return "sample " + std::to_string(i / 2) + ": " + std::to_string(written[i]) + ", " +
                   std::to_string(written[i + 1]) + " for " + std::to_string(wantLeft) + ", " +
                   std::to_string(wantRight);
    }
    return {};
}

// The movie's sound reaches a null sink through the mixer; the clock
// starts at 0, so mixer sample n is the clock's n / 44.1 milliseconds.
class MovieSoundFixture : public movietest::MovieFixture {
protected:
    void SetUp() override {
        auto owned = std::make_unique<tbx::NullAudioSink>();
        sink = owned.get();
        tbx::SetAudioSink(std::move(owned));
        tbx::ResetAudioMixer();
    }
    void TearDown() override {
        // The base class disposes of the movies first, while the sink and mixer they play through
        // are still there.
        movietest::MovieFixture::TearDown();
        tbx::SetAudioSink(nullptr);
        tbx::ResetAudioMixer();
    }
    // Idle turns of 20 ms, as the player's loop would run them.
    void Play(int milliseconds) {
        // A length that is no multiple of 20 is rounded up: Play(50) runs three turns, 60 ms.
        for (int t = 0; t < milliseconds; t += 20) {
            clock.Advance(20);
            tbx::MoviesTask(nullptr, 0);
        }
    }
    tbx::NullAudioSink* sink = nullptr;
};

// One row of settings and the gain expected on each channel. A volume of 256 is a gain of 1.
struct SoundCase {
    const char* what;
    std::int16_t volume;
    std::int16_t balance;
    float left;
    float right;
};

class MovieSoundLevels : public MovieSoundFixture, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(MovieSoundLevels, TheSoundReachesTheSinkScaledByVolumeAndBalance) {
    const SoundCase& c = GetParam();
    // Sixty frames last two seconds, so one second of play does not reach the end.
    tbx::Movie m = OpenNew("song.mov", {.frameCount = 60, .video = false, .sound = true});
    tbx::SetMovieVolume(m, c.volume);
    tbx::SetMovieBalance(m, c.balance);
    tbx::StartMovie(m);
    tbx::MoviesTask(m, 0);
    Play(1000);
    ASSERT_EQ(sink->written.size(), 2u * 44100);
    EXPECT_EQ(CompareSound(sink->written, 0, c.left, c.right), "");
}

// Balance lowers only the side it turns away from: at 64 the right stays at 1 and the left falls
// to 1 - 64/127, about 0.5. A negative volume is heard as silence.
INSTANTIATE_TEST_SUITE_P(
    Levels, MovieSoundLevels,
    ::testing::Values(SoundCase{"full", 256, 0, 1.0f, 1.0f}, SoundCase{"half", 128, 0, 0.5f, 0.5f},
                      SoundCase{"double", 512, 0, 2.0f, 2.0f}, SoundCase{"silent", 0, 0, 0.0f, 0.0f},
                      SoundCase{"muted", -256, 0, 0.0f, 0.0f}, SoundCase{"right", 256, 127, 0.0f, 1.0f},
                      SoundCase{"left", 256, -128, 1.0f, 0.0f},
                      SoundCase{"half right", 256, 64, 1.0f - 64.0f / 127.0f, 1.0f}),
    [](const ::testing::TestParamInfo<SoundCase>& info) {
        // Test names may not hold spaces, so "half right" becomes "half_right".
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

class MovieSound : public MovieSoundFixture {};

TEST_F(MovieSound, ItStartsWhereTheMovieIsAndEndsWithTheSegment) {
    // Frame 30 is second 1: sample 44100 of the sound.
    tbx::Movie m = OpenNew("song.mov", {.frameCount = 60, .video = false, .sound = true});
    tbx::SetMovieActiveSegment(m, 30 * 36, 15 * 36);  // half a second
    // The beginning is now the segment's start, time 1080, and not 0.
    tbx::GoToBeginningOfMovie(m);
    Play(100);  // not playing yet: silence
    tbx::StartMovie(m);
    Play(1000);
    // The sink is fed while the movie stands still too: 1100 ms is 48510 pairs.
    ASSERT_EQ(sink->written.size(), 2u * 44100 * 11 / 10);
    const std::vector<float> before(sink->written.begin(), sink->written.begin() + 2 * 4410);
    EXPECT_EQ(CompareSound(before, 0, 0.0f, 0.0f), "");
    // Pairs 0 to 4409 are the silent 100 ms, and the next 22050 are the half second of the
    // segment.
    const std::vector<float> played(sink->written.begin() + 2 * 4410, sink->written.begin() + 2 * (4410 + 22050));
    EXPECT_EQ(CompareSound(played, 44100, 1.0f, 1.0f), "");
    const std::vector<float> after(sink->written.begin() + 2 * (4410 + 22050), sink->written.end());
    EXPECT_EQ(CompareSound(after, 0, 0.0f, 0.0f), "");
}

TEST_F(MovieSound, OnlyTheNormalRateWithItsTrackEnabledIsHeard) {
    struct Case {
        const char* what;
        tbx::Fixed rate;
        bool enabled;
    };
    for (const Case& c : {Case{"double", 2 * fixed1, true}, Case{"backwards", -fixed1, true},
                          Case{"disabled", fixed1, false}}) {
        SCOPED_TRACE(c.what);
        tbx::Movie m = OpenNew(std::string(c.what) + ".mov", {.frameCount = 600, .video = false, .sound = true});
        // Frame 300 is ten seconds from either end, so the silence cannot come from running out of
        // movie.
        tbx::SetMovieTimeValue(m, 300 * 36);
        tbx::SetTrackEnabled(tbx::GetMovieIndTrack(m, 1), c.enabled);
        tbx::SetMovieRate(m, c.rate);
        // Drops what the earlier cases wrote.
        sink->written.clear();
        Play(500);
        // Silence has to be written, not left out; CompareSound alone would accept an empty sink.
        EXPECT_FALSE(sink->written.empty());
        EXPECT_EQ(CompareSound(sink->written, 0, 0.0f, 0.0f), "");
        tbx::StopMovie(m);
    }
}

TEST_F(MovieSound, TwoMoviesAreMixed) {
    tbx::Movie a = OpenNew("a.mov", {.frameCount = 60, .video = false, .sound = true});
    tbx::Movie b = OpenNew("b.mov", {.frameCount = 60, .video = false, .sound = true});
    // Both movies carry the same scripted sound in step, so the gains add up: 64/256 + 128/256 =
    // 0.75.
    tbx::SetMovieVolume(a, 64);
    tbx::SetMovieVolume(b, 128);
    tbx::StartMovie(a);
    tbx::StartMovie(b);
    tbx::MoviesTask(nullptr, 0);
    Play(500);
    ASSERT_EQ(sink->written.size(), 2u * 22050);
    EXPECT_EQ(CompareSound(sink->written, 0, 0.75f, 0.75f), "");
}

}  // namespace
}  // namespace movie_sound_test
