// Movies encoded by the test with the system's encoders, played through
// the facade with the real decoder on the fake clock.

#include <gtest/gtest.h>

#include "player/toolbox/audio_mixer.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/movie.h"
#include "support/player/movie_encoder.h"
#include "support/player/temp_dir.h"
#include "tests/player/toolbox/drawing_fixture.h"

namespace movie_encoded_test {
namespace {

// Lossy codecs move colours a little; the test colours lie far apart.
constexpr int kColourTolerance = 20;

// Make writes one movie file and opens it in the port current at that moment, so a drawing test
// creates its World first. The members' order matters too: useClock refers to clock, so it is
// declared after it and destroyed before it.
class EncodedMovie : public ::testing::Test {
protected:
    void SetUp() override {
        // Null drops any opener set earlier, so the file goes to the real decoder and not to a
        // scripted source.
        tbx::SetMovieSourceOpener(nullptr);
        auto owned = std::make_unique<tbx::NullAudioSink>();
        // The raw pointer is taken before ownership moves on. It is good only while this sink
        // stays installed.
        sink = owned.get();
        tbx::SetAudioSink(std::move(owned));
        tbx::ResetAudioMixer();
    }
    void TearDown() override {
        // The movie stays null when Make fails early, and the live count can only be zero once it
        // is disposed of.
        if (movie) tbx::DisposeMovie(movie);
        EXPECT_EQ(tbx::LiveMovieCount(), 0);
        tbx::SetAudioSink(nullptr);
        tbx::ResetAudioMixer();
    }
    void Make(const lv6test::TestMovieOptions& spec, const std::string& name) {
        const std::string path = dir / name;
        std::string error;
        ASSERT_TRUE(lv6test::WriteTestMovie(path, spec, &error)) << error;
        tbx::FSSpec file;
        tbx::FSSpecFromHostPath(path, file);
        std::int16_t ref = 0;
        ASSERT_EQ(tbx::OpenMovieFile(&file, &ref, 1), tbx::noErr);
        ASSERT_EQ(tbx::NewMovieFromFile(&movie, ref, tbx::newMovieActive), tbx::noErr);
        EXPECT_EQ(tbx::CloseMovieFile(ref), tbx::noErr);
        ASSERT_NE(movie, nullptr);
    }
    void ExpectFrame(int frame, std::uint32_t pixel) {
        EXPECT_LE(lv6test::ColourDistance(pixel, lv6test::TestMovieFrameColour(frame)), kColourTolerance)
            << "frame " << frame << " pixel " << std::hex << pixel;
    }

    tbx::FakeClock clock;
    tbx::ScopedClock useClock{clock};
    lv6test::TempDir dir;
    tbx::Movie movie = nullptr;
    tbx::NullAudioSink* sink = nullptr;
};

TEST_F(EncodedMovie, FramesAfterASeekAndWhilePlayingOnTheClock) {
    drawtest::World scene(320, 240);
    lv6test::TestMovieOptions spec;
    spec.frames = 30;
    Make(spec, "clip.avi");
    ASSERT_NO_FATAL_FAILURE();
    // A frame lasts 36 units, so 1080 units a second is 30 frames a second and the 30 frames last
    // one second.
    EXPECT_EQ(tbx::GetMovieTimeScale(movie), 1080);
    EXPECT_EQ(tbx::GetMovieDuration(movie), 30 * 36);
    tbx::Rect natural;
    tbx::GetMovieNaturalBounds(movie, &natural);
    EXPECT_EQ(natural, tbx::MakeRect(0, 0, 320, 240));

    // The seeks go back, forward to the last frame and back to the start, so frames cannot simply
    // be decoded in order. Ending on 0 also sets where play begins.
    for (int frame : {17, 3, 29, 0}) {
        tbx::SetMovieTimeValue(movie, frame * 36);
        tbx::MoviesTask(movie, 0);
        ExpectFrame(frame, tbx::ReadPixel(scene.pixels(), 160, 120));
    }
    tbx::StartMovie(movie);
    for (int step = 1; step <= 5; ++step) {
        // 200 ms is 216 units, and 216 / 36 = 6.
        clock.Advance(200);  // six frames a step
        tbx::MoviesTask(movie, 0);
        // Step 5 reaches time 1080, the end, where frame 30 does not exist and frame 29 stays.
        ExpectFrame(std::min(6 * step, 29), tbx::ReadPixel(scene.pixels(), 160, 120));
    }
}

TEST_F(EncodedMovie, ItsSoundReachesTheSinkScaledByTheVolume) {
    lv6test::TestMovieOptions spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 60;
    spec.sound = true;
    Make(spec, "tone.mov");
    ASSERT_NO_FATAL_FAILURE();
    tbx::SetMovieVolume(movie, 128);
    tbx::StartMovie(movie);
    tbx::MoviesTask(movie, 0);
    for (int t = 0; t < 1000; t += 20) {
        clock.Advance(20);
        tbx::MoviesTask(movie, 0);
    }
    // Fifty turns of 20 ms give 882 stereo pairs each, 44100 in all, at two floats a pair.
    ASSERT_EQ(sink->written.size(), 2u * 44100);
    // Mixer sample n is the movie's sample n: the tone at half volume.
    double worst = 0;
    // Left and right alternate in the sink, hence 2 * n + channel. Every seventh pair is enough.
    for (std::size_t n = 0; n < 44100; n += 7) {
        for (int channel = 0; channel < 2; ++channel) {
            const double want = 0.5 * lv6test::TestMovieToneSample(spec, channel, static_cast<std::int64_t>(n));
            worst = std::max(worst, std::abs(sink->written[2 * n + channel] - want));
        }
    }
    EXPECT_LT(worst, 0.01);
}

}  // namespace
}  // namespace movie_encoded_test
