/*
 * Writes short movies of painted pictures into a temporary folder and reads them back to check
 * samples, timing, codec and colours. Most tests take the same path: settings go to
 * MovieWriter::Create, a picture painted in a ScopedGWorld goes to AddFrame with a duration,
 * Finish ends the movie, and ReadWrittenMovie or DecodeWrittenMovie looks at the result. Expected
 * colours come from the function that paints the quadrants or from the picture's own pixels.
 * Injected faults are state outside any one movie, so the fixture clears them after each test.
 */
#include "player/toolbox/movie_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "support/player/colour_distance.h"
#include "player/toolbox/system_folders.h"
#include "support/player/temp_dir.h"
#include "support/player/whole_write_sweep.h"
#include "support/player/written_movie_reader.h"

namespace movie_writer_test {
namespace {

using lv6test::ColourDistance;
using tbx::MovieWriter;
using tbx::MovieWriterSettings;

// The quadrants meet at 32 across and 24 down, both multiples of 8, so a 4 × 4 or 8 × 8 block lies
// within one colour. Other sizes could put two colours in a block and strain the tight colour
// limits below.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Four quadrants of solid colours, rotated by `turn`, so each frame differs
// but keeps blocks a codec could take from the frame before.
std::uint32_t QuadrantColour(int h, int v, int turn) {
    // Each component is a multiple of 8, so cutting it to five bits loses nothing: 0xF0 is 30 × 8
    // and 0xE0 is 28 × 8.
    static constexpr std::uint32_t kColours[4] = {0xFFF00000, 0xFF00E000, 0xFF0000F0, 0xFFF0F000};
    // Quadrants count 0 and 1 along the top, 2 and 3 below. The point (50, 5) is in quadrant 1, so
    // turn 1 gives it colour 2, blue; quadrant 3 wraps round to colour 0, red.
    const int quadrant = (h >= kWidth / 2 ? 1 : 0) + (v >= kHeight / 2 ? 2 : 0);
    return kColours[(quadrant + turn) % 4];
}

// Maps each pixel back to the 64 × 48 layout, so a picture of any size shows the same quadrants:
// in one 128 wide, column 100 becomes 100 * 64 / 128 = 50, in the right half.
void Paint(tbx::PixMap* pixels, int turn, int width = kWidth, int height = kHeight) {
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h)
            tbx::WritePixel(pixels, h, v, QuadrantColour(h * kWidth / width, v * kHeight / height, turn));
}

// Sets only the codec and the size; quality and time scale keep the defaults of
// MovieWriterSettings, and the first test relies on that.
MovieWriterSettings Settings(tbx::OSType codec = tbx::kMovieCodecVideo) {
    MovieWriterSettings s;
    s.codecType = codec;
    s.width = kWidth;
    s.height = kHeight;
    return s;
}

// Takes the bytes from the highest down, so 0x61626364 gives "abcd". A code padded with a space
// keeps it, which is why file names below use three letters only.
std::string Code(tbx::OSType type) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((type >> shift) & 0xFF);
    return s;
}

class MovieWriterTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT has left the test early, so a fault set by one test can't fail the
    // movies of the next.
    void TearDown() override { tbx::SetMovieWriterFaults({}); }

    // Frames `turns` of the quadrants, each lasting its duration.
    tbx::OSErr Write(const std::string& path, const MovieWriterSettings& settings, const std::vector<int>& turns,
                     const std::vector<std::int32_t>& durations, int depth = 32) {
        // Returns the first error met, whether from Create, AddFrame or Finish. `durations` needs
        // an entry for each of `turns`, as both are read with the same index.
        tbx::OSErr err = tbx::noErr;
        auto movie = MovieWriter::Create(path, settings, &err);
        if (!movie) return err;
        tbx::ScopedGWorld picture(tbx::MakeRect(0, 0, kWidth, kHeight), depth);
        for (std::size_t i = 0; i < turns.size(); ++i) {
            Paint(picture.pixels(), turns[i]);
            const tbx::OSErr added = movie->AddFrame(picture.pixels(), durations[i]);
            if (added != tbx::noErr) {
                // The movie is finished even after a refused frame, so the frames before it can be
                // read from the file; the caller still gets the error of AddFrame, not the result
                // of Finish.
                movie->Finish();
                return added;
            }
        }
        return movie->Finish();
    }

    lv6test::TempDir dir;
};

TEST_F(MovieWriterTest, DefaultMovieHasOneKeyFrameSampleForEachFrameInTimeScale600) {
    const std::string path = dir / "Film.mov";
    ASSERT_EQ(Write(path, Settings(), {0, 1, 2}, {60, 60, 40}), tbx::noErr);

    const lv6test::WrittenMovie movie = lv6test::ReadWrittenMovie(path);
    ASSERT_TRUE(movie.opened);
    EXPECT_EQ(movie.codec, "rpza");
    EXPECT_EQ(movie.timeScale, 600);
    EXPECT_EQ(movie.movieTimeScale, 600);
    EXPECT_EQ(movie.width, kWidth);
    EXPECT_EQ(movie.height, kHeight);
    ASSERT_EQ(movie.samples.size(), 3u);
    // Each start is the sum of the durations before it: 0, then 60, then 60 + 60 = 120. The
    // unequal last duration shows that it is stored as given.
    const std::int64_t times[] = {0, 60, 120};
    const std::int64_t durations[] = {60, 60, 40};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(movie.samples[i].time, times[i]) << i;
        EXPECT_EQ(movie.samples[i].duration, durations[i]) << i;
        EXPECT_TRUE(movie.samples[i].key) << i;
    }
}

// A sample that leans on the one before decodes wrong alone; every frame
// here must decode by itself to the picture it was made from.
TEST_F(MovieWriterTest, EveryFrameDecodesAloneToItsPicture) {
    const std::string path = dir / "alone.mov";
    // The second picture repeats the first, the case where a codec gains most by leaning on the
    // frame before.
    ASSERT_EQ(Write(path, Settings(), {0, 0, 1}, {60, 60, 60}), tbx::noErr);

    // With true each sample is decoded by itself, with false in sequence; equal pixels from both
    // mean that no sample needs its neighbour.
    const auto alone = lv6test::DecodeWrittenMovie(path, true);
    const auto inOrder = lv6test::DecodeWrittenMovie(path, false);
    ASSERT_EQ(alone.size(), 3u);
    ASSERT_EQ(inOrder.size(), 3u);
    const int turns[] = {0, 0, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(alone[i].size(), static_cast<std::size_t>(kWidth * kHeight)) << i;
        EXPECT_EQ(alone[i], inOrder[i]) << i;
        // One point in each quadrant, away from the edges. Decoded pixels lie row by row, so (50,
        // 5) is at 5 * 64 + 50 = 370.
        for (const auto& [h, v] : {std::pair{5, 5}, std::pair{50, 5}, std::pair{5, 40}, std::pair{60, 44}})
            EXPECT_LE(ColourDistance(alone[i][static_cast<std::size_t>(v * kWidth + h)], QuadrantColour(h, v, turns[i])),
                      8)
                << "frame " << i << " at " << h << "," << v;
    }
}

// Red strokes on black and blue shades: blocks whose colours differ in one
// component only, which a careless compressor turns into another colour.
TEST_F(MovieWriterTest, BlocksVaryingInOneComponentKeepTheirColours) {
    for (std::uint32_t quality : {tbx::kCodecNormalQuality, tbx::kCodecMaxQuality}) {
        SCOPED_TRACE(quality);
        MovieWriterSettings s = Settings();
        s.spatialQuality = quality;
        const std::string path = dir / ("one" + std::to_string(quality) + ".mov");
        auto movie = MovieWriter::Create(path, s, nullptr);
        ASSERT_NE(movie, nullptr);
        tbx::ScopedGWorld picture(tbx::MakeRect(0, 0, kWidth, kHeight), 32);
        // The top half repeats three red and four black columns; a period of 7 doesn't line up
        // with blocks of 4, so the mix changes from block to block. The bottom half varies in blue
        // alone, up to 63 * 4 = 252, which still fits its byte.
        for (int v = 0; v < kHeight; ++v)
            for (int h = 0; h < kWidth; ++h)
                tbx::WritePixel(picture.pixels(), h, v,
                                v < kHeight / 2 ? (h % 7 < 3 ? 0xFFF80000u : 0xFF000000u)
                                                : 0xFF000000u | static_cast<std::uint32_t>(h * 4));
        ASSERT_EQ(movie->AddFrame(picture.pixels(), 60), tbx::noErr);
        ASSERT_EQ(movie->Finish(), tbx::noErr);
        const auto pictures = lv6test::DecodeWrittenMovie(path, true);
        ASSERT_EQ(pictures.size(), 1u);
        ASSERT_EQ(pictures[0].size(), static_cast<std::size_t>(kWidth * kHeight));
        int worst = 0;
        for (int v = 0; v < kHeight; ++v)
            for (int h = 0; h < kWidth; ++h)
                worst = std::max(worst, ColourDistance(pictures[0][static_cast<std::size_t>(v * kWidth + h)],
                                                       tbx::ReadPixel(picture.pixels(), h, v)));
        // 15-bit colours lose 3 bits; the normal quality may move a pixel
        // by a few 5-bit steps more.
        EXPECT_LE(worst, quality == tbx::kCodecMaxQuality ? 8 : 40);
    }
}

TEST_F(MovieWriterTest, EachCodeIsWrittenWithItsCodecOrFallsBackToTheDefault) {
    struct Case {
        tbx::OSType asked;
        // Null marks a code that must have no encoder at all.
        const char* expectedWhenWritable;
    };
    const Case cases[] = {
        {tbx::kMovieCodecJpeg, "jpeg"},  {tbx::kMovieCodecPng, "png "},     {tbx::kMovieCodecAnimation, "rle "},
        {tbx::kMovieCodecGraphics, "smc "}, {tbx::kMovieCodecCinepak, "cvid"}, {tbx::kMovieCodecMpeg4, "mp4v"},
        {tbx::kMovieCodecH264, "avc1"},  {0x61626364 /* 'abcd' */, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Code(c.asked));
        // WritableMovieCodec answers with the code it was asked about or with the default, so
        // equality tells whether an encoder is there. Apart from the codes checked for certain,
        // the test accepts either answer and follows it.
        const bool writable = tbx::WritableMovieCodec(c.asked) == c.asked;
        if (!c.expectedWhenWritable) {
            EXPECT_FALSE(writable);
        }
        const std::string path = dir / (Code(c.asked).substr(0, 3) + ".mov");
        tbx::OSErr err = tbx::noErr;
        auto movie = MovieWriter::Create(path, Settings(c.asked), &err);
        ASSERT_NE(movie, nullptr);
        // The fallback is no error: Create still gives a movie, and codecType() tells the caller
        // which codec it really has.
        EXPECT_EQ(movie->codecType(), writable ? c.asked : tbx::kMovieCodecVideo);
        tbx::ScopedGWorld picture(tbx::MakeRect(0, 0, kWidth, kHeight), 32);
        for (int turn = 0; turn < 3; ++turn) {
            Paint(picture.pixels(), turn);
            ASSERT_EQ(movie->AddFrame(picture.pixels(), 60), tbx::noErr);
        }
        ASSERT_EQ(movie->Finish(), tbx::noErr);

        const lv6test::WrittenMovie written = lv6test::ReadWrittenMovie(path);
        EXPECT_EQ(written.codec, writable ? c.expectedWhenWritable : "rpza");
        ASSERT_EQ(written.samples.size(), 3u);
        for (const auto& s : written.samples) EXPECT_TRUE(s.key);
        const auto alone = lv6test::DecodeWrittenMovie(path, true);
        ASSERT_EQ(alone.size(), 3u);
        for (int turn = 0; turn < 3; ++turn) {
            ASSERT_FALSE(alone[turn].empty()) << turn;
            // The point (10, 10) is in quadrant 0, so turns 0, 1 and 2 should show red, green and
            // blue there. The limit is wider than elsewhere because it has to hold for lossy
            // codecs such as JPEG too.
            EXPECT_LE(ColourDistance(alone[turn][static_cast<std::size_t>(10 * kWidth + 10)], QuadrantColour(10, 10, turn)),
                      24)
                << turn;
        }
    }
    // The default and the common codes have their encoders on this system.
    EXPECT_EQ(tbx::WritableMovieCodec(tbx::kMovieCodecVideo), tbx::kMovieCodecVideo);
    EXPECT_EQ(tbx::WritableMovieCodec(tbx::kMovieCodecJpeg), tbx::kMovieCodecJpeg);
    EXPECT_EQ(tbx::WritableMovieCodec(0x61626364), tbx::kMovieCodecVideo);
}

TEST_F(MovieWriterTest, PixelsOfEachDepthAndSizeReachTheTrack) {
    for (int depth : {8, 16, 32}) {
        for (int scale : {1, 2}) {
            SCOPED_TRACE("depth " + std::to_string(depth) + " scale " + std::to_string(scale));
            const std::string path = dir / ("d" + std::to_string(depth) + "s" + std::to_string(scale) + ".mov");
            tbx::OSErr err = tbx::noErr;
            auto movie = MovieWriter::Create(path, Settings(), &err);
            ASSERT_NE(movie, nullptr);
            // At scale 2 the picture is 128 × 96 while the movie stays 64 × 48, so AddFrame has to
            // fit the picture to the track.
            tbx::ScopedGWorld picture(tbx::MakeRect(0, 0, kWidth * scale, kHeight * scale), depth);
            Paint(picture.pixels(), 1, kWidth * scale, kHeight * scale);
            ASSERT_EQ(movie->AddFrame(picture.pixels(), 60), tbx::noErr);
            ASSERT_EQ(movie->Finish(), tbx::noErr);
            const auto pictures = lv6test::DecodeWrittenMovie(path, false);
            ASSERT_EQ(pictures.size(), 1u);
            ASSERT_EQ(pictures[0].size(), static_cast<std::size_t>(kWidth * kHeight));
            // One point in each quadrant, given in movie coordinates; (56, 8) at scale 2 is
            // compared with the picture's pixel (112, 16).
            for (const auto& [h, v] : {std::pair{8, 8}, std::pair{56, 8}, std::pair{8, 40}, std::pair{56, 40}}) {
                // The 8-bit palette holds the nearest colour, not the colour.
                const std::uint32_t meant = tbx::ReadPixel(picture.pixels(), h * scale, v * scale);
                EXPECT_LE(ColourDistance(pictures[0][static_cast<std::size_t>(v * kWidth + h)], meant), 8)
                    << h << "," << v;
            }
        }
    }
}

TEST_F(MovieWriterTest, HigherQualityGivesLargerSamples) {
    for (tbx::OSType codec : {tbx::kMovieCodecVideo, tbx::kMovieCodecJpeg}) {
        SCOPED_TRACE(Code(codec));
        // Gives the size of the only sample, or 0 on failure. It uses EXPECT because ASSERT
        // returns without a value, which a lambda returning int can't do; the check that `low` is
        // above 0 catches an empty result.
        auto sizeAt = [&](std::uint32_t quality) {
            MovieWriterSettings s = Settings(codec);
            s.spatialQuality = quality;
            s.width = 128;
            s.height = 96;
            const std::string path = dir / (Code(codec).substr(0, 3) + std::to_string(quality) + ".mov");
            auto movie = MovieWriter::Create(path, s, nullptr);
            EXPECT_NE(movie, nullptr);
            if (!movie) return 0;
            tbx::ScopedGWorld picture(tbx::MakeRect(0, 0, 128, 96), 32);
            // Gradients with a little noise, where the quality shows in
            // the size.
            for (int v = 0; v < 96; ++v)
                for (int h = 0; h < 128; ++h) {
                    // The product wraps at 32 bits, and five of its upper bits give noise from 0
                    // to 31. At (0, 1) it is 27, making blue 0x40 + 27 = 91. Nothing here is
                    // random, so each quality compresses the same picture and only the setting can
                    // change the size.
                    const std::uint32_t noise = (static_cast<std::uint32_t>(h * 37 + v * 91) * 2654435761u >> 20) & 0x1F;
                    tbx::WritePixel(picture.pixels(), h, v,
                                    0xFF000000u | static_cast<std::uint32_t>(h * 2) << 16 |
                                        static_cast<std::uint32_t>(v * 2) << 8 | (0x40 + noise));
                }
            EXPECT_EQ(movie->AddFrame(picture.pixels(), 60), tbx::noErr);
            EXPECT_EQ(movie->Finish(), tbx::noErr);
            const auto written = lv6test::ReadWrittenMovie(path);
            return written.samples.empty() ? 0 : written.samples[0].size;
        };
        const int low = sizeAt(tbx::kCodecLowQuality);
        const int normal = sizeAt(tbx::kCodecNormalQuality);
        const int best = sizeAt(tbx::kCodecMaxQuality);
        EXPECT_GT(low, 0);
        EXPECT_LT(low, normal);
        EXPECT_LT(normal, best);
    }
}

TEST_F(MovieWriterTest, FileThatCannotBeMadeOrEmptySizeGivesNoMovie) {
    tbx::OSErr err = tbx::noErr;
    EXPECT_EQ(MovieWriter::Create(dir / "missing/folder/Film.mov", Settings(), &err), nullptr);
    EXPECT_NE(err, tbx::noErr);

    MovieWriterSettings empty = Settings();
    empty.width = 0;
    // Cleared so that paramErr can come only from the second Create and not be left over from the
    // first.
    err = tbx::noErr;
    EXPECT_EQ(MovieWriter::Create(dir / "empty.mov", empty, &err), nullptr);
    EXPECT_EQ(err, tbx::paramErr);
}

TEST_F(MovieWriterTest, InjectedFaultsKeepTheFramesBeforeThem) {
    struct Case {
        tbx::MovieWriterFaults faults;
        tbx::OSErr expected;
    };
    // A fault at 2 lets two frames through, counting from 0, and -1 leaves the other fault off.
    // The first number leads to codecErr, the second to ioErr.
    const Case cases[] = {{{2, -1}, tbx::codecErr}, {{-1, 2}, tbx::ioErr}};
    for (const Case& c : cases) {
        tbx::SetMovieWriterFaults(c.faults);
        const std::string path = dir / ("fault" + std::to_string(c.expected) + ".mov");
        EXPECT_EQ(Write(path, Settings(), {0, 1, 2, 3}, {60, 60, 60, 60}), c.expected);
        const lv6test::WrittenMovie movie = lv6test::ReadWrittenMovie(path);
        ASSERT_TRUE(movie.opened) << c.expected;
        EXPECT_EQ(movie.samples.size(), 2u) << c.expected;
    }
}

// A movie over an earlier one is written whole: at each step of its file a
// full disk leaves the earlier movie as it was, and the failure is said by
// the call that met it.
TEST_F(MovieWriterTest, AMovieThatCannotBeWrittenLeavesTheEarlierOne) {
    const std::string path = dir / "Film.mov";
    ASSERT_EQ(Write(path, Settings(), {0, 1}, {60, 60}), tbx::noErr);
    const std::string earlier = lv6test::ReadFileText(path);
    tbx::OSErr result = tbx::noErr;
    // Keeps the error in `result`, since the sweep runs this callback itself and the checks look
    // at the outcome afterwards.
    const auto write = [&] { result = Write(path, Settings(), {2, 3, 0}, {60, 60, 60}); };
    // Counting runs the write for real, so from here on the path holds the second movie and its
    // bytes can be read as `later`.
    const std::size_t steps = lv6test::CountWriteSteps(path, write);
    ASSERT_EQ(result, tbx::noErr);
    const std::string later = lv6test::ReadFileText(path);
    // If both movies had the same bytes, the sweep couldn't tell a file left alone from one
    // replaced.
    ASSERT_NE(later, earlier);
    EXPECT_EQ(lv6test::ReadWrittenMovie(path).samples.size(), 3u);

    const lv6test::WholeWrite w{path, earlier, later, tbx::PreferencesFolderPath()};
    // The first callback puts the earlier bytes back, the second writes the movie again, and the
    // last checks that the write failed and the file is unchanged.
    lv6test::SweepWholeWrite(
        w, steps, ENOSPC, [&] { std::ofstream(path, std::ios::binary) << earlier; }, write, [&](std::size_t) {
            EXPECT_NE(result, tbx::noErr);
            EXPECT_EQ(lv6test::ReadFileText(path), earlier);
        });
}

TEST_F(MovieWriterTest, FinishedMovieTakesNoMoreFrames) {
    const std::string path = dir / "once.mov";
    auto movie = MovieWriter::Create(path, Settings(), nullptr);
    ASSERT_NE(movie, nullptr);
    tbx::ScopedGWorld picture(tbx::MakeRect(0, 0, kWidth, kHeight), 32);
    Paint(picture.pixels(), 0);
    ASSERT_EQ(movie->AddFrame(picture.pixels(), 60), tbx::noErr);
    // A zero duration and a null picture are each refused with their own error. Neither ends the
    // movie or counts as a frame, as the count of 1 at the end shows.
    EXPECT_EQ(movie->AddFrame(picture.pixels(), 0), tbx::paramErr);
    EXPECT_EQ(movie->AddFrame(nullptr, 60), tbx::codecErr);
    ASSERT_EQ(movie->Finish(), tbx::noErr);
    EXPECT_TRUE(movie->finished());
    // A second Finish is harmless and still reports success, while a frame added after it is
    // refused and leaves the file with one sample.
    EXPECT_EQ(movie->Finish(), tbx::noErr);
    EXPECT_NE(movie->AddFrame(picture.pixels(), 60), tbx::noErr);
    EXPECT_EQ(movie->frameCount(), 1);
    EXPECT_EQ(lv6test::ReadWrittenMovie(path).samples.size(), 1u);
}

}  // namespace
}  // namespace movie_writer_test
