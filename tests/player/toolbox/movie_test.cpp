/*
 * Exercises the movie calls from opening files through time, tracks and sound settings to drawing,
 * with scripted sources on a fake clock. Movies made with Open or OpenNew are disposed of by the
 * fixture, which then expects none to be left, so a test that disposes of one itself must also
 * call Forget. A frame lasts 36 time units, and the expected times follow from clock milliseconds
 * times the time scale. The time can be read as soon as the clock has moved, while pixels change
 * only in MoviesTask or UpdateMovie. Drawing tests set up their port before opening the movie,
 * which binds to it.
 */
#include <gtest/gtest.h>

#include "player/toolbox/region.h"
#include "player/toolbox/movie_internal.h"
#include "tests/player/toolbox/drawing_fixture.h"
#include "tests/player/toolbox/movie_fixture.h"

namespace movie_test {
namespace {

using movietest::Rgb;
using tbx::fixed1;

class MovieFiles : public movietest::MovieFixture {};

TEST_F(MovieFiles, OpeningRefusesWhatIsNotAPlayableMovie) {
    tbx::OSErr err = 0;
    EXPECT_EQ(Open(dir / "missing.mov", &err), nullptr);
    EXPECT_EQ(err, tbx::fnfErr);

    // A file of its own that no source plays.
    EXPECT_EQ(Open(dir.Write("notes.txt", "hello"), &err), nullptr);
    EXPECT_EQ(err, tbx::noMovieFound);

    // A picture wider than a rectangle can say.
    EXPECT_EQ(Open(File("wide.mov", {.width = 40000, .height = 10}), &err), nullptr);
    // The width of 40000 is past 32767, the largest signed 16-bit coordinate; the height of 10
    // would fit.
    EXPECT_EQ(err, tbx::badImageDescription);

    // The value is only a marker that is not null, to show that a failed call overwrites the
    // result with null.
    tbx::Movie movie = reinterpret_cast<tbx::Movie>(1);
    EXPECT_EQ(tbx::NewMovieFromFile(&movie, 99, 0), tbx::rfNumErr);
    EXPECT_EQ(movie, nullptr);
    EXPECT_EQ(tbx::CloseMovieFile(99), tbx::rfNumErr);
    EXPECT_EQ(tbx::OpenMovieFile(nullptr, nullptr, 1), tbx::paramErr);
    // None of the refused opens may leave a movie behind.
    EXPECT_EQ(tbx::LiveMovieCount(), 0);
}

TEST_F(MovieFiles, AMovieOutlivesItsFileAndEachOpenHasItsOwnNumber) {
    const std::string path = File("clip.mov", {.frameCount = 12});
    tbx::FSSpec spec;
    tbx::FSSpecFromHostPath(path, spec);
    std::int16_t first = 0;
    std::int16_t second = 0;
    ASSERT_EQ(tbx::OpenMovieFile(&spec, &first, 1), tbx::noErr);
    ASSERT_EQ(tbx::OpenMovieFile(&spec, &second, 1), tbx::noErr);
    // Two opens of one file are separate: closing the first below leaves the second open.
    EXPECT_NE(first, second);
    tbx::Movie movie = nullptr;
    ASSERT_EQ(tbx::NewMovieFromFile(&movie, first, tbx::newMovieActive), tbx::noErr);
    EXPECT_EQ(tbx::CloseMovieFile(first), tbx::noErr);
    // A number is used up by its close, so closing it again is refused.
    EXPECT_EQ(tbx::CloseMovieFile(first), tbx::rfNumErr);
    EXPECT_EQ(tbx::CloseMovieFile(second), tbx::noErr);
    EXPECT_EQ(tbx::LiveMovieCount(), 1);
    // Both file numbers are closed by now, yet the movie still answers.
    EXPECT_EQ(tbx::GetMovieDuration(movie), 12 * 36);
    // This movie was made without the fixture's Open, so the test has to dispose of it and needs
    // no Forget.
    tbx::DisposeMovie(movie);
    EXPECT_EQ(tbx::LiveMovieCount(), 0);
}

TEST_F(MovieFiles, ResetDisposesOfEverythingAndClosesTheFiles) {
    const std::string path = File("clip.mov");
    tbx::FSSpec spec;
    tbx::FSSpecFromHostPath(path, spec);
    std::int16_t ref = 0;
    ASSERT_EQ(tbx::OpenMovieFile(&spec, &ref, 1), tbx::noErr);
    tbx::Movie a = nullptr;
    tbx::Movie b = nullptr;
    // One open file can give several movies.
    ASSERT_EQ(tbx::NewMovieFromFile(&a, ref, 0), tbx::noErr);
    ASSERT_EQ(tbx::NewMovieFromFile(&b, ref, 0), tbx::noErr);
    const tbx::Rect box = tbx::MakeRect(0, 0, 64, 64);
    // The controllers are made without the fixture's helper, since ResetMovies disposes of them
    // and TearDown must not do so again.
    tbx::NewMovieController(a, &box, tbx::mcTopLeftMovie);
    tbx::NewMovieController(b, &box, tbx::mcNotVisible);
    tbx::DisposeMovie(b);  // its controller stays until the reset
    EXPECT_EQ(tbx::LiveMovieControllerCount(), 2);
    tbx::ResetMovies();
    EXPECT_EQ(tbx::LiveMovieCount(), 0);
    EXPECT_EQ(tbx::LiveMovieControllerCount(), 0);
    EXPECT_EQ(tbx::CloseMovieFile(ref), tbx::rfNumErr);
}

TEST_F(MovieFiles, TimeScaleFollowsTheFrameRateAndTimeCountsThirtySixAFrame) {
    struct Case {
        double rate;
        std::int64_t frames;
        tbx::TimeScale scale;
    };
    // The scale is 36 times the frame rate, rounded to the nearest whole number: 29.97 * 36 =
    // 1078.92 gives 1079.
    for (const Case& c : {Case{30.0, 30, 1080}, Case{25.0, 10, 900}, Case{29.97, 7, 1079}, Case{1.0, 3, 36}}) {
        SCOPED_TRACE(c.rate);
        tbx::Movie m = OpenNew("r" + std::to_string(c.scale) + ".mov", {.frameRate = c.rate, .frameCount = c.frames});
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(tbx::GetMovieTimeScale(m), c.scale);
        EXPECT_EQ(tbx::GetMovieDuration(m), c.frames * 36);
        // One second at the normal rate is the time scale's worth of time.
        tbx::StartMovie(m);
        clock.Advance(1000);
        // Short movies stop at their end within the second: ten frames at 25 a second last 360
        // units, less than the scale of 900.
        EXPECT_EQ(tbx::GetMovieTime(m, nullptr), std::min<std::int64_t>(c.scale, c.frames * 36));
    }
}

TEST_F(MovieFiles, NaturalBoundsAndBoxStartAtThePictureSize) {
    tbx::Movie picture = OpenNew("pic.mov", {.width = 80, .height = 60});
    tbx::Movie sound = OpenNew("song.mov", {.video = false, .sound = true});
    tbx::Rect r;
    tbx::GetMovieNaturalBounds(picture, &r);
    EXPECT_EQ(r, tbx::MakeRect(0, 0, 80, 60));
    tbx::GetMovieBox(picture, &r);
    EXPECT_EQ(r, tbx::MakeRect(0, 0, 80, 60));
    tbx::GetMovieNaturalBounds(sound, &r);
    // Without video there is no picture to measure, so the bounds are empty.
    EXPECT_TRUE(tbx::EmptyRect(r));
    EXPECT_EQ(tbx::GetMovieTrackCount(sound), 1);
}

TEST_F(MovieFiles, AMovieRunsWhileItsRateIsNotZero) {
    tbx::Movie a = OpenNew("a.mov");
    tbx::Movie b = OpenNew("b.mov");
    EXPECT_FALSE(tbx::AnyMovieRunning());
    tbx::StartMovie(a);
    EXPECT_TRUE(tbx::AnyMovieRunning());
    // This movie stands at time 0 and has nowhere to go backwards, but its rate alone makes it
    // count as running.
    tbx::SetMovieRate(b, -fixed1);
    tbx::StopMovie(a);
    EXPECT_TRUE(tbx::AnyMovieRunning());  // backwards counts too
    tbx::StopMovie(b);
    EXPECT_FALSE(tbx::AnyMovieRunning());
    tbx::StartMovie(b);
    tbx::DisposeMovie(b);
    // Without this the fixture would dispose of the movie a second time.
    Forget(b);
    EXPECT_FALSE(tbx::AnyMovieRunning());
}

class MovieTime : public movietest::MovieFixture {
protected:
    // Sixty frames are 2160 units, two seconds at 1080 a second. A fatal failure here keeps the
    // test body from running.
    void SetUp() override { movie = OpenNew("sixty.mov", {.frameCount = 60}); ASSERT_NE(movie, nullptr); }
    // Reads the time without a MoviesTask, so these tests see the clock's effect directly.
    tbx::TimeValue Now() { return tbx::GetMovieTime(movie, nullptr); }
    tbx::Movie movie = nullptr;
};

TEST_F(MovieTime, RatesMoveTheTimeByTheClockAndStopAtTheSegmentEnds) {
    // Duration 2160 units; the scale is 1080 a second.
    struct Case {
        const char* what;
        tbx::TimeValue from;
        tbx::Fixed rate;
        std::int64_t ms;
        tbx::TimeValue expected;
    };
    // The time moved is ms * 1080 / 1000 * rate. Backwards double gives 250 * 1.08 * 2 = 540, and
    // 1000 - 540 = 460. In the last row 1 ms is 1.08 units, which reads as 1.
    const Case cases[] = {
        {"normal", 0, fixed1, 500, 540},
        {"half", 0, fixed1 / 2, 500, 270},
        {"double", 0, 2 * fixed1, 500, 1080},
        {"backwards", 2160, -fixed1, 250, 1890},
        {"backwards double", 1000, -2 * fixed1, 250, 460},
        {"stopped", 700, 0, 5000, 700},
        {"stops at the end", 2000, fixed1, 10000, 2160},
        {"stops at the start", 100, -fixed1, 10000, 0},
        {"a third of a unit is not yet a unit", 0, fixed1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tbx::SetMovieTimeValue(movie, c.from);
        tbx::SetMovieRate(movie, c.rate);
        EXPECT_EQ(tbx::GetMovieRate(movie), c.rate);
        clock.Advance(c.ms);
        EXPECT_EQ(Now(), c.expected);
        // The next case then seeks in a stopped movie and sets its own rate afterwards.
        tbx::StopMovie(movie);
    }
}

TEST_F(MovieTime, ChangingTheRateKeepsTheTimeReached) {
    tbx::StartMovie(movie);
    clock.Advance(250);  // 270
    // The time reached must be fixed at the old rate before the new one applies. Otherwise the 250
    // ms already played would count double and read 540.
    tbx::SetMovieRate(movie, 2 * fixed1);
    EXPECT_EQ(Now(), 270);
    clock.Advance(250);  // + 540
    EXPECT_EQ(Now(), 810);
    tbx::StopMovie(movie);
    clock.Advance(1000);
    EXPECT_EQ(Now(), 810);
    EXPECT_EQ(tbx::GetMovieRate(movie), 0);
    // A seek while playing goes on from the new time.
    tbx::StartMovie(movie);
    // The seek leaves the rate alone, so 100 ms later the time is 108 units further on.
    tbx::SetMovieTimeValue(movie, 36);
    clock.Advance(100);
    EXPECT_EQ(Now(), 36 + 108);
}

TEST_F(MovieTime, StartUsesThePreferredRate) {
    EXPECT_EQ(tbx::GetMoviePreferredRate(movie), fixed1);
    // Half speed backwards: 1000 ms then takes 540 units off the end at 2160.
    tbx::SetMoviePreferredRate(movie, -fixed1 / 2);
    tbx::GoToEndOfMovie(movie);
    tbx::StartMovie(movie);
    EXPECT_EQ(tbx::GetMovieRate(movie), -fixed1 / 2);
    clock.Advance(1000);
    EXPECT_EQ(Now(), 2160 - 540);
}

TEST_F(MovieTime, SeeksStayInsideTheMovie) {
    struct Case {
        tbx::TimeValue asked;
        tbx::TimeValue got;
    };
    // The end, 2160, is a valid time although the last frame, 59, starts at 2124.
    for (const Case& c : {Case{360, 360}, Case{-5, 0}, Case{999999, 2160}, Case{2160, 2160}}) {
        tbx::SetMovieTimeValue(movie, c.asked);
        EXPECT_EQ(Now(), c.got) << c.asked;
    }
    tbx::GoToBeginningOfMovie(movie);
    EXPECT_EQ(Now(), 0);
    tbx::GoToEndOfMovie(movie);
    EXPECT_EQ(Now(), 2160);
}

TEST_F(MovieTime, DoneOnlyWhilePlayingAtTheEndItPlaysTowards) {
    struct Case {
        const char* what;
        tbx::TimeValue at;
        tbx::Fixed rate;
        bool done;
    };
    // Done depends on the direction as well as the place, and a stopped movie is not done wherever
    // it stands. The clock does not move in these cases, so the place is exactly the one set.
    const Case cases[] = {
        {"forward at the end", 2160, fixed1, true},
        {"forward at the start", 0, fixed1, false},
        {"backwards at the start", 0, -fixed1, true},
        {"backwards at the end", 2160, -fixed1, false},
        {"stopped at the end", 2160, 0, false},
        {"forward in the middle", 1000, fixed1, false},
    };
    for (const Case& c : cases) {
        tbx::SetMovieTimeValue(movie, c.at);
        tbx::SetMovieRate(movie, c.rate);
        EXPECT_EQ(tbx::IsMovieDone(movie), c.done) << c.what;
    }
    // Played to the end, it is done and keeps its rate until stopped.
    tbx::GoToBeginningOfMovie(movie);
    tbx::StartMovie(movie);
    // 1999 ms is 2158.92 units, just short of the end; the next millisecond makes it 2160.
    clock.Advance(1999);
    EXPECT_FALSE(tbx::IsMovieDone(movie));
    clock.Advance(1);
    EXPECT_TRUE(tbx::IsMovieDone(movie));
    // Reaching the end does not stop the movie by itself; the rate stays until someone changes it.
    EXPECT_EQ(tbx::GetMovieRate(movie), fixed1);
}

TEST_F(MovieTime, TheActiveSegmentBoundsPlayAndItsEndsAreTheMovies) {
    tbx::SetMovieTimeValue(movie, 1800);
    // The arguments are a start and a length, so the segment ends at 360 + 720 = 1080.
    tbx::SetMovieActiveSegment(movie, 360, 720);  // frames 10 to 30
    // A time outside the segment is brought into it.
    EXPECT_EQ(Now(), 1080);
    tbx::TimeValue start = 0;
    tbx::TimeValue length = 0;
    tbx::GetMovieActiveSegment(movie, &start, &length);
    EXPECT_EQ(start, 360);
    EXPECT_EQ(length, 720);

    tbx::GoToBeginningOfMovie(movie);
    EXPECT_EQ(Now(), 360);
    tbx::StartMovie(movie);
    clock.Advance(10000);
    // Play stops at the segment's end and the movie is done there, although its own end is at
    // 2160.
    EXPECT_EQ(Now(), 1080);
    EXPECT_TRUE(tbx::IsMovieDone(movie));
    tbx::SetMovieTimeValue(movie, 100);
    // Seeks are held inside the segment as well: 100 lies before it and becomes 360.
    EXPECT_EQ(Now(), 360);
    tbx::GoToEndOfMovie(movie);
    EXPECT_EQ(Now(), 1080);

    // -1 gives the whole movie back.
    tbx::SetMovieActiveSegment(movie, -1, 0);
    tbx::GetMovieActiveSegment(movie, &start, &length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 2160);
    // A segment past the end is cut at it.
    tbx::SetMovieActiveSegment(movie, 1800, 3600);
    // 1800 + 3600 would end at 5400; cut at 2160, a length of 360 is left.
    tbx::GetMovieActiveSegment(movie, &start, &length);
    EXPECT_EQ(start, 1800);
    EXPECT_EQ(length, 360);
}

TEST_F(MovieTime, ALoopingMovieWrapsBothWaysAndIsNeverDone) {
    // Looping is set through a controller's actions, which is the only reason for this hidden
    // controller.
    tbx::MovieController c = Controller(movie, tbx::MakeRect(0, 0, 64, 64), tbx::mcNotVisible);
    ASSERT_EQ(tbx::MCDoAction(c, tbx::mcActionSetLooping, 1), tbx::noErr);
    bool looping = false;
    // The answer comes back through the pointer passed as an integer, so it has to point to a live
    // bool.
    ASSERT_EQ(tbx::MCDoAction(c, tbx::mcActionGetLooping, reinterpret_cast<std::intptr_t>(&looping)), tbx::noErr);
    EXPECT_TRUE(looping);

    tbx::SetMovieTimeValue(movie, 2000);
    tbx::StartMovie(movie);
    clock.Advance(500);  // 2000 + 540 - 2160
    EXPECT_EQ(Now(), 380);
    EXPECT_FALSE(tbx::IsMovieDone(movie));
    tbx::SetMovieRate(movie, -fixed1);
    clock.Advance(500);  // 380 - 540 + 2160
    EXPECT_EQ(Now(), 2000);
    // Within a segment it wraps inside the segment.
    tbx::SetMovieActiveSegment(movie, 360, 360);
    tbx::SetMovieRate(movie, fixed1);
    // Time 2000 is past the segment, so it is brought to the segment's end. A looping movie may
    // stand exactly there; it wraps only when it goes further.
    EXPECT_EQ(Now(), 720);
    clock.Advance(100);  // 108 past the end
    EXPECT_EQ(Now(), 360 + 108);
    // Looping off: it stays where it was and plays to the end.
    ASSERT_EQ(tbx::MCDoAction(c, tbx::mcActionSetLooping, 0), tbx::noErr);
    // Counted without wrapping, the time would be 720 + 108 = 828, and with looping off that would
    // be cut to 720. The wrapped time has to be kept when the setting changes.
    EXPECT_EQ(Now(), 468);
    // 1080 more units from 468 would pass 720, so now the segment's end stops it.
    clock.Advance(1000);
    EXPECT_EQ(Now(), 720);
    EXPECT_TRUE(tbx::IsMovieDone(movie));
}

class MovieTracks : public movietest::MovieFixture {};

TEST_F(MovieTracks, TracksCountFromOneInTheSourcesOrder) {
    // The script has video unless told otherwise, so picture, sound and one other make three
    // tracks.
    tbx::Movie m = OpenNew("three.mov", {.sound = true, .otherTracks = 1});
    ASSERT_EQ(tbx::GetMovieTrackCount(m), 3);
    // Indices outside 1 to 3 give null and not the nearest track.
    EXPECT_EQ(tbx::GetMovieIndTrack(m, 0), nullptr);
    EXPECT_EQ(tbx::GetMovieIndTrack(m, 4), nullptr);
    EXPECT_EQ(tbx::GetMovieIndTrack(m, -1), nullptr);
    const tbx::OSType types[] = {0x76696465, 0x736F756E};  // 'vide', 'soun'
    EXPECT_EQ(tbx::GetTrackMediaType(tbx::GetMovieIndTrack(m, 1)), types[0]);
    EXPECT_EQ(tbx::GetTrackMediaType(tbx::GetMovieIndTrack(m, 2)), types[1]);
    const tbx::OSType other = tbx::GetTrackMediaType(tbx::GetMovieIndTrack(m, 3));
    EXPECT_NE(other, types[0]);
    EXPECT_NE(other, types[1]);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(tbx::GetTrackEnabled(tbx::GetMovieIndTrack(m, i)));
    tbx::SetTrackEnabled(tbx::GetMovieIndTrack(m, 2), false);
    EXPECT_FALSE(tbx::GetTrackEnabled(tbx::GetMovieIndTrack(m, 2)));
    // Switching one track off leaves the others alone.
    EXPECT_TRUE(tbx::GetTrackEnabled(tbx::GetMovieIndTrack(m, 1)));
    EXPECT_FALSE(tbx::GetTrackEnabled(nullptr));
    // There is no result to check; the call only has to return with a null track.
    tbx::SetTrackEnabled(nullptr, true);
}

TEST_F(MovieTracks, VolumeAndBalanceAreKeptAsGiven) {
    tbx::Movie m = OpenNew("loud.mov", {.sound = true});
    EXPECT_EQ(tbx::GetMovieVolume(m), 256);
    EXPECT_EQ(tbx::GetMovieBalance(m), 0);
    // Volumes outside 0 to 256 are kept too: the setting is not cut to the normal range, and -256
    // keeps its sign.
    for (std::int16_t v : {0, 100, -256, 512}) {
        tbx::SetMovieVolume(m, v);
        EXPECT_EQ(tbx::GetMovieVolume(m), v);
    }
    tbx::SetMovieBalance(m, -128);
    EXPECT_EQ(tbx::GetMovieBalance(m), -128);
    tbx::SetMovieBalance(m, 500);
    // Balance, unlike volume, has a limit: 500 comes back as 127.
    EXPECT_EQ(tbx::GetMovieBalance(m), 127);
}

TEST_F(MovieTracks, FlashVariablesComeFromTheFlashTrackOnly) {
    tbx::Movie plain = OpenNew("plain.mov");
    EXPECT_EQ(tbx::FindFlashMediaHandler(plain), nullptr);
    EXPECT_EQ(tbx::QTVRGetQTVRTrack(plain, 1), nullptr);

    tbx::FakeMovieScript script;
    script.flash = true;
    // A variable is found by path and name together, so "score" under "/level" and "lives" under
    // "/" both fail below.
    script.flashVariables[{"/", "score"}] = "12";
    tbx::Movie flash = OpenNew("game.swf", script);
    void* handler = tbx::FindFlashMediaHandler(flash);
    ASSERT_NE(handler, nullptr);
    std::string value;
    EXPECT_TRUE(tbx::FlashMediaGetFlashVariable(handler, "/", "score", &value));
    EXPECT_EQ(value, "12");
    EXPECT_FALSE(tbx::FlashMediaGetFlashVariable(handler, "/level", "score", &value));
    EXPECT_FALSE(tbx::FlashMediaGetFlashVariable(handler, "/", "lives", &value));
    EXPECT_FALSE(tbx::FlashMediaGetFlashVariable(nullptr, "/", "score", &value));
    // The test's change reaches the open movie.
    movies.SetFlashVariable("game.swf", "/", "score", "13");
    // The handler from before the change is used again, so values are read at each call and not
    // fixed when the movie opens.
    EXPECT_TRUE(tbx::FlashMediaGetFlashVariable(handler, "/", "score", &value));
    EXPECT_EQ(value, "13");
    // A handler outliving its movie reads nothing.
    tbx::DisposeMovie(flash);
    Forget(flash);
    // The old handler must be recognised as belonging to no live movie, and the call answers
    // false.
    EXPECT_FALSE(tbx::FlashMediaGetFlashVariable(handler, "/", "score", &value));
}

class MovieDrawing : public movietest::MovieFixture {};

TEST_F(MovieDrawing, TheFrameDueGoesIntoThePortCurrentWhenTheMovieWasMade) {
    drawtest::World other(20, 20);
    drawtest::World scene(100, 80);  // current now
    tbx::Movie m = OpenNew("clip.mov", {.width = 40, .height = 30, .frameCount = 30});
    tbx::GWorldPtr port = nullptr;
    tbx::GetMovieGWorld(m, &port, nullptr);
    EXPECT_EQ(port, scene.port());
    // The box is 40 by 30 like the picture, so nothing is scaled and the edges can be checked to
    // the pixel.
    const tbx::Rect box = tbx::MakeRect(10, 20, 50, 50);
    tbx::SetMovieBox(m, &box);
    {
        // Another port is current during the task, to show that the movie keeps to its own.
        tbx::ScopedPort elsewhere(other.port());
        tbx::MoviesTask(m, 0);
    }
    EXPECT_EQ(scene.At(10, 20), Rgb(0));
    EXPECT_EQ(scene.At(49, 49), Rgb(0));
    // Right and bottom edges lie outside a rectangle: 49 is the last column and row painted, 50 is
    // still white.
    EXPECT_EQ(scene.At(9, 20), drawtest::kWhite);
    EXPECT_EQ(scene.At(50, 49), drawtest::kWhite);
    EXPECT_EQ(scene.At(10, 50), drawtest::kWhite);
    // All 20 * 20 pixels of the other port stay untouched.
    EXPECT_EQ(other.Count(drawtest::kWhite), 400);

    tbx::StartMovie(m);
    clock.Advance(250);  // time 270: frame 7
    tbx::MoviesTask(nullptr, 0);
    // 270 / 36 is 7.5, and a frame shows until the next one is due, so it is frame 7.
    EXPECT_EQ(scene.At(30, 35), Rgb(7));
    // Past the end the last frame stays.
    clock.Advance(5000);
    tbx::MoviesTask(m, 0);
    EXPECT_EQ(scene.At(30, 35), Rgb(29));
}

TEST_F(MovieDrawing, AFrameIsDecodedAndDrawnOnlyWhenItChangesOrWasAskedFor) {
    drawtest::World scene(64, 48);
    tbx::Movie m = OpenNew("clip.mov", {.frameCount = 30});
    // The state counts the source's decodes, which tells a fresh decode from a redraw.
    tbx::FakeMovieState* state = movies.State("clip.mov");
    tbx::MoviesTask(m, 0);
    EXPECT_EQ(state->decodes, 1);
    // Painted over, the same frame is not drawn again by a task...
    tbx::Rect all = tbx::MakeRect(0, 0, 64, 48);
    // Wipes the drawn frame so that a redraw can be told from pixels left over.
    tbx::EraseRect(&all);
    clock.Advance(20);  // still frame 0
    tbx::MoviesTask(m, 0);
    EXPECT_EQ(scene.At(5, 5), drawtest::kWhite);
    // ...but is by an update, from the frame already decoded.
    tbx::UpdateMovie(m);
    EXPECT_EQ(scene.At(5, 5), Rgb(0));
    EXPECT_EQ(state->decodes, 1);
    // A seek to another frame decodes it.
    tbx::SetMovieTimeValue(m, 10 * 36);
    tbx::MoviesTask(m, 0);
    EXPECT_EQ(state->lastDecodedFrame, 10);
    EXPECT_EQ(scene.At(5, 5), Rgb(10));
    EXPECT_EQ(state->decodes, 2);
}

TEST_F(MovieDrawing, TheBoxScalesTheFrameAndTheClipCutsIt) {
    drawtest::World scene(100, 100);
    tbx::Movie m = OpenNew("clip.mov", {.width = 10, .height = 10});
    const tbx::Rect box = tbx::MakeRect(0, 0, 100, 50);
    tbx::SetMovieBox(m, &box);
    tbx::RgnHandle clip = tbx::NewRgn();
    tbx::SetRectRgn(clip, 0, 0, 30, 100);
    tbx::SetMovieDisplayClipRgn(m, clip);
    tbx::DisposeRgn(clip);  // the movie keeps its own copy
    tbx::MoviesTask(m, 0);
    // The clip cuts the scaled frame and does not squeeze it: 30 of the box's 100 columns show,
    // over its 50 rows.
    EXPECT_EQ(scene.Count(Rgb(0)), 30 * 50);
    EXPECT_EQ(scene.At(29, 49), Rgb(0));
    EXPECT_EQ(scene.At(30, 0), drawtest::kWhite);

    // Without the clip the whole box shows at the next draw.
    tbx::SetMovieDisplayClipRgn(m, nullptr);
    // The frame is the same as before, so it is the change of clip that makes this task draw.
    tbx::MoviesTask(m, 0);
    EXPECT_EQ(scene.Count(Rgb(0)), 100 * 50);
}

TEST_F(MovieDrawing, AHiddenBoxOrADisabledPictureDrawsNothing) {
    drawtest::World scene(64, 48);
    tbx::Movie m = OpenNew("clip.mov", {.frameCount = 30});
    const tbx::Rect away = tbx::MakeRect(9999, 9999, 10999, 10999);
    tbx::SetMovieBox(m, &away);
    tbx::MoviesTask(m, 0);
    // With the box wholly outside the port, the frame is not even decoded.
    EXPECT_EQ(movies.State("clip.mov")->decodes, 0);
    EXPECT_EQ(scene.Count(drawtest::kWhite), 64 * 48);

    const tbx::Rect box = tbx::MakeRect(0, 0, 64, 48);
    tbx::SetMovieBox(m, &box);
    tbx::SetTrackEnabled(tbx::GetMovieIndTrack(m, 1), false);
    tbx::MoviesTask(m, 0);
    EXPECT_EQ(scene.Count(drawtest::kWhite), 64 * 48);
    tbx::SetTrackEnabled(tbx::GetMovieIndTrack(m, 1), true);
    // The time has not moved; enabling the track is enough to have the frame drawn.
    tbx::MoviesTask(m, 0);
    EXPECT_EQ(scene.Count(Rgb(0)), 64 * 48);
}

TEST_F(MovieDrawing, SetMovieGWorldMovesWhereItDraws) {
    drawtest::World first(32, 32);
    tbx::Movie m = OpenNew("clip.mov", {.width = 32, .height = 32});
    // Made after the movie was opened, so the movie is still bound to the first world until
    // SetMovieGWorld.
    drawtest::World second(32, 32);
    tbx::SetMovieGWorld(m, second.port(), nullptr);
    tbx::MoviesTask(m, 0);
    EXPECT_EQ(second.At(0, 0), Rgb(0));
    EXPECT_EQ(first.At(0, 0), drawtest::kWhite);
}

TEST_F(MovieDrawing, AMovieMadeInAWindowDrawsIntoTheWindowInsideItsClip) {
    tbx::GrafPort window(tbx::MakeRect(0, 0, 120, 90), true);
    ASSERT_TRUE(tbx::AttachPortPixels(&window, 32));
    tbx::FillPixMap(window.pixMap, 0xFFFFFFFF);
    tbx::Movie m = nullptr;
    {
        tbx::ScopedPort inWindow(&window);
        m = OpenNew("clip.mov", {.width = 40, .height = 30});
        // The clip is set after the movie was made and still holds, so it is the port's clip at
        // drawing time that counts.
        tbx::ClipRect(tbx::MakeRect(0, 0, 60, 90));
    }
    ASSERT_NE(m, nullptr);
    // The box spans columns 50 to 89 and the clip ends at 60, so column 55 is drawn and column 65
    // is not.
    const tbx::Rect box = tbx::MakeRect(50, 10, 90, 40);
    tbx::SetMovieBox(m, &box);
    tbx::MoviesTask(m, 0);
    EXPECT_EQ(tbx::ReadPixel(window.pixMap, 55, 20) & 0xFFFFFF, Rgb(0));
    // The window's own clip applies as to any drawing in it.
    EXPECT_EQ(tbx::ReadPixel(window.pixMap, 65, 20) & 0xFFFFFF, 0xFFFFFFu);
    // The window is a local and is gone before TearDown runs, so the movie that draws into it is
    // disposed of here.
    tbx::DisposeMovie(m);
    Forget(m);
}

TEST_F(MovieDrawing, FramesSurviveASixteenBitWorld) {
    drawtest::World scene(16, 16, 16);
    tbx::Movie m = OpenNew("clip.mov", {.width = 16, .height = 16, .frameCount = 200});
    for (int frame : {0, 1, 57, 199}) {
        tbx::SetMovieTimeValue(m, frame * 36);
        tbx::MoviesTask(m, 0);
        // The match is exact, so these frame colours must come through 16-bit pixels unchanged.
        EXPECT_EQ(scene.At(8, 8), Rgb(frame)) << frame;
    }
}

// A source of one frame of four coloured quarters.
class QuartersSource : public tbx::MovieSource {
public:
    QuartersSource(int width, int height) {
        info_.width = width;
        info_.height = height;
        info_.frameCount = 1;
        info_.tracks.push_back({tbx::MovieTrackKind::video, true});
    }
    const tbx::MovieSourceInfo& Info() const override { return info_; }
    // The frame number is ignored, as there is only one picture.
    bool DecodeFrame(std::int64_t, tbx::MovieFrame& out) override {
        out.width = info_.width;
        out.height = info_.height;
        // The caller's frame may still hold pixels, and the loop only appends.
        out.pixels.clear();
        // Rows go from the top down. The lower half adds 2 to the index and the right half adds 1:
        // in a 4 by 4 picture x = 1, y = 2 gives index 2, blue.
        for (int y = 0; y < info_.height; ++y)
            for (int x = 0; x < info_.width; ++x)
                out.pixels.push_back(kQuarters[(y < info_.height / 2 ? 0 : 2) + (x < info_.width / 2 ? 0 : 1)]);
        return true;
    }
    int ReadSound(std::int64_t, int, float*) override { return 0; }
    static constexpr std::uint32_t kQuarters[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000};

private:
    tbx::MovieSourceInfo info_;
};

TEST_F(MovieDrawing, ScaledFramesTakeThePixelUnderEachCentre) {
    drawtest::World scene(40, 40);
    // This opener takes any path, so the content of the file written below does not matter.
    tbx::SetMovieSourceOpener([](const std::string&) { return std::make_unique<QuartersSource>(4, 4); });
    tbx::Movie m = Open(dir.Write("quarters.mov", "q"));
    ASSERT_NE(m, nullptr);
    struct Case {
        tbx::Rect box;
        const char* picture;
    };
    // R, G, B, K for the quarters' colours.
    const Case cases[] = {
        {tbx::MakeRect(0, 0, 2, 2), "RG\nBK\n"},
        {tbx::MakeRect(0, 0, 6, 2), "RRRGGG\nBBBKKK\n"},
        {tbx::MakeRect(0, 0, 3, 3), "RGG\nBKK\nBKK\n"},
        {tbx::MakeRect(0, 0, 1, 1), "K\n"},
    };
    for (const Case& c : cases) {
        tbx::Rect all = tbx::MakeRect(0, 0, 40, 40);
        // Erased pixels are white and read as '?', so a pixel the movie fails to draw cannot pass
        // for one from the case before.
        tbx::EraseRect(&all);
        // The source column is the whole part of (h + 0.5) * 4 / width. At width 3 that gives
        // columns 0, 2 and 3, so RGG; at width 1 it gives 2, in both directions, so the lower
        // right quarter, K.
        tbx::SetMovieBox(m, &c.box);
        tbx::MoviesTask(m, 0);
        std::string picture;
        for (int v = c.box.top; v < c.box.bottom; ++v) {
            for (int h = c.box.left; h < c.box.right; ++h) {
                const std::uint32_t p = scene.At(h, v);
                picture += p == 0xFF0000 ? 'R' : p == 0x00FF00 ? 'G' : p == 0x0000FF ? 'B' : p == 0 ? 'K' : '?';
            }
            picture += '\n';
        }
        EXPECT_EQ(picture, c.picture);
    }
    // The opener is shared by all movies, so it is put back before other tests open theirs.
    tbx::SetMovieSourceOpener(nullptr);
}

// The drawing tests tell frames apart by colour alone and take white for undrawn, so a repeated
// colour or a white one would let a wrong frame pass.
TEST(FakeMovieColours, TheFirstFramesAllDifferAndAreNeitherBlackNorWhite) {
    std::set<std::uint32_t> seen;
    for (int n = 0; n < 4096; ++n) {
        const std::uint32_t c = tbx::FakeFrameColor(n);
        ASSERT_EQ(c >> 24, 0xFFu);
        ASSERT_NE(c & 0xFFFFFF, 0u);
        ASSERT_NE(c & 0xFFFFFF, 0xFFFFFFu);
        // The insert reports false for a colour already in the set, and n then names the frame
        // that repeats it.
        ASSERT_TRUE(seen.insert(c).second) << n;
    }
}

}  // namespace
}  // namespace movie_test
