// The statements that play sounds, movies, sprites and panoramas, run as
// script lines over scripted movies and sounds in real slots and channels,
// and once over a movie and a tone written by the system's encoders.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/media_files.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/movie_slots.h"
#include "player/runtime/panoramas.h"
#include "player/runtime/sound_channels.h"
#include "player/script/variables.h"
#include "player/toolbox/audio_mixer.h"
#include "player/toolbox/fake_movies.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/panorama.h"
#include "statements_fixture.h"
#include "support/player/audio_encoder.h"
#include "support/player/movie_encoder.h"
#include "support/player/scripted_panoramas.h"

namespace media_control_statements_test {
namespace {

using namespace lv6;
using queuetest::QueuedSummary;

// Drives statement lines through Line and then reads back what they changed in the loaded slots,
// the sound channels, the object instances and the event queue. The base fixture builds media
// records and slots holding open movies over a sink that keeps the mixed samples. The scripted
// fixture adds fake sounds, a movie, a sprite and a still image, and the panorama fixture turns
// one more slot into a panorama. Slots and channels live in global tables, so setup and teardown
// have to clear them around each test. Playing time passes through PlayFor, which moves the clock
// and then runs the idle services.
struct MovieState {
    // The starting values are ones the tests never expect, so a read that fills nothing in cannot
    // pass for a movie at frame 0. The rate starts at -99 because -1 is a real rate: full speed
    // backwards.
    std::int32_t frame = -1;
    std::int32_t start = -1;
    std::int32_t length = -1;
    std::int32_t volume = -1;
    double rate = -99;
};

// A zero here can also mean that nothing was read, so a check for zero needs another beside it
// showing that the channel exists.
struct SoundState {
    std::int16_t volume = 0;
    std::int16_t balance = 0;
    std::int16_t time = 0;
};

// Media, objects showing them and loaded slots, from files in the test's
// folder; the slots' movies go before the scene does.
class MediaControlTest : public lv6test::StatementsTest {
protected:
    void SetUp() override {
        lv6test::StatementsTest::SetUp();
        ResetSoundChannels();
        tbx::ResetAudioMixer();
        auto owned = std::make_unique<tbx::NullAudioSink>();
        // Taken before the move below, which leaves owned null. From then on the pointer is only
        // borrowed, and must not be used once TearDown has replaced the sink.
        sink = owned.get();
        tbx::SetAudioSink(std::move(owned));
    }
    // Undoes the setup from the users down to what they use: channels first, then each controller
    // before the movie it was made over, then the sink and the mixer, and the base fixture last.
    void TearDown() override {
        ResetSoundChannels();
        // LastLoadedMediaIndex is the index of the last slot in use, not a count, hence the <=.
        for (int k = 0; k <= LastLoadedMediaIndex; ++k) {
            LoadedMediaSlot& slot = LoadedMediaTable[k];
            if (slot.controller) tbx::DisposeMovieController(slot.controller);
            if (slot.movie) tbx::DisposeMovie(slot.movie);
            // The table outlives the test, so disposed pointers must not stay in it for a later
            // walk over the slots to find.
            slot.controller = nullptr;
            slot.movie = nullptr;
        }
        tbx::SetAudioSink(nullptr);
        tbx::ResetAudioMixer();
        lv6test::StatementsTest::TearDown();
    }

    // Returns the new record's index in the media list, not its id. That index is LastMediaIndex,
    // which is right only until the next AddMedia. Kind and id come here in the opposite order to
    // AddMedia's, and both are 16-bit numbers, so the compiler does not notice a swap. Callers
    // write the file before they add it.
    std::int16_t AddMediaFile(const std::string& name, std::uint16_t kind, std::uint16_t id, const std::string& file) {
        MediaRecord& media = AddMedia(id, kind);
        media.SetName(name);
        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(dir / file, spec), tbx::noErr);
        SetMediaFileSpec(TheScenario.LastMediaIndex, spec);
        return TheScenario.LastMediaIndex;
    }
    // An object named `name` at `rect` showing the media, its instance,
    // and a slot holding the media's movie in an offscreen as a load
    // leaves it; the object's index.
    std::int16_t AddMovieObject(const std::string& name, std::int16_t mediaIndex, const tbx::Rect& rect) {
        const std::int16_t object = AddNamedObject(name, rect);
        // The id has to be set before the next line, because InstanceFor finds the media through
        // it.
        ObjectListAt(object).SetMediaId(MediaListAt(mediaIndex).Id());
        ObjectInstanceAt(InstanceOfObject(object)) = InstanceFor(object);
        // The increment comes first, so the new slot is the one after the last in use.
        LoadedMediaSlot& slot = LoadedMediaTable[++LastLoadedMediaIndex];
        // Clears whatever an earlier test left in this place of the table.
        slot = LoadedMediaSlot{};
        slot.mediaId = MediaListAt(mediaIndex).Id();
        slot.contentKind = kMediaMovie;
        // The same size moved to the origin: an object at (10, 10, 74, 58) gets an offscreen and a
        // movie box of (0, 0, 64, 48).
        const tbx::Rect local = tbx::MakeRect(0, 0, rect.right - rect.left, rect.bottom - rect.top);
        // Declared ahead of SetGWorld, whose change of port should last only until this function
        // returns.
        tbx::ScopedPort keep;
        EXPECT_TRUE(NewMediaOffscreen(slot.offscreen, local, 32));
        // A movie draws into the port that is current when it is opened, so the offscreen must be
        // set before OpenMovieOfFile.
        tbx::SetGWorld(slot.offscreen.world, nullptr);
        slot.movieBox = local;
        OpenMovieOfFile(slot, mediaIndex, local);
        EXPECT_NE(slot.movie, nullptr) << name;
        return object;
    }
    // The instance as the screen's builder makes it for the object's media.
    static ObjectInstance InstanceFor(std::int16_t object) {
        ObjectInstance instance = ObjectInstanceAt(InstanceOfObject(object));
        // The index is used on the next line without a check, so the object's media must already
        // be in the list.
        instance.mediaIndex = LookupMediaIndex(ObjectListAt(object).MediaId());
        instance.movie = MediaListAt(instance.mediaIndex).Kind() == kMediaMovie;
        return instance;
    }
    // The movie of the first slot of the media.
    static tbx::Movie MovieOf(std::int16_t mediaIndex) {
        // Compares ids, since slots keep the media's id while the tests pass its list index. With
        // no such slot the result is null.
        for (int k = 0; k <= LastLoadedMediaIndex; ++k) {
            if (LoadedMediaTable[k].mediaId == MediaListAt(mediaIndex).Id()) return LoadedMediaTable[k].movie;
        }
        return nullptr;
    }
    // Searches as MovieOf does but must return a reference, so a miss records a failure and hands
    // back slot 0. The test goes on from there, already marked as failed.
    static LoadedMediaSlot& SlotOf(std::int16_t mediaIndex) {
        for (int k = 0; k <= LastLoadedMediaIndex; ++k) {
            if (LoadedMediaTable[k].mediaId == MediaListAt(mediaIndex).Id()) return LoadedMediaTable[k];
        }
        ADD_FAILURE() << "no slot of media " << mediaIndex;
        return LoadedMediaTable[0];
    }
    static MovieState StateOf(std::int16_t mediaIndex) {
        MovieState s;
        ReadMediaMovieState(mediaIndex, s.frame, s.start, s.length, s.volume, s.rate);
        return s;
    }
    // Takes the media's id, whereas StateOf takes its list index; the two are not interchangeable.
    static SoundState Sound(std::uint16_t mediaId) {
        SoundState s;
        GetSoundState(mediaId, s.volume, s.balance, s.time);
        return s;
    }
    // True when the media holds a channel, even if nothing is heard: a preloaded sound waiting at
    // its start counts as well.
    static bool SoundPlaying(std::uint16_t mediaId) { return FindSoundChannel(mediaId) >= 0; }
    // The media must hold a channel. FindSoundChannel gives a negative number when there is none,
    // and it goes into At unchecked, so ask SoundPlaying first.
    static const SoundChannel& Channel(std::uint16_t mediaId) {
        return SoundChannelTable.At(FindSoundChannel(mediaId));
    }
    // Reads the instance's own flag, which is kept apart from the movie's rate; the tests check
    // both so that the two cannot drift apart.
    static bool ObjectPlaying(std::int16_t object) { return ObjectInstanceAt(InstanceOfObject(object)).playing != 0; }
    // Idle turns of 20 ms: the sound service, the movies, then the mixer.
    void PlayFor(int milliseconds) {
        // Whole turns only: 1500 ms makes 75 turns, and 50 ms would make three and move the clock
        // by 60. The clock advances first, so the services in that turn already see the new time.
        for (int t = 0; t < milliseconds; t += 20) {
            host.clock().Advance(20);
            SoundIdle();
            for (int k = 0; k <= LastLoadedMediaIndex; ++k) {
                if (LoadedMediaTable[k].movie) tbx::MoviesTask(LoadedMediaTable[k].movie, 0);
            }
            tbx::ServiceAudio();
        }
    }
    // One side's RMS (0 left, 1 right) over what the mixer wrote for the
    // clock's monotonic milliseconds [from, to).
    double Level(int side, std::int64_t fromMs, std::int64_t toMs) const {
        const std::int64_t from = tbx::MixerSampleAtMilliseconds(fromMs);
        const std::int64_t to = tbx::MixerSampleAtMilliseconds(toMs);
        double sum = 0;
        std::int64_t n = 0;
        // The samples are interleaved left and right, so frame 3 of the right side is at 2 * 3 + 1
        // = 7. The loop also stops where the written samples end, and n counts only the frames
        // really read.
        for (std::int64_t i = from; i < to && 2 * i + side < static_cast<std::int64_t>(sink->written.size()); ++i, ++n)
            sum += static_cast<double>(sink->written[2 * i + side]) * sink->written[2 * i + side];
        // A window with no samples gives 0 instead of dividing by zero, the same result as
        // silence.
        return n ? std::sqrt(sum / n) : 0.0;
    }
    // The same event n times with an empty text, to compare with Queued. A count of 2 is used for
    // stops, which are posted twice.
    static std::vector<QueuedSummary> MediaEvents(std::int16_t kind, std::int16_t object, int n) {
        return std::vector<QueuedSummary>(n, QueuedSummary{kind, object, ""});
    }

    tbx::NullAudioSink* sink = nullptr;
};

// Sounds, movies and sprites as scripted media: nothing is decoded.
class MediaControlScriptedTest : public MediaControlTest {
protected:
    void SetUp() override {
        MediaControlTest::SetUp();
        // An image of the same name first: only sound media count.
        AddMedia(30, kMediaImage).SetName("Echo");
        // Shown by the object Still, and named in sound statements to prove that an image's name
        // is refused there.
        AddMedia(31, kMediaImage).SetName("Picture");
        // Music is short enough to end within a test, while Echo at 20 seconds outlasts every
        // stretch that the tests play.
        music = AddSound("Music", 40, 1.0);
        echo = AddSound("Echo", 41, 20.0);

        // The sound gives this movie a second track, which the track test counts on, and its 60
        // frames put its end at frame 60.
        film = AddMovieObject("Film", AddScripted("Film", 50, {.frameCount = 60, .sound = true}),
                              tbx::MakeRect(10, 10, 74, 58));
        // The media is called Runner and the object Sprite, so a line that says Sprite can reach
        // the movie only through the object's name.
        sprite = AddMovieObject("Sprite", AddScripted("Runner", 51, {.frameCount = 24}),
                                tbx::MakeRect(100, 10, 164, 58));
        image = AddNamedObject("Still", tbx::MakeRect(10, 80, 50, 120));
        ObjectListAt(image).SetMediaId(31);
        ObjectInstanceAt(InstanceOfObject(image)) = InstanceFor(image);
        filmMedia = ObjectInstanceAt(InstanceOfObject(film)).mediaIndex;
        spriteMedia = ObjectInstanceAt(InstanceOfObject(sprite)).mediaIndex;
        // Comes last, so that events from building the scene are not counted by a test.
        ResetEventQueueModule();
    }

    // The file's text is only a placeholder. What the movie contains comes from the script
    // registered under the same file name, which must be there before the movie is opened. Returns
    // the media's list index.
    std::int16_t AddScripted(const std::string& name, std::uint16_t id, tbx::FakeMovieScript script) {
        const std::string file = name + ".mov";
        movies.Add(file, script);
        // The stream is a temporary, so the file is closed and on disk by the end of this
        // statement, before AddMediaFile asks for it.
        std::ofstream(dir / file) << "scripted";
        return AddMediaFile(name, kMediaMovie, id, file);
    }
    // A sound media whose file is a scripted sound of that length.
    std::uint16_t AddSound(const std::string& name, std::uint16_t id, double seconds) {
        const std::string file = name + ".wav";
        // The length is given in frames at 30 a second: 1.0 second makes 30 frames and 20.0
        // seconds make 600. A part of a frame is cut off.
        movies.Add(file, tbx::FakeMovieScript{.width = 0, .height = 0, .frameRate = 30.0,
                                              .frameCount = static_cast<std::int64_t>(seconds * 30), .video = false,
                                              .sound = true});
        std::ofstream(dir / file) << "scripted";
        AddMediaFile(name, kMediaSound, id, file);
        // The id, not the list index that AddScripted returns, because channels are looked up by
        // id.
        return id;
    }

    // A member, so it is still alive when TearDown disposes of the movies opened through it.
    tbx::FakeMovies movies;
    // Three kinds of number are kept here: music and echo are media ids; film, sprite and image
    // are object indexes; filmMedia and spriteMedia are media list indexes. The last two kinds
    // share a type, so a mix-up compiles.
    std::uint16_t music = 0;
    std::uint16_t echo = 0;
    std::int16_t film = -1;
    std::int16_t sprite = -1;
    std::int16_t image = -1;
    std::int16_t filmMedia = -1;
    std::int16_t spriteMedia = -1;
};

// --- Sounds -----------------------------------------------------------------

TEST_F(MediaControlScriptedTest, SoundStartTakesItsThreeFlagsAsWords) {
    // The first flag sets looping and the second stopAtEnd. The third stays false here and has a
    // test of its own. The rows also vary the case of the name, which makes no difference to
    // finding the sound.
    struct Case {
        const char* line;
        std::uint8_t looping;
        std::uint16_t stopAtEnd;
    };
    const Case cases[] = {
        {"SoundStart Music, True, False, False", 1, 0},
        {"SoundStart music, False, True, False", 0, 1},
        // Only the word True is true.
        {"SoundStart MUSIC, 1, yes, \"True\"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Frees the channel of the case before, so that the flags read below come from this line.
        StopAllSounds();
        EXPECT_EQ(Line(c.line), 0);
        ASSERT_TRUE(SoundPlaying(music));
        EXPECT_EQ(Channel(music).looping, c.looping);
        EXPECT_EQ(Channel(music).stopAtEnd, c.stopAtEnd);
        EXPECT_EQ(Channel(music).timeMessages, 0);
    }
}

TEST_F(MediaControlScriptedTest, ASoundPlayedOnceReleasesItsChannelAtItsEndAndALoopGoesOn) {
    ASSERT_EQ(Line("SoundStart Music, False, True, False"), 0);
    ASSERT_EQ(Line("SoundStart Echo, True, False, False"), 0);
    // Half a second past the end of Music, which gives up its channel there because its second
    // flag was True.
    PlayFor(1500);
    EXPECT_FALSE(SoundPlaying(music));
    EXPECT_TRUE(SoundPlaying(echo));
}

TEST_F(MediaControlScriptedTest, APreloadedSoundWaitsStoppedAtItsStart) {
    ASSERT_EQ(Line("SoundStart Echo, False, False, True"), 0);
    ASSERT_TRUE(SoundPlaying(echo));
    PlayFor(500);
    // Had the sound been running, 500 ms would read as 5, since time is in tenths of a second.
    EXPECT_EQ(Sound(echo).time, 0);
}

TEST_F(MediaControlScriptedTest, SoundsAreFoundByTheirNameAsWrittenAmongSoundMediaOnly) {
    // A variable holding the name of a real sound. If the statement evaluated its first argument,
    // the line with which would start Music; it ends in error 14 instead, as does the quoted name.
    lv6test::AppendTestVariable("which", 0, 1, "Music", 1,
                                static_cast<std::uint16_t>(200 + TheScenario.LastVariableIndex));
    struct Case {
        const char* line;
        std::int16_t error;
    };
    const Case cases[] = {
        {"SoundStart Music, True", 2},
        {"SoundStart Music, True, False, False, False", 2},
        {"SoundStart which, True, False, False", 14},
        {"SoundStart \"Music\", True, False, False", 14},
        {"SoundVolume Picture, 100, 0", 14},
        {"SoundStop Thunder", 14},
        {"SetAudioTime Picture, 3", 14},
        {"SoundVolume Music, 100", 2},
        {"SoundStop", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Line(c.line), c.error);
        // No faulty line may leave a channel behind, whether its count (2) or its name (14) was
        // wrong.
        EXPECT_EQ(SoundChannelTable.Count(), 0);
    }
    // The image named Echo comes first in the list and is passed over.
    EXPECT_EQ(Line("SoundStart Echo, False, False, False"), 0);
    EXPECT_TRUE(SoundPlaying(echo));
}

TEST_F(MediaControlScriptedTest, VolumeBalanceAndTimeAreRoundedIntoTheChannel) {
    ASSERT_EQ(Line("SoundStart Echo, True, False, False"), 0);
    // Halves are rounded away from zero: 100.5 becomes 101 and -20.5 becomes -21. The movie
    // statements cut the fraction off instead.
    EXPECT_EQ(Line("SoundVolume Echo, 100.5, -20.5"), 0);
    EXPECT_EQ(Sound(echo).volume, 101);
    EXPECT_EQ(Sound(echo).balance, -21);
    // Tenths of a second.
    EXPECT_EQ(Line("SetAudioTime Echo, 30.6"), 0);
    EXPECT_EQ(Sound(echo).time, 31);
    // The movie itself has moved too, not just the number in the channel: each tenth is
    // kSoundTimeCountUnits of the movie's time, so 30.6 puts it at 31 of them.
    EXPECT_EQ(tbx::GetMovieTime(Channel(echo).movie, nullptr), 31 * kSoundTimeCountUnits);
    // A faulty value changes nothing.
    std::string dim = "t, 3";
    // With t declared by "t, 3", the index in t[9] is out of range and evaluating it gives error
    // 4. Other tests use the same trick for a faulty value.
    Dim(dim);
    // The volume 7 is good and only the balance fails, yet the volume stays 101: both values are
    // read before either is set.
    EXPECT_EQ(Line("SoundVolume Echo, 7, t[9]"), 4);
    EXPECT_EQ(Sound(echo).volume, 101);
    EXPECT_EQ(Line("SetAudioTime Echo, t[9]"), 4);
    EXPECT_EQ(Sound(echo).time, 31);
    ASSERT_EQ(Line("SoundStart Music, True, False, False"), 0);
    EXPECT_EQ(Line("SoundStop Echo"), 0);
    EXPECT_FALSE(SoundPlaying(echo));
    EXPECT_TRUE(SoundPlaying(music));
}

TEST_F(MediaControlScriptedTest, SetAllVolumesReachesEverySoundAndEveryMovie) {
    ASSERT_EQ(Line("SoundStart Echo, True, False, False"), 0);
    ASSERT_EQ(Line("SoundStart Music, True, False, False"), 0);
    // Gives Echo a balance of its own, to show that SetAllVolumes puts it back to 0 along with
    // setting the volume. 77.5 is rounded to 78, for the movies as well, though neither is
    // playing.
    ASSERT_EQ(Line("SoundVolume Echo, 200, 50"), 0);
    EXPECT_EQ(Line("SetAllVolumes 77.5"), 0);
    for (const std::uint16_t id : {echo, music}) {
        EXPECT_EQ(Sound(id).volume, 78) << id;
        EXPECT_EQ(Sound(id).balance, 0) << id;
    }
    EXPECT_EQ(StateOf(filmMedia).volume, 78);
    EXPECT_EQ(StateOf(spriteMedia).volume, 78);
}

TEST_F(MediaControlScriptedTest, StopAllAudioTakesNoArgumentAndSetMasterVolumeChangesNothing) {
    ASSERT_EQ(Line("SoundStart Echo, True, False, False"), 0);
    ASSERT_EQ(Line("SoundVolume Echo, 120, 10"), 0);
    EXPECT_EQ(Line("SetMasterVolume 50"), 0);
    EXPECT_EQ(Sound(echo).volume, 120);
    EXPECT_EQ(Sound(echo).balance, 10);
    EXPECT_EQ(StateOf(filmMedia).volume, tbx::GetMovieVolume(MovieOf(filmMedia)));
    EXPECT_EQ(Line("SetMasterVolume 50, 2"), 2);
    std::string dim = "t, 3";
    Dim(dim);
    // Evaluated all the same.
    EXPECT_EQ(Line("SetMasterVolume t[9]"), 4);

    // Anything after the statement's name counts as an argument, even a lone comma, and then no
    // sound is stopped.
    for (const char* line : {"StopAllAudio Echo", "StopAllAudio 0", "StopAllAudio ,"}) {
        EXPECT_EQ(Line(line), 2) << line;
        EXPECT_TRUE(SoundPlaying(echo)) << line;
    }
    EXPECT_EQ(Line("StopAllAudio"), 0);
    EXPECT_EQ(SoundChannelTable.Count(), 0);
}

// --- Movies -------------------------------------------------------------------

TEST_F(MediaControlScriptedTest, StartMovieRewindsAndPlaysAtItsRateAfterPostingMediaStarted) {
    // Moves the movie off its start, so that frame 0 below can only come from the rewind.
    SeekMediaMovieFrame(InstanceOfObject(film), filmMedia, 20);
    EXPECT_EQ(Line("StartMovie Film, True, False, False, 100"), 0);
    EXPECT_EQ(Queued(), MediaEvents(kEventMediaStarted, film, 1));
    EXPECT_EQ(StateOf(filmMedia).frame, 0);
    EXPECT_DOUBLE_EQ(StateOf(filmMedia).rate, 1.0);
    EXPECT_TRUE(ObjectPlaying(film));
    EXPECT_EQ(SlotOf(filmMedia).looping, 0);
    EXPECT_EQ(SlotOf(filmMedia).frameEvents, 0);

    // Without rewind the movie goes on from where it is; 50.9 is 50.
    ResetEventQueueModule();
    SeekMediaMovieFrame(InstanceOfObject(film), filmMedia, 20);
    // After the name come rewind, looping, frame events and the rate in per cent. The rate loses
    // its fraction before it is divided: 50.9 becomes 50, a rate of 0.5.
    EXPECT_EQ(Line("StartMovie Film, False, True, True, 50.9"), 0);
    EXPECT_EQ(StateOf(filmMedia).frame, 20);
    EXPECT_DOUBLE_EQ(StateOf(filmMedia).rate, 0.5);
    EXPECT_EQ(SlotOf(filmMedia).looping, 1);
    EXPECT_EQ(SlotOf(filmMedia).frameEvents, 1);
    EXPECT_EQ(Queued(), MediaEvents(kEventMediaStarted, film, 1));
}

TEST_F(MediaControlScriptedTest, StopMovieStopsItAndMediaStoppedIsPostedAlsoByTheMovieService) {
    ASSERT_EQ(Line("StartMovie Film, True, False, False, 100"), 0);
    // Drops the start event, so that only what StopMovie causes is counted: two events, the
    // statement's own and the movie service's.
    ResetEventQueueModule();
    EXPECT_EQ(Line("StopMovie Film"), 0);
    EXPECT_EQ(StateOf(filmMedia).rate, 0.0);
    EXPECT_FALSE(ObjectPlaying(film));
    EXPECT_EQ(Queued(), MediaEvents(kEventMediaStopped, film, 2));
}

TEST_F(MediaControlScriptedTest, TheMovieCommandsReachTheMovieWithTheirValuesTruncated) {
    ASSERT_EQ(Line("StartMovie Film, True, False, False, 100"), 0);
    EXPECT_EQ(Line("ChangeMovieRate Film, -50"), 0);
    EXPECT_DOUBLE_EQ(StateOf(filmMedia).rate, -0.5);
    // This rate keeps its fraction, unlike the one in StartMovie: 12.5 per cent is 0.125, where a
    // truncated 12 would give 0.12.
    EXPECT_EQ(Line("ChangeMovieRate Film, 12.5"), 0);
    EXPECT_DOUBLE_EQ(StateOf(filmMedia).rate, 0.125);
    EXPECT_EQ(Line("StopMovie Film"), 0);

    EXPECT_EQ(Line("GotoMovieFrame Film, 12.9"), 0);
    EXPECT_EQ(StateOf(filmMedia).frame, 12);
    // Cut towards zero, so -0.9 is frame 0 and not -1.
    EXPECT_EQ(Line("GotoMovieFrame Film, -0.9"), 0);
    EXPECT_EQ(StateOf(filmMedia).frame, 0);
    EXPECT_EQ(Line("GotoMovieEnd Film"), 0);
    // The end lies one past the last frame: the 60 frames are numbered 0 to 59.
    EXPECT_EQ(StateOf(filmMedia).frame, 60);
    EXPECT_EQ(Line("GotoMovieStart Film"), 0);
    EXPECT_EQ(StateOf(filmMedia).frame, 0);

    // The second value is the end of the range, not its length. Both are cut before the
    // subtraction: 20 - 5 = 15, whereas 20.2 - 5.7 = 14.5 would have given 14.
    EXPECT_EQ(Line("SetMovieActive Film, 5.7, 20.2"), 0);
    EXPECT_EQ(StateOf(filmMedia).start, 5);
    EXPECT_EQ(StateOf(filmMedia).length, 15);
    EXPECT_EQ(Line("SetMovieVolume Film, 128.9"), 0);
    EXPECT_EQ(StateOf(filmMedia).volume, 128);
}

TEST_F(MediaControlScriptedTest, AFaultyValueEndsTheCommandBeforeItsEventAndItsOperation) {
    std::string dim = "t, 3";
    Dim(dim);
    // A range and a frame other than the defaults, so that a command which did part of its work
    // would show. The StartMovie line asks for rewind and looping ahead of its faulty rate; acting
    // on them early would move frame 9 to 0 and set looping.
    EXPECT_EQ(Line("SetMovieActive Film, 5, 20"), 0);
    EXPECT_EQ(Line("GotoMovieFrame Film, 9"), 0);
    const MovieState before = StateOf(filmMedia);
    const char* const lines[] = {
        "StartMovie Film, True, True, False, t[9]", "GotoMovieFrame Film, t[9]", "SetMovieActive Film, 1, t[9]",
        "SetMovieActive Film, t[9], 30", "ChangeMovieRate Film, t[9]", "SetMovieVolume Film, t[9]",
        "SetSpriteImage Film, t[9]",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Line(line), 4);
        EXPECT_TRUE(Queued().empty());
        EXPECT_FALSE(ObjectPlaying(film));
        const MovieState now = StateOf(filmMedia);
        EXPECT_EQ(now.frame, before.frame);
        EXPECT_EQ(now.start, before.start);
        EXPECT_EQ(now.length, before.length);
        EXPECT_EQ(now.volume, before.volume);
        EXPECT_EQ(now.rate, before.rate);
        EXPECT_EQ(SlotOf(filmMedia).looping, 0);
    }
}

TEST_F(MediaControlScriptedTest, TracksAreSwitchedOneAtATime) {
    const tbx::Movie movie = MovieOf(filmMedia);
    ASSERT_EQ(tbx::GetMovieTrackCount(movie), 2);
    // Reads both tracks afresh at each call. Tracks are numbered from 1.
    const auto enabled = [&] {
        return std::vector<bool>{tbx::GetTrackEnabled(tbx::GetMovieIndTrack(movie, 1)),
                                 tbx::GetTrackEnabled(tbx::GetMovieIndTrack(movie, 2))};
    };
    EXPECT_EQ(Line("DisableMovieTrack Film, 2.8"), 0);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false}));
    EXPECT_EQ(Line("DisableMovieTrack Film, 1"), 0);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false}));
    // The others are left as they are.
    EXPECT_EQ(Line("EnableMovieTrack Film, 2"), 0);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true}));
    EXPECT_EQ(Line("EnableMovieTrack Film, 1"), 0);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true}));
}

TEST_F(MediaControlScriptedTest, AnObjectWithoutMovieOrMissingLeavesEverythingAsItIs) {
    std::string dim = "t, 3";
    Dim(dim);
    // A missing object or one without a movie is no error: the line returns 0 and posts nothing.
    // Because that check comes first, t[9] is not evaluated in these lines and cannot raise its
    // error 4.
    const char* const lines[] = {
        "StartMovie Still, True, False, False, 100", "StopMovie Still", "GotoMovieStart Still",
        "GotoMovieEnd Still", "GotoMovieFrame Still, 3", "SetMovieActive Still, 1, 2",
        "EnableMovieTrack Still, 1", "DisableMovieTrack Still, 1", "ChangeMovieRate Still, 50",
        "SetMovieVolume Still, 10", "SetSpriteImage Still, 3", "SetSpriteRuning Still, True",
        "SetSpriteRuning Still, False", "StartMovie Nobody, True, False, False, 100", "StopMovie Nobody",
        "SetSpriteRuning Nobody, True", "SetSpriteActive Nobody, t[9], 2",
        // The movie flag is asked for before any value is read.
        "StartMovie Still, True, False, False, t[9]", "GotoMovieFrame Still, t[9]",
        "SetMovieActive Still, t[9], 2", "ChangeMovieRate Nobody, t[9]",
    };
    const MovieState before = StateOf(filmMedia);
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Line(line), 0);
        EXPECT_TRUE(Queued().empty());
        EXPECT_FALSE(ObjectPlaying(image));
    }
    EXPECT_EQ(StateOf(filmMedia).frame, before.frame);
    EXPECT_EQ(StateOf(filmMedia).rate, before.rate);
}

TEST_F(MediaControlScriptedTest, WrongArgumentCountsAreErrorsBeforeTheObjectIsLookedFor) {
    // The lines naming Nobody would return 0 if the object were looked up first; they give 2
    // because the count is checked before it. SetSpriteRuning runs elsewhere with two arguments
    // and with five, while one, three and six are refused here.
    const char* const lines[] = {
        "StartMovie Film, True, False, False", "StartMovie Film, True, False, False, 100, 1",
        "StopMovie Film, 1", "GotoMovieStart", "GotoMovieEnd Film, 2", "GotoMovieFrame Film",
        "SetMovieActive Film, 1", "EnableMovieTrack Film", "DisableMovieTrack Film, 1, 2",
        "ChangeMovieRate Film", "SetMovieVolume Film, 1, 2", "SetSpriteImage Sprite",
        "SetSpriteActive Sprite, 1", "SetSpriteRuning Sprite", "SetSpriteRuning Sprite, True, True",
        "SetSpriteRuning Sprite, True, True, x, True, 1", "SetVRNode Film", "SetVRPanAngle Film, 1, 2",
        "SetVRTiltAngle", "SetVRField Nobody", "StartMovie Nobody, True",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Line(line), 2);
        EXPECT_TRUE(Queued().empty());
        EXPECT_FALSE(ObjectPlaying(film));
        EXPECT_FALSE(ObjectPlaying(sprite));
    }
}

// --- Sprites ------------------------------------------------------------------

TEST_F(MediaControlScriptedTest, SetSpriteRuningStartsForwardOrBackwardFromTheStartAndStops) {
    struct Case {
        const char* line;
        double rate;
        std::uint8_t looping;
    };
    // After the name come run, looping, a word that leaves no mark on the slot, and forward.
    // Without a True in the last place the sprite plays at -1.0.
    const Case cases[] = {
        {"SetSpriteRuning Sprite, True, True, x, True", 1.0, 1},
        // The short form plays backwards.
        {"SetSpriteRuning Sprite, True", -1.0, 0},
        {"SetSpriteRuning Sprite, True, False, True, False", -1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Off the start, so that frame 0 below proves the rewind, which happens before playing
        // backwards too.
        SeekMediaMovieFrame(InstanceOfObject(sprite), spriteMedia, 9);
        ResetEventQueueModule();
        EXPECT_EQ(Line(c.line), 0);
        EXPECT_EQ(Queued(), MediaEvents(kEventMediaStarted, sprite, 1));
        EXPECT_EQ(StateOf(spriteMedia).frame, 0);
        EXPECT_DOUBLE_EQ(StateOf(spriteMedia).rate, c.rate);
        EXPECT_EQ(SlotOf(spriteMedia).looping, c.looping);
        EXPECT_EQ(SlotOf(spriteMedia).frameEvents, 0);
        EXPECT_TRUE(ObjectPlaying(sprite));

        ResetEventQueueModule();
        EXPECT_EQ(Line("SetSpriteRuning Sprite, False"), 0);
        EXPECT_EQ(StateOf(spriteMedia).rate, 0.0);
        EXPECT_FALSE(ObjectPlaying(sprite));
        EXPECT_EQ(Queued(), MediaEvents(kEventMediaStopped, sprite, 2));
    }
}

TEST_F(MediaControlScriptedTest, SpriteFramesAndRangesAndTheSpeedThatIsNotRead) {
    EXPECT_EQ(Line("SetSpriteImage Sprite, 7.8"), 0);
    EXPECT_EQ(StateOf(spriteMedia).frame, 7);
    // Cut to 2 and 9, which leaves a length of 7.
    EXPECT_EQ(Line("SetSpriteActive Sprite, 2.9, 9.9"), 0);
    EXPECT_EQ(StateOf(spriteMedia).start, 2);
    EXPECT_EQ(StateOf(spriteMedia).length, 7);

    std::string dim = "t, 3";
    Dim(dim);
    // Its range is read before the object's movie is asked for.
    EXPECT_EQ(Line("SetSpriteActive Still, 1, t[9]"), 4);
    EXPECT_EQ(Line("SetSpriteActive Sprite, t[9], 20"), 4);
    EXPECT_EQ(StateOf(spriteMedia).start, 2);

    // The arguments are not even parsed: a missing name, an index out of range and unbalanced
    // brackets all return 0.
    for (const char* line : {"SetSpriteSpeed", "SetSpriteSpeed Sprite, t[9]", "SetSpriteSpeed ((, ,"}) {
        EXPECT_EQ(Line(line), 0) << line;
    }
    EXPECT_TRUE(Queued().empty());
}

// --- Panoramas ----------------------------------------------------------------

class MediaControlPanoramaTest : public MediaControlScriptedTest {
protected:
    void SetUp() override {
        MediaControlScriptedTest::SetUp();
        const std::int16_t media = AddScripted("Hall", 60, {});
        // Two nodes, so that SetVRNode has somewhere to go, and an opening view whose pan, tilt
        // and field all differ, so that a value landing in the wrong place shows.
        void* track = panoramas.Add({.nodes = {{128, "", {}}, {129, "", {}}}, .pan = 10, .tilt = 5, .fieldOfView = 60});
        pano = AddMovieObject("Pano", media, tbx::MakeRect(0, 60, 100, 140));
        hall = media;
        LoadedMediaSlot& slot = SlotOf(hall);
        slot.directToScreen = 1;
        // The track must be attached before the controller is made and before QTVRGetQTVRTrack
        // looks for it in the movie.
        panoramas.Attach(slot.movie, track);
        // The controller belongs to the port that is current when it is made, and this slot plays
        // straight to the screen, not in its offscreen.
        tbx::SetPort(PlayerPort);
        slot.controller = tbx::NewMovieController(slot.movie, &slot.movieBox, tbx::mcNotVisible);
        slot.panoramaTrack = tbx::QTVRGetQTVRTrack(slot.movie, 1);
        // Last, once the slot holds both its controller and its panorama track.
        InstallSlotVRCallbacks(slot, hall);
    }
    // The base goes first, as it disposes of the controller and the movie that still use the
    // panorama.
    void TearDown() override {
        MediaControlScriptedTest::TearDown();
        tbx::ResetPanoramas();
    }
    struct View {
        std::int32_t node = 0;
        float pan = 0, tilt = 0, field = 0;
        // Exact comparison of floats works because the values used, such as -12.25 and 45.5, have
        // exact binary forms.
        bool operator==(const View&) const = default;
    };
    View ViewNow() const {
        View v;
        GetVRView(hall, v.node, v.pan, v.tilt, v.field);
        return v;
    }

    lv6test::ScriptedPanoramas panoramas;
    std::int16_t pano = -1;
    std::int16_t hall = -1;
};

TEST_F(MediaControlPanoramaTest, EachCommandSetsItsOwnPartOfTheViewAndLeavesTheOthers) {
    ASSERT_EQ(ViewNow(), (View{128, 10, 5, 60}));
    struct Case {
        const char* line;
        View view;
    };
    // The cases build on each other: each view is the one before with a single part changed, so
    // their order matters. Angles keep their fraction, but the node is rounded: 128.6 becomes 129,
    // where cutting would have left 128.
    const Case cases[] = {
        {"SetVRPanAngle Pano, 90", {128, 90, 5, 60}},
        {"SetVRTiltAngle Pano, -12.25", {128, 90, -12.25f, 60}},
        {"SetVRField Pano, 45.5", {128, 90, -12.25f, 45.5f}},
        {"SetVRNode Pano, 128.6", {129, 90, -12.25f, 45.5f}},
        // Absolute, not added.
        {"SetVRPanAngle Pano, 90", {129, 90, -12.25f, 45.5f}},
        // Not panoramas: nothing.
        {"SetVRPanAngle Still, 30", {129, 90, -12.25f, 45.5f}},
        {"SetVRPanAngle Film, 30", {129, 90, -12.25f, 45.5f}},
        {"SetVRPanAngle Nobody, 30", {129, 90, -12.25f, 45.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Line(c.line), 0);
        EXPECT_EQ(ViewNow(), c.view);
    }
    std::string dim = "t, 3";
    Dim(dim);
    EXPECT_EQ(Line("SetVRNode Pano, t[9]"), 4);
    EXPECT_EQ(Line("SetVRField Pano, t[9]"), 4);
    EXPECT_EQ(ViewNow(), (View{129, 90, -12.25f, 45.5f}));
}

// --- Encoded media ------------------------------------------------------------

// A movie and a tone written by the system's encoders, driven by one
// script and decoded as the player decodes them.
TEST_F(MediaControlTest, AScriptPlaysAnEncodedToneAndMovesAnEncodedMovie) {
    lv6test::TestToneOptions tone{.sampleRate = 44100, .channels = 2, .seconds = 0.6};
    std::string error;
    ASSERT_TRUE(lv6test::WriteTestTone(dir / "tone.wav", tone, &error)) << error;
    // 30 frames at 30 a second last one second. The object below is 32 by 24 as well, so the
    // picture is not scaled.
    lv6test::TestMovieOptions options{.width = 32, .height = 24, .frames = 30, .framesPerSecond = 30,
                                      .codec = "mjpeg"};
    ASSERT_TRUE(lv6test::WriteTestMovie(dir / "film.mov", options, &error)) << error;
    const std::uint16_t toneId = 70;
    AddMediaFile("Tone", kMediaSound, toneId, "tone.wav");
    const std::int16_t media = AddMediaFile("Clip", kMediaMovie, 71, "film.mov");
    const std::int16_t clip = AddMovieObject("Clip", media, tbx::MakeRect(20, 20, 52, 44));
    ASSERT_NE(MovieOf(media), nullptr);
    ResetEventQueueModule();

    // Noted before the script runs, because the windows given to Level below are counted from the
    // start of the tone.
    const std::int64_t startMs = host.clock().MonotonicMilliseconds();
    // Script lines end in a carriage return. StartMovie does not rewind, so the movie sets off
    // backwards from frame 17, where 17.6 was cut.
    EXPECT_EQ(Run("SoundStart Tone, False, True, False\r"
                  "SoundVolume Tone, 128, 0\r"
                  "GotoMovieFrame Clip, 17.6\r"
                  "StartMovie Clip, False, False, False, -100"),
              -1);
    EXPECT_EQ(PendingScriptError(), 0);
    ASSERT_TRUE(SoundPlaying(toneId));
    // The sound's event carries its text and -1 for the object, since no object shows it; the
    // movie's event names its object.
    EXPECT_EQ(Queued(), (std::vector<QueuedSummary>{{kEventNamed, -1, "Start Tone"}, {kEventMediaStarted, clip, ""}}));
    EXPECT_EQ(StateOf(media).frame, 17);
    EXPECT_DOUBLE_EQ(StateOf(media).rate, -1.0);
    // The movie's picture at that frame reached its offscreen.
    tbx::MoviesTask(MovieOf(media), 0);
    // The middle of the 32 by 24 picture. Its colour tells which frame was drawn, so this checks
    // the decoded picture and not just the movie's time.
    const std::uint32_t pixel = tbx::ReadPixel(SlotOf(media).offscreen.pixMap(), 16, 12);
    EXPECT_EQ(lv6test::NearestTestMovieFrame(pixel, options.frames), 17);

    // Long enough for both: the tone lasts 600 ms, and 17 frames back at 30 a second take about
    // 567 ms.
    PlayFor(1000);
    // Heard at half volume for its length, then its channel released.
    const double level = 0.5 / std::sqrt(2.0) * tbx::VoiceGain(128, 0).left;
    EXPECT_NEAR(Level(0, startMs + 100, startMs + 500), level, 0.05 * level);
    EXPECT_NEAR(Level(1, startMs + 100, startMs + 500), level, 0.05 * level);
    EXPECT_LT(Level(0, startMs + 700, startMs + 1000), 1e-6);
    EXPECT_FALSE(SoundPlaying(toneId));
    // Played backwards to its start.
    EXPECT_EQ(StateOf(media).frame, 0);
}

}  // namespace
}  // namespace media_control_statements_test
