/*
 * Drives a movie controller with hand-built events and checks the outcome in movie time, play rate
 * and the pixels drawn. Each test opens a controller on the fixture's movie, sends clicks, keys,
 * null events or actions to it, then reads the movie and samples single points of the scene. Time
 * moves only when a test advances the fixture's clock, so positions are exact: 100 clock steps at
 * normal rate make 108 units of movie time. The movie is 1080 units long, 36 to a frame, which
 * turns an expected time into an expected frame colour.
 */
#include <gtest/gtest.h>

#include "player/toolbox/movie_internal.h"
#include "player/toolbox/pen.h"
#include "tests/player/toolbox/drawing_fixture.h"
#include "tests/player/toolbox/movie_fixture.h"

namespace movie_controller_test {
namespace {

using movietest::Rgb;
using tbx::fixed1;

// The two colours that pixel checks look for: the plain surface of the bar, and the dark parts on
// it, which are the button's sign and the thumb.
constexpr std::uint32_t kFace = 0xD8D8D8;
constexpr std::uint32_t kInk = 0x202020;

// A window-like port placed at (100, 50) on the screen, a 100 × 30 movie
// of 30 frames at its top-left and the bar under it: bar (0, 30)-(100, 46),
// button h 0-15, track h 22-93 (the thumb at 22 + time × 71 / 1080).
class MovieControllerTest : public movietest::MovieFixture {
protected:
    void SetUp() override {
        // Point takes the vertical coordinate first, so this is v 50, h 100. Click adds the same
        // offsets, and the two must change together.
        scene.port()->position = tbx::Point{50, 100};
        movie = OpenNew("clip.mov", {.width = 100, .height = 30, .frameCount = 30});
        ASSERT_NE(movie, nullptr);
    }
    tbx::MovieController Bar(std::uint32_t flags = tbx::mcTopLeftMovie) {
        return Controller(movie, tbx::MakeRect(0, 0, 100, 30), flags);
    }
    // A click at a point of the port.
    bool Click(tbx::MovieController c, int h, int v) {
        tbx::MovieEvent down;
        down.what = 1;
        // Events carry screen coordinates: port point (8, 38) goes out as v 88, h 108.
        down.where = tbx::Point{static_cast<std::int16_t>(v + 50), static_cast<std::int16_t>(h + 100)};
        return tbx::MCIsPlayerEvent(c, &down);
    }
    bool Key(tbx::MovieController c, int character) {
        tbx::MovieEvent key;
        key.what = 3;
        key.message = character;
        return tbx::MCIsPlayerEvent(c, &key);
    }
    bool Null(tbx::MovieController c) {
        // A default event, with no field set, serves as the null event.
        tbx::MovieEvent idle;
        return tbx::MCIsPlayerEvent(c, &idle);
    }
    tbx::TimeValue Now() { return tbx::GetMovieTime(movie, nullptr); }

    drawtest::World scene{200, 150};
    tbx::Movie movie = nullptr;
};

TEST_F(MovieControllerTest, TheFlagsPlaceTheMovieAndTheBar) {
    struct Case {
        const char* what;
        tbx::Rect box;
        std::uint32_t flags;
        tbx::Rect movieBox;
        tbx::Rect bounds;
        bool visible;
    };
    // The bar takes 16 rows. In the fitted case 76 - 16 leaves 60 for the movie, and in the
    // centred one a 100 × 30 movie in 120 × 60 starts at (10, 15). Hiding the bar shortens the
    // bounds only with the top-left flag; the other two cases keep the whole box.
    const Case cases[] = {
        {"top left", tbx::MakeRect(10, 20, 300, 300), tbx::mcTopLeftMovie, tbx::MakeRect(10, 20, 110, 50),
         tbx::MakeRect(10, 20, 110, 66), true},
        {"top left hidden", tbx::MakeRect(10, 20, 300, 300), tbx::mcTopLeftMovie | tbx::mcNotVisible,
         tbx::MakeRect(10, 20, 110, 50), tbx::MakeRect(10, 20, 110, 50), false},
        {"scaled to fit", tbx::MakeRect(0, 0, 50, 76), tbx::mcScaleMovieToFit | tbx::mcNotVisible,
         tbx::MakeRect(0, 0, 50, 60), tbx::MakeRect(0, 0, 50, 76), false},
        {"centred", tbx::MakeRect(0, 0, 120, 76), tbx::mcNotVisible, tbx::MakeRect(10, 15, 110, 45),
         tbx::MakeRect(0, 0, 120, 76), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scaled case leaves the movie 50 × 60, so its natural box is put back before each
        // case; otherwise the centred case would start from the wrong size.
        const tbx::Rect natural = tbx::MakeRect(0, 0, 100, 30);
        tbx::SetMovieBox(movie, &natural);
        tbx::MovieController controller = Controller(movie, c.box, c.flags);
        ASSERT_NE(controller, nullptr);
        tbx::Rect r;
        tbx::GetMovieBox(movie, &r);
        EXPECT_EQ(r, c.movieBox);
        tbx::MCGetControllerBoundsRect(controller, &r);
        EXPECT_EQ(r, c.bounds);
        EXPECT_EQ(tbx::MCGetVisible(controller), c.visible);
        tbx::DisposeMovieController(controller);
        Forget(controller);
    }
    // The bar of a top-left controller follows the movie's box.
    tbx::MovieController c = Bar();
    const tbx::Rect away = tbx::MakeRect(9999, 9999, 10999, 10999);
    tbx::SetMovieBox(movie, &away);
    tbx::Rect r;
    tbx::MCGetControllerBoundsRect(c, &r);
    EXPECT_EQ(r, tbx::MakeRect(9999, 9999, 10999, 11015));
}

TEST_F(MovieControllerTest, DrawingShowsTheFrameAndTheBarAndLeavesThePenAlone) {
    tbx::MovieController c = Bar();
    // An unusual colour and pen size, so that drawing which failed to restore the port's state
    // would show in the checks below.
    const tbx::RGBColor red{0xFFFF, 0, 0};
    tbx::RGBForeColor(&red);
    tbx::PenSize(3, 3);
    ASSERT_EQ(tbx::MCDraw(c, nullptr), tbx::noErr);
    EXPECT_EQ(scene.At(50, 15), Rgb(0));
    EXPECT_EQ(scene.At(50, 30), 0x808080u);  // the bar's top edge
    EXPECT_EQ(scene.At(18, 40), kFace);
    EXPECT_EQ(scene.At(5, 38), kInk);       // the play triangle
    EXPECT_EQ(scene.At(10, 35), kFace);     // right of it
    EXPECT_EQ(scene.At(22, 38), kInk);      // the thumb at the start
    EXPECT_EQ(scene.At(60, 37), 0xFFFFFFu);  // inside the track
    // Row 46 is the first below the bar, as the bottom edge is exclusive.
    EXPECT_EQ(scene.At(50, 46), drawtest::kWhite);
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    EXPECT_EQ(fore, red);
    tbx::PenState pen;
    tbx::GetPenState(&pen);
    EXPECT_EQ(pen.pnSize, (tbx::Point{3, 3}));

    // A hidden bar draws only the movie.
    drawtest::World other(200, 150);
    tbx::MovieController hidden = Controller(movie, tbx::MakeRect(0, 0, 100, 30), tbx::mcTopLeftMovie | tbx::mcNotVisible);
    ASSERT_EQ(tbx::MCDraw(hidden, other.port()), tbx::noErr);
    // Counting the whole world, 3000 movie pixels and 27000 white ones, proves that nothing was
    // drawn outside the movie's box.
    EXPECT_EQ(other.Count(Rgb(0)), 100 * 30);
    EXPECT_EQ(other.Count(drawtest::kWhite), 200 * 150 - 100 * 30);
}

TEST_F(MovieControllerTest, TheButtonPlaysAndStopsAndTheTrackSeeks) {
    tbx::MovieController c = Bar();
    EXPECT_TRUE(Click(c, 8, 38));
    EXPECT_EQ(tbx::GetMovieRate(movie), fixed1);
    // The same point shows the bar's face beside the play triangle, so ink here means that the
    // sign has changed.
    EXPECT_EQ(scene.At(10, 35), kInk);  // the stop square
    clock.Advance(100);
    EXPECT_TRUE(Click(c, 8, 38));
    EXPECT_EQ(tbx::GetMovieRate(movie), 0);
    EXPECT_EQ(Now(), 108);

    struct Seek {
        int h;
        tbx::TimeValue time;
    };
    // A click maps to (h - 22) × 1080 / 71, rounded down: 57 gives 37800 / 71 = 532. Points 99 and
    // 18 lie in the bar but beyond the track's ends, and are held to 1080 and 0.
    for (const Seek& s : {Seek{22, 0}, Seek{93, 1080}, Seek{57, 35 * 1080 / 71}, Seek{99, 1080}, Seek{18, 0}}) {
        EXPECT_TRUE(Click(c, s.h, 40)) << s.h;
        EXPECT_EQ(Now(), s.time) << s.h;
    }
    // The frame and the thumb follow the seek at once.
    EXPECT_TRUE(Click(c, 57, 40));
    // 532 / 36 is frame 14, drawn with no null event in between.
    EXPECT_EQ(scene.At(50, 15), Rgb(532 / 36));
    EXPECT_EQ(scene.At(57, 38), kInk);

    // Outside the bar: not the controller's.
    EXPECT_FALSE(Click(c, 50, 15));
    EXPECT_FALSE(Click(c, 50, 46));
    EXPECT_EQ(tbx::GetMovieRate(movie), 0);
    tbx::MovieEvent up;
    up.what = 2;
    up.where = tbx::Point{90, 150};  // (50, 40) in the port
    EXPECT_TRUE(tbx::MCIsPlayerEvent(c, &up));
}

TEST_F(MovieControllerTest, PlayAtTheEndStartsOverUnlessLooping) {
    tbx::MovieController c = Bar();
    tbx::GoToEndOfMovie(movie);
    EXPECT_TRUE(Click(c, 8, 38));
    // The clock has not moved since the click, so 0 can only come from the rewind.
    EXPECT_EQ(Now(), 0);
    EXPECT_EQ(tbx::GetMovieRate(movie), fixed1);

    // A looping movie goes on from where it is.
    EXPECT_TRUE(Click(c, 8, 38));
    ASSERT_EQ(tbx::MCDoAction(c, tbx::mcActionSetLooping, 1), tbx::noErr);
    tbx::GoToEndOfMovie(movie);
    EXPECT_TRUE(Click(c, 8, 38));
    EXPECT_EQ(Now(), 1080);
    clock.Advance(100);  // 108 further, round to the start
    EXPECT_EQ(Now(), 108);
}

TEST_F(MovieControllerTest, AHiddenBarTakesNoClicksNorKeys) {
    tbx::MovieController c = Bar(tbx::mcTopLeftMovie | tbx::mcNotVisible);
    // With keys enabled, only the hidden bar can be the reason the space is refused.
    ASSERT_EQ(tbx::MCDoAction(c, tbx::mcActionSetKeysEnabled, 1), tbx::noErr);
    EXPECT_FALSE(Click(c, 8, 38));
    EXPECT_FALSE(Click(c, 8, 8));
    EXPECT_FALSE(Key(c, ' '));
    EXPECT_EQ(tbx::GetMovieRate(movie), 0);
}

TEST_F(MovieControllerTest, NullEventsKeepTheMovieAndTheThumbGoing) {
    tbx::MovieController hidden = Bar(tbx::mcTopLeftMovie | tbx::mcNotVisible);
    tbx::StartMovie(movie);
    clock.Advance(400);  // time 432: frame 12
    // Null events return false even when they draw a new frame.
    EXPECT_FALSE(Null(hidden));
    EXPECT_EQ(scene.At(50, 15), Rgb(12));
    EXPECT_EQ(scene.Count(kFace), 0);
    tbx::DisposeMovieController(hidden);
    Forget(hidden);

    tbx::MovieController c = Bar();
    ASSERT_EQ(tbx::MCDraw(c, nullptr), tbx::noErr);
    EXPECT_EQ(scene.At(22 + 432 * 71 / 1080, 38), kInk);
    clock.Advance(300);  // time 756: frame 21
    EXPECT_FALSE(Null(c));
    EXPECT_EQ(scene.At(50, 15), Rgb(21));
    const int thumb = 22 + 756 * 71 / 1080;
    EXPECT_EQ(scene.At(thumb, 38), kInk);
    // The thumb went from column 50 to 71; white at the old place shows that it was erased there.
    EXPECT_EQ(scene.At(22 + 432 * 71 / 1080, 38), 0xFFFFFFu);
}

TEST_F(MovieControllerTest, KeysWorkOnlyOnceEnabled) {
    tbx::MovieController c = Bar();
    // Starts as true so that a false afterwards proves the action wrote through the pointer.
    bool enabled = true;
    ASSERT_EQ(tbx::MCDoAction(c, tbx::mcActionGetKeysEnabled, reinterpret_cast<std::intptr_t>(&enabled)), tbx::noErr);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(Key(c, ' '));
    EXPECT_EQ(tbx::GetMovieRate(movie), 0);

    ASSERT_EQ(tbx::MCDoAction(c, tbx::mcActionSetKeysEnabled, 1), tbx::noErr);
    struct Step {
        int key;
        bool handled;
        tbx::Fixed rate;
        tbx::TimeValue time;
    };
    // Rows build on each other, and the clock stands still throughout. 0x1D steps a frame forward
    // and 0x1C one back, stopping at 0; a step while playing also stops the movie, as in the row
    // after the return key. An unknown key changes nothing.
    const Step steps[] = {
        {' ', true, fixed1, 0},    {' ', true, 0, 0},      {0x1D, true, 0, 36}, {0x1D, true, 0, 72},
        {0x1C, true, 0, 36},       {0x1C, true, 0, 0},     {0x1C, true, 0, 0},  {'\r', true, fixed1, 0},
        {0x1D, true, 0, 36},       {'a', false, 0, 36},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Key(c, s.key), s.handled) << s.key;
        EXPECT_EQ(tbx::GetMovieRate(movie), s.rate) << s.key;
        EXPECT_EQ(Now(), s.time) << s.key;
    }
    EXPECT_EQ(scene.At(50, 15), Rgb(1));
}

TEST_F(MovieControllerTest, ActionsAndADisposedMovie) {
    tbx::MovieController c = Bar();
    // The parameter of the play action is the rate itself, here double speed.
    EXPECT_EQ(tbx::MCDoAction(c, tbx::mcActionPlay, 2 * fixed1), tbx::noErr);
    EXPECT_EQ(tbx::GetMovieRate(movie), 2 * fixed1);
    EXPECT_EQ(tbx::MCDoAction(c, tbx::mcActionLinkToURL, 0), tbx::paramErr);
    // Here the parameter should be the address for the answer; zero is refused with an error.
    EXPECT_EQ(tbx::MCDoAction(c, tbx::mcActionGetLooping, 0), tbx::paramErr);
    EXPECT_EQ(tbx::MCDoAction(nullptr, tbx::mcActionSetLooping, 1), tbx::paramErr);

    // An update event redraws the whole controller.
    tbx::MovieEvent update;
    update.what = 6;
    EXPECT_FALSE(tbx::MCIsPlayerEvent(c, &update));
    EXPECT_EQ(scene.At(18, 40), kFace);

    // The movie goes before its controller. The controller stays alive and counted, but its calls
    // now report invalidMovie, unlike a null controller, which gives paramErr.
    tbx::DisposeMovie(movie);
    Forget(movie);
    EXPECT_EQ(tbx::MCDraw(c, nullptr), tbx::invalidMovie);
    EXPECT_FALSE(Null(c));
    EXPECT_EQ(tbx::MCDoAction(c, tbx::mcActionSetLooping, 1), tbx::invalidMovie);
    EXPECT_EQ(tbx::LiveMovieControllerCount(), 1);
    EXPECT_EQ(tbx::NewMovieController(nullptr, nullptr, 0), nullptr);
}

}  // namespace
}  // namespace movie_controller_test
