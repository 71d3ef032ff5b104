/*
 * Drives the sound channel table through its public calls and checks the three places where
 * results show: the channels, the movies behind them and the queue of named events. Time comes
 * from a fake clock that moves only when a test advances it, and SoundIdle must then be called for
 * fades, time messages, loops and ends to happen. Most tests use scripted movies with exact
 * lengths. The last group writes real sound files and measures what the mixer hands to a null
 * sink. TakeNamed empties the queue, so each expected list covers only the events since the last
 * emptying.
 */
#include "player/runtime/sound_channels.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/scenario.h"
#include "player/model/ticks.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/audio_mixer.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/fake_movies.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/movie.h"
#include "support/player/audio_encoder.h"
#include "support/player/runtime_reset.h"
#include "support/player/scenario_fixture.h"

namespace sound_channels_test {
namespace {

using namespace lv6;

// The fake clock's milliseconds that make one 60-unit time count of a
// movie whose time scale is 600, and the ticks they make.
constexpr std::int64_t kCountMs = 100;

// A scenario of sound media on the fake clock, every runtime module reset.
class SoundFixture : public lv6test::ScenarioTest {
protected:
    // Channels and the event queue are reset besides the shared runtime reset, so a test starts
    // with an empty table and no events from the one before.
    void SetUp() override {
        lv6test::ScenarioTest::SetUp();
        lv6test::ResetRuntime();
        ResetSoundChannels();
        ResetEventQueueModule();
    }
    // The channels go first, while the scenario, the fake clock and any scripted movies are still
    // there.
    void TearDown() override {
        ResetSoundChannels();
        lv6test::ResetRuntime();
        lv6test::ScenarioTest::TearDown();
    }

    // A sound media of that name whose file is the path (which may be
    // missing: its folder exists, so it still has a spec).
    static std::uint16_t AddMediaFile(std::uint16_t id, const std::string& name, const std::string& path) {
        // Appends by moving the last index on, then fills the wiped record. The id is handed back
        // because the sound calls name a sound by its media id, while the file spec is attached by
        // list index.
        MediaRecord& media = MediaListAt(++TheScenario.LastMediaIndex);
        media.Clear();
        media.SetId(id);
        media.SetKind(kMediaSound);
        media.SetName(name);
        media.SetVariableId(-1);
        tbx::FSSpec spec;
        tbx::FSSpecFromHostPath(path, spec);
        SetMediaFileSpec(TheScenario.LastMediaIndex, spec);
        return id;
    }

    void Advance(std::int64_t ms) { clock.Advance(ms); }
    // Exactly n ticks later (the clock moves by whole milliseconds).
    void AdvanceTicks(std::int32_t n) {
        // Goes a millisecond at a time since a tick is not a whole number of them: 6 ticks take
        // 100 ms, so one tick is about 16.7 ms.
        const std::int32_t target = TickCount() + n;
        while (TickCount() < target) clock.Advance(1);
    }

    static SoundChannel& Channel(std::int16_t index) { return SoundChannelTable.At(index); }
    // Gives the channel that a lookup by media finds. When a media has a second, preloaded
    // channel, Channel(index) is the way to that one.
    static const SoundChannel& ChannelOf(std::uint16_t mediaId) {
        const std::int16_t index = FindSoundChannel(mediaId);
        EXPECT_GE(index, 0) << "no channel plays media " << mediaId;
        return SoundChannelTable.At(index);
    }
    // In counts of 60 movie units, so 1000 ms reads as 10. Without a channel it is -1, the signed
    // form of 65535.
    static std::int16_t TimeOf(std::uint16_t mediaId) {
        std::int16_t volume = 0, balance = 0, time = 0;
        GetSoundState(mediaId, volume, balance, time);
        return time;
    }
    // The names of the queued events, oldest first; emptied when taken.
    static std::vector<std::string> TakeNamed() {
        // LastEventIndex is -1 for an empty queue, so the loop then does nothing. Retry fields
        // have to be checked before this call, as the events are gone after it.
        std::vector<std::string> names;
        for (std::int16_t i = 0; i <= LastEventIndex; ++i) {
            EXPECT_EQ(EventQueue[i].kind, kEventNamed);
            EXPECT_EQ(EventQueue[i].object, -1);
            names.push_back(EventQueue[i].name);
        }
        EmptyEventQueue();
        return names;
    }
    using Names = std::vector<std::string>;

    // Declared before the scoped clock that refers to it. Members are destroyed in reverse order,
    // so the scope ends while the clock still exists.
    tbx::FakeClock clock;
    tbx::ScopedClock useClock{clock};
};

// Sounds of scripted movies: exact times, nothing decoded.
class SoundChannelsTest : public SoundFixture {
protected:
    // A sound media whose file opens as a scripted movie without picture
    // lasting `ms` milliseconds, with a time scale of 600 as sound files
    // have (a frame of 36 units is 60 ms).
    std::uint16_t AddSound(std::uint16_t id, const std::string& name, std::int64_t ms) {
        // The length comes from whole frames of 60 ms: 3000 ms is 50 frames and 600 ms is 10. A
        // length that is not a multiple of 60 is cut down to one.
        tbx::FakeMovieScript script;
        script.width = script.height = 0;
        script.video = false;
        script.sound = true;
        script.frameRate = 600.0 / tbx::kMovieUnitsPerFrame;
        script.frameCount = ms / 60;
        movies.Add(name + ".wav", script);
        // A real file is put on disk, but its text is only a filler: the length and the tracks
        // come from the script registered under the same file name.
        std::ofstream(dir / (name + ".wav")) << "scripted";
        return AddMediaFile(id, name, dir / (name + ".wav"));
    }
    // A sound media whose file is not there.
    std::uint16_t AddMissingSound(std::uint16_t id, const std::string& name) {
        return AddMediaFile(id, name, dir / (name + ".wav"));
    }

    tbx::FakeMovies movies;
};

// A plain start of a media that already has a channel reuses it: same movie, back to 0, no second
// event. A preload always takes the other path here, opening a channel that waits at its start.
TEST_F(SoundChannelsTest, StartingAPlayingSoundRestartsItSilentlyAndPreloadOpensAChannelOfItsOwn) {
    const std::uint16_t rain = AddSound(7, "Rain", 3000);
    // After the id the arguments are looping, time messages, stop at end and preload, each 0 or 1,
    // as the tests below use them.
    StartSound(rain, 0, 0, 0, 0);
    ASSERT_EQ(SoundChannelTable.Count(), 1);
    ASSERT_EQ(LastEventIndex, 0);
    EXPECT_EQ(EventQueue[0].retry, 0);
    EXPECT_EQ(EventQueue[0].repost, 0);
    EXPECT_EQ(TakeNamed(), (Names{"Start Rain"}));
    const tbx::Movie first = Channel(0).movie;
    ASSERT_NE(first, nullptr);
    // The movie's own starting volume, not a level of the command's.
    EXPECT_EQ(Channel(0).volume, 256);
    EXPECT_EQ(tbx::GetMovieVolume(first), 256);

    Advance(10 * kCountMs);
    EXPECT_EQ(TimeOf(rain), 10);
    // Besides rewinding, the restart takes over the new looping setting, although the channel was
    // opened without it.
    StartSound(rain, 1, 0, 0, 0);
    EXPECT_EQ(SoundChannelTable.Count(), 1);
    EXPECT_EQ(Channel(0).movie, first);
    EXPECT_EQ(Channel(0).looping, 1);
    EXPECT_EQ(TimeOf(rain), 0);
    EXPECT_NE(tbx::GetMovieRate(first), 0);
    EXPECT_EQ(TakeNamed(), Names{});

    // Preloaded: a second channel, stopped at its start, announced too.
    Advance(5 * kCountMs);
    StartSound(rain, 0, 0, 0, 1);
    ASSERT_EQ(SoundChannelTable.Count(), 2);
    EXPECT_EQ(TakeNamed(), (Names{"Start Rain"}));
    const tbx::Movie preloaded = Channel(1).movie;
    ASSERT_NE(preloaded, nullptr);
    EXPECT_NE(preloaded, first);
    // The playing channel has now had 5 counts before the preload and 5 after it, which is the 10
    // read below; the preloaded one has not moved.
    Advance(5 * kCountMs);
    EXPECT_EQ(tbx::GetMovieTime(preloaded, nullptr), 0);
    EXPECT_EQ(tbx::GetMovieRate(preloaded), 0);
    // The media's first channel is the one its operations reach.
    EXPECT_EQ(TimeOf(rain), 10);
}

// A failed start must leave the table and the queue as they were, so the sound already playing is
// still the only channel and no Start is announced.
TEST_F(SoundChannelsTest, AFileThatCannotOpenLeavesNoChannelAndNoEvent) {
    const std::uint16_t gone = AddMissingSound(3, "Gone");
    const std::uint16_t rain = AddSound(4, "Rain", 3000);
    StartSound(rain, 0, 0, 0, 0);
    EmptyEventQueue();

    StartSound(gone, 0, 0, 0, 0);
    // The failure is reported only through this variable, as the call itself returns nothing that
    // the test reads.
    EXPECT_NE(LastGraphicsErr, tbx::noErr);
    EXPECT_EQ(SoundChannelTable.Count(), 1);
    EXPECT_EQ(FindSoundChannel(gone), -1);
    // Neither an id outside the media list nor the "no media" id.
    StartSound(99, 0, 0, 0, 0);
    StartSound(65535, 0, 0, 0, 1);
    EXPECT_EQ(SoundChannelTable.Count(), 1);
    EXPECT_EQ(TakeNamed(), Names{});
}

TEST_F(SoundChannelsTest, WithoutAChannelTheStateIsAll65535AndOperationsDoNothing) {
    const std::uint16_t rain = AddSound(4, "Rain", 3000);
    // Started at 1 so that a call that left them untouched would be noticed.
    std::int16_t volume = 1, balance = 1, time = 1;
    GetSoundState(rain, volume, balance, time);
    EXPECT_EQ(static_cast<std::uint16_t>(volume), 65535);
    EXPECT_EQ(static_cast<std::uint16_t>(balance), 65535);
    EXPECT_EQ(static_cast<std::uint16_t>(time), 65535);

    // With an empty table these calls must neither open a channel nor post an event.
    StopSound(rain);
    SetSoundVolume(rain, 10, 10, 1);
    IncreaseSoundVolume(rain, 10, 0);
    SetSoundTime(rain, 3);
    EXPECT_EQ(SoundChannelTable.Count(), 0);
    EXPECT_EQ(TakeNamed(), Names{});

    StartSound(rain, 0, 0, 0, 0);
    Advance(25 * kCountMs);
    // The last argument chooses between setting the level at once (0) and fading to it (1).
    SetSoundVolume(rain, 200, -20, 0);
    GetSoundState(rain, volume, balance, time);
    EXPECT_EQ(volume, 200);
    EXPECT_EQ(balance, -20);
    EXPECT_EQ(time, 25);
}

// Removing a channel closes the gap: Wind moves from index 1 to 0 with its movie intact. An index
// kept across a stop can therefore point at another sound.
TEST_F(SoundChannelsTest, StopSoundReleasesTheChannelAndAnnouncesIt) {
    const std::uint16_t rain = AddSound(4, "Rain", 3000);
    const std::uint16_t wind = AddSound(5, "Wind", 3000);
    StartSound(rain, 0, 0, 0, 0);
    StartSound(wind, 0, 0, 0, 0);
    const tbx::Movie windMovie = Channel(1).movie;
    // Counted with both movies open, so one stop leaves one fewer and ending everything leaves two
    // fewer.
    const int live = tbx::LiveMovieCount();
    EmptyEventQueue();

    StopSound(rain);
    ASSERT_EQ(SoundChannelTable.Count(), 1);
    EXPECT_EQ(Channel(0).mediaId, wind);
    EXPECT_EQ(Channel(0).movie, windMovie);
    EXPECT_EQ(tbx::LiveMovieCount(), live - 1);
    EXPECT_EQ(TakeNamed(), (Names{"Stop Rain"}));

    // Rain comes back at the end of the table, behind Wind, which is why the stops below are
    // announced as Wind, then Rain.
    StartSound(rain, 0, 0, 0, 0);
    EmptyEventQueue();
    TerminateSoundChannels();
    EXPECT_EQ(SoundChannelTable.Count(), 0);
    EXPECT_EQ(SoundChannelTable.Capacity(), 0);
    EXPECT_EQ(tbx::LiveMovieCount(), live - 2);
    EXPECT_EQ(TakeNamed(), (Names{"Stop Wind", "Stop Rain"}));
}

// InitSoundChannels releases the movies and the table's storage as TerminateSoundChannels does,
// but posts no Stop events.
TEST_F(SoundChannelsTest, ARunStartEndsWhatStillPlaysWithoutEvents) {
    const std::uint16_t rain = AddSound(4, "Rain", 3000);
    const int before = tbx::LiveMovieCount();
    StartSound(rain, 1, 0, 0, 0);
    // The preload argument is what gives a second channel; a plain start would only have restarted
    // the first.
    StartSound(rain, 1, 0, 0, 1);
    EmptyEventQueue();

    InitSoundChannels();
    EXPECT_EQ(SoundChannelTable.Count(), 0);
    EXPECT_EQ(SoundChannelTable.Capacity(), 0);
    EXPECT_EQ(tbx::LiveMovieCount(), before);
    EXPECT_EQ(TakeNamed(), Names{});
}

TEST_F(SoundChannelsTest, TheTableGrowsByTenChannels) {
    const std::uint16_t rain = AddSound(4, "Rain", 3000);
    // Each preload opens a new channel of the same sound, and the eleventh no longer fits in ten
    // places, so the capacity goes to 20.
    for (int i = 0; i < 11; ++i) StartSound(rain, 0, 0, 0, 1);
    EXPECT_EQ(SoundChannelTable.Count(), 11);
    EXPECT_EQ(SoundChannelTable.Capacity(), 20);
}

// Volume and balance move independently, so the number of calls is the larger of the two
// distances: 100 to 90 takes 10 and 0 to -30 takes 30, which makes 30 calls.
struct FadeCase {
    const char* what;
    std::int16_t volume, balance;  // at the start
    std::int16_t targetVolume, targetBalance;
    int calls;  // service calls until both arrive
};

class SoundFadeTest : public SoundChannelsTest, public ::testing::WithParamInterface<FadeCase> {};

// Follows the channel and its movie after each call. The fade is per SoundIdle call and not per
// unit of time: the clock is never advanced here.
TEST_P(SoundFadeTest, AFadeMovesOneUnitACallAndEndsWhenBothArrive) {
    const FadeCase& c = GetParam();
    const std::uint16_t rain = AddSound(4, "Rain", 60000);
    StartSound(rain, 0, 0, 0, 0);
    // This sets the starting levels at once; the next line only sets the fade's targets, so the
    // volume is still unchanged until SoundIdle runs.
    SetSoundVolume(rain, c.volume, c.balance, 0);
    SetSoundVolume(rain, c.targetVolume, c.targetBalance, 1);
    const SoundChannel& channel = ChannelOf(rain);
    EXPECT_EQ(channel.volume, c.volume);

    // The level expected after that many unit steps, stopping at the target: from 100 to 90 it is
    // 97 after 3 calls and 90 from the tenth on.
    const auto toward = [](int from, int to, int calls) {
        return from < to ? std::min(to, from + calls) : std::max(to, from - calls);
    };
    for (int call = 1; call <= c.calls; ++call) {
        SoundIdle();
        ASSERT_EQ(channel.volume, toward(c.volume, c.targetVolume, call)) << "call " << call;
        ASSERT_EQ(channel.balance, toward(c.balance, c.targetBalance, call)) << "call " << call;
        EXPECT_EQ(tbx::GetMovieVolume(channel.movie), channel.volume);
        EXPECT_EQ(tbx::GetMovieBalance(channel.movie), channel.balance);
        // The flag drops in the very call in which the later of the two arrives, not in the one
        // after it.
        ASSERT_EQ(channel.fading, call < c.calls ? 1 : 0) << "call " << call;
    }
    SoundIdle();
    EXPECT_EQ(channel.volume, c.targetVolume);
    EXPECT_EQ(channel.balance, c.targetBalance);
}

// The name of a case becomes part of the test's name, so it has to be unique in the list and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fades, SoundFadeTest,
                         ::testing::Values(FadeCase{"down", 100, 0, 40, 0, 60},
                                           FadeCase{"balanceLater", 100, 0, 90, -30, 30},
                                           FadeCase{"volumeLater", 0, 20, 128, 0, 128},
                                           FadeCase{"up", 10, 0, 12, 0, 2}),
                         [](const auto& info) { return std::string(info.param.what); });

// A sound starts at 256, so this fade has no distance to go. The flag must still be cleared,
// without the volume moving off its target.
TEST_F(SoundChannelsTest, AFadeToWhereItIsEndsAtTheFirstCall) {
    const std::uint16_t rain = AddSound(4, "Rain", 3000);
    StartSound(rain, 0, 0, 0, 0);
    SetSoundVolume(rain, 256, 0, 1);
    SoundIdle();
    EXPECT_EQ(ChannelOf(rain).volume, 256);
    EXPECT_EQ(ChannelOf(rain).fading, 0);
}

// An increase ends at 255 at most, so stepping up from 256 comes down to 255. A decrease has only
// the floor of 0, and 300 goes to 280. A negative volume counts as 0 first: -50 up by 20 is 20,
// not -30.
struct StepCase {
    const char* what;
    std::int16_t volume;
    bool increase;
    std::int16_t step;
    std::int16_t expected;
};

class SoundStepTest : public SoundChannelsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SoundStepTest, StepsStayWithinTheirBoundAndStopAFade) {
    const StepCase& c = GetParam();
    const std::uint16_t rain = AddSound(4, "Rain", 3000);
    StartSound(rain, 0, 0, 0, 0);
    SetSoundVolume(rain, c.volume, 0, 0);
    // Starts a fade that has not moved yet, so the step still works from the case's volume. The
    // SoundIdle at the end shows that the fade is really off and does not pull the level away.
    SetSoundVolume(rain, 0, 50, 1);
    if (c.increase) {
        // The last argument is the new balance. It takes effect at once, replacing the one the
        // fade was heading for.
        IncreaseSoundVolume(rain, c.step, -64);
    } else {
        DecreaseSoundVolume(rain, c.step, -64);
    }
    const SoundChannel& channel = ChannelOf(rain);
    EXPECT_EQ(channel.volume, c.expected);
    EXPECT_EQ(channel.balance, -64);
    EXPECT_EQ(channel.fading, 0);
    EXPECT_EQ(tbx::GetMovieVolume(channel.movie), c.expected);
    SoundIdle();
    EXPECT_EQ(channel.volume, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Steps, SoundStepTest,
                         ::testing::Values(StepCase{"upToTheCeiling", 250, true, 20, 255},
                                           StepCase{"fullIsAboveTheCeiling", 256, true, 1, 255},
                                           StepCase{"upInside", 100, true, 20, 120},
                                           StepCase{"upFromMuted", -50, true, 20, 20},
                                           StepCase{"downToTheFloor", 10, false, 20, 0},
                                           StepCase{"downInside", 300, false, 20, 280},
                                           StepCase{"downFromMuted", -50, false, 20, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(SoundChannelsTest, SetAllSoundVolumesReachesEveryChannelAndStopsFades) {
    const std::uint16_t rain = AddSound(4, "Rain", 3000);
    const std::uint16_t wind = AddSound(5, "Wind", 3000);
    StartSound(rain, 0, 0, 0, 0);
    StartSound(wind, 0, 0, 0, 0);
    // Only Rain is fading when all levels are set, so the loop checks a channel with a fade to
    // cancel and one without.
    SetSoundVolume(rain, 0, 0, 1);
    SetAllSoundVolumes(64, 32);
    for (const std::uint16_t id : {rain, wind}) {
        const SoundChannel& channel = ChannelOf(id);
        EXPECT_EQ(channel.volume, 64);
        EXPECT_EQ(channel.balance, 32);
        EXPECT_EQ(channel.fading, 0);
        EXPECT_EQ(tbx::GetMovieVolume(channel.movie), 64);
        EXPECT_EQ(tbx::GetMovieBalance(channel.movie), 32);
    }
}

TEST_F(SoundChannelsTest, TimeMessagesNameEachCountPassedAndFollowAMoveBack) {
    const std::uint16_t rain = AddSound(4, "Rain", 3000);
    StartSound(rain, 0, 1, 0, 0);
    EmptyEventQueue();

    SoundIdle();
    EXPECT_EQ(TakeNamed(), (Names{"Rain 0"}));
    Advance(kCountMs);
    SoundIdle();
    EXPECT_EQ(TakeNamed(), (Names{"Rain 1"}));
    Advance(2 * kCountMs + 50);
    SoundIdle();
    ASSERT_EQ(LastEventIndex, 1);
    // Posted to be retried until a command takes them.
    EXPECT_EQ(EventQueue[0].retry, 1);
    EXPECT_EQ(EventQueue[0].retriesLeft, kEventRetryWalks);
    EXPECT_EQ(TakeNamed(), (Names{"Rain 2", "Rain 3"}));

    // Moving back makes the counts from the new place due again. Starting from 2, six ticks lead
    // to 3, so 2 and 3 are announced a second time and 4 follows as usual.
    SetSoundTime(rain, 2);
    EXPECT_EQ(TimeOf(rain), 2);
    AdvanceTicks(kTimeMessageTicks);
    SoundIdle();
    EXPECT_EQ(TakeNamed(), (Names{"Rain 2", "Rain 3"}));
    Advance(kCountMs);
    SoundIdle();
    EXPECT_EQ(TakeNamed(), (Names{"Rain 4"}));
}

TEST_F(SoundChannelsTest, TimeMessagesWaitSixTicksAfterTheLastReport) {
    const std::uint16_t rain = AddSound(4, "Rain", 3000);
    StartSound(rain, 0, 1, 0, 0);
    EmptyEventQueue();
    // Reported half-way through count 0: count 1 comes 3 ticks later and
    // waits for the gate.
    Advance(kCountMs / 2);
    // The report falls on tick 3. Count 1 is reached at tick 6, but the gate opens six ticks after
    // the report, at tick 9: two more ticks are not enough and the third is.
    SoundIdle();
    EXPECT_EQ(TakeNamed(), (Names{"Rain 0"}));
    Advance(kCountMs / 2);
    SoundIdle();
    EXPECT_EQ(TimeOf(rain), 1);
    EXPECT_EQ(TakeNamed(), Names{});
    AdvanceTicks(2);
    SoundIdle();
    EXPECT_EQ(TakeNamed(), Names{});
    AdvanceTicks(1);
    SoundIdle();
    EXPECT_EQ(TakeNamed(), (Names{"Rain 1"}));
}

// Progress is measured against the last count reported, so a standing sound adds nothing however
// often it is served, and a time earlier than that count starts the reports over.
TEST_F(SoundChannelsTest, ASoundThatDoesNotMovePostsNothingMoreUntilItMovesOrGoesBack) {
    const std::uint16_t rain = AddSound(4, "Rain", 3000);
    StartSound(rain, 0, 1, 0, 0);
    Advance(3 * kCountMs);
    SoundIdle();
    EXPECT_EQ(TakeNamed(), (Names{"Start Rain", "Rain 0", "Rain 1", "Rain 2", "Rain 3"}));

    // Paused: its count stays, and the queue is left alone.
    tbx::StopMovie(ChannelOf(rain).movie);
    // Each turn lets the six ticks pass, so it is the unchanged count that keeps the queue empty,
    // and not the gate.
    for (int turn = 0; turn < 20; ++turn) {
        AdvanceTicks(kTimeMessageTicks);
        SoundIdle();
    }
    EXPECT_EQ(TakeNamed(), Names{});

    tbx::StartMovie(ChannelOf(rain).movie);
    Advance(kCountMs);
    SoundIdle();
    EXPECT_EQ(TakeNamed(), (Names{"Rain 4"}));

    // Sent back by itself (not by SetSoundTime): the counts start again.
    AdvanceTicks(kTimeMessageTicks);
    // 60 units is count 1, yet the reports begin at 0. A move made behind the channel's back
    // starts from the beginning, whereas SetSoundTime to 2 reported from 2.
    tbx::SetMovieTimeValue(ChannelOf(rain).movie, 60);
    SoundIdle();
    EXPECT_EQ(TakeNamed(), (Names{"Rain 0", "Rain 1"}));
}

// A preloaded sound stands at 0, which has not been reported yet, so the first call posts count 0.
// After that its time does not change and nothing more comes.
TEST_F(SoundChannelsTest, APreloadedSoundReportsItsStartOnce) {
    const std::uint16_t rain = AddSound(4, "Rain", 3000);
    StartSound(rain, 0, 1, 0, 1);
    SoundIdle();
    EXPECT_EQ(TakeNamed(), (Names{"Start Rain", "Rain 0"}));
    for (int turn = 0; turn < 5; ++turn) {
        AdvanceTicks(kTimeMessageTicks);
        SoundIdle();
    }
    EXPECT_EQ(TakeNamed(), Names{});
}

// The time of the last report is common to all channels, so a sound that reports first can hold
// back the others. Counts held back are not lost: Wind later reports 0 and 1 together.
TEST_F(SoundChannelsTest, TwoChannelsShareTheSixTickGate) {
    const std::uint16_t rain = AddSound(4, "Rain", 3000);
    const std::uint16_t wind = AddSound(5, "Wind", 3000);
    StartSound(rain, 0, 1, 0, 0);
    StartSound(wind, 0, 1, 0, 0);
    EmptyEventQueue();

    // The first channel's report closes the gate for the second.
    SoundIdle();
    EXPECT_EQ(TakeNamed(), (Names{"Rain 0"}));
    // Ticks 1 to 5 after Rain's report: Wind's count 0 has been due since the start but must wait.
    for (int tick = 1; tick < kTimeMessageTicks; ++tick) {
        AdvanceTicks(1);
        SoundIdle();
        ASSERT_EQ(TakeNamed(), Names{}) << "tick " << tick;
    }

    // With nothing new on the first, the second reports at the next opening.
    tbx::StopMovie(ChannelOf(rain).movie);
    // The sixth tick opens the gate. Rain was stopped while still in count 0, which it has already
    // reported, so Wind gets the turn.
    AdvanceTicks(1);
    SoundIdle();
    EXPECT_EQ(TakeNamed(), (Names{"Wind 0", "Wind 1"}));
    AdvanceTicks(kTimeMessageTicks - 1);
    SoundIdle();
    EXPECT_EQ(TakeNamed(), Names{});
    AdvanceTicks(1);
    SoundIdle();
    EXPECT_EQ(TakeNamed(), (Names{"Wind 2"}));
}

// Stop at end is set as well as looping, and looping wins: the sound goes back to 0 instead of
// leaving. The other setting takes effect only once the looping is taken away.
TEST_F(SoundChannelsTest, ALoopingSoundGoesOnFromItsStartAndNeverAnnouncesAStop) {
    const std::uint16_t rain = AddSound(4, "Rain", 600);
    StartSound(rain, 1, 1, 1, 0);
    EmptyEventQueue();
    // Six counts of 100 ms are exactly the sound's 600 ms. Counts 0 to 5 are reported on the way;
    // the end, which would be count 6, is answered by the rewind and never named.
    for (int count = 0; count < 6; ++count) {
        SoundIdle();
        Advance(kCountMs);
    }
    // At its end now: back to the start, the counts again from 0.
    SoundIdle();
    EXPECT_EQ(TimeOf(rain), 0);
    EXPECT_EQ(TakeNamed(), (Names{"Rain 0", "Rain 1", "Rain 2", "Rain 3", "Rain 4", "Rain 5"}));
    AdvanceTicks(kTimeMessageTicks);
    SoundIdle();
    EXPECT_EQ(TakeNamed(), (Names{"Rain 0", "Rain 1"}));
    // 30 turns of 50 ms are 1500 ms, enough for the sound to pass its end again at least twice.
    for (int turn = 0; turn < 30; ++turn) {
        Advance(kCountMs / 2);
        SoundIdle();
    }
    EXPECT_EQ(SoundChannelTable.Count(), 1);
    for (const std::string& name : TakeNamed()) EXPECT_NE(name.rfind("Stop", 0), 0u) << name;

    // Its looping taken away, it ends (and, stop at end set, leaves).
    StopSoundLooping(rain);
    // Longer than the whole sound, so it reaches its end from wherever the loop left it. Time
    // messages may come before the stop, hence the look at the last event only.
    Advance(1000);
    SoundIdle();
    EXPECT_EQ(SoundChannelTable.Count(), 0);
    EXPECT_EQ(TakeNamed().back(), "Stop Rain");
}

// When a channel is removed the next one slides into its index, so the walk has to serve that
// index again. Stepping on regardless would skip Wind after Rain.
TEST_F(SoundChannelsTest, ASoundStoppedAtItsEndLeavesAndTheNextChannelIsServedInTheSameCall) {
    const std::uint16_t rain = AddSound(4, "Rain", 600);
    const std::uint16_t wind = AddSound(5, "Wind", 600);
    const std::uint16_t sea = AddSound(6, "Sea", 3000);
    StartSound(rain, 0, 0, 1, 0);
    StartSound(wind, 0, 0, 1, 0);
    StartSound(sea, 0, 0, 0, 0);
    // A fade gives Sea something visible to do in that call: one step from 256 to 255.
    SetSoundVolume(sea, 0, 0, 1);
    EmptyEventQueue();

    Advance(1000);
    SoundIdle();
    EXPECT_EQ(TakeNamed(), (Names{"Stop Rain", "Stop Wind"}));
    ASSERT_EQ(SoundChannelTable.Count(), 1);
    EXPECT_EQ(Channel(0).mediaId, sea);
    // Served in the call that removed the two before it.
    EXPECT_EQ(Channel(0).volume, 255);
}

// Without stop at end the channel survives with its movie stopped at count 6. A later start
// therefore finds it and rewinds the same movie, and, as with any restart, announces nothing.
TEST_F(SoundChannelsTest, ASoundKeptAtItsEndStaysStoppedAndRestartsInItsChannel) {
    const std::uint16_t rain = AddSound(4, "Rain", 600);
    StartSound(rain, 0, 0, 0, 0);
    const tbx::Movie movie = ChannelOf(rain).movie;
    EmptyEventQueue();

    Advance(1000);
    SoundIdle();
    ASSERT_EQ(SoundChannelTable.Count(), 1);
    EXPECT_EQ(tbx::GetMovieRate(movie), 0);
    EXPECT_EQ(TimeOf(rain), 6);
    Advance(1000);
    SoundIdle();
    EXPECT_EQ(TimeOf(rain), 6);
    EXPECT_EQ(TakeNamed(), Names{});

    StartSound(rain, 0, 0, 0, 0);
    EXPECT_EQ(SoundChannelTable.Count(), 1);
    EXPECT_EQ(ChannelOf(rain).movie, movie);
    EXPECT_EQ(TimeOf(rain), 0);
    Advance(2 * kCountMs);
    SoundIdle();
    EXPECT_EQ(TimeOf(rain), 2);
    EXPECT_EQ(TakeNamed(), Names{});
}

// Goes through the services object in place of the direct calls and expects the same effects: one
// fade step from 256 to 255, the time after 300 ms, and the Stop event on ending.
TEST_F(SoundChannelsTest, TheDefaultRuntimeServicesAreTheSoundChannels) {
    RuntimeServices& services = Services();
    // The trailing blank matters, since the media's name follows it directly in the event's name,
    // as in "Start Rain".
    EXPECT_EQ(services.GetVocabularyString(106, 1), "Start ");
    EXPECT_EQ(services.GetVocabularyString(106, 2), "Stop ");
    const std::uint16_t rain = AddSound(4, "Rain", 3000);
    StartSound(rain, 0, 0, 0, 0);
    SetSoundVolume(rain, 250, 0, 1);
    services.SoundIdle();
    Advance(3 * kCountMs);
    std::int16_t volume = 0, balance = 1, time = 0;
    services.GetSoundState(rain, volume, balance, time);
    EXPECT_EQ(volume, 255);
    EXPECT_EQ(balance, 0);
    EXPECT_EQ(time, 3);
    EmptyEventQueue();

    services.TerminateSoundChannels();
    EXPECT_EQ(SoundChannelTable.Count(), 0);
    EXPECT_EQ(TakeNamed(), (Names{"Stop Rain"}));
    // The table must hold a channel again for the silent ending by InitSoundChannels to have
    // something to remove.
    StartSound(rain, 0, 0, 0, 0);
    services.InitSoundChannels();
    EXPECT_EQ(SoundChannelTable.Count(), 0);
}

// Sound files written with the system's encoders, decoded and mixed to the
// null sink as the idle turn serves them.
struct OutputCase {
    const char* what;
    const char* extension;
    std::int16_t volume;
    std::int16_t balance;
};

class SoundOutputTest : public SoundFixture, public ::testing::WithParamInterface<OutputCase> {
protected:
    // The sink is owned by the mixer once it is set; the plain pointer kept here is only for
    // reading the written samples, and is not used after TearDown has taken the sink away.
    void SetUp() override {
        SoundFixture::SetUp();
        tbx::ResetAudioMixer();
        auto owned = std::make_unique<tbx::NullAudioSink>();
        sink = owned.get();
        tbx::SetAudioSink(std::move(owned));
    }
    void TearDown() override {
        // The channels stop before their output is taken away, the reverse of the order in which
        // they were set up.
        ResetSoundChannels();
        tbx::SetAudioSink(nullptr);
        tbx::ResetAudioMixer();
        SoundFixture::TearDown();
    }

    // Writes the file from the tone options as they stand at this moment, so a test that wants
    // another length must change them before the call.
    std::uint16_t AddTone(std::uint16_t id, const std::string& name, const std::string& extension) {
        const std::string path = dir / (name + extension);
        std::string error;
        EXPECT_TRUE(lv6test::WriteTestTone(path, tone, &error)) << error;
        return AddMediaFile(id, name, path);
    }
    // Idle turns of 20 ms: the sound service, then the mixer to the clock.
    void Play(int milliseconds) {
        // The turn length also sets the speed of fades: one unit every 20 ms is 50 units a second.
        // A time that is not a multiple of 20 is rounded up.
        for (int t = 0; t < milliseconds; t += 20) {
            clock.Advance(20);
            SoundIdle();
            tbx::ServiceAudio();
        }
    }
    // One side's RMS (0 left, 1 right) over the clock's milliseconds [from, to).
    double Level(int side, int fromMs, int toMs) const {
        // Samples alternate left and right, so side s of sample i is at 2 x i + s. The range is
        // cut to what has been written, and an empty one gives 0, which a silence check would also
        // accept.
        const std::int64_t from = tbx::MixerSampleAtMilliseconds(fromMs);
        const std::int64_t to = tbx::MixerSampleAtMilliseconds(toMs);
        double sum = 0;
        std::int64_t n = 0;
        for (std::int64_t i = from; i < to && 2 * i + side < static_cast<std::int64_t>(sink->written.size()); ++i, ++n)
            sum += static_cast<double>(sink->written[2 * i + side]) * sink->written[2 * i + side];
        return n ? std::sqrt(sum / n) : 0.0;
    }

    // The amplitude here and the 0.5 in the level below belong together: a sine of 0.5 has an RMS
    // of about 0.354.
    lv6test::TestToneOptions tone{.seconds = 1.5, .amplitude = 0.5};
    // A sine's RMS.
    const double toneLevel = 0.5 / std::sqrt(2.0);
    tbx::NullAudioSink* sink = nullptr;
};

// The expected level of a side is the tone's RMS times the gain the mixer's own function gives for
// that volume and balance, with 2 percent of the full tone allowed either way. The stretch from
// 200 to 900 ms keeps clear of the tone's beginning and end.
TEST_P(SoundOutputTest, EachSideIsHeardAtTheChannelsVolumeAndBalance) {
    const OutputCase& c = GetParam();
    const std::uint16_t rain = AddTone(4, "Rain", c.extension);
    StartSound(rain, 0, 0, 1, 0);
    ASSERT_NE(ChannelOf(rain).movie, nullptr);
    SetSoundVolume(rain, c.volume, c.balance, 0);
    Play(1000);
    const tbx::StereoGain gain = tbx::VoiceGain(c.volume, c.balance);
    EXPECT_NEAR(Level(0, 200, 900), toneLevel * gain.left, 0.02 * toneLevel);
    EXPECT_NEAR(Level(1, 200, 900), toneLevel * gain.right, 0.02 * toneLevel);

    // Stopped at its end: the channel goes, and the sound with it.
    Play(1000);
    EXPECT_EQ(SoundChannelTable.Count(), 0);
    EXPECT_EQ(TakeNamed(), (Names{"Start Rain", "Stop Rain"}));
    // The tone lasts 1500 ms of the 2000 played, so the stretch from 1600 on has to be silent on
    // both sides.
    EXPECT_LT(Level(0, 1600, 2000) + Level(1, 1600, 2000), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Files, SoundOutputTest,
                         ::testing::Values(OutputCase{"wavFull", ".wav", 256, 0},
                                           OutputCase{"flacHalf", ".flac", 128, 0},
                                           OutputCase{"wavLeft", ".wav", 256, -128},
                                           OutputCase{"flacQuarterRight", ".flac", 64, 64}),
                         [](const auto& info) { return std::string(info.param.what); });

// Runs once and not once per file, so it must not ask for a parameter.
TEST_F(SoundOutputTest, AStoppedSoundFallsSilentAndAFadeIsHeardStepByStep) {
    // Longer than the 1800 ms played in all, so the silence at the end comes from StopSound and
    // not from the tone running out.
    tone.seconds = 3;
    const std::uint16_t rain = AddTone(4, "Rain", ".wav");
    StartSound(rain, 0, 0, 0, 0);
    SetSoundVolume(rain, 0, 0, 1);
    // One unit a service call of 20 ms: 246 around 0.2 s, 191 around 1.3 s.
    Play(1400);
    // Across this stretch the volume falls from 251 to 241, so its RMS is compared with the middle
    // value, and the tolerance is 5 percent where the steady levels above have 2.
    const double early = Level(0, 100, 300);
    const double late = Level(0, 1200, 1400);
    EXPECT_NEAR(early, toneLevel * tbx::VoiceGain(246, 0).left, 0.05 * toneLevel);
    EXPECT_NEAR(late, toneLevel * tbx::VoiceGain(191, 0).left, 0.05 * toneLevel);

    StopSound(rain);
    Play(400);
    EXPECT_LT(Level(0, 1500, 1800) + Level(1, 1500, 1800), 1e-6);
}

}  // namespace
}  // namespace sound_channels_test
