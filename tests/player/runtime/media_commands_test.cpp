// The action commands that drive sounds, movies, panoramas, image strips,
// the pointer, text input, scripts, the information variables and the
// stacking of two objects, run through the dispatcher on a small scene in
// the headless host.

#include "player/runtime/media_commands.h"

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "player/model/command_records.h"
#include "player/model/input_state.h"
#include "player/model/media_files.h"
#include "player/model/number_text.h"
#include "player/model/seams.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/movie_slots.h"
#include "player/runtime/sound_channels.h"
#include "player/toolbox/capabilities.h"
#include "player/toolbox/edit_box.h"
#include "player/toolbox/fake_movies.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/user.h"
#include "support/player/script_variables.h"

namespace media_commands_test {
namespace {

using namespace lv6;
using displaytest::kBlue;
using displaytest::kGreen;
using displaytest::kRed;

// Only the three fields the tests compare are copied out of a queue entry, so an expected event
// can be written as a short literal such as {kEventMediaStopped, movie, ""}.
struct Queued {
    std::int16_t kind;
    std::int16_t object;
    std::string name;
    bool operator==(const Queued&) const = default;
};
// googletest finds this operator when a comparison of event lists fails, and prints kinds, objects
// and names instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Queued& q) {
    return out << "{" << q.kind << ", " << q.object << ", \"" << q.name << "\"}";
}

// LastEventIndex is the index of the last entry, not a count, and is -1 for an empty queue. The
// loop therefore runs up to and including it, and gives an empty vector at -1. The result is a
// copy, so it stays valid after EmptyEventQueue.
std::vector<Queued> QueuedEvents() {
    std::vector<Queued> out;
    for (std::int16_t i = 0; i <= LastEventIndex; ++i)
        out.push_back({EventQueue[i].kind, EventQueue[i].object, EventQueue[i].name});
    return out;
}

// The vocabulary list of the media event prefixes ("Start ", "Stop ").
constexpr std::int16_t kMediaEventList = 106;

// A parameter that names the variable of that id.
constexpr std::int32_t VariableParameter(std::uint16_t id) { return 0x40000001 + id; }

// Tests build a scene with the Add helpers, run a command through Run, then look at the global
// tables (sound channels, loaded media slots, event queue) and at what the fakes recorded. Those
// tables outlive a test, which is why both SetUp and TearDown reset the parts used here.
class MediaCommandsTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        ResetSoundChannels();
        // The built-in variables come first: their values are computed by
        // index (the mouse, the clocks, a random number).
        for (const char* name : {"MouseH", "MouseV", "ScreenTime", "SceneTime", "DeltaH", "DeltaV", "Random"})
            lv6test::AppendTestVariable(name, 0, 0, {}, 1, static_cast<std::uint16_t>(1000 + LastVariableIndex()));
    }
    // Read before each append, so the built-in variables get successive ids around 1000. That
    // keeps them apart from the small ids (9, 11, 26, 27, 28) that the tests choose for their own
    // variables.
    static std::int16_t LastVariableIndex() { return TheScenario.LastVariableIndex; }
    // Sounds and movies are let go first, while the `movies` member still exists: members are
    // destroyed only after TearDown returns. The base class comes last, mirroring SetUp.
    void TearDown() override {
        ResetSoundChannels();
        for (int k = 0; k <= LastLoadedMediaIndex; ++k) {
            LoadedMediaSlot& slot = LoadedMediaTable[k];
            // Slots of image strips carry no movie, so the pointer may be null here.
            if (slot.movie) tbx::DisposeMovie(slot.movie);
            // The table is global, so a pointer left in it would dangle into the next test.
            slot.movie = nullptr;
        }
        ComponentPresent = {};
        // The information test installs a capabilities table that lives on its own stack. The
        // pointer to it has to be dropped before anything asks for capabilities again.
        tbx::SetSystemCapabilities(nullptr);
        // The panorama test replaces the services with a local object that is gone by now, so the
        // fixture's own recorder goes back in before the base class tears down.
        SetRuntimeServices(&recorder);
        displaytest::DisplayTest::TearDown();
    }

    // Runs a command as the dispatcher runs it: its answer.
    static bool Run(std::uint16_t type, std::initializer_list<std::int32_t> params, double real = 0) {
        // Appends a fresh command record and executes it by its index, with no triggering object
        // (-1) and an empty event name. The list gives the parameters from the first on, and
        // `real` the command's real number, which the panorama command reads as its pan.
        return ExecuteCommand(AddCommand(type, params, {}, real), 0, -1, {});
    }
    // Commands name their target by object id, whereas the helpers here return list indexes.
    // Passing an index straight into a command would address the wrong object or none.
    static std::uint16_t IdOf(std::int16_t objectIndex) { return ObjectListAt(objectIndex).Id(); }
    // The object must already have been given an instance with AddInstance, since the lookup goes
    // from object to instance index.
    static ObjectInstance& InstanceOfObject(std::int16_t objectIndex) {
        return ObjectInstanceAt(InstanceIndexOfObject(objectIndex));
    }

    // A movie media and an object showing it from a slot, as the loader
    // leaves a movie drawn into the slot's offscreen; the object's index.
    std::int16_t AddMovieObject(std::uint16_t mediaId, const tbx::Rect& rect) {
        MediaRecord& media = AddMedia(mediaId, kMediaMovie);
        const std::string file = media.Name() + ".mov";
        // The fake knows a movie by its file name. The file written next holds no movie data; it
        // gives the name something on disk to resolve to. Sixty frames is the length the seek test
        // relies on.
        movies.Add(file, tbx::FakeMovieScript{.frameCount = 60});
        std::ofstream(dir / file) << "scripted";
        const std::int16_t object = AddObject(rect, mediaId);
        AddInstance(object);

        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(dir / file, spec), tbx::noErr);
        std::int16_t ref = 0;
        EXPECT_EQ(tbx::OpenMovieFile(&spec, &ref, 1), tbx::noErr);
        // LastLoadedMediaIndex names the last slot in use, so it is raised first and the new slot
        // is the one it then points to.
        LoadedMediaSlot& slot = LoadedMediaTable[++LastLoadedMediaIndex];
        // Wipes whatever an earlier test left in this global slot, such as loop or frame event
        // flags.
        slot = LoadedMediaSlot{};
        slot.mediaId = mediaId;
        slot.contentKind = kMediaMovie;
        // The offscreen has its own origin, so the object's rectangle is moved to 0, 0: an object
        // at 10, 10, 60, 50 gets an area 50 wide and 40 high.
        const tbx::Rect local = tbx::MakeRect(0, 0, rect.right - rect.left, rect.bottom - rect.top);
        EXPECT_TRUE(NewMediaOffscreen(slot.offscreen, local, 32));
        // Puts the former port back when the helper returns. The offscreen has to be current while
        // the movie is made, because a new movie takes the current port as the one it draws into.
        tbx::ScopedPort keep;
        tbx::SetGWorld(slot.offscreen.world, nullptr);
        slot.movieBox = local;
        EXPECT_EQ(tbx::NewMovieFromFile(&slot.movie, ref, tbx::newMovieActive), tbx::noErr);
        // The movie stays usable after its file is closed, so the reference need not be kept.
        tbx::CloseMovieFile(ref);
        if (slot.movie) tbx::SetMovieBox(slot.movie, &slot.movieBox);
        return object;
    }
    // Null when the object's media has no loaded slot.
    static tbx::Movie MovieOfObject(std::int16_t objectIndex) {
        const std::int16_t slot = FindMediaSlot(ObjectListAt(objectIndex).MediaId());
        return slot < 0 ? nullptr : LoadedMediaTable[slot].movie;
    }

    // A sound media whose file is a scripted sound of `seconds`.
    std::uint16_t AddSound(std::uint16_t mediaId, int seconds = 10) {
        // The media is appended to the end of the list, so its index is LastMediaIndex right after
        // this call. The file spec below is set by that index, while the commands are given the
        // media id that is returned.
        AddMedia(mediaId, kMediaSound);
        const std::int16_t index = TheScenario.LastMediaIndex;
        const std::string file = MediaListAt(index).Name() + ".wav";
        // A sound is a movie with no picture: size 0 by 0 and a sound track only. At 30 frames a
        // second, the default 10 seconds become 300 frames.
        movies.Add(file, tbx::FakeMovieScript{.width = 0, .height = 0, .frameRate = 30.0,
                                              .frameCount = 30 * seconds, .video = false, .sound = true});
        std::ofstream(dir / file) << "scripted";
        tbx::FSSpec spec;
        EXPECT_EQ(tbx::FSSpecFromHostPath(dir / file, spec), tbx::noErr);
        SetMediaFileSpec(index, spec);
        return mediaId;
    }
    // The member order matters: expected states are written as {volume, balance, time}.
    struct SoundState {
        std::int16_t volume, balance, time;
        bool operator==(const SoundState&) const = default;
    };
    static SoundState StateOf(std::uint16_t mediaId) {
        // Starts from zeros, so the result is defined even for fields the call leaves alone.
        SoundState s{};
        GetSoundState(mediaId, s.volume, s.balance, s.time);
        return s;
    }
    // Counts the channels in use that play this media. More than one is possible, because a
    // preload opens a further channel for the same sound.
    static int ChannelsOf(std::uint16_t mediaId) {
        int n = 0;
        for (std::int16_t i = 0; i < SoundChannelTable.Count(); ++i)
            n += SoundChannelTable.At(i).inUse && SoundChannelTable.At(i).mediaId == mediaId ? 1 : 0;
        return n;
    }

    tbx::ScriptedUser& user() { return host.user(); }

    // Serves both the movie files and the sound files, since a sound is scripted as a movie
    // without video.
    tbx::FakeMovies movies;
};

// --- Sounds ----------------------------------------------------------------------

TEST_F(MediaCommandsTest, SoundStartTwiceRestartsItsChannelAndPreloadAlwaysOpensAnother) {
    const std::uint16_t rain = AddSound(40);
    Run(9, {1, rain});
    ASSERT_EQ(ChannelsOf(rain), 1);
    EXPECT_EQ(SoundChannelTable.At(0).looping, 0);
    // Remembered to show that restarting a playing sound posts no second start event.
    const std::size_t eventsAfterStart = QueuedEvents().size();
    // About two seconds, well within the ten second sound, so it has moved on but not ended.
    // Without this the restart below could not be told from a sound that never moved.
    host.PassTicks(120);
    ASSERT_GT(StateOf(rain).time, 0);

    // "loop" on the playing sound: the same channel from the start, looping.
    Run(9, {2, rain});
    EXPECT_EQ(ChannelsOf(rain), 1);
    EXPECT_EQ(StateOf(rain).time, 0);
    EXPECT_EQ(SoundChannelTable.At(0).looping, 1);
    EXPECT_EQ(QueuedEvents().size(), eventsAfterStart);

    // Action 3 does not look for a channel already playing the sound, so the count goes from 1 to
    // 2 and then to 3.
    Run(9, {3, rain});
    EXPECT_EQ(ChannelsOf(rain), 2);
    Run(9, {3, rain});
    EXPECT_EQ(ChannelsOf(rain), 3);

    // No media, or an action that is none of the three: nothing.
    Run(9, {1, -1});
    Run(9, {4, rain});
    Run(9, {0, rain});
    EXPECT_EQ(SoundChannelTable.Count(), 3);
}

TEST_F(MediaCommandsTest, SoundStopEndsOneSoundItsLoopingOrAll) {
    const std::uint16_t rain = AddSound(40);
    const std::uint16_t wind = AddSound(41);
    Run(9, {2, rain});
    Run(9, {1, wind});
    // Drops the start events, so that the queue checks below see only what the stop command posts.
    EmptyEventQueue();

    // Action 2 takes the loop off but leaves the channel playing to its end; action 1 is the one
    // that frees it.
    Run(10, {2, rain});
    EXPECT_EQ(SoundChannelTable.At(FindSoundChannel(rain)).looping, 0);
    EXPECT_EQ(ChannelsOf(rain), 1);

    // No media given, then an action the command does not have. Both channels stay and no event is
    // posted.
    Run(10, {1, -1});
    Run(10, {4, rain});
    EXPECT_EQ(SoundChannelTable.Count(), 2);
    EXPECT_EQ(LastEventIndex, -1);

    Run(10, {1, rain});
    EXPECT_EQ(ChannelsOf(rain), 0);
    EXPECT_EQ(ChannelsOf(wind), 1);
    // "Stop " comes from the script vocabulary, absent here.
    const std::string stop = Services().GetVocabularyString(kMediaEventList, 2);
    // The event belongs to no object (-1) and its name is the prefix followed by the media's name.
    // The prefix comes from the same service the command uses, so the expectation holds with or
    // without a vocabulary.
    EXPECT_EQ(QueuedEvents(), (std::vector<Queued>{{kEventNamed, -1, stop + "Media40"}}));

    // Brings the count back to two channels, so that action 3, which needs no media, is seen to
    // end both.
    Run(9, {1, rain});
    Run(10, {3, -1});
    EXPECT_EQ(SoundChannelTable.Count(), 0);
}

TEST_F(MediaCommandsTest, SoundVolumeSetsRaisesLowersFadesOrSetsEveryChannel) {
    const std::uint16_t rain = AddSound(40);
    const std::uint16_t wind = AddSound(41);
    // A value just under a whole number tells rounding from truncation: 99.6 has to arrive as 100,
    // not 99.
    lv6test::AppendTestVariable("Loud", 99.6, 0, {}, 1, 27);
    Run(9, {1, rain});
    Run(9, {1, wind});

    struct Case {
        const char* what;
        std::int32_t action, media, volume, balance;
        SoundState rainAfter;
    };
    // The rows build on each other and must stay in this order. Volume goes 120, 100, then 100 +
    // 200 held at 255, then 255 - 55 = 200, then 200 - 300 held at 0. Raising and lowering apply
    // to the volume alone; the balance is set to the given value each time. The last two rows
    // repeat the state before them.
    const Case cases[] = {
        {"set", 1, rain, 120, -30, {120, -30, 0}},
        {"set from a variable, rounded", 1, rain, VariableParameter(27), 5, {100, 5, 0}},
        {"raise, at most 255", 2, rain, 200, 10, {255, 10, 0}},
        {"lower", 3, rain, 55, 0, {200, 0, 0}},
        {"lower, at least 0", 3, rain, 300, -128, {0, -128, 0}},
        {"no media changes nothing", 1, -1, 77, 77, {0, -128, 0}},
        {"an unknown action changes nothing", 6, rain, 77, 77, {0, -128, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run(11, {c.action, c.media, c.volume, c.balance});
        EXPECT_EQ(StateOf(rain), c.rainAfter);
    }

    // A fade moves one unit a service turn, volume and balance together.
    Run(11, {4, rain, 3, 2});
    // The command only sets the goal; nothing moves until SoundIdle gets a turn.
    EXPECT_EQ(StateOf(rain), (SoundState{0, -128, 0}));
    // The balance has the longer way, from -128 to 2, which takes exactly 130 turns. The volume
    // reaches 3 after three turns and must then stay there.
    for (int turn = 0; turn < 130; ++turn) SoundIdle();
    EXPECT_EQ(StateOf(rain).volume, 3);
    EXPECT_EQ(StateOf(rain).balance, 2);

    // Action 5 works without a media. The wind sound was not touched by the rows above, so its new
    // values can only come from this command.
    Run(11, {5, -1, 60, -60});
    EXPECT_EQ(StateOf(rain).volume, 60);
    EXPECT_EQ(StateOf(wind).volume, 60);
    EXPECT_EQ(StateOf(wind).balance, -60);
}

// --- Scripts --------------------------------------------------------------------

class ScriptCommandTest : public MediaCommandsTest {
protected:
    static constexpr std::uint16_t kNotes = 240;
    // Static because the command handler is a plain function and cannot reach the test object.
    // SetUp clears it, or names noted by an earlier test would remain.
    static inline std::vector<std::string> notes;
    static bool Note(std::int16_t, std::int32_t, std::int16_t, std::string_view name) {
        notes.emplace_back(name);
        return false;
    }

    void SetUp() override {
        MediaCommandsTest::SetUp();
        notes.clear();
        // Becomes screen 1 next to the scene's screen 0, so an answer of 1 is a valid screen index
        // and 2 is the first invalid one.
        ScreenRecord* away = AddScreenRecord(tbx::MakeRect(0, 0, 200, 150), false);
        ASSERT_NE(away, nullptr);
        away->SetName("Away");
        away->SetSequenceId(ScreenListAt(0).SequenceId());
        SetCommandHandler(kNotes, Note, false);
        // This command belongs to screen 0 and fires on the named event "Close screen". An entry
        // in `notes` is thus the proof that the screen was really closed through its commands and
        // not merely replaced.
        const std::int16_t close = AddCommand(kNotes, {});
        CommandListAt(close).SetScope(kScopeScreen);
        CommandListAt(close).SetOwnerId(ScreenListAt(0).Id());
        CommandListAt(close).SetTrigger(kEventNamed);
        CommandListAt(close).SetEventName("Close screen");
        script = AddCommand(16, {31});
        // The lambda holds `this` and reads `answer` when the script runs, so a test may set the
        // answer after SetUp.
        recorder.onRunScript = [this](std::uint16_t, std::int16_t, std::int16_t, std::int16_t, std::string_view) {
            return answer;
        };
        // Recognisable values, so that a test can tell whether the pending transition was used and
        // cleared or left as it was.
        PendingTransition.effect = 77;
        PendingTransition.duration = 20;
        // A periodic named event, which only a change of screen drops.
        PostEvent(0, kEventNamed, -1, "Tick", 30, 1, 0, 0, nullptr);
        // Forgets the calls made while building the scene, so later checks see the calls of the
        // command under test.
        recorder.Clear();
    }

    std::int16_t script = -1;
    // What the fake script returns: -1 changes nothing, a screen index opens that screen, -2 loads
    // the requested scenario.
    std::int16_t answer = -1;
};

TEST_F(ScriptCommandTest, TheScriptRunsWithTheCommandObjectAndEventAndMinusOneChangesNothing) {
    // Both command types run a script in the same way, so one record is retyped and run again.
    for (const std::uint16_t type : {16, 254}) {
        SCOPED_TRACE(type);
        recorder.Clear();
        CommandListAt(script).SetType(type);
        EXPECT_FALSE(ExecuteCommand(script, 0, 3, "Go"));
        // The recorded call holds the script id from the command's first parameter, the index of
        // the command, the triggering object 3, a 0 and the event name.
        EXPECT_EQ(recorder.CallsStartingWith("RunScript"),
                  (std::vector<std::string>{"RunScript 31 " + std::to_string(script) + " 3 0 \"Go\""}));
        EXPECT_EQ(ThePlayerState.currentScreen, 0);
        EXPECT_TRUE(notes.empty());
        EXPECT_EQ(PendingTransition.effect, 77);
        // The periodic event is still queued, which shows that no change of screen took place
        // behind the unchanged index.
        EXPECT_TRUE(IsNamedEventQueued("Tick", -1));
    }
}

TEST_F(ScriptCommandTest, AScreenIndexClosesThisScreenAndOpensThatOneWithTheChosenEffectThenClearsIt) {
    answer = 1;
    // The command answers true when it has changed the screen, and false when it has not, as with
    // index 2 below.
    EXPECT_TRUE(ExecuteCommand(script, 0, -1, "Go"));
    EXPECT_EQ(notes, (std::vector<std::string>{"Close screen"}));
    EXPECT_EQ(ThePlayerState.currentScreen, 1);
    EXPECT_FALSE(IsNamedEventQueued("Tick", -1));
    // 65535 marks the effect as cleared after use. The duration is not reset with it and keeps its
    // 20.
    EXPECT_EQ(PendingTransition.effect, 65535);
    EXPECT_EQ(PendingTransition.duration, 20);

    // An index the screen list does not hold opens nothing.
    notes.clear();
    answer = 2;
    EXPECT_FALSE(ExecuteCommand(script, 0, -1, "Go"));
    EXPECT_EQ(ThePlayerState.currentScreen, 1);
    EXPECT_TRUE(notes.empty());
}

TEST_F(ScriptCommandTest, MinusTwoLoadsTheRequestedScenario) {
    answer = -2;
    // A script that answers -2 leaves the file and the screen name here; the command reads them
    // only after the script has returned.
    ScenarioLoadRequest = {"next.lvp", "Second"};
    // Outside the player program the load is only told.
    PlayerMode = 0;
    EXPECT_FALSE(ExecuteCommand(script, 0, -1, "Go"));
    // Asserted rather than expected, since the next line reads the first box and needs it to
    // exist.
    ASSERT_EQ(user().boxes.size(), 1u);
    EXPECT_EQ(user().boxes[0].text, "Load : next.lvp. Goto screen : Second");
    EXPECT_EQ(ThePlayerState.currentScreen, 0);
    EXPECT_TRUE(notes.empty());
}

// --- Panoramas ------------------------------------------------------------------

struct VRView {
    std::int16_t media;
    std::int32_t node;
    float pan, tilt, field;
    std::uint8_t relative;
    bool operator==(const VRView&) const = default;
};
std::ostream& operator<<(std::ostream& out, const VRView& v) {
    // The last field is converted to int because a stream would print an 8-bit value as a
    // character.
    return out << "{" << v.media << ", " << v.node << ", " << v.pan << ", " << v.tilt << ", " << v.field << ", "
               << int(v.relative) << "}";
}

// Records the views the command asks for; other services keep the behaviour of the base class.
class VRRecorder : public RuntimeServices {
public:
    void SetVRView(std::int16_t media, std::int32_t node, float pan, float tilt, float field,
                   std::uint8_t relative) override {
        views.push_back({media, node, pan, tilt, field, relative});
    }
    std::vector<VRView> views;
};

TEST_F(MediaCommandsTest, PanoramaViewTakesTheActivatedValuesOnlyOnAMovieObject) {
    const std::int16_t pano = AddMovieObject(30, tbx::MakeRect(10, 10, 60, 50));
    const std::int16_t still = AddObject(tbx::MakeRect(70, 10, 90, 30));
    AddInstance(still);
    lv6test::AppendTestVariable("Node", 12.4, 0, {}, 1, 28);
    VRRecorder vr;
    SetRuntimeServices(&vr);
    // The service is given the index of the media in the list, which the instance holds, not the
    // media id 30 used in the scene.
    const std::int16_t media = InstanceOfObject(pano).mediaIndex;

    // After the relative flag and the object come four flags saying which values count, then node,
    // tilt and field; the pan is the command's real number. With the four flags on, node 12.4 from
    // the variable becomes 12 and pan 45.6 becomes 46.
    Run(17, {1, IdOf(pano), 1, 1, 1, 1, VariableParameter(28), 30, 70}, 45.6);
    // Only the pan is switched on. It rounds half away from zero, from -10.5 to -11, and a value
    // switched off is passed as -32767.
    Run(17, {0, IdOf(pano), 0, 1, 0, 0, 5, 30, 70}, -10.5);
    Run(17, {0, IdOf(pano), 0, 0, 0, 0, 5, 30, 70}, 1);
    // An object that shows no movie and an id that no object has make no call, so five commands
    // leave three views.
    Run(17, {0, IdOf(still), 1, 1, 1, 1, 5, 30, 70}, 1);
    Run(17, {0, 999, 1, 1, 1, 1, 5, 30, 70}, 1);
    EXPECT_EQ(vr.views, (std::vector<VRView>{{media, 12, 46, 30, 70, 1},
                                              {media, -32767, -11, -32767, -32767, 0},
                                              {media, -32767, -32767, -32767, -32767, 0}}));
}

// --- The pointer ------------------------------------------------------------------

TEST_F(MediaCommandsTest, CursorShowHideTogglesAndSetCursorLeavesThePointerShown) {
    const std::int16_t o = AddObject(tbx::MakeRect(10, 10, 30, 30));
    AddInstance(o);
    // The toolbox keeps a counter: hiding takes one off, showing adds one, and the pointer is
    // visible from 0 up.
    const auto shown = [] { return tbx::CursorDisplayCount() >= 0; };
    ASSERT_TRUE(shown());

    Run(18, {3, IdOf(o)});
    EXPECT_FALSE(shown());
    EXPECT_EQ(ThePlayerState.cursorVisible, 0);
    Run(18, {3, IdOf(o)});
    EXPECT_TRUE(shown());
    EXPECT_EQ(ThePlayerState.cursorVisible, 1);

    // Two hides followed by one show must leave the pointer visible. The second hide may therefore
    // not lower the counter again, or the single show would only bring it from -2 to -1.
    Run(18, {2, IdOf(o)});
    Run(18, {2, IdOf(o)});
    EXPECT_FALSE(shown());
    Run(18, {1, IdOf(o)});
    EXPECT_TRUE(shown());
    EXPECT_EQ(ThePlayerState.cursorVisible, 1);

    Run(18, {2, IdOf(o)});
    // Setting a cursor also shows a hidden pointer and stores the number in the object. Cursor 3
    // is resource 2003, so the number counts from 2000.
    Run(18, {5, IdOf(o), 3});
    EXPECT_TRUE(shown());
    EXPECT_EQ(ThePlayerState.cursorVisible, 1);
    EXPECT_EQ(ObjectListAt(o).Cursor(), 3);
    ASSERT_FALSE(user().cursors.empty());
    EXPECT_EQ(user().cursors.back(), tbx::CursorOfResource(2003));

    // Without a target, or another action: nothing, not even show or hide.
    const std::size_t cursorChanges = user().cursors.size();
    // Even hiding, which works on the pointer and not on the object, is refused when the target
    // does not exist.
    for (const std::int32_t action : {2, 5}) Run(18, {action, 999, 4});
    Run(18, {4, IdOf(o), 4});
    EXPECT_TRUE(shown());
    EXPECT_EQ(ThePlayerState.cursorVisible, 1);
    EXPECT_EQ(user().cursors.size(), cursorChanges);
}

// --- Text input ---------------------------------------------------------------------

class InputCommandTest : public MediaCommandsTest {
protected:
    void SetUp() override {
        MediaCommandsTest::SetUp();
        std::string styleName = "Body";
        StyleRecord* style = NewStyle(styleName);
        ASSERT_NE(style, nullptr);
        style->SetSize(12);
        StringRecord* text = AddStringRecord();
        ASSERT_NE(text, nullptr);
        text->SetText("^0");
        text->SetStyleId(style->Id());
        textId = text->Id();
        StringRecord* unstyled = AddStringRecord();
        ASSERT_NE(unstyled, nullptr);
        // No style has this id, so the text exists but cannot be set up for typing.
        unstyled->SetStyleId(999);
        unstyledId = unstyled->Id();

        field = AddObject(tbx::MakeRect(20, 10, 120, 30));
        ObjectListAt(field).SetHasText(1);
        ObjectListAt(field).SetTextId(textId);
        AddInstance(field);
        plain = AddObject(tbx::MakeRect(20, 40, 120, 60));
        AddInstance(plain);
        // The variable has both a number and a text, so a test can check that a command wrote one
        // and left the other.
        lv6test::AppendTestVariable("Name", 2.5, 1, "Anne", 1, 9);
    }
    VariableRecord& Name() { return VariableListAt(VariableIndexFromId(9)); }
    // The queue must be empty when this is called, so tests that posted events have to clear it
    // first.
    void ExpectNothingDone(const char* text, double value) {
        EXPECT_EQ(Name().TextValue(), text);
        EXPECT_EQ(Name().CurrentValue(), value);
        EXPECT_EQ(LastEventIndex, -1);
    }

    std::uint16_t textId = 0, unstyledId = 0;
    std::int16_t field = -1, plain = -1;
    tbx::ScriptedEditBoxes boxes;
    // Declared after `boxes` on purpose: members are destroyed in reverse order, so the backend is
    // taken out before the object it refers to goes away.
    tbx::ScopedEditBoxBackend installedBoxes{boxes};
};

TEST_F(InputCommandTest, TheTypedTextBecomesTheVariablesTextOrValueThenEndOfInputIsPosted) {
    // The answer has to be queued first, because the command opens the box and finishes the input
    // before Run returns.
    boxes.QueueAnswer("Bruno", tbx::EditBoxEnding::Return);
    Run(27, {1, IdOf(field), 9});
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, "Anne");
    // The box opens over the object's own rectangle, holding the variable's present text.
    EXPECT_EQ(boxes.requests[0].rect, ObjectListAt(field).Bounds());
    EXPECT_EQ(Name().TextValue(), "Bruno");
    EXPECT_EQ(Name().CurrentValue(), 2.5);
    EXPECT_EQ(QueuedEvents(), (std::vector<Queued>{{kEventEndOfInput, field, ""}}));
    EmptyEventQueue();

    // Numeric: the value written with the current decimals, read back.
    DecimalCount = 3;
    boxes.QueueAnswer("12.75", tbx::EditBoxEnding::Return);
    Run(27, {2, IdOf(field), 9});
    // With three decimals the value 2.5 is offered as "2.500". The typed "12.75" then changes the
    // number only, and the text stays "Bruno".
    EXPECT_EQ(boxes.requests.back().text, "2.500");
    EXPECT_EQ(Name().CurrentValue(), 12.75);
    EXPECT_EQ(Name().TextValue(), "Bruno");
    EXPECT_EQ(QueuedEvents(), (std::vector<Queued>{{kEventEndOfInput, field, ""}}));
}

TEST_F(InputCommandTest, ACancelOrAMissingTextVariableOrStyleDoesNothing) {
    boxes.QueueAnswer("Typed", tbx::EditBoxEnding::Escape);
    Run(27, {1, IdOf(field), 9});
    // The box did open this time. The count of 1 is the baseline for the cases below, which must
    // not open another.
    EXPECT_EQ(boxes.requests.size(), 1u);
    ExpectNothingDone("Anne", 2.5);

    struct Case {
        const char* what;
        bool unstyled;
        std::int32_t target, variable;
    };
    const Case cases[] = {
        {"object without text", false, IdOf(plain), 9},
        {"variable that does not exist", false, IdOf(field), 77},
        {"no target", false, 999, 9},
        {"text whose style does not exist", true, IdOf(field), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, so the text without a style is in place for its own row only.
        ObjectListAt(field).SetTextId(c.unstyled ? unstyledId : textId);
        boxes.QueueAnswer("Typed", tbx::EditBoxEnding::Return);
        Run(27, {1, c.target, c.variable});
        EXPECT_EQ(boxes.requests.size(), 1u);
        ExpectNothingDone("Anne", 2.5);
        // No box took the queued answer, so it is thrown away; otherwise answers would pile up
        // from case to case.
        boxes.answers.clear();
    }
}

// --- Movies --------------------------------------------------------------------------

TEST_F(MediaCommandsTest, MovieStopPostsMediaStoppedTwiceForAMovieOnceForAnotherObject) {
    const std::int16_t movie = AddMovieObject(30, tbx::MakeRect(10, 10, 60, 50));
    const std::int16_t still = AddObject(tbx::MakeRect(70, 10, 90, 30));
    AddInstance(still);

    // The parameters after the object are the rate in percent, looping, rewind and frame events.
    // 100 means the movie's preferred rate.
    Run(28, {1, IdOf(movie), 100, 0, 0, 0});
    EXPECT_EQ(InstanceOfObject(movie).playing, 1);
    EXPECT_NE(tbx::GetMovieRate(MovieOfObject(movie)), 0);
    EXPECT_EQ(QueuedEvents(), (std::vector<Queued>{{kEventMediaStarted, movie, ""}}));
    EmptyEventQueue();

    Run(28, {2, IdOf(movie)});
    EXPECT_EQ(InstanceOfObject(movie).playing, 0);
    EXPECT_EQ(tbx::GetMovieRate(MovieOfObject(movie)), 0);
    // A movie reports its stop twice, and both events name the same object. The still object below
    // has no movie and reports it once.
    EXPECT_EQ(QueuedEvents(), (std::vector<Queued>{{kEventMediaStopped, movie, ""}, {kEventMediaStopped, movie, ""}}));
    EmptyEventQueue();

    // An object without a movie can be started too: its playing flag changes and the events are
    // posted, though nothing runs.
    Run(28, {1, IdOf(still)});
    EXPECT_EQ(InstanceOfObject(still).playing, 1);
    Run(28, {2, IdOf(still)});
    EXPECT_EQ(InstanceOfObject(still).playing, 0);
    EXPECT_EQ(QueuedEvents(),
              (std::vector<Queued>{{kEventMediaStarted, still, ""}, {kEventMediaStopped, still, ""}}));
    EmptyEventQueue();

    // Start or stop follows the playing flag.
    Run(28, {3, IdOf(movie), 100});
    EXPECT_EQ(InstanceOfObject(movie).playing, 1);
    Run(28, {3, IdOf(movie), 100});
    EXPECT_EQ(InstanceOfObject(movie).playing, 0);
    EXPECT_EQ(QueuedEvents(), (std::vector<Queued>{{kEventMediaStarted, movie, ""},
                                                   {kEventMediaStopped, movie, ""},
                                                   {kEventMediaStopped, movie, ""}}));
    EmptyEventQueue();
    for (const std::int32_t action : {1, 2, 3}) Run(28, {action, 999});
    EXPECT_EQ(LastEventIndex, -1);
}

TEST_F(MediaCommandsTest, MovieStartTakesItsRateRewindLoopAndFrameEvents) {
    const std::int16_t movie = AddMovieObject(30, tbx::MakeRect(10, 10, 60, 50));
    tbx::Movie m = MovieOfObject(movie);
    // Placed at frame 20 beforehand, to see whether a start goes on from there or rewinds.
    tbx::SetMovieTimeValue(m, 20 * tbx::kMovieUnitsPerFrame);
    lv6test::AppendTestVariable("Speed", 50, 0, {}, 1, 26);

    // The variable gives 50 percent, so the expected rate is half the preferred one. Rewind is 0,
    // so the time stays at frame 20, while looping and frame events are switched on.
    Run(28, {1, IdOf(movie), VariableParameter(26), 1, 0, 1});
    const LoadedMediaSlot& slot = LoadedMediaTable[FindMediaSlot(30)];
    EXPECT_EQ(tbx::GetMovieRate(m), tbx::GetMoviePreferredRate(m) / 2);
    EXPECT_EQ(tbx::GetMovieTime(m, nullptr), 20 * tbx::kMovieUnitsPerFrame);
    EXPECT_EQ(slot.looping, 1);
    EXPECT_EQ(slot.frameEvents, 1);

    // Rewind is 1, which brings the time to 0. Looping and frame events are written as 0, so a new
    // start does not keep the settings of the one before.
    Run(28, {1, IdOf(movie), 100, 0, 1, 0});
    EXPECT_EQ(tbx::GetMovieTime(m, nullptr), 0);
    EXPECT_EQ(tbx::GetMovieRate(m), tbx::GetMoviePreferredRate(m));
    EXPECT_EQ(slot.looping, 0);
    EXPECT_EQ(slot.frameEvents, 0);
}

TEST_F(MediaCommandsTest, StopAllStopsEveryPlayingMovieEachWithItsEvents) {
    const std::int16_t first = AddMovieObject(30, tbx::MakeRect(10, 10, 60, 50));
    const std::int16_t second = AddMovieObject(31, tbx::MakeRect(70, 10, 120, 50));
    const std::int16_t idle = AddMovieObject(32, tbx::MakeRect(130, 10, 180, 50));
    const std::int16_t still = AddObject(tbx::MakeRect(10, 60, 30, 80));
    AddInstance(still);
    Run(28, {1, IdOf(first), 100});
    Run(28, {1, IdOf(second), 100});
    Run(28, {1, IdOf(still), 100});
    EmptyEventQueue();

    // Takes no target. Movies that are playing are stopped, each with its pair of events; the idle
    // movie posts none, and the still object keeps its playing flag because it has no movie.
    Run(28, {4});
    for (const std::int16_t o : {first, second, idle}) {
        EXPECT_EQ(InstanceOfObject(o).playing, 0) << o;
        EXPECT_EQ(tbx::GetMovieRate(MovieOfObject(o)), 0) << o;
    }
    EXPECT_EQ(InstanceOfObject(still).playing, 1);
    EXPECT_EQ(QueuedEvents(), (std::vector<Queued>{{kEventMediaStopped, first, ""},
                                                   {kEventMediaStopped, first, ""},
                                                   {kEventMediaStopped, second, ""},
                                                   {kEventMediaStopped, second, ""}}));
}

TEST_F(MediaCommandsTest, MovieAdjustSeeksSetsTheRangeVolumeAndTracksOfAMovieObjectOnly) {
    const std::int16_t movie = AddMovieObject(30, tbx::MakeRect(10, 10, 60, 50));
    const std::int16_t still = AddObject(tbx::MakeRect(70, 10, 90, 30));
    AddInstance(still);
    tbx::Movie m = MovieOfObject(movie);
    lv6test::AppendTestVariable("Frame", 7, 0, {}, 1, 26);
    // Turns movie time units into frames, so the checks can speak of frame numbers.
    const auto time = [m] { return tbx::GetMovieTime(m, nullptr) / tbx::kMovieUnitsPerFrame; };

    Run(25, {3, IdOf(movie), VariableParameter(26)});
    EXPECT_EQ(time(), 7);
    // The end is frame 60, the length the movie was scripted with; action 1 goes back to frame 0.
    Run(25, {2, IdOf(movie)});
    EXPECT_EQ(time(), 60);
    Run(25, {1, IdOf(movie)});
    EXPECT_EQ(time(), 0);

    // The parameters are first and last frame, but the toolbox keeps a start and a length: 10 to
    // 25 gives start 10 and length 25 - 10 = 15.
    Run(25, {5, IdOf(movie), 10, 25});
    tbx::TimeValue start = 0, length = 0;
    tbx::GetMovieActiveSegment(m, &start, &length);
    EXPECT_EQ(start, 10 * tbx::kMovieUnitsPerFrame);
    EXPECT_EQ(length, 15 * tbx::kMovieUnitsPerFrame);

    // The time moved into the segment.
    const tbx::TimeValue inSegment = time();
    Run(25, {6, IdOf(movie), 90});
    EXPECT_EQ(tbx::GetMovieVolume(m), 90);
    // None of these actions changes the volume set just before or the time, even though parameters
    // are given.
    for (const std::int32_t nothing : {4, 7, 12}) Run(25, {nothing, IdOf(movie), 30, 40});
    EXPECT_EQ(tbx::GetMovieVolume(m), 90);
    EXPECT_EQ(time(), inSegment);

    // The tracks: the picture is track 1.
    tbx::Track picture = tbx::GetMovieIndTrack(m, 1);
    ASSERT_NE(picture, nullptr);
    // Actions 9 and 8 switch the picture off and on without a track number, while 10 and 11 do so
    // for the numbered track. Each step starts from the opposite state, so none can pass by doing
    // nothing.
    Run(25, {9, IdOf(movie)});
    EXPECT_FALSE(tbx::GetTrackEnabled(picture));
    Run(25, {10, IdOf(movie), 1, 0, 1});
    EXPECT_TRUE(tbx::GetTrackEnabled(picture));
    Run(25, {11, IdOf(movie), 1});
    EXPECT_FALSE(tbx::GetTrackEnabled(picture));
    Run(25, {8, IdOf(movie)});
    EXPECT_TRUE(tbx::GetTrackEnabled(picture));

    // Not a movie: nothing.
    Run(25, {3, IdOf(still), 20});
    EXPECT_EQ(time(), inSegment);
}

// --- Image strips ---------------------------------------------------------------------

class ImageStripTest : public MediaCommandsTest {
protected:
    void SetUp() override {
        MediaCommandsTest::SetUp();
        AddMedia(50, kMediaAnimatedImage);
        strip = AddObject(tbx::MakeRect(10, 10, 40, 40), 50);
        AddInstance(strip);
        // The slot is filled by hand in place of the loader: five frames of 30 by 30 in one row,
        // stepping every 2 ticks.
        LoadedMediaSlot& s = LoadedMediaTable[++LastLoadedMediaIndex];
        s = LoadedMediaSlot{};
        s.mediaId = 50;
        s.contentKind = kMediaAnimatedImage;
        s.frameGrid.frameCount = 5;
        s.frameGrid.frameWidth = 30;
        s.frameGrid.frameHeight = 30;
        s.frameGrid.framesPerRow = 5;
        s.frameGrid.ticksPerFrame = 2;
        slot = LastLoadedMediaIndex;
    }
    LoadedMediaSlot& Slot() { return LoadedMediaTable[slot]; }
    // Ticks pass, then the movie task steps the strips.
    void Animate(int ticks) {
        host.PassTicks(ticks);
        AnimateImageStrips();
    }

    std::int16_t strip = -1;
    int slot = -1;
};

TEST_F(ImageStripTest, StartAfterAStopGoesOnFromTheFrameLastShownUnlessRewound) {
    // The parameters after the object are ticks per frame, one not used here, rewind and looping.
    // Ticks of 0 keep the slot's present 2.
    Run(36, {1, IdOf(strip), 0, 0, 0, 1});
    EXPECT_EQ(Slot().animationRunning, 1);
    EXPECT_EQ(Slot().animationLoops, 1);
    EXPECT_EQ(QueuedEvents(), (std::vector<Queued>{{kEventStripAnimation, strip, ""}}));
    // Five ticks at 2 a frame make two whole steps, so the strip stands at frame 2.
    Animate(5);
    EXPECT_EQ(Slot().frameGrid.currentFrame, 2);

    Run(36, {2, IdOf(strip), 0, 0, 0, 1});
    EXPECT_EQ(Slot().animationRunning, 0);
    Animate(20);
    EXPECT_EQ(Slot().frameGrid.currentFrame, 2);

    Run(36, {1, IdOf(strip), 0, 0, 0, 1});
    // The 20 ticks that passed while stopped must not count. The first step after the restart
    // leaves frame 2, and two further ticks are needed for frame 3.
    AnimateImageStrips();
    EXPECT_EQ(Slot().frameGrid.currentFrame, 2);
    Animate(2);
    EXPECT_EQ(Slot().frameGrid.currentFrame, 3);

    // Rewound by param5: from frame 0, with the new ticks per frame.
    Run(36, {2, IdOf(strip)});
    Run(36, {1, IdOf(strip), 4, 0, 1, 1});
    EXPECT_EQ(Slot().frameGrid.ticksPerFrame, 4);
    AnimateImageStrips();
    EXPECT_EQ(Slot().frameGrid.currentFrame, 0);
    Animate(4);
    EXPECT_EQ(Slot().frameGrid.currentFrame, 1);

    // The toggle stops, then starts again from where it was.
    Run(36, {3, IdOf(strip), 0, 0, 0, 1});
    EXPECT_EQ(Slot().animationRunning, 0);
    // Time spent stopped is again ignored: 40 ticks would be ten steps at 4 ticks a frame, yet
    // frame 1 is kept.
    Animate(40);
    Run(36, {3, IdOf(strip), 0, 0, 0, 1});
    EXPECT_EQ(Slot().animationRunning, 1);
    AnimateImageStrips();
    EXPECT_EQ(Slot().frameGrid.currentFrame, 1);
}

TEST_F(ImageStripTest, GoToFrameShowsTheFrameModuloTheCountAndSetsTheTicksPerFrame) {
    struct Case {
        std::int16_t frameCount;
        std::int32_t value;
        std::int16_t frame, ticksPerFrame;
    };
    // The columns are frame count, value, expected frame and ticks per frame. 7 in five frames is
    // frame 2, and -1 wraps round to frame 4, where a plain C++ remainder would give -1. The value
    // is also stored unchanged as ticks per frame, even when there are no frames and the frame
    // stays at 1.
    const Case cases[] = {
        {5, 3, 3, 3}, {5, 7, 2, 7}, {5, -1, 4, -1},
        // Without frames there is no frame to go to.
        {0, 3, 1, 3}, {-2, 3, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameCount << " frames, value " << c.value);
        Slot().frameGrid.frameCount = c.frameCount;
        // Starts at frame 1, which no row with frames expects, so a frame left alone is told from
        // a frame that was set.
        Slot().frameGrid.currentFrame = 1;
        Run(36, {4, IdOf(strip), c.value});
        EXPECT_EQ(Slot().frameGrid.currentFrame, c.frame);
        EXPECT_EQ(Slot().frameGrid.ticksPerFrame, c.ticksPerFrame);
        // Going to a frame shows it without starting the animation.
        EXPECT_EQ(Slot().animationRunning, 0);
    }
    // The animation of a strip without frames does not step either.
    Slot().frameGrid.frameCount = 0;
    Run(36, {1, IdOf(strip), 2});
    Animate(10);
    EXPECT_EQ(Slot().frameGrid.currentFrame, 0);

    // No slot of the object's media, or no target: nothing.
    Slot().mediaId = 51;
    Slot().frameGrid.frameCount = 5;
    Run(36, {4, IdOf(strip), 4});
    EXPECT_EQ(Slot().frameGrid.currentFrame, 0);
    // Still the 2 from the start command above: a command that finds no slot for the media writes
    // nothing, not even the ticks.
    EXPECT_EQ(Slot().frameGrid.ticksPerFrame, 2);
    Slot().mediaId = 50;
    Run(36, {4, 999, 4});
    EXPECT_EQ(Slot().frameGrid.currentFrame, 0);
}

// --- Information ---------------------------------------------------------------------

TEST_F(MediaCommandsTest, InformationStoresTheVersionOrOneComponentFlag) {
    lv6test::AppendTestVariable("Info", -5, 0, "none", 1, 11);
    VariableRecord& info = VariableListAt(VariableIndexFromId(11));
    ComponentPresent = {1, 0, 1, 0, 0, 1, 0, 1};

    // The text receives the version as hexadecimal digits without leading zeros. The number is
    // that text read as decimal and divided by a million: 6008000 gives 6.008.
    Run(181, {1, 11});
    EXPECT_EQ(info.TextValue(), "6008000");
    EXPECT_DOUBLE_EQ(info.CurrentValue(), 6.008);

    // Hexadecimal digits stop the decimal reading.
    tbx::Capabilities table;
    table.movieVersion = 0x0710A000;
    tbx::SetSystemCapabilities(&table);
    Run(181, {1, 11});
    EXPECT_EQ(info.TextValue(), "710A000");
    // Reading "710A000" as decimal ends at the A, so 710 is divided by a million and gives
    // 0.00071.
    EXPECT_DOUBLE_EQ(info.CurrentValue(), 0.00071);

    for (std::int32_t n = 2; n <= 9; ++n) {
        SCOPED_TRACE(n);
        // A value no flag can have, so a command that wrote nothing would be noticed.
        info.SetCurrentValue(-5);
        Run(181, {n, 11});
        // Actions 2 to 9 store flags 0 to 7, so action 4 reads flag 2.
        EXPECT_EQ(info.CurrentValue(), ComponentPresent[static_cast<std::size_t>(n - 2)]);
    }
    ComponentPresent[7] = 0;
    Run(181, {9, 11});
    EXPECT_EQ(info.CurrentValue(), 0);

    // Numbers on both sides of the valid 1 to 9 leave the number and the text as they were.
    for (const std::int32_t n : {10, 0, -1}) {
        SCOPED_TRACE(n);
        info.SetCurrentValue(-5);
        Run(181, {n, 11});
        EXPECT_EQ(info.CurrentValue(), -5);
        EXPECT_EQ(info.TextValue(), "710A000");
    }
}

// --- Stacking --------------------------------------------------------------------------

TEST_F(MediaCommandsTest, PlaceObjectPutsAJustBelowOrJustAboveB) {
    // Objects a and b overlap from 30 to 50 in both directions, so the colour there shows which is
    // on top. Object c lies apart and serves for order only.
    const std::int16_t a = AddObject(tbx::MakeRect(10, 10, 50, 50));
    const std::int16_t b = AddObject(tbx::MakeRect(30, 30, 70, 70));
    const std::int16_t c = AddObject(tbx::MakeRect(100, 10, 120, 30));
    ObjectListAt(a).SetBackColor(displaytest::ColorOf(kRed));
    ObjectListAt(b).SetBackColor(displaytest::ColorOf(kGreen));
    ObjectListAt(c).SetBackColor(displaytest::ColorOf(kBlue));
    // Gives the object indexes in instance order, which is drawing order: the first is at the
    // bottom, the last on top.
    const auto order = [] {
        std::vector<std::int16_t> objects;
        for (std::int16_t i = 0; i <= LastWalkedInstanceIndex(); ++i) objects.push_back(ObjectInstanceAt(i).objectIndex);
        return objects;
    };
    // The instance list is rebuilt from nothing for each case. The last index must go back to -1
    // with it, so that the new instances start at 0.
    const auto stack = [](std::vector<std::int16_t> objects) {
        DestroyInstanceList(TheInstanceList);
        LastInstanceIndex = -1;
        for (const std::int16_t o : objects) AddInstance(o);
    };
    struct Case {
        const char* what;
        std::vector<std::int16_t> before;
        std::int32_t action;
        std::int16_t moved, reference;
        std::vector<std::int16_t> after;
    };
    // Action 2 puts the moved object right below the reference, while 0 and 1 put it right above.
    // For example, c below a turns a, b, c into c, a, b, and a above c turns it into b, c, a. A
    // pair already in the right order, or an object placed against itself, leaves the list alone.
    const Case cases[] = {
        {"A below B stays below", {a, b, c}, 2, a, b, {a, b, c}},
        {"A above B stays above", {b, a, c}, 1, a, b, {b, a, c}},
        {"below a reference further down", {a, b, c}, 2, c, a, {c, a, b}},
        {"above a reference further up", {a, b, c}, 0, a, c, {b, c, a}},
        {"below a reference further up", {a, b, c}, 2, a, c, {b, a, c}},
        {"the same object", {a, b, c}, 2, b, b, {a, b, c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        stack(k.before);
        Run(183, {k.action, IdOf(k.moved), IdOf(k.reference)});
        EXPECT_EQ(order(), k.after);
    }
    // An object without an instance on the screen: nothing.
    stack({a, b});
    // Object c is in the scene but has no instance now. It is tried as the moved object and as the
    // reference.
    Run(183, {1, IdOf(c), IdOf(a)});
    Run(183, {1, IdOf(a), IdOf(c)});
    EXPECT_EQ(order(), (std::vector<std::int16_t>{a, b}));

    // The moved object's rectangle is repainted and shown at once.
    Run(183, {1, IdOf(a), IdOf(b)});
    // The point 40, 40 lies in both a and b. It is red with a on top and turns green once a goes
    // below b, without any separate redraw by the test.
    EXPECT_EQ(WindowPixel(40, 40), kRed);
    Run(183, {2, IdOf(a), IdOf(b)});
    EXPECT_EQ(WindowPixel(40, 40), kGreen);
}

}  // namespace
}  // namespace media_commands_test
