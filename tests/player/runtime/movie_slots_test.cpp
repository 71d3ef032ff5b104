/*
 * Fills the player's global tables the way a loaded scenario would, runs one movie operation or
 * one periodic turn, and checks the movie state, the pixels and the queued events that result.
 * Time comes from a fake clock moved by hand, and frame n of a scripted movie has its own colour,
 * so a pixel tells which frame was drawn. MovieSlotsTest builds movies with a media, object,
 * instance and slot, and StripTest adds image strips to the same slot table. Events stay in the
 * global queue until a test empties it, so later checks in a test see earlier events too.
 */
#include "player/runtime/movie_slots.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/toolbox/fake_movies.h"
#include "player/toolbox/movie.h"

namespace movie_slots_test {
namespace {

using namespace lv6;
using displaytest::At;
using tbx::Rect;

// A comparable copy of the queue fields these tests care about. The defaulted comparison covers
// all four fields, and the stream operator lets a failed expectation print the events in readable
// form.
struct QueuedNamed {
    std::int16_t kind;
    std::int16_t object;
    std::string name;
    std::int16_t batch;
    friend bool operator==(const QueuedNamed&, const QueuedNamed&) = default;
    friend std::ostream& operator<<(std::ostream& out, const QueuedNamed& q) {
        return out << q.kind << " " << q.object << " \"" << q.name << "\" batch " << q.batch;
    }
};

// Copies the queue in order, so the result stays valid after EmptyEventQueue.
std::vector<QueuedNamed> Queued() {
    std::vector<QueuedNamed> out;
    // LastEventIndex is the index of the last event and not a count: -1 means an empty queue, and
    // the loop then runs zero times.
    for (std::int16_t i = 0; i <= LastEventIndex; ++i)
        out.push_back({EventQueue[i].kind, EventQueue[i].object, EventQueue[i].name, EventQueue[i].batchCount});
    return out;
}

// Named events carry no object, hence the -1. The batch is nonzero only on the first event of a
// group, where it counts the events that follow it.
QueuedNamed Named(const std::string& name, std::int16_t batch = 0) { return {kEventNamed, -1, name, batch}; }

// At this rate frame 3 lasts from 100 to 133 ms and MidFrameMs(3) gives 116. Aiming at the middle
// keeps rounding at a frame's edge from moving a test into the neighbouring frame.
constexpr double kFps = 30.0;

// Milliseconds of the fake clock at which a movie playing forward at the
// normal rate from time 0 is in the middle of frame n.
std::int64_t MidFrameMs(int n) { return static_cast<std::int64_t>((n + 0.5) * 1000.0 / kFps); }

// Fixture for movies held in LoadedMediaTable. The table is global, so the movies a test puts
// there have to be disposed of by the fixture at the end.
class MovieSlotsTest : public displaytest::DisplayTest {
protected:
    // The four numbers under which one movie is reached. media is an index into the scenario and
    // slot an index into LoadedMediaTable; neither is the media id passed to AddMovie. -1 means
    // not set.
    struct Shown {
        std::int16_t media = -1;
        std::int16_t object = -1;
        std::int16_t instance = -1;
        int slot = -1;
    };

    // Disposes of what the slots hold while the fake movies still exist, since the fixture's
    // members are destroyed only after TearDown, and before the base class takes its own state
    // down.
    void TearDown() override {
        for (int k = 0; k <= LastLoadedMediaIndex; ++k) {
            LoadedMediaSlot& slot = LoadedMediaTable[k];
            // The controller goes first because it is attached to the movie disposed of next.
            if (slot.controller) tbx::DisposeMovieController(slot.controller);
            if (slot.movie) tbx::DisposeMovie(slot.movie);
            // The table outlives the test, so the freed handles are cleared from it.
            slot.controller = nullptr;
            slot.movie = nullptr;
        }
        displaytest::DisplayTest::TearDown();
    }

    // A movie media named `name` (its file a scripted movie), an object at
    // `rect` showing it and its instance, and a slot holding the movie as
    // the loader leaves it: into its own offscreen, or into the player
    // window with a controller under it when direct to screen.
    Shown AddMovie(std::uint16_t id, const std::string& name, const Rect& rect, bool direct = false,
                   tbx::FakeMovieScript script = {}) {
        Shown shown;
        MediaRecord& media = AddMedia(id, kMediaMovie);
        media.SetName(name);
        media.SetDirectToScreen(direct ? 1 : 0);
        media.SetController(direct ? 1 : 0);
        // AddMedia has just appended the record, so the last index is the new media's.
        shown.media = TheScenario.LastMediaIndex;
        shown.object = AddObject(rect, id);
        // The object's name differs from the media's on purpose: frame and stop events are named
        // after the media, while a Flash watch without an event name uses the object's.
        ObjectListAt(shown.object).SetName(name + " object");
        shown.instance = AddInstance(shown.object);
        shown.slot = AddMovieSlot(id, name, rect, direct, script);
        return shown;
    }

    // Loads the movie into a new slot at the end of the table and returns its index. A second call
    // with the same id and name gives a second slot with a separate movie from the same file.
    int AddMovieSlot(std::uint16_t id, const std::string& name, const Rect& rect, bool direct,
                     tbx::FakeMovieScript script) {
        const std::string file = name + ".mov";
        // A file is scripted once; on a repeated name the script passed in is ignored and the
        // first one stays in force.
        if (!movies.State(file)) {
            movies.Add(file, script);
            std::ofstream(dir / file) << "scripted";
        }
        tbx::FSSpec spec;
        // These checks are EXPECT and not ASSERT because a fatal assertion can only be used in a
        // function returning void.
        EXPECT_EQ(tbx::FSSpecFromHostPath(dir / file, spec), tbx::noErr);
        std::int16_t ref = 0;
        EXPECT_EQ(tbx::OpenMovieFile(&spec, &ref, 1), tbx::noErr);

        // The index is raised before use, as it names the last filled slot. The slot is then reset
        // so nothing from an earlier use remains.
        const int k = ++LastLoadedMediaIndex;
        LoadedMediaSlot& slot = LoadedMediaTable[k];
        slot = LoadedMediaSlot{};
        slot.mediaId = id;
        slot.contentKind = kMediaMovie;
        slot.directToScreen = direct ? 1 : 0;
        // The same size moved to 0,0: an offscreen has its own coordinates, so a box of
        // 10,10,74,58 in the window becomes 0,0,64,48 there.
        const Rect local = tbx::MakeRect(0, 0, rect.right - rect.left, rect.bottom - rect.top);
        // The port is switched below and must be back to the caller's on every way out, the early
        // return included.
        tbx::ScopedPort keep;
        if (direct) {
            tbx::SetPort(PlayerPort);
            slot.movieBox = rect;
        } else {
            EXPECT_TRUE(NewMediaOffscreen(slot.offscreen, local, 32));
            tbx::SetGWorld(slot.offscreen.world, nullptr);
            slot.movieBox = local;
        }
        // A new movie draws into the port that is current when it is made, so the port or
        // offscreen world has to be set before this call.
        EXPECT_EQ(tbx::NewMovieFromFile(&slot.movie, ref, tbx::newMovieActive), tbx::noErr);
        tbx::CloseMovieFile(ref);
        EXPECT_NE(slot.movie, nullptr);
        // The failed expectation above does not end the function, so a null movie must not reach
        // the calls below.
        if (!slot.movie) return k;
        tbx::SetMovieBox(slot.movie, &slot.movieBox);
        if (direct) {
            // The movie sits at the top left of its box at its own size, with the controller's bar
            // below it. The click test counts on that position.
            slot.controller = tbx::NewMovieController(slot.movie, &slot.movieBox, tbx::mcTopLeftMovie);
            slot.showController = 1;
        }
        return k;
    }

    LoadedMediaSlot& Slot(const Shown& shown) { return LoadedMediaTable[shown.slot]; }
    tbx::Movie MovieOf(const Shown& shown) { return LoadedMediaTable[shown.slot].movie; }
    // The top byte of the pixel is masked off here and in FrameRgb, so that only the colour is
    // compared.
    std::uint32_t OffscreenPixel(const Shown& shown, int h, int v) {
        return tbx::ReadPixel(Slot(shown).offscreen.pixMap(), h, v) & 0xFFFFFF;
    }
    static std::uint32_t FrameRgb(int n) { return tbx::FakeFrameColor(n) & 0xFFFFFF; }
    void Advance(std::int64_t ms) { host.clock().Advance(ms); }
    // Moves the clock to ms after the last MarkTime, whatever has passed since. With 116 ms gone,
    // a target of 250 advances it by 134. Targets must therefore grow between two marks.
    void AdvanceTo(std::int64_t ms) { host.clock().Advance(ms - (host.clock().MonotonicMilliseconds() - origin)); }
    // The fake clock's time 0 for AdvanceTo: now.
    void MarkTime() { origin = host.clock().MonotonicMilliseconds(); }

    tbx::FakeMovies movies;
    // Clock reading taken by MarkTime. A test marks it just before starting a movie from frame 0,
    // so that AdvanceTo and the movie count from the same moment.
    std::int64_t origin = 0;
};

// --- Rates, seeking, segments, state ---------------------------------------

TEST_F(MovieSlotsTest, RateComesFromPercentOfThePreferredRate) {
    const Shown clip = AddMovie(40, "Clip", tbx::MakeRect(10, 10, 74, 58));
    struct Case {
        double preferred;
        double percent;
        double rate;
    };
    // A percent of 0 stands for the preferred rate itself. A negative percent loses its fraction,
    // so -50.5 gives -0.5 and -0.9 gives 0, while the positive 12.5 keeps it and gives 0.125. With
    // a preferred rate of 2, 50 percent is 1.0.
    const Case cases[] = {
        {1.0, 0, 1.0},     {1.0, 50, 0.5},      {1.0, -200, -2.0},  {1.0, -50.5, -0.5},
        {1.0, 100, 1.0},   {1.0, 12.5, 0.125},  {1.0, -0.9, 0.0},   {2.0, 0, 2.0},
        {2.0, 50, 1.0},    {2.0, -100.99, -2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("preferred " + std::to_string(c.preferred) + ", " + std::to_string(c.percent) + "%");
        // Toolbox rates are 16.16 fixed point, so 1.0 is 65536.
        tbx::SetMoviePreferredRate(MovieOf(clip), static_cast<tbx::Fixed>(c.preferred * 65536));
        SetMediaMovieRate(clip.instance, clip.media, c.percent);
        std::int32_t frame = -1, start = -1, length = -1, volume = -1;
        double rate = 99;
        ReadMediaMovieState(clip.media, frame, start, length, volume, rate);
        EXPECT_DOUBLE_EQ(rate, c.rate);
    }
}

TEST_F(MovieSlotsTest, SeekingAndSteppingCountThirtySixUnitsAFrameAndDrawTheFrame) {
    const Shown clip = AddMovie(40, "Clip", tbx::MakeRect(10, 10, 74, 58));
    // Frame 10 starts at 10 * 36 = 360. A seek also makes 10 the next frame to report, draws it
    // into the offscreen and repaints the object, whose centre in the window is 42,34.
    SeekMediaMovieFrame(clip.instance, clip.media, 10);
    EXPECT_EQ(tbx::GetMovieTime(MovieOf(clip), nullptr), 360);
    EXPECT_EQ(Slot(clip).nextReportedFrame, 10);
    EXPECT_EQ(OffscreenPixel(clip, 5, 5), FrameRgb(10));
    EXPECT_EQ(WindowPixel(42, 34), FrameRgb(10));
    std::int32_t frame = -1, start = -1, length = -1, volume = -1;
    double rate = 99;
    ReadMediaMovieState(clip.media, frame, start, length, volume, rate);
    EXPECT_EQ(frame, 10);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 30);
    EXPECT_EQ(volume, 256);

    // Steps are relative and may go backwards: 10 - 3 = 7, then 7 + 5 = 12 below.
    StepMediaMovieFrames(clip.instance, clip.media, -3);
    EXPECT_EQ(tbx::GetMovieTime(MovieOf(clip), nullptr), 7 * 36);
    EXPECT_EQ(Slot(clip).nextReportedFrame, 7);
    EXPECT_EQ(OffscreenPixel(clip, 5, 5), FrameRgb(7));
    // A step does not repaint the object.
    EXPECT_EQ(WindowPixel(42, 34), FrameRgb(10));
    StepMediaMovieFrames(clip.instance, clip.media, 5);
    EXPECT_EQ(tbx::GetMovieTime(MovieOf(clip), nullptr), 12 * 36);
    EXPECT_EQ(OffscreenPixel(clip, 5, 5), FrameRgb(12));
    // A time between frames steps from the frame it is in.
    tbx::SetMovieTimeValue(MovieOf(clip), 12 * 36 + 35);
    // Time 467 is the last unit of frame 12, so the step lands on 13 * 36 = 468. Adding 36 to the
    // raw time would have given 503.
    StepMediaMovieFrames(clip.instance, clip.media, 1);
    EXPECT_EQ(tbx::GetMovieTime(MovieOf(clip), nullptr), 13 * 36);
    // A media index of -1 finds no slot, and the movie stays where it was.
    StepMediaMovieFrames(clip.instance, -1, 4);
    EXPECT_EQ(tbx::GetMovieTime(MovieOf(clip), nullptr), 13 * 36);

    // The end is 30 * 36 = 1080, one frame past the start of the last one at 1044. The picture
    // drawn there is still frame 29, as frames count from 0.
    SeekMediaMovieEnd(clip.instance, clip.media);
    EXPECT_EQ(tbx::GetMovieTime(MovieOf(clip), nullptr), 30 * 36);
    EXPECT_EQ(OffscreenPixel(clip, 5, 5), FrameRgb(29));
    SeekMediaMovieStart(clip.instance, clip.media, 0);
    EXPECT_EQ(tbx::GetMovieTime(MovieOf(clip), nullptr), 0);
    EXPECT_EQ(OffscreenPixel(clip, 5, 5), FrameRgb(0));
}

TEST_F(MovieSlotsTest, RangeSetsTheActiveSegmentInFrames) {
    const Shown clip = AddMovie(40, "Clip", tbx::MakeRect(10, 10, 74, 58));
    // The second number is the end frame, not a length: 5 to 20 starts at 5 * 36 = 180 and lasts
    // 15 * 36 = 540. Reading the state back gives the length as 15 frames.
    SetMediaMovieRange(clip.instance, clip.media, 5, 20);
    tbx::TimeValue start = -1, duration = -1;
    tbx::GetMovieActiveSegment(MovieOf(clip), &start, &duration);
    EXPECT_EQ(start, 180);
    EXPECT_EQ(duration, 540);
    std::int32_t frame = -1, first = -1, length = -1, volume = -1;
    double rate = 99;
    ReadMediaMovieState(clip.media, frame, first, length, volume, rate);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(length, 15);
    EXPECT_EQ(rate, 0.0);
}

// The operations find their movie through the media index. The instance passed along shows the
// real clip, so a mistaken lookup would show up as a change in that clip.
TEST_F(MovieSlotsTest, OperationsWithoutAMovieSlotDoNothing) {
    const Shown clip = AddMovie(40, "Clip", tbx::MakeRect(10, 10, 74, 58));
    // A picture media with a slot of its own, and a movie media not loaded.
    AddMedia(41, kMediaImage);
    const std::int16_t picture = TheScenario.LastMediaIndex;
    // This slot has the picture's media id but holds no movie, so finding a slot by id alone is
    // not enough.
    LoadedMediaTable[++LastLoadedMediaIndex] = LoadedMediaSlot{};
    LoadedMediaTable[LastLoadedMediaIndex].mediaId = 41;
    AddMedia(42, kMediaMovie);
    const std::int16_t unloaded = TheScenario.LastMediaIndex;
    // Frame 4 gives the clip a time other than 0, so that the check for 144 below would notice a
    // rewind as well as a seek.
    SeekMediaMovieFrame(clip.instance, clip.media, 4);

    // Besides the two prepared media, this tries an index below the list and one beyond its end.
    for (std::int16_t media : {picture, unloaded, std::int16_t{-1}, std::int16_t{300}}) {
        SCOPED_TRACE("media " + std::to_string(media));
        // Values no movie here would report; they must still be there afterwards, as the outputs
        // are left unwritten when there is no movie.
        std::int32_t frame = -7, start = -7, length = -7, volume = -7;
        double rate = -7;
        ReadMediaMovieState(media, frame, start, length, volume, rate);
        EXPECT_EQ(frame, -7);
        EXPECT_EQ(start, -7);
        EXPECT_EQ(length, -7);
        EXPECT_EQ(volume, -7);
        EXPECT_EQ(rate, -7);
        StartMediaMovie(clip.instance, media, 1, 1, 1, 100);
        SeekMediaMovieFrame(clip.instance, media, 20);
        SetMediaMovieVolume(clip.instance, media, 10);
        StopMediaMovie(clip.instance, media);
        EXPECT_EQ(ObjectInstanceAt(clip.instance).playing, 0);
        EXPECT_EQ(LastEventIndex, -1);
        EXPECT_EQ(tbx::GetMovieTime(MovieOf(clip), nullptr), 4 * 36);
        EXPECT_EQ(tbx::GetMovieVolume(MovieOf(clip)), 256);
    }
}

// Both slots carry media id 40. Operations take the first one found in the table, so the second
// movie must keep its time 0, full volume 256 and whole segment of 1080 units.
TEST_F(MovieSlotsTest, TwoObjectsShowingOneMovieReachOnlyTheFirstSlot) {
    const Shown first = AddMovie(40, "Clip", tbx::MakeRect(10, 10, 74, 58));
    const std::int16_t object = AddObject(tbx::MakeRect(10, 80, 74, 128), 40);
    AddInstance(object);
    const int second = AddMovieSlot(40, "Clip", tbx::MakeRect(10, 80, 74, 128), false, {});
    tbx::Movie other = LoadedMediaTable[second].movie;
    ASSERT_NE(other, MovieOf(first));

    SeekMediaMovieFrame(first.instance, first.media, 6);
    SetMediaMovieVolume(first.instance, first.media, 100);
    SetMediaMovieRange(first.instance, first.media, 2, 9);
    EXPECT_EQ(tbx::GetMovieTime(MovieOf(first), nullptr), 6 * 36);
    EXPECT_EQ(tbx::GetMovieVolume(MovieOf(first)), 100);
    EXPECT_EQ(tbx::GetMovieTime(other, nullptr), 0);
    EXPECT_EQ(tbx::GetMovieVolume(other), 256);
    tbx::TimeValue start = -1, duration = -1;
    tbx::GetMovieActiveSegment(other, &start, &duration);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(duration, 30 * 36);
}

TEST_F(MovieSlotsTest, VolumeOfOneMovieOrOfEveryLoadedMovie) {
    const Shown clip = AddMovie(40, "Clip", tbx::MakeRect(10, 10, 74, 58));
    const Shown other = AddMovie(41, "Other", tbx::MakeRect(10, 80, 74, 128));
    // The volume is reached through the media alone, so an instance of -1 is accepted.
    SetMediaMovieVolume(-1, clip.media, 128);
    EXPECT_EQ(tbx::GetMovieVolume(MovieOf(clip)), 128);
    EXPECT_EQ(tbx::GetMovieVolume(MovieOf(other)), 256);
    // A negative volume is passed on with its sign and read back as -64, not clamped to 0.
    SetAllMovieVolumes(-64);
    EXPECT_EQ(tbx::GetMovieVolume(MovieOf(clip)), -64);
    EXPECT_EQ(tbx::GetMovieVolume(MovieOf(other)), -64);
    std::int32_t frame = 0, start = 0, length = 0, volume = 0;
    double rate = 0;
    ReadMediaMovieState(other.media, frame, start, length, volume, rate);
    EXPECT_EQ(volume, -64);
}

TEST_F(MovieSlotsTest, TracksCountFromOneToTheTrackCount) {
    // The sound track and two others join the track the movie has anyway, which makes the four
    // checked below.
    tbx::FakeMovieScript script;
    script.sound = true;
    script.otherTracks = 2;
    const Shown clip = AddMovie(40, "Clip", tbx::MakeRect(10, 10, 74, 58), false, script);
    tbx::Movie movie = MovieOf(clip);
    ASSERT_EQ(tbx::GetMovieTrackCount(movie), 4);
    // One character a track, track 1 first, so "1010" means that tracks 1 and 3 are enabled.
    const auto enabled = [&] {
        std::string out;
        for (int i = 1; i <= 4; ++i) out += tbx::GetTrackEnabled(tbx::GetMovieIndTrack(movie, i)) ? '1' : '0';
        return out;
    };
    struct Step {
        bool enable;
        std::int16_t track;
        std::uint8_t exclusive;
        const char* after;
    };
    // Each step starts from what the one before left, so the order matters. -1 means every track,
    // even with exclusive set. Exclusive turns the others off: track 3 after "1111" leaves "0010".
    // Numbers 0 and 5 lie outside 1 to 4 and change nothing.
    const Step steps[] = {
        {false, -1, 0, "0000"}, {true, -1, 1, "1111"}, {true, 3, 1, "0010"}, {true, 1, 0, "1010"},
        {false, 3, 0, "1000"},  {true, 0, 0, "1000"},  {true, 5, 0, "1000"}, {true, -1, 0, "1111"},
        {false, 2, 0, "1011"},  {true, 4, 1, "0001"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.enable ? "enable " : "disable ") + std::to_string(s.track) +
                     (s.exclusive ? " exclusive" : ""));
        if (s.enable) {
            EnableMediaMovieTrack(clip.instance, clip.media, s.track, s.exclusive);
        } else {
            DisableMediaMovieTrack(clip.instance, clip.media, s.track);
        }
        EXPECT_EQ(enabled(), s.after);
    }
}

// A hidden movie keeps existing with a 1000 by 1000 box far outside the window. Showing it must
// give back the exact box it was loaded with, not one worked out from the moved box.
TEST_F(MovieSlotsTest, HidingMovesTheMovieOutOfSightAndShowingPutsItsBoxBack) {
    const Shown direct = AddMovie(40, "Clip", tbx::MakeRect(10, 10, 74, 58), true);
    HideMediaMovie(-1, direct.media);
    Rect box{};
    tbx::GetMovieBox(MovieOf(direct), &box);
    EXPECT_EQ(box, tbx::MakeRect(9999, 9999, 10999, 10999));
    ShowMediaMovie(direct.instance, direct.media);
    tbx::GetMovieBox(MovieOf(direct), &box);
    EXPECT_EQ(box, tbx::MakeRect(10, 10, 74, 58));
}

// --- The periodic task -------------------------------------------------------

TEST_F(MovieSlotsTest, FrameEventsReportEveryFramePassedAsOneBatch) {
    const Shown clip = AddMovie(40, "Clip", tbx::MakeRect(10, 10, 74, 58));
    MarkTime();
    StartMediaMovie(clip.instance, clip.media, 0, 1, 1, 100);
    EXPECT_EQ(ObjectInstanceAt(clip.instance).playing, 1);
    EXPECT_EQ(Slot(clip).frameEvents, 1);

    AdvanceTo(MidFrameMs(3));
    MovieIdle();
    // At 116 ms the movie is in frame 3, and one turn reports all four frames since the start. The
    // first event carries 3, the number of events after it in the batch; the others carry 0.
    EXPECT_EQ(Queued(), (std::vector<QueuedNamed>{Named("Clip 0", 3), Named("Clip 1"), Named("Clip 2"),
                                                  Named("Clip 3")}));
    EXPECT_EQ(OffscreenPixel(clip, 5, 5), FrameRgb(3));
    EmptyEventQueue();

    // Within the same frame: nothing new.
    Advance(5);
    MovieIdle();
    EXPECT_EQ(LastEventIndex, -1);

    AdvanceTo(MidFrameMs(7));
    MovieIdle();
    EXPECT_EQ(Queued(), (std::vector<QueuedNamed>{Named("Clip 4", 3), Named("Clip 5"), Named("Clip 6"),
                                                  Named("Clip 7")}));
    for (std::int16_t i = 0; i <= LastEventIndex; ++i) {
        // Reports are due at once and are neither reposted nor retried.
        EXPECT_EQ(EventQueue[i].dueTick, TickCount());
        EXPECT_EQ(EventQueue[i].repost, 0);
        EXPECT_EQ(EventQueue[i].retry, 0);
    }
    EXPECT_EQ(Slot(clip).nextReportedFrame, 8);
    EmptyEventQueue();

    // Sent back: the reports start again from frame 0.
    SeekMediaMovieFrame(clip.instance, clip.media, 2);
    // The seek has itself set the next reported frame to 2. Putting 8 back makes the movie stand
    // behind the frame due next, which is the case that restarts the count.
    Slot(clip).nextReportedFrame = 8;
    MovieIdle();
    EXPECT_EQ(Queued(), (std::vector<QueuedNamed>{Named("Clip 0", 2), Named("Clip 1"), Named("Clip 2")}));
}

TEST_F(MovieSlotsTest, AFrameEventNameIsCutToTheRecord) {
    const std::string name = "A movie with a long name 123";  // 28 characters
    const Shown clip = AddMovie(40, name, tbx::MakeRect(10, 10, 74, 58));
    SeekMediaMovieFrame(clip.instance, clip.media, 12);
    // Started with 0 as the fifth argument the movie goes on from frame 12, so a single event is
    // due.
    StartMediaMovie(clip.instance, clip.media, 0, 1, 0, 0);
    MovieIdle();
    ASSERT_EQ(LastEventIndex, 0);
    // The full name would be 28 characters, a space and "12", 31 in all. The record keeps 30, so
    // the last digit is lost.
    EXPECT_EQ(std::string(EventQueue[0].name), name + " 1");
}

TEST_F(MovieSlotsTest, ANonLoopingMovieAtItsEndStopsAndSaysSo) {
    const Shown clip = AddMovie(40, "Clip", tbx::MakeRect(10, 10, 74, 58));
    // From frame 27 only 100 ms remain, so 500 ms carry the movie well past its end.
    SeekMediaMovieFrame(clip.instance, clip.media, 27);
    StartMediaMovie(clip.instance, clip.media, 0, 0, 0, 100);
    Advance(500);
    MovieIdle();
    // The named event comes first, then the stopped event that carries the object and no name. The
    // second turn further down must add nothing, since the instance no longer counts as playing.
    EXPECT_EQ(Queued(), (std::vector<QueuedNamed>{Named("Stop Clip"), {kEventMediaStopped, clip.object, "", 0}}));
    EXPECT_EQ(ObjectInstanceAt(clip.instance).playing, 0);
    EXPECT_EQ(tbx::GetMovieRate(MovieOf(clip)), 0);
    EXPECT_EQ(OffscreenPixel(clip, 5, 5), FrameRgb(29));
    EmptyEventQueue();
    Advance(500);
    MovieIdle();
    EXPECT_EQ(LastEventIndex, -1);
}

TEST_F(MovieSlotsTest, ALoopingBackwardsMovieGoesToItsEndAndPlaysOn) {
    const Shown clip = AddMovie(40, "Clip", tbx::MakeRect(10, 10, 74, 58));
    SeekMediaMovieFrame(clip.instance, clip.media, 2);
    // Looping, at minus 100 percent. From frame 2 the start of the movie is about 67 ms away, so
    // the 200 ms below pass it.
    StartMediaMovie(clip.instance, clip.media, 1, 0, 0, -100);
    EXPECT_EQ(tbx::GetMovieRate(MovieOf(clip)), -0x10000);
    Advance(200);
    MovieIdle();
    // A loop gives the named stop event but no kEventMediaStopped, because the instance goes on
    // playing.
    EXPECT_EQ(Queued(), (std::vector<QueuedNamed>{Named("Stop Clip")}));
    EXPECT_EQ(tbx::GetMovieTime(MovieOf(clip), nullptr), 30 * 36);
    EXPECT_EQ(tbx::GetMovieRate(MovieOf(clip)), -0x10000);
    EXPECT_EQ(ObjectInstanceAt(clip.instance).playing, 1);

    // Half a second back from the end: frame 15.
    Advance(500);
    MovieIdle();
    EXPECT_EQ(OffscreenPixel(clip, 5, 5), FrameRgb(15));
    EXPECT_EQ(LastEventIndex, 0);
    // 500 ms were left to the start, so this passes it a second time. The queue was not emptied,
    // and both stop events are in it.
    Advance(600);
    MovieIdle();
    EXPECT_EQ(Queued(), (std::vector<QueuedNamed>{Named("Stop Clip"), Named("Stop Clip")}));
    EXPECT_EQ(ObjectInstanceAt(clip.instance).playing, 1);
}

TEST_F(MovieSlotsTest, OnlyAPlayingShownOffscreenMovieIsServed) {
    const Shown clip = AddMovie(40, "Clip", tbx::MakeRect(10, 10, 74, 58));
    SeekMediaMovieFrame(clip.instance, clip.media, 1);
    // The movie is started behind the player's back, so its time moves in all three cases and only
    // the instance's two flags decide whether the periodic task serves it.
    tbx::StartMovie(MovieOf(clip));
    struct Case {
        std::uint8_t playing, shown;
        bool served;
    };
    for (const Case c : {Case{0, 1, false}, Case{1, 0, false}, Case{1, 1, true}}) {
        SCOPED_TRACE("playing " + std::to_string(c.playing) + ", shown " + std::to_string(c.shown));
        ObjectInstanceAt(clip.instance).playing = c.playing;
        ObjectInstanceAt(clip.instance).shown = c.shown;
        // The three turns of 100 ms take the movie from frame 1 to about frame 10, short of its
        // end, so no case is disturbed by a stop.
        const std::uint32_t before = OffscreenPixel(clip, 5, 5);
        Advance(100);
        MovieIdle();
        if (c.served) {
            EXPECT_NE(OffscreenPixel(clip, 5, 5), before);
            // The object repainted: the new frame reaches the window.
            EXPECT_EQ(WindowPixel(42, 34), OffscreenPixel(clip, 5, 5));
            EXPECT_EQ(Slot(clip).lastMovieTime, tbx::GetMovieTime(MovieOf(clip), nullptr));
        } else {
            EXPECT_EQ(OffscreenPixel(clip, 5, 5), before);
        }
    }
}

TEST_F(MovieSlotsTest, ADirectMovieAtItsEndIsStoppedWithoutClearingItsPlayingFlag) {
    const Shown direct = AddMovie(40, "Clip", tbx::MakeRect(10, 10, 74, 58), true);
    MarkTime();
    StartMediaMovie(direct.instance, direct.media, 0, 1, 1, 100);
    AdvanceTo(MidFrameMs(1));
    MovieIdle();
    EXPECT_EQ(Queued(), (std::vector<QueuedNamed>{Named("Clip 0", 1), Named("Clip 1")}));
    EXPECT_EQ(tbx::GetPort(), PlayerPort);
    EmptyEventQueue();

    // This passes the end of the one second movie. The turn queues the stop alone, without the
    // frames passed on the way, sets the next reported frame to 0 and leaves the playing flag at
    // 1.
    Advance(2000);
    MovieIdle();
    EXPECT_EQ(Queued(), (std::vector<QueuedNamed>{Named("Stop Clip")}));
    EXPECT_EQ(tbx::GetMovieRate(MovieOf(direct)), 0);
    EXPECT_EQ(Slot(direct).nextReportedFrame, 0);
    EXPECT_EQ(ObjectInstanceAt(direct.instance).playing, 1);
    // Stopped at its end, it reports its frames again from 0, up to the
    // end's own time.
    EmptyEventQueue();
    MovieIdle();
    // The end time 1080 divided by 36 is 30, so frames 0 to 30 are reported: 31 events, one more
    // than the movie has pictures.
    ASSERT_EQ(LastEventIndex, 30);
    EXPECT_EQ(Queued().front(), Named("Clip 0", 30));
    EXPECT_EQ(Queued().back(), Named("Clip 30"));
}

TEST_F(MovieSlotsTest, StartingADirectLoopingMovieTellsItsControllerToLoop) {
    const Shown direct = AddMovie(40, "Clip", tbx::MakeRect(10, 10, 74, 58), true);
    // Starts as true, so that the first check proves the controller wrote its answer.
    bool looping = true;
    StartMediaMovie(direct.instance, direct.media, 0, 0, 0, 100);
    tbx::MCDoAction(Slot(direct).controller, tbx::mcActionGetLooping, reinterpret_cast<std::intptr_t>(&looping));
    EXPECT_FALSE(looping);
    StartMediaMovie(direct.instance, direct.media, 1, 0, 0, 100);
    tbx::MCDoAction(Slot(direct).controller, tbx::mcActionGetLooping, reinterpret_cast<std::intptr_t>(&looping));
    EXPECT_TRUE(looping);
    // It loops through its end without a stop.
    Advance(2500);
    MovieIdle();
    EXPECT_EQ(LastEventIndex, -1);
    EXPECT_NE(tbx::GetMovieRate(MovieOf(direct)), 0);
}

// The movie is never started here: the periodic task reads the watches of a movie that stands
// still as well.
TEST_F(MovieSlotsTest, FlashWatchesCopyChangedValuesIntoTheirVariables) {
    tbx::FakeMovieScript script;
    script.flash = true;
    script.flashVariables[{"", "score"}] = "12";
    script.flashVariables[{"/board", "level"}] = "easy";
    const Shown direct = AddMovie(40, "Game", tbx::MakeRect(10, 10, 74, 58), true, script);
    VariableRecord* score = AddVariableRecord("Score");
    ASSERT_NE(score, nullptr);
    // With value type 1 a variable gets the number as well as the text, so "12" also becomes 12.0.
    // Level keeps the type it was made with: it takes the text "easy" and its number stays 5.
    score->SetValueType(1);
    const std::uint16_t scoreId = score->Id();
    VariableRecord* level = AddVariableRecord("Level");
    ASSERT_NE(level, nullptr);
    level->SetCurrentValue(5);
    const std::uint16_t levelId = level->Id();

    const auto watch = [](const char* path, const char* variable, const char* event, std::uint16_t target) {
        FlashWatchEntry entry;
        entry.path = path;
        entry.variableName = variable;
        entry.eventName = event;
        entry.targetVariable = static_cast<std::int16_t>(target);
        return entry;
    };
    FlashWatchList& watches = ObjectInstanceAt(direct.instance).flashWatches;
    AddFlashWatch(watches, watch("", "score", "Scored", scoreId));
    AddFlashWatch(watches, watch("/board", "level", "", levelId));
    AddFlashWatch(watches, watch("", "score", "Lost", 999));    // no such variable
    AddFlashWatch(watches, watch("", "missing", "Never", scoreId));  // no such Flash variable

    MovieIdle();
    // The watch without an event name queues the object's name. The last two watches queue
    // nothing, one for want of a target variable and the other for want of a Flash variable.
    EXPECT_EQ(Queued(), (std::vector<QueuedNamed>{Named("Scored"), Named("Game object")}));
    const std::int16_t scoreAt = VariableIndexFromId(scoreId);
    const std::int16_t levelAt = VariableIndexFromId(levelId);
    EXPECT_EQ(VariableListAt(scoreAt).TextValue(), "12");
    EXPECT_EQ(VariableListAt(scoreAt).CurrentValue(), 12.0);
    EXPECT_EQ(VariableListAt(levelAt).TextValue(), "easy");
    EXPECT_EQ(VariableListAt(levelAt).CurrentValue(), 5.0);
    EXPECT_EQ(watches.entries[0].lastValue, "12");
    EmptyEventQueue();

    // Nothing has changed since, so the value kept in lastValue holds back a second event.
    MovieIdle();
    EXPECT_EQ(LastEventIndex, -1);

    movies.SetFlashVariable("Game.mov", "", "score", "7.5");
    MovieIdle();
    EXPECT_EQ(Queued(), (std::vector<QueuedNamed>{Named("Scored")}));
    EXPECT_EQ(VariableListAt(scoreAt).CurrentValue(), 7.5);
    EmptyEventQueue();

    // A long value: 99 characters for the variable, 255 kept, and no
    // change seen on the next turn.
    const std::string longValue(300, '4');
    // The comparison has to allow for the cut at 255. Setting all 300 characters against the 255
    // kept would report a change on every turn.
    movies.SetFlashVariable("Game.mov", "/board", "level", longValue);
    MovieIdle();
    EXPECT_EQ(Queued(), (std::vector<QueuedNamed>{Named("Game object")}));
    EXPECT_EQ(VariableListAt(levelAt).TextValue(), longValue.substr(0, 99));
    EXPECT_EQ(watches.entries[1].lastValue, longValue.substr(0, 255));
    EmptyEventQueue();
    MovieIdle();
    EXPECT_EQ(LastEventIndex, -1);
}

// --- Animated strips ---------------------------------------------------------

class StripTest : public MovieSlotsTest {
protected:
    // instance leads to the object's place in the window, slot to the strip's entry in
    // LoadedMediaTable.
    struct Strip {
        std::int16_t instance;
        int slot;
    };
    Strip AddStrip(std::uint16_t id, std::int16_t frameCount, std::int16_t ticksPerFrame, bool loops) {
        AddMedia(id, kMediaAnimatedImage);
        // Consecutive ids land side by side: 50 gives 70 and 51 gives 100, which leaves 10 pixels
        // between two cells of 20.
        const int h = 10 + 30 * (id % 4);
        const std::int16_t object = AddObject(tbx::MakeRect(h, 10, h + kCell, 10 + kCell), id);
        const std::int16_t instance = AddInstance(object);
        const int k = ++LastLoadedMediaIndex;
        LoadedMediaSlot& slot = LoadedMediaTable[k];
        slot = LoadedMediaSlot{};
        slot.mediaId = id;
        // One row of cells, cell n painted in the scripted movies' colour n.
        if (frameCount >= 1) {
            EXPECT_TRUE(NewMediaOffscreen(slot.offscreen, tbx::MakeRect(0, 0, kCell * frameCount, kCell), 32));
            for (int v = 0; v < kCell; ++v)
                for (int x = 0; x < kCell * frameCount; ++x)
                    tbx::WritePixel(slot.offscreen.pixMap(), x, v, tbx::FakeFrameColor(x / kCell));
        }
        slot.contentKind = kMediaAnimatedImage;
        slot.frameGrid = FrameGrid{0, frameCount, kCell, kCell, frameCount, 0, ticksPerFrame};
        // The animation counts from now, so a first turn 5 ticks later is exactly one frame on for
        // a strip of 5 ticks a frame.
        slot.animationStart = static_cast<std::uint32_t>(TickCount());
        slot.animationRunning = 1;
        slot.animationLoops = loops ? 1 : 0;
        slot.lastFrameShown = 0;
        return {instance, k};
    }
    // The cell the window shows at the strip's centre after each of `turns`
    // turns 5 ticks apart; -1 for no cell's colour.
    std::vector<int> CellsShown(const Strip& strip, int turns) {
        const tbx::Rect r = ObjectListAt(ObjectInstanceAt(strip.instance).objectIndex).Bounds();
        std::vector<int> cells;
        for (int i = 0; i < turns; ++i) {
            // The ticks pass before the turn, so the first entry is the state after one interval
            // and not the starting cell.
            host.PassTicks(5);
            AnimateImageStrips();
            const std::uint32_t pixel = WindowPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            int cell = -1;
            for (int n = 0; n < LoadedMediaTable[strip.slot].frameGrid.frameCount; ++n)
                if (FrameRgb(n) == pixel) cell = n;
            cells.push_back(cell);
        }
        return cells;
    }
    static constexpr int kCell = 20;
    // The current frame after each of `turns` turns `ticks` apart.
    std::vector<int> Frames(const Strip& strip, int turns, int ticks = 5) {
        std::vector<int> frames;
        for (int i = 0; i < turns; ++i) {
            host.PassTicks(ticks);
            AnimateImageStrips();
            frames.push_back(LoadedMediaTable[strip.slot].frameGrid.currentFrame);
        }
        return frames;
    }
};

// The frame number counts upwards for negative ticks too; the sign only changes which cell is
// drawn. The wrap sets the frame to 0 and stops the strip, while lastFrameShown stays at 7.
TEST_F(StripTest, AStripThatDoesNotLoopStopsWhenItWraps) {
    for (std::int16_t ticks : {5, -5}) {
        SCOPED_TRACE("ticks per frame " + std::to_string(ticks));
        ResetLoadedMedia();
        const Strip strip = AddStrip(static_cast<std::uint16_t>(50 + (ticks > 0)), 8, ticks, false);
        EXPECT_EQ(Frames(strip, 10), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 0, 0}));
        EXPECT_EQ(LoadedMediaTable[strip.slot].animationRunning, 0);
        EXPECT_EQ(LoadedMediaTable[strip.slot].lastFrameShown, 7);
    }
}

// Running backwards, frame n of 8 shows cell 8 - n, so frame 1 shows cell 7. The turn that wraps
// draws nothing: the window keeps cell 7 or cell 1 and does not go to cell 0.
TEST_F(StripTest, TheWindowShowsEachNewCellForwardsOrBackwards) {
    const Strip forwards = AddStrip(50, 8, 5, false);
    EXPECT_EQ(CellsShown(forwards, 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 7}));
    ResetLoadedMedia();
    const Strip backwards = AddStrip(51, 8, -5, false);
    EXPECT_EQ(CellsShown(backwards, 8), (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 1}));
}

TEST_F(StripTest, ALoopingStripGoesRoundAndSkipsWhatATurnMissed) {
    const Strip strip = AddStrip(50, 8, 5, true);
    EXPECT_EQ(Frames(strip, 9), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1}));
    // 15 ticks are three frames of 5, so each turn jumps from 1 to 4 and then to 7 without the
    // frames between.
    EXPECT_EQ(Frames(strip, 2, 15), (std::vector<int>{4, 7}));
    EXPECT_EQ(LoadedMediaTable[strip.slot].animationRunning, 1);
    // Less than a frame's ticks: no change.
    EXPECT_EQ(Frames(strip, 1, 2), (std::vector<int>{7}));
}

// Such a strip is passed over, not stopped: its frame stays 0 and it still counts as running.
TEST_F(StripTest, AStripWithoutFramesOrTicksDoesNotAnimate) {
    struct Case {
        std::int16_t frameCount, ticks;
    };
    for (const Case c : {Case{0, 5}, Case{-3, 5}, Case{8, 0}}) {
        SCOPED_TRACE("frames " + std::to_string(c.frameCount) + ", ticks " + std::to_string(c.ticks));
        ResetLoadedMedia();
        const Strip strip = AddStrip(50, c.frameCount, c.ticks, true);
        EXPECT_EQ(Frames(strip, 3), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(LoadedMediaTable[strip.slot].animationRunning, 1);
    }
}

TEST_F(StripTest, AStripThatStopsEndsTheTurnForTheStripsAfterIt) {
    const Strip first = AddStrip(50, 4, 5, false);
    const Strip second = AddStrip(51, 8, 5, true);
    // The first strip stands earlier in the table and is served first. Up to frame 3 of its 4 both
    // advance on every turn.
    EXPECT_EQ(Frames(second, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(LoadedMediaTable[first.slot].frameGrid.currentFrame, 3);
    // The first wraps and stops; the second waits for the next turn.
    EXPECT_EQ(Frames(second, 1), (std::vector<int>{3}));
    EXPECT_EQ(LoadedMediaTable[first.slot].animationRunning, 0);
    // The time of the lost turn still counts: 21 ticks since the start are four full frames of 5,
    // so a single further tick brings frame 4.
    host.PassTicks(1);
    AnimateImageStrips();
    EXPECT_EQ(LoadedMediaTable[second.slot].frameGrid.currentFrame, 4);
}

TEST_F(StripTest, APausedStripKeepsItsFrame) {
    const Strip strip = AddStrip(50, 8, 5, true);
    EXPECT_EQ(Frames(strip, 2), (std::vector<int>{1, 2}));
    // Clearing the flag is all it takes to pause; the frame is left as it is, not put back to 0.
    LoadedMediaTable[strip.slot].animationRunning = 0;
    EXPECT_EQ(Frames(strip, 2), (std::vector<int>{2, 2}));
}

// --- Controllers -------------------------------------------------------------

TEST_F(MovieSlotsTest, ControllersDrawTheirMovieInThePlayerWindow) {
    const Shown direct = AddMovie(40, "Clip", tbx::MakeRect(10, 10, 74, 58), true);
    SeekMediaMovieFrame(direct.instance, direct.media, 9);
    // Another world is made current to show that the drawing goes to the player window whatever
    // the port, and that DrawMovieControllers puts the port back afterwards.
    tbx::ScopedGWorld elsewhere(tbx::MakeRect(0, 0, 10, 10), 32);
    tbx::SetGWorld(elsewhere.get(), nullptr);
    DrawMovieControllers();
    EXPECT_EQ(WindowPixel(30, 30), FrameRgb(9));
    EXPECT_EQ(tbx::GetPort(), elsewhere.get());

    SeekMediaMovieFrame(direct.instance, direct.media, 4);
    DrawMediaMovieController(direct.media);
    EXPECT_EQ(WindowPixel(30, 30), FrameRgb(4));
    // Drawing a single controller differs here: the player's port is left current, not the one set
    // above.
    EXPECT_EQ(tbx::GetPort(), PlayerPort);
}

TEST_F(MovieSlotsTest, EveryControllerSeesEveryEventNullOnesIncluded) {
    const Shown left = AddMovie(40, "Left", tbx::MakeRect(10, 10, 74, 58), true);
    const Shown right = AddMovie(41, "Right", tbx::MakeRect(100, 10, 164, 58), true);
    const Shown offscreen = AddMovie(42, "Inside", tbx::MakeRect(10, 80, 74, 128));
    MarkTime();
    for (const Shown& s : {left, right, offscreen}) StartMediaMovie(s.instance, s.media, 0, 0, 1, 100);
    // Draws frame 0 into the offscreen, so the last check compares against a known picture.
    SeekMediaMovieFrame(offscreen.instance, offscreen.media, 0);
    AdvanceTo(MidFrameMs(12));
    EventRecord nullEvent;
    // Controllers advance and draw their movies when handed events, so null events must be passed
    // on or the movies would stand still between clicks.
    nullEvent.SetWhat(kNullEvent);
    DispatchMovieControllerEvent(nullEvent);
    EXPECT_EQ(WindowPixel(30, 30), FrameRgb(12));
    EXPECT_EQ(WindowPixel(130, 30), FrameRgb(12));
    // A movie without controller is the periodic task's.
    EXPECT_EQ(OffscreenPixel(offscreen, 5, 5), FrameRgb(0));
}

TEST_F(MovieSlotsTest, AClickReachesTheControllerWhoseBarItHits) {
    const Shown left = AddMovie(40, "Left", tbx::MakeRect(10, 10, 74, 58), true);
    const Shown right = AddMovie(41, "Right", tbx::MakeRect(100, 10, 164, 58), true);
    // The play button opens the left end of the bar under the left movie.
    const tbx::Point origin = host.WindowOrigin();
    EventRecord click;
    click.SetWhat(kMouseDown);
    click.SetWhere(tbx::Point{static_cast<std::int16_t>(origin.v + 58 + 8), static_cast<std::int16_t>(origin.h + 10 + 8)});
    DispatchMovieControllerEvent(click);
    EXPECT_NE(tbx::GetMovieRate(MovieOf(left)), 0);
    EXPECT_EQ(tbx::GetMovieRate(MovieOf(right)), 0);
}

}  // namespace
}  // namespace movie_slots_test
