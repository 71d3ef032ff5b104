// Plain movies against the picture size their container declares: frames
// coding another size are refused before a decoder makes a picture of
// theirs, whatever the codec, and a movie whose first frame is refused is
// not opened. Where the container declares no size, its frames' is the
// movie's, within a bound.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "player/toolbox/clock.h"
#include "player/toolbox/ffmpeg_source.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/movie_source.h"
#include "support/player/audio_encoder.h"
#include "support/player/measured_child.h"
#include "support/player/misdeclared_movie.h"
#include "support/player/movie_encoder.h"
#include "support/player/recoded_tiles.h"
#include "support/player/temp_dir.h"
#include "tests/player/toolbox/drawing_fixture.h"

namespace movie_bounds_test {
namespace {

using lv6test::MisdeclaredMovieOptions;

// Lossy codecs move colours a little; the test colours lie far apart.
constexpr int kColourTolerance = 24;

std::string Pixels(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

std::string Write(const lv6test::TempDir& dir, const MisdeclaredMovieOptions& options, const std::string& name) {
    std::string error;
    const std::string path = dir / name;
    EXPECT_TRUE(lv6test::WriteMisdeclaredMovie(path, options, &error)) << name << ": " << error;
    return path;
}

// Whether each frame the source gives is whole in its frame's colour (its
// corners and centre); frames it refuses are counted apart.
struct Frames {
    int shown = 0;      // decoded, in their colour
    int refused = 0;    // not given
    int otherwise = 0;  // given, of another size or colour
};

Frames DecodeEach(tbx::MovieSource& source) {
    Frames f;
    const int w = source.Info().width, h = source.Info().height;
    for (std::int64_t n = 0; n < source.Info().frameCount; ++n) {
        tbx::MovieFrame frame;
        if (!source.DecodeFrame(n, frame)) {
            ++f.refused;
            continue;
        }
        bool whole = frame.width == w && frame.height == h;
        for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {w / 2, h / 2}, {0, h - 1}, {w - 1, h - 1}}) {
            if (!whole) break;
            const std::uint32_t pixel = frame.pixels[static_cast<std::size_t>(y) * w + x];
            whole = lv6test::ColourDistance(pixel, lv6test::TestMovieFrameColour(static_cast<int>(n))) <=
                    kColourTolerance;
        }
        ++(whole ? f.shown : f.otherwise);
    }
    return f;
}

// What opening the file and decoding each of its frames did in a process
// of its own, and what it took there (measured_child.h).
struct Opened {
    tbx::OSErr err = 0;
    bool opened = false;
    int width = 0, height = 0;
    Frames frames;
};
struct Opening : Opened {
    double seconds = -1;
    long peakKb = -1;
    std::string reason = "<the child ended without a report>";
};

Opening OpenInAChild(const std::string& path) {
    const lv6test::MeasuredChild child = lv6test::MeasureInAChild([&path] {
        Opened o;
        tbx::MovieRefusal refusal;
        const auto source = tbx::OpenDecodedMovieSource(path, &refusal);
        o.err = refusal.err;
        o.opened = source != nullptr;
        if (source) {
            o.width = source->Info().width;
            o.height = source->Info().height;
            o.frames = DecodeEach(*source);
        }
        return lv6test::Packed(o, refusal.reason);
    });
    Opening o;
    if (!lv6test::Unpack(child, static_cast<Opened*>(&o), &o.reason)) return o;
    o.seconds = child.seconds;
    o.peakKb = child.peakKb;
    return o;
}

// Every encoder the tests write movies with, in the containers they write
// it in.
struct Codec {
    const char* encoder;
    const char* file;
};
constexpr Codec kCodecs[] = {
    {"png", "png.mov"},          {"mjpeg", "jpeg.mov"},      {"mjpeg", "jpeg.avi"},    {"cinepak", "cvid.mov"},
    {"svq1", "svq1.mov"},        {"mpeg4", "mp4v.mov"},      {"mpeg4", "mp4v.avi"},    {"libx264", "avc1.mov"},
    {"libx264", "avc1.mkv"},     {"mpeg1video", "m1v.mkv"},  {"rpza", "rpza.mov"},     {"smc", "smc.mov"},
    {"qtrle", "rle.mov"},        {"rawvideo", "raw.mov"},
};

// A case of the sweep, printed beside the well-formed movie's figures:
// within a second of processor time, and no more memory than the
// well-formed movie took and a little.
void ExpectAsQuickAndSmallAsWellFormed(const std::string& what, int ratio, const Opening& o, const Opening& whole) {
    constexpr long kSlackKb = 16 << 10;
    std::printf("[ sweep    ] %-10s %3dx: %s in %.3f s, peak +%ld KB (well-formed %.3f s, +%ld KB)\n", what.c_str(),
                ratio, o.opened ? "opened" : "refused", o.seconds, o.peakKb, whole.seconds, whole.peakKb);
    EXPECT_GE(o.seconds, 0.0);
    EXPECT_LT(o.seconds, 1.0);
    EXPECT_LE(o.peakKb, whole.peakKb + kSlackKb);
}

// Each movie declaring 64 x 48 whose frames code 2 to 125 times that width
// and height (a format's own limit short of that: 4095 for Sorenson Video
// and MPEG-1), for every encoder: one whose frames or stream headers code
// their size is refused for it before a decoder makes a picture of it; one
// whose data codes none shows at the declared size. Either way within a
// second of processor time, and no more memory than the well-formed movie,
// which plays every frame, plus a little: at 125 times, a picture of 8000 x
// 6000 would take 192 MB in 32-bit pixels, twice (decoded, converted).
TEST(MovieBoundsTest, FramesCodingALargerSizeThanDeclaredAreRefusedWithoutItsMemory) {
    lv6test::TempDir dir;
    for (const Codec& c : kCodecs) {
        SCOPED_TRACE(c.file);
        MisdeclaredMovieOptions options;
        options.encoder = c.encoder;
        options.frames = 2;
        const Opening whole = OpenInAChild(Write(dir, options, std::string("whole-") + c.file));
        ASSERT_TRUE(whole.opened) << whole.reason;
        EXPECT_EQ(whole.width, 64);
        EXPECT_EQ(whole.height, 48);
        EXPECT_EQ(whole.frames.shown, options.frames);
        const bool sized = lv6test::EncoderCodesItsSize(c.encoder);
        for (int ratio : sized ? std::vector<int>{2, 5, 25, 125} : std::vector<int>{2, 5}) {
            ratio = std::min(ratio, lv6test::LargestCodedScale(c.encoder, options.width, options.height));
            SCOPED_TRACE(ratio);
            options.scale = ratio;
            const Opening o = OpenInAChild(Write(dir, options, std::to_string(ratio) + c.file));
            ExpectAsQuickAndSmallAsWellFormed(c.file, ratio, o, whole);
            if (sized) {
                EXPECT_FALSE(o.opened);
                EXPECT_EQ(o.err, tbx::badImageDescription);
                EXPECT_EQ(o.reason, "damaged movie (frames of " + Pixels(64 * ratio, 48 * ratio) +
                                        " pixels where it declares 64 x 48)");
            } else {
                EXPECT_TRUE(o.opened) << o.reason;
                EXPECT_EQ(o.width, 64);
                EXPECT_EQ(o.height, 48);
            }
        }
    }
}

// Well-formed movies of sizes no multiple of the codecs' blocks (cropped
// by H.264's headers) open at the size they declare, which their own
// headers agree with, and play every frame.
TEST(MovieBoundsTest, WellFormedMoviesOfAnySizeOpenAtTheirSizeAndPlay) {
    lv6test::TempDir dir;
    const std::vector<std::pair<int, int>> sizes = {{68, 36}, {100, 76}, {324, 244}};
    for (const Codec& c : kCodecs) {
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(testing::Message() << c.file << " " << width << " x " << height);
            MisdeclaredMovieOptions options;
            options.encoder = c.encoder;
            options.frames = 2;
            options.width = width;
            options.height = height;
            const std::string path = Write(dir, options, std::to_string(width) + c.file);
            tbx::MovieRefusal refusal;
            const auto source = tbx::OpenDecodedMovieSource(path, &refusal);
            ASSERT_TRUE(source) << refusal.reason;
            EXPECT_EQ(source->Info().width, width);
            EXPECT_EQ(source->Info().height, height);
            EXPECT_EQ(DecodeEach(*source).shown, options.frames);
        }
    }
}

// Movies opened through the facade, on the fake clock, drawing into a
// scene of their natural size.
class BoundedMovie : public ::testing::Test {
protected:
    void SetUp() override { tbx::SetMovieSourceOpener(nullptr); }
    void TearDown() override {
        if (movie) tbx::DisposeMovie(movie);
        EXPECT_EQ(tbx::LiveMovieCount(), 0);
    }
    tbx::OSErr Open(const std::string& path) {
        tbx::FSSpec file;
        tbx::FSSpecFromHostPath(path, file);
        std::int16_t ref = 0;
        EXPECT_EQ(tbx::OpenMovieFile(&file, &ref, 1), tbx::noErr);
        const tbx::OSErr err = tbx::NewMovieFromFile(&movie, ref, tbx::newMovieActive);
        tbx::CloseMovieFile(ref);
        return err;
    }

    tbx::FakeClock clock;
    tbx::ScopedClock useClock{clock};
    lv6test::TempDir dir;
    tbx::Movie movie = nullptr;
};

// A file that declares 64 x 48 and writes png.mov well-formed, with its
// sample description then made to declare 20000 x 20000.
std::string DeclaringTooLarge(const lv6test::TempDir& dir) {
    std::string bytes = lv6test::ReadFileText(Write(dir, MisdeclaredMovieOptions{}, "declared.mov"));
    const std::size_t format = bytes.find("png ", bytes.find("stsd"));
    if (format == std::string::npos) return {};
    // The description's width and height, 28 bytes after its format.
    for (const std::size_t at : {format + 28, format + 30}) {
        bytes[at] = static_cast<char>(20000 >> 8);
        bytes[at + 1] = static_cast<char>(20000 & 0xFF);
    }
    return dir.Write("huge.mov", bytes);
}

// Not opened, with the error the screen's loading keeps, and said once
// with the file's name and why however often it is opened: frames coding
// another size than declared; a size declared past what a movie may show,
// refused before anything is read of its frames; and, in a container that
// declares none, frames larger than the bound.
TEST_F(BoundedMovie, ARefusedMovieKeepsItsErrorAndSaysWhyOnce) {
    MisdeclaredMovieOptions larger;
    larger.scale = 125;
    MisdeclaredMovieOptions undeclared;
    undeclared.encoder = "libx264";
    undeclared.scale = 125;
    const struct {
        std::string path;
        const char* said;
    } cases[] = {
        {Write(dir, larger, "larger.mov"),
         "damaged movie (frames of 8000 x 6000 pixels where it declares 64 x 48): not shown"},
        {DeclaringTooLarge(dir), "movie (a picture of 20000 x 20000 pixels, larger than 16384 x 16384): not shown"},
        {Write(dir, undeclared, "larger.h264"),
         "damaged movie (frames of 8000 x 6000 pixels, more than 4096 x 4096 where it declares no size): not shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_FALSE(c.path.empty());
        testing::internal::CaptureStderr();
        for (int load = 0; load < 2; ++load) {
            EXPECT_EQ(Open(c.path), tbx::badImageDescription);
            EXPECT_EQ(movie, nullptr);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.path + ": " + c.said + "\n");
    }
}

// A container that declares no size (raw streams; a program stream, whose
// probing decodes no picture) plays at its frames' size. (A program stream's
// frames are found by their times, which do not all come out whole: its
// first is looked at.)
TEST_F(BoundedMovie, AContainerDeclaringNoSizePlaysAtItsFramesSize) {
    const struct {
        const char* name;
        const char* codec;
        bool everyFrame;
    } cases[] = {{"clip.h264", "libx264", true}, {"clip.mjpeg", "mjpeg", true}, {"clip.mpg", "mpeg1video", false}};
    for (const auto& [name, codec, everyFrame] : cases) {
        SCOPED_TRACE(name);
        lv6test::TestMovieOptions spec;
        spec.width = 176;
        spec.height = 144;
        spec.frames = 6;
        spec.framesPerSecond = 25;
        spec.codec = codec;
        std::string error;
        ASSERT_TRUE(lv6test::WriteTestMovie(dir / name, spec, &error)) << error;
        tbx::MovieRefusal refusal;
        const auto source = tbx::OpenDecodedMovieSource(dir / name, &refusal);
        ASSERT_TRUE(source) << refusal.reason;
        EXPECT_EQ(source->Info().width, 176);
        EXPECT_EQ(source->Info().height, 144);
        if (everyFrame) {
            EXPECT_EQ(DecodeEach(*source).shown, spec.frames);
        } else {
            tbx::MovieFrame first;
            ASSERT_TRUE(source->DecodeFrame(0, first));
            EXPECT_LE(lv6test::ColourDistance(first.pixels[88 * 176 + 72], lv6test::TestMovieFrameColour(0)),
                      kColourTolerance);
        }
    }
}

// A sound file (a WAV file after an ID3 tag, as some tools write them)
// whose tag holds a cover picture larger than any picture of a movie that
// declares no size: the cover is no picture of the movie, which opens as
// the sound it is.
TEST_F(BoundedMovie, ASoundFilesLargeCoverPictureIsNoPictureOfItsMovie) {
    lv6test::TestToneOptions tone;
    tone.seconds = 0.5;
    std::string error;
    ASSERT_TRUE(lv6test::WriteTestTone(dir / "tone.wav", tone, &error)) << error;
    // An ID3 tag of one attached picture frame: text encoding 0, its type,
    // picture type 3 (front cover), no description, then the picture.
    const std::string picture = lv6test::ZeroPng(5000, 5000, true);
    const std::string frame = std::string("\0image/png\0\x03\0", 13) + picture;
    // Four bytes of a size, big-endian, of 8 bits each or 7 (the tag's own).
    const auto be32 = [](std::size_t v, int bitsPerByte) {
        std::string b(4, '\0');
        for (int i = 3; i >= 0; --i, v >>= bitsPerByte)
            b[static_cast<std::size_t>(i)] = static_cast<char>(v & ((1u << bitsPerByte) - 1));
        return b;
    };
    const std::string frames = "APIC" + be32(frame.size(), 8) + std::string(2, '\0') + frame;
    const std::string tag = std::string("ID3\x03\0\0", 6) + be32(frames.size(), 7) + frames;
    const std::string path = dir.Write("covered.wav", tag + lv6test::ReadFileText(dir / "tone.wav"));
    testing::internal::CaptureStderr();
    ASSERT_EQ(Open(path), tbx::noErr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    tbx::Rect natural;
    tbx::GetMovieNaturalBounds(movie, &natural);
    EXPECT_TRUE(tbx::EmptyRect(natural));
    EXPECT_EQ(tbx::GetMovieDuration(movie), 300);
}

// Frames of another size after the first: never decoded at it, never
// shown; the movie plays on, the frame before them staying in the picture,
// says so once on the standard error, and goes on to those it can show
// without decoding the movie again from its start.
TEST_F(BoundedMovie, FramesOfAnotherSizeLaterInTheMovieAreNotShownTheFrameBeforeStays) {
    for (const char* encoder : {"png", "mpeg4"}) {
        SCOPED_TRACE(encoder);
        MisdeclaredMovieOptions options;
        options.encoder = encoder;
        options.frames = 6;
        options.firstScaled = 3;
        options.scale = 5;
        const std::string path = Write(dir, options, std::string(encoder) + "-midway.avi");
        drawtest::World scene(64, 48);
        testing::internal::CaptureStderr();
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_EQ(Open(path), tbx::noErr);
            int shown = 0;
            for (const int frame : {0, 1, 2, 3, 4, 5, 1, 4}) {
                tbx::SetMovieTimeValue(movie, frame * 36);
                // Drawn again from nothing: the picture is the movie's, not what the scene kept.
                tbx::Rect all = scene.pixels()->bounds;
                tbx::EraseRect(&all);
                tbx::MoviesTask(movie, 0);
                if (frame < options.firstScaled) shown = frame;
                EXPECT_LE(lv6test::ColourDistance(tbx::ReadPixel(scene.pixels(), 32, 24),
                                                  lv6test::TestMovieFrameColour(shown)),
                          kColourTolerance)
                    << "at frame " << frame;
            }
            tbx::DisposeMovie(movie);
            movie = nullptr;
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  path + ": frames of 320 x 240 pixels where it declares 64 x 48: not shown, the frame before them "
                         "stays\n");

        const auto source = tbx::OpenDecodedMovieSource(path);
        ASSERT_TRUE(source);
        const Frames frames = DecodeEach(*source);
        EXPECT_EQ(frames.shown, 3);
        EXPECT_EQ(frames.refused, 3);
        tbx::MovieDecodeCounts counts;
        ASSERT_TRUE(tbx::GetMovieDecodeCounts(*source, &counts));
        EXPECT_EQ(counts.seeks, 0);
    }
}

}  // namespace
}  // namespace movie_bounds_test
