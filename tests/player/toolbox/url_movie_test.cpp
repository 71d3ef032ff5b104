// Movies opened by address from a loopback server, decoded while they
// arrive, on the fake clock.

#include "player/toolbox/url_movie_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "player/toolbox/clock.h"
#include "player/toolbox/data_handler.h"
#include "player/toolbox/movie.h"
#include "support/player/loopback_http_server.h"
#include "support/player/misdeclared_movie.h"
#include "support/player/movie_encoder.h"
#include "support/player/temp_dir.h"
#include "tests/player/toolbox/drawing_fixture.h"

namespace url_movie_test {
namespace {

using lv6test::LoopbackHttpServer;

constexpr int kColourTolerance = 20;

class UrlMovie : public ::testing::Test {
protected:
    // The cached copies go to a folder of the test's own, where they can be counted.
    void SetUp() override {
        const char* old = std::getenv("TMPDIR");
        if (old) savedTmp = old;
        hadTmp = old != nullptr;
        setenv("TMPDIR", dir.MakeFolder("tmp").c_str(), 1);
    }
    void TearDown() override {
        if (hadTmp) {
            setenv("TMPDIR", savedTmp.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        if (movie) tbx::DisposeMovie(movie);
        EXPECT_EQ(tbx::LiveMovieCount(), 0);
        tbx::ResetDataHandlers();
    }
    std::string Encode(const lv6test::TestMovieOptions& spec, const std::string& name) {
        std::string error;
        EXPECT_TRUE(lv6test::WriteTestMovie(dir / name, spec, &error)) << error;
        return lv6test::ReadFileText(dir / name);
    }
    // -1 while the scene is still the erased white, which would otherwise
    // read as the nearest frame's grey.
    int FrameShown() const {
        const std::uint32_t pixel = tbx::ReadPixel(scene.pixels(), 80, 60);
        if ((pixel & 0xFFFFFFu) == 0xFFFFFFu) return -1;
        return lv6test::NearestTestMovieFrame(pixel, frames);
    }
    void ExpectFrame(int frame) {
        const std::uint32_t pixel = tbx::ReadPixel(scene.pixels(), 80, 60);
        EXPECT_LE(lv6test::ColourDistance(pixel, lv6test::TestMovieFrameColour(frame)), kColourTolerance)
            << "frame " << frame << " pixel " << std::hex << pixel;
    }

    tbx::FakeClock clock;
    tbx::ScopedClock useClock{clock};
    lv6test::TempDir dir;
    LoopbackHttpServer server;
    drawtest::World scene{160, 120};
    tbx::Movie movie = nullptr;
    int frames = 30;
    std::string savedTmp;
    bool hadTmp = false;
};

int CachedCopies(const lv6test::TempDir& dir) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "tmp")) n += e.is_regular_file();
    return n;
}

TEST_F(UrlMovie, ShowsTheFramesAfterSeeksAndOnTheClockAndRemovesItsFileWithIt) {
    lv6test::TestMovieOptions spec;
    spec.width = 160;
    spec.height = 120;
    spec.frames = frames;
    for (const char* name : {"clip.avi", "clip.mov"}) {
        SCOPED_TRACE(name);
        server.Serve(std::string("/") + name, LoopbackHttpServer::Reply(200, Encode(spec, name)));
        ASSERT_EQ(tbx::NewMovieFromURL(&movie, server.Url(std::string("/") + name)), tbx::noErr);
        ASSERT_NE(movie, nullptr);
        const std::string cached = tbx::UrlMovieTemporaryPath(movie);
        EXPECT_TRUE(std::filesystem::exists(cached));
        EXPECT_EQ(CachedCopies(dir), 1);
        EXPECT_EQ(tbx::GetMovieDuration(movie), frames * 36);
        tbx::Rect natural;
        tbx::GetMovieNaturalBounds(movie, &natural);
        EXPECT_EQ(natural, tbx::MakeRect(0, 0, 160, 120));

        for (int frame : {17, 3, 29, 0, 12}) {
            tbx::SetMovieTimeValue(movie, frame * 36);
            tbx::MoviesTask(movie, 0);
            ExpectFrame(frame);
        }
        tbx::GoToBeginningOfMovie(movie);
        tbx::StartMovie(movie);
        for (int step = 1; step <= 5; ++step) {
            clock.Advance(200);  // six frames a step
            tbx::MoviesTask(movie, 0);
            ExpectFrame(std::min(6 * step, frames - 1));
        }
        tbx::DisposeMovie(movie);
        movie = nullptr;
        EXPECT_FALSE(std::filesystem::exists(cached));
        EXPECT_EQ(CachedCopies(dir), 0);
    }
}

// The size of the data handler's reads: a movie's file grows by whole
// blocks of it.
constexpr long kTransferBlock = 64 * 1024;

TEST_F(UrlMovie, AStalledReplyHoldsTheFrameAndTheClock) {
    lv6test::TestMovieOptions spec;
    // Large frames with no key frame shared: the stall falls well inside.
    spec.width = 1920;
    spec.height = 1080;
    frames = 120;
    spec.frames = frames;
    spec.codec = "mjpeg";
    const std::string body = Encode(spec, "busy.avi");
    ASSERT_GT(body.size(), 3u * tbx::kUrlMovieReadAhead) << "a movie too small to stall inside";
    const long sent = static_cast<long>(body.size() / 2);
    server.Serve("/busy.avi", LoopbackHttpServer::Reply::Stalled(body, sent));
    ASSERT_EQ(tbx::NewMovieFromURL(&movie, server.Url("/busy.avi")), tbx::noErr);
    tbx::SetMovieBox(movie, &scene.pixels()->bounds);
    tbx::StartMovie(movie);
    // Played until every whole block of what was sent before the stall is
    // in its file, and its time then stays put over turns of the clock.
    const std::string cached = tbx::UrlMovieTemporaryPath(movie);
    ASSERT_FALSE(cached.empty());
    const auto allIn = [&] {
        std::error_code error;
        const auto size = std::filesystem::file_size(cached, error);
        return !error && static_cast<long>(size) >= sent / kTransferBlock * kTransferBlock;
    };
    int last = -1;
    tbx::TimeValue held = -1;
    bool moving = true;
    int stillTurns = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        const tbx::TimeValue before = tbx::GetMovieTime(movie, nullptr);
        // Slowly once still, so the transfer's silence stays far from its limit.
        clock.Advance(moving ? 33 : 1);
        tbx::MoviesTask(movie, 0);
        const int shown = FrameShown();
        ASSERT_GE(shown, last);
        last = shown;
        moving = tbx::GetMovieTime(movie, nullptr) != before;
        stillTurns = moving || !allIn() ? 0 : stillTurns + 1;
        if (stillTurns >= 20) {
            held = tbx::GetMovieTime(movie, nullptr);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GE(held, 0) << "the movie never held";
    EXPECT_GT(last, 0);
    EXPECT_LT(held / 36, frames - 1);
    for (int turn = 0; turn < 20; ++turn) {
        clock.Advance(100);
        tbx::MoviesTask(movie, 0);
        EXPECT_EQ(FrameShown(), last);
    }
    EXPECT_EQ(tbx::GetMovieTime(movie, nullptr), held);

    // Back to what arrived the movie shows its frames; a seek past it
    // holds at once, without waiting for bytes (the transfer is still
    // alive: its silence is short of 30 s).
    tbx::SetMovieTimeValue(movie, 2 * 36);
    tbx::MoviesTask(movie, 0);
    last = FrameShown();
    EXPECT_EQ(last, 2);
    tbx::SetMovieTimeValue(movie, (frames - 2) * 36);
    const std::int64_t before = clock.MonotonicMilliseconds();
    tbx::MoviesTask(movie, 0);
    EXPECT_LT(clock.MonotonicMilliseconds() - before, 100);
    EXPECT_EQ(FrameShown(), last);
    EXPECT_EQ(tbx::GetMovieTime(movie, nullptr), (frames - 2) * 36);
}

// 404, a stall before the header and an address that is not a movie.
TEST_F(UrlMovie, FailsWithACodeWhenTheHeaderDoesNotCome) {
    lv6test::TestMovieOptions spec;
    spec.width = 64;
    spec.height = 48;
    server.Serve("/missing.avi", LoopbackHttpServer::Reply(404, "no"));
    server.Serve("/stalled.avi", LoopbackHttpServer::Reply::Stalled(Encode(spec, "s.avi"), 20));
    server.Serve("/text.avi", LoopbackHttpServer::Reply(200, std::string(5000, 'x')));
    for (const char* path : {"/missing.avi", "/stalled.avi", "/text.avi"}) {
        SCOPED_TRACE(path);
        const std::int64_t start = clock.MonotonicMilliseconds();
        movie = reinterpret_cast<tbx::Movie>(1);
        EXPECT_NE(tbx::NewMovieFromURL(&movie, server.Url(path)), tbx::noErr);
        EXPECT_EQ(movie, nullptr);
        if (std::string(path) == "/stalled.avi") {
            EXPECT_GE(clock.MonotonicMilliseconds() - start, tbx::kDataHandlerStallMilliseconds);
        }
    }
    EXPECT_EQ(CachedCopies(dir), 0);
}

// Frames coding another size than the movie declares refuse it, as its
// file's would be (its first picture bounded as any file's), before any
// picture of theirs is made; the well-formed movie opens at its size.
TEST_F(UrlMovie, AMovieWhoseFramesCodeALargerSizeThanDeclaredIsRefused) {
    for (const char* encoder : {"png", "mpeg4"}) {
        for (const int scale : {1, 25}) {
            SCOPED_TRACE(testing::Message() << encoder << " " << scale << "x");
            lv6test::MisdeclaredMovieOptions options;
            options.encoder = encoder;
            options.scale = scale;
            const std::string name = std::string("/") + encoder + std::to_string(scale) + ".mov";
            std::string error;
            ASSERT_TRUE(lv6test::WriteMisdeclaredMovie(dir / name, options, &error)) << error;
            server.Serve(name, LoopbackHttpServer::Reply(200, lv6test::ReadFileText(dir / name)));
            const tbx::OSErr err = tbx::NewMovieFromURL(&movie, server.Url(name));
            if (scale > 1) {
                EXPECT_EQ(err, tbx::badImageDescription);
                EXPECT_EQ(movie, nullptr);
                continue;
            }
            ASSERT_EQ(err, tbx::noErr);
            tbx::Rect natural;
            tbx::GetMovieNaturalBounds(movie, &natural);
            EXPECT_EQ(natural, tbx::MakeRect(0, 0, 64, 48));
            tbx::DisposeMovie(movie);
            movie = nullptr;
        }
    }
    EXPECT_EQ(CachedCopies(dir), 0);
}

// A panorama track alone is no panorama: the movie opens, without picture.
// A QTVR track is one, and one whose VR world is a video's is damaged.
TEST_F(UrlMovie, AFileHoldingAPanoramaTrackOpensWithoutPicture) {
    lv6test::TestMovieOptions spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 6;
    for (const char* kind : {"pano", "qtvr"}) {
        SCOPED_TRACE(kind);
        std::string body = Encode(spec, "vr.mov");
        // The picture track's handler made a panorama's.
        const std::size_t hdlr = body.find("mhlrvide");
        ASSERT_NE(hdlr, std::string::npos);
        body.replace(hdlr + 4, 4, kind);
        const std::string path = dir.Write(std::string(kind) + ".mov", body);
        tbx::FSSpec file;
        tbx::FSSpecFromHostPath(path, file);
        std::int16_t ref = 0;
        ASSERT_EQ(tbx::OpenMovieFile(&file, &ref, 1), tbx::noErr);
        testing::internal::CaptureStderr();
        const tbx::OSErr err = tbx::NewMovieFromFile(&movie, ref, tbx::newMovieActive);
        const std::string said = testing::internal::GetCapturedStderr();
        tbx::CloseMovieFile(ref);
        if (std::string(kind) == "qtvr") {
            EXPECT_EQ(err, tbx::invalidMovie);
            EXPECT_EQ(movie, nullptr);
            EXPECT_EQ(said,
                      path + ": damaged panorama (an atom smaller than its own header in the VR world): not shown\n");
            continue;
        }
        ASSERT_EQ(err, tbx::noErr);
        EXPECT_EQ(said, "");
        tbx::Rect natural;
        tbx::GetMovieNaturalBounds(movie, &natural);
        EXPECT_TRUE(tbx::EmptyRect(natural));
        EXPECT_EQ(tbx::GetMovieDuration(movie), 0);
        EXPECT_EQ(tbx::QTVRGetQTVRTrack(movie, 1), nullptr);
        tbx::SetMovieBox(movie, &scene.pixels()->bounds);
        tbx::StartMovie(movie);
        clock.Advance(100);
        tbx::MoviesTask(movie, 0);
        EXPECT_EQ(scene.At(32, 24), 0xFFFFFFu);  // still the erased scene
        tbx::DisposeMovie(movie);
        movie = nullptr;
    }
}

}  // namespace
}  // namespace url_movie_test
