#include "player/toolbox/movie_source.h"
#include "player/toolbox/ffmpeg_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/player/movie_encoder.h"
#include "support/player/temp_dir.h"

namespace movie_decoding_test {
namespace {

using lv6test::ColourDistance;
using lv6test::TestMovieFrameColour;
using lv6test::TestMovieOptions;

// Solid colours survive the lossy codecs within a few levels; neighbouring
// colours are 45 apart.
constexpr int kColourTolerance = 12;

std::unique_ptr<tbx::MovieSource> WriteAndOpen(const lv6test::TempDir& dir, const std::string& name,
                                               const TestMovieOptions& spec) {
    std::string error;
    const std::string path = dir / name;
    EXPECT_TRUE(lv6test::WriteTestMovie(path, spec, &error)) << error;
    return tbx::OpenDecodedMovieSource(path);
}

// The frame decoded is the one asked for, whole: its corners and centre
// all hold the frame's colour.
void ExpectFrame(tbx::MovieSource& source, std::int64_t n, int frames, int tolerance = kColourTolerance) {
    tbx::MovieFrame frame;
    ASSERT_TRUE(source.DecodeFrame(n, frame)) << "frame " << n;
    const int w = source.Info().width;
    const int h = source.Info().height;
    ASSERT_EQ(frame.width, w);
    ASSERT_EQ(frame.height, h);
    ASSERT_EQ(frame.pixels.size(), static_cast<size_t>(w) * h);
    const std::uint32_t expected = TestMovieFrameColour(static_cast<int>(n));
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {w - 1, 0}, {w / 2, h / 2}, {0, h - 1}, {w - 1, h - 1}}) {
        const std::uint32_t pixel = frame.pixels[static_cast<size_t>(y) * w + x];
        EXPECT_EQ(pixel >> 24, 0xFFu) << "frame " << n << " at " << x << "," << y;
        EXPECT_LE(ColourDistance(pixel, expected), tolerance)
            << "frame " << n << " at " << x << "," << y << " looks like frame "
            << lv6test::NearestTestMovieFrame(pixel, frames);
    }
}

struct FormatCase {
    const char* file;
    const char* codec;
    int keyFrameInterval;
    int bFrames;
};

class DecodedFormats : public ::testing::TestWithParam<FormatCase> {
protected:
    std::unique_ptr<tbx::MovieSource> Open(int frames = 30) {
        TestMovieOptions spec;
        spec.frames = frames;
        spec.codec = GetParam().codec;
        spec.keyFrameInterval = GetParam().keyFrameInterval;
        spec.bFrames = GetParam().bFrames;
        return WriteAndOpen(dir_, GetParam().file, spec);
    }
    lv6test::TempDir dir_;
};

TEST_P(DecodedFormats, DescribesThePictureAndItsLength) {
    auto source = Open();
    ASSERT_TRUE(source);
    const tbx::MovieSourceInfo& info = source->Info();
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 240);
    EXPECT_EQ(info.frameCount, 30);
    EXPECT_NEAR(info.frameRate, 30.0, 0.01);
    ASSERT_EQ(info.tracks.size(), 1u);
    EXPECT_EQ(info.tracks[0].kind, tbx::MovieTrackKind::video);
}

TEST_P(DecodedFormats, EveryFrameInOrder) {
    auto source = Open();
    ASSERT_TRUE(source);
    for (int n = 0; n < 30; ++n) ExpectFrame(*source, n, 30);
}

// Jumps forward past key frames, backwards, to the ends, to a frame just
// after a key frame and just before one, and asks for the same frame twice.
TEST_P(DecodedFormats, FramesInAnyOrder) {
    auto source = Open();
    ASSERT_TRUE(source);
    for (int n : {17, 3, 29, 0, 12, 11, 13, 25, 25, 24, 1, 28, 5}) ExpectFrame(*source, n, 30);
}

TEST_P(DecodedFormats, RefusesFramesOutsideTheMovie) {
    auto source = Open();
    ASSERT_TRUE(source);
    tbx::MovieFrame frame;
    EXPECT_FALSE(source->DecodeFrame(-1, frame));
    EXPECT_FALSE(source->DecodeFrame(30, frame));
    // Still decodes after being refused.
    ExpectFrame(*source, 29, 30);
}

INSTANTIATE_TEST_SUITE_P(Containers, DecodedFormats,
                         ::testing::Values(FormatCase{"key12.avi", "mpeg4", 12, 0},
                                           FormatCase{"bframes.mov", "mpeg4", 10, 2},
                                           FormatCase{"key7.mp4", "mpeg4", 7, 0},
                                           FormatCase{"intra.mov", "mjpeg", 1, 0},
                                           FormatCase{"mpeg1.mkv", "mpeg1video", 9, 2}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             std::string name = info.param.file;
                             for (char& c : name) {
                                 if (c == '.') c = '_';
                             }
                             return name;
                         });

// Frames in order go on from where the decoder stands; any other starts at
// the key frame before it, never further back. Opening decodes the first
// picture, which frame 0 then shows.
TEST(MovieDecodingTest, DecodesFromTheKeyFrameBeforeAndOnInOrder) {
    for (const char* file : {"steps.avi", "steps.mov"}) {
        SCOPED_TRACE(file);
        lv6test::TempDir dir;
        TestMovieOptions spec;
        spec.width = 64;
        spec.height = 48;
        spec.keyFrameInterval = 12;  // key frames 0, 12, 24
        auto source = WriteAndOpen(dir, file, spec);
        ASSERT_TRUE(source);
        tbx::MovieDecodeCounts before;
        ASSERT_TRUE(tbx::GetMovieDecodeCounts(*source, &before));
        EXPECT_EQ(before.seeks, 0);
        EXPECT_EQ(before.pictures, 1);
        for (int n = 0; n < 30; ++n) ExpectFrame(*source, n, 30);
        tbx::MovieDecodeCounts after;
        ASSERT_TRUE(tbx::GetMovieDecodeCounts(*source, &after));
        EXPECT_EQ(after.seeks, 0);
        EXPECT_EQ(after.pictures, 30);
        const struct {
            int frame;
            int seeks;
            int pictures;
        } steps[] = {
            {3, 1, 4},    // back: from the start
            {25, 1, 2},   // past key frame 24: from it
            {27, 0, 2},   // on in order
            {27, 0, 0},   // the same frame again
            {13, 1, 2},   // back: from key frame 12
            {23, 0, 10},  // ahead before the next key frame: on in order
            {24, 0, 1},   // the key frame next in order
            {0, 1, 1},
        };
        for (const auto& step : steps) {
            ASSERT_TRUE(tbx::GetMovieDecodeCounts(*source, &before));
            ExpectFrame(*source, step.frame, 30);
            ASSERT_TRUE(tbx::GetMovieDecodeCounts(*source, &after));
            EXPECT_EQ(after.seeks - before.seeks, step.seeks) << "to frame " << step.frame;
            EXPECT_EQ(after.pictures - before.pictures, step.pictures) << "to frame " << step.frame;
        }
    }
}

// Sizes that are no multiple of the codec's blocks, and other rates.
TEST(MovieDecodingTest, SizesAndRates) {
    const struct {
        const char* file;
        const char* codec;
        int width;
        int height;
        int fps;
    } cases[] = {
        {"a.mov", "mpeg4", 100, 74, 15}, {"b.avi", "mpeg4", 66, 34, 25},
        {"c.mov", "mjpeg", 98, 75, 12},  {"d.mp4", "mpeg4", 2, 2, 24},
        {"e.mkv", "mpeg4", 104, 60, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        lv6test::TempDir dir;
        TestMovieOptions spec;
        spec.codec = c.codec;
        spec.width = c.width;
        spec.height = c.height;
        spec.framesPerSecond = c.fps;
        spec.frames = 20;
        auto source = WriteAndOpen(dir, c.file, spec);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->Info().width, c.width);
        EXPECT_EQ(source->Info().height, c.height);
        EXPECT_NEAR(source->Info().frameRate, c.fps, 0.01);
        EXPECT_EQ(source->Info().frameCount, 20);
        for (int n : {0, 19, 7}) ExpectFrame(*source, n, 20);
    }
}

TEST(MovieDecodingTest, LongMovieWithDistantKeyFrames) {
    lv6test::TempDir dir;
    TestMovieOptions spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 120;
    spec.keyFrameInterval = 50;
    auto source = WriteAndOpen(dir, "long.mov", spec);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->Info().frameCount, 120);
    // 121 colours would repeat past 125; these are all distinct.
    for (int n : {119, 49, 50, 51, 100, 99, 0, 75}) ExpectFrame(*source, n, 120);
}

TEST(MovieDecodingTest, GifPlaysAsAMovie) {
    lv6test::TempDir dir;
    std::string error;
    const std::string path = dir / "strip.gif";
    ASSERT_TRUE(lv6test::WriteTestGif(path, 40, 30, 12, 10, &error)) << error;
    auto source = tbx::OpenDecodedMovieSource(path);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Info().width, 40);
    EXPECT_EQ(source->Info().height, 30);
    EXPECT_EQ(source->Info().frameCount, 12);
    EXPECT_NEAR(source->Info().frameRate, 10.0, 0.01);
    // A palette keeps the colours exact; going back starts over.
    for (int n : {0, 1, 2, 9, 4, 11, 3}) ExpectFrame(*source, n, 12, 0);
}

TEST(MovieDecodingTest, FilesThatAreNoMovie) {
    lv6test::TempDir dir;
    TestMovieOptions spec;
    ASSERT_TRUE(lv6test::WriteTestMovie(dir / "whole.avi", spec));
    std::ifstream whole(dir / "whole.avi", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty.mov", ""},
        {"text.mov", "this is not a movie at all, only some words\n"},
        {"zeros.avi", std::string(4096, '\0')},
        {"header-only.avi", bytes.substr(0, 200)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tbx::OpenDecodedMovieSource(dir.Write(c.name, c.content)), nullptr) << c.name;
    }
    EXPECT_EQ(tbx::OpenDecodedMovieSource(dir / "missing.mov"), nullptr);
    EXPECT_EQ(tbx::OpenDecodedMovieSource(""), nullptr);
    EXPECT_EQ(tbx::OpenDecodedMovieSource(dir.path()), nullptr);
}

// A file cut short plays the frames it still holds.
TEST(MovieDecodingTest, CutFileGivesTheFramesItHolds) {
    lv6test::TempDir dir;
    TestMovieOptions spec;
    spec.keyFrameInterval = 5;
    ASSERT_TRUE(lv6test::WriteTestMovie(dir / "whole.avi", spec));
    std::ifstream whole(dir / "whole.avi", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    auto source = tbx::OpenDecodedMovieSource(dir.Write("cut.avi", bytes.substr(0, bytes.size() / 2)));
    ASSERT_TRUE(source);
    const std::int64_t count = source->Info().frameCount;
    EXPECT_GT(count, 0);
    EXPECT_LT(count, 30);
    // The last frame was cut through: the decoder hides the damage with
    // what it had; every whole frame before it is exact.
    tbx::MovieFrame last;
    EXPECT_TRUE(source->DecodeFrame(count - 1, last));
    for (std::int64_t n = count - 2; n >= 0; n -= 3) ExpectFrame(*source, n, 30);
}

TEST(MovieDecodingTest, DecoderAvailability) {
    const struct {
        const char* codec;
        bool available;
    } cases[] = {{"mpeg4", true}, {"mjpeg", true}, {"mpeg1video", true}, {"mpeg2video", true},
                 {"h264", true},  {"gif", true},   {"", false},           {"no-such-codec", false}};
    for (const auto& c : cases) EXPECT_EQ(tbx::DecoderAvailable(c.codec), c.available) << c.codec;
}

// Sound.

class DecodedSound : public ::testing::Test {
protected:
    // Reads and checks against the tone the encoder wrote.
    void ExpectTone(tbx::MovieSource& source, const TestMovieOptions& spec, std::int64_t from, int count,
                    double tolerance) {
        std::vector<float> out(2 * count, 99.0f);
        ASSERT_EQ(source.ReadSound(from, count, out.data()), count) << "from " << from;
        for (int i = 0; i < count; ++i) {
            for (int ch = 0; ch < 2; ++ch) {
                ASSERT_NEAR(out[2 * i + ch], lv6test::TestMovieToneSample(spec, ch, from + i), tolerance)
                    << "sample " << from + i << " channel " << ch;
            }
        }
    }
    lv6test::TempDir dir_;
};

TEST_F(DecodedSound, MovieWithSoundReadsTheToneInEachChannel) {
    TestMovieOptions spec;
    spec.sound = true;
    auto source = WriteAndOpen(dir_, "tone.mov", spec);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->Info().tracks.size(), 2u);
    EXPECT_EQ(source->Info().tracks[0].kind, tbx::MovieTrackKind::video);
    EXPECT_EQ(source->Info().tracks[1].kind, tbx::MovieTrackKind::sound);
    // In pieces that follow one another, then a jump ahead, then back.
    ExpectTone(*source, spec, 0, 700, 1e-3);
    ExpectTone(*source, spec, 700, 1500, 1e-3);
    ExpectTone(*source, spec, 2200, 300, 1e-3);
    ExpectTone(*source, spec, 33000, 512, 1e-3);
    ExpectTone(*source, spec, 1000, 512, 1e-3);
    // Pictures and sound do not disturb each other.
    ExpectFrame(*source, 20, 30);
    ExpectTone(*source, spec, 1512, 512, 1e-3);
    ExpectFrame(*source, 21, 30);
}

// The same tone through the other containers; AAC is lossy, and its
// encoder settles during the first tenth of a second. A jump in a
// container that times its sound in milliseconds lands within one, so
// there only reads in order are exact.
TEST_F(DecodedSound, ToneInEachContainer) {
    const struct {
        const char* file;
        double tolerance;
        std::int64_t settled;
        bool exactJumps;
    } cases[] = {{"tone.avi", 1e-3, 0, true}, {"tone.mkv", 1e-3, 0, false}, {"tone.mp4", 0.1, 4410, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TestMovieOptions spec;
        spec.sound = true;
        auto source = WriteAndOpen(dir_, c.file, spec);
        ASSERT_TRUE(source);
        ASSERT_EQ(source->Info().tracks.size(), 2u);
        ExpectTone(*source, spec, c.settled, 2048, c.tolerance);
        ExpectTone(*source, spec, c.settled + 2048, 20000, c.tolerance);
        if (c.exactJumps) {
            ExpectTone(*source, spec, 30000, 2048, c.tolerance);
            ExpectTone(*source, spec, 5000, 2048, c.tolerance);
        }
    }
}

TEST_F(DecodedSound, EndOfTheSound) {
    TestMovieOptions spec;
    spec.sound = true;
    spec.frames = 15;  // half a second: 22050 samples
    auto source = WriteAndOpen(dir_, "short.avi", spec);
    ASSERT_TRUE(source);
    std::vector<float> out(2 * 4096);
    const int given = source->ReadSound(20000, 4096, out.data());
    EXPECT_GE(given, 2050);
    EXPECT_LT(given, 4096);
    EXPECT_EQ(source->ReadSound(200000, 512, out.data()), 0);
    EXPECT_EQ(source->ReadSound(-5, 512, out.data()), 0);
    // Still reads from the start after running out.
    ExpectTone(*source, spec, 0, 256, 1e-3);
}

TEST_F(DecodedSound, SoundOnlyFileHasNoPicture) {
    TestMovieOptions spec;
    spec.frames = 0;
    spec.sound = true;
    spec.soundSeconds = 1.5;
    auto source = WriteAndOpen(dir_, "voice.mov", spec);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Info().width, 0);
    EXPECT_EQ(source->Info().height, 0);
    EXPECT_EQ(source->Info().frameCount, 45);
    ASSERT_EQ(source->Info().tracks.size(), 1u);
    EXPECT_EQ(source->Info().tracks[0].kind, tbx::MovieTrackKind::sound);
    tbx::MovieFrame frame;
    EXPECT_FALSE(source->DecodeFrame(0, frame));
    ExpectTone(*source, spec, 44100, 1024, 1e-3);
}

// Sound at another rate comes out at the mixer's rate, the same tone.
TEST_F(DecodedSound, OtherRatesAreConverted) {
    TestMovieOptions spec;
    spec.sound = true;
    spec.soundRate = 22050;
    spec.leftToneHz = 441;
    spec.rightToneHz = 210;
    auto source = WriteAndOpen(dir_, "low.mov", spec);
    ASSERT_TRUE(source);
    TestMovieOptions heard = spec;
    heard.soundRate = tbx::kMixerSampleRate;
    ExpectTone(*source, heard, 4410, 2000, 0.02);
}

}  // namespace
}  // namespace movie_decoding_test
