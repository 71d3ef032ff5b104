// The statements that fade a playing sound and play a MIDI note, run as
// script lines on the fake clock over scripted sounds in real channels and
// a recording note allocator.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conventions_fixture.h"
#include "player/model/media_files.h"
#include "player/model/ticks.h"
#include "player/runtime/midi_notes.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/sound_channels.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/fake_movies.h"

namespace sound_statements_test {
namespace {

using namespace lv6;

// The runtime's own services, with the sound service's turns counted.
class CountingServices : public RuntimeServices {
public:
    void SoundIdle() override {
        ++soundIdles;
        // Passing the call on keeps the real sound service running, so counting does not alter a
        // fade.
        RuntimeServices::SoundIdle();
    }
    int soundIdles = 0;
};

// Notes kept instead of played.
class RecordingNotes : public NoteAllocatorCalls {
public:
    // The address only has to be a non-null handle; none of these overrides looks behind it.
    tbx::NoteAllocator Open() override { return reinterpret_cast<tbx::NoteAllocator>(&allocator); }
    void Close(tbx::NoteAllocator) override {}
    std::int32_t StuffToneDescription(tbx::NoteAllocator, std::int32_t gmNumber, tbx::ToneDescription*) override {
        instruments.push_back(gmNumber);
        return 0;
    }
    std::int32_t NewNoteChannel(tbx::NoteAllocator, const tbx::NoteRequest*, tbx::NoteChannel* channel) override {
        *channel = reinterpret_cast<tbx::NoteChannel>(&allocator);
        return 0;
    }
    std::int32_t SetNoteChannelVolume(tbx::NoteAllocator, tbx::NoteChannel, tbx::Fixed volume) override {
        volumes.push_back(volume);
        return 0;
    }
    std::int32_t PlayNote(tbx::NoteAllocator, tbx::NoteChannel, std::int32_t pitch, std::int32_t velocity) override {
        // The tick is stored with the note, so a test can check when it began and when it was
        // released.
        played.push_back({pitch, velocity, TickCount()});
        return 0;
    }
    std::int32_t DisposeNoteChannel(tbx::NoteAllocator, tbx::NoteChannel) override { return 0; }

    struct Played {
        std::int32_t pitch, velocity, tick;
        bool operator==(const Played&) const = default;
    };
    int allocator = 0;
    std::vector<std::int32_t> instruments;
    std::vector<tbx::Fixed> volumes;
    std::vector<Played> played;
};

// Puts two sounds, Rain and Wind, into the scenario and runs script lines against them. Play
// starts Rain at a chosen volume, Timed runs a line and measures it on the fake clock, and Volume
// and Balance read back what the line left. Wind is never started, so it stands for a sound
// without a channel.
class SoundStatementsTest : public lv6test::ConventionsTest {
protected:
    void SetUp() override {
        lv6test::ConventionsTest::SetUp();
        ResetSoundChannels();
        ResetMidiNotes();
        SetRuntimeServices(&services);
        SetLastErrorCode(0);
        rain = AddSound("Rain", 40);
        AddSound("Wind", 41);
    }
    void TearDown() override {
        ResetSoundChannels();
        // Closing comes before the recorder is taken out, because the open handle was issued by
        // it.
        CloseNoteAllocator();
        ResetMidiNotes();
        SetNoteAllocatorCalls(nullptr);
        // The services object is a member of this fixture, so the runtime must let go of it before
        // the fixture is destroyed.
        SetRuntimeServices(nullptr);
        lv6test::ConventionsTest::TearDown();
    }

    // A sound media whose file is a scripted sound of 20 seconds.
    std::uint16_t AddSound(const std::string& name, std::uint16_t id) {
        const std::int16_t index = AddMedia(name, kMediaSound, id);
        const std::string file = name + ".wav";
        // 600 frames at 30 a second outlast the longest fade here, 256 ticks or a little over 4
        // seconds.
        movies.Add(file, tbx::FakeMovieScript{.width = 0, .height = 0, .frameRate = 30.0, .frameCount = 600,
                                              .video = false, .sound = true});
        // The content does not matter: the movie's properties come from the script registered
        // under the same file name.
        std::ofstream(dir / file) << "scripted";
        tbx::FSSpec spec;
        // ASSERT_EQ would not compile here, since it needs a function that returns void.
        EXPECT_EQ(tbx::FSSpecFromHostPath(dir / file, spec), tbx::noErr);
        SetMediaFileSpec(index, spec);
        return id;
    }
    // The sound playing at that volume, its balance off centre.
    void Play(std::int16_t volume) {
        StartSound(rain, 0, 0, 0, 0);
        ASSERT_GE(FindSoundChannel(rain), 0);
        // A balance of 40 lets a test tell whether a fade touched it.
        SetSoundVolume(rain, volume, 40, 0);
    }
    static std::int16_t Volume() {
        std::int16_t volume = 0, balance = 0, time = 0;
        GetSoundState(rain, volume, balance, time);
        return volume;
    }
    static std::int16_t Balance() {
        std::int16_t volume = 0, balance = 0, time = 0;
        GetSoundState(rain, volume, balance, time);
        return balance;
    }
    // Ticks the line took.
    static std::int32_t Timed(const std::string& line) {
        const std::int32_t start = TickCount();
        EXPECT_EQ(Line(line), 0) << line;
        return TickCount() - start;
    }

    // Static because the static helpers read it; SetUp assigns it again for each test.
    static inline std::uint16_t rain = 0;
    tbx::FakeClock clock;
    // Declared after the clock it refers to, so it is also destroyed first.
    tbx::ScopedClock installedClock{clock};
    tbx::FakeMovies movies;
    CountingServices services;
    RecordingNotes notes;
};

TEST_F(SoundStatementsTest, FadesStepUntilTheirEndOnTheClockAndCentreTheBalance) {
    struct Case {
        const char* line;
        std::int16_t from;
        // Expected SoundIdle calls, one for each step of the fade.
        int steps;
        std::int32_t ticks;
        std::int16_t to;
    };
    // SoundFadeIn adds 2 every 2 ticks until the level has passed 255: from 101, step 77 reaches
    // 255 and step 78 ends it. SoundFadeOut takes 2 away while at least 2 is left, so 7 goes 5, 3,
    // 1 and stops. SoundFadeTo moves by 1 each tick and counts on beyond the range: from 250 to
    // 300 takes 50 steps although the volume reads 255 at the end.
    const Case cases[] = {
        {"SoundFadeIn Rain", 0, 128, 256, 255},
        {"SoundFadeIn Rain", 101, 78, 156, 255},
        {"SoundFadeIn Rain", 255, 1, 2, 255},
        {"SoundFadeOut Rain", 100, 50, 100, 0},
        {"SoundFadeOut Rain", 7, 3, 6, 1},
        {"SoundFadeOut Rain", 1, 0, 0, 1},
        {"SoundFadeTo Rain, 300", 250, 50, 50, 255},
        {"SoundFadeTo Rain, 40.9", 100, 60, 60, 40},
        {"SoundFadeTo Rain, -5", 3, 8, 8, 0},
        {"SoundFadeTo Rain, 100", 100, 0, 0, 100},
        // The level is compared as a 16-bit value: 65636 is 100.
        {"SoundFadeTo Rain, 65636", 100, 0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " from " << c.from);
        Play(c.from);
        // Cleared after Play, so only turns taken during the line are counted.
        services.soundIdles = 0;
        EXPECT_EQ(Timed(c.line), c.ticks);
        EXPECT_EQ(services.soundIdles, c.steps);
        EXPECT_EQ(Volume(), c.to);
        // A fade centres the balance as it steps; with no step to make, the 40 from Play stays.
        EXPECT_EQ(Balance(), c.steps > 0 ? 0 : 40);
        EXPECT_EQ(GetLastErrorCode(), 0);
        StopAllSounds();
    }
}

TEST_F(SoundStatementsTest, TheSoundIsFoundByItsNameAsWrittenOrByItsValue) {
    Play(200);
    // The joined text names Rain, and going from 200 to 0 takes 100 steps of 2 ticks.
    EXPECT_EQ(Timed("SoundFadeOut \"Ra\" ++ \"in\""), 200);
    EXPECT_EQ(Volume(), 0);
    const std::int16_t name = AddTextVariable("which", "Rain");
    ASSERT_GE(name, 0);
    // No sound is called "which", so the variable's text leads to Rain.
    EXPECT_EQ(Timed("SoundFadeTo which, 10"), 10);
    EXPECT_EQ(Volume(), 10);
}

TEST_F(SoundStatementsTest, AMissingOrSilentSoundSetsLastErrorCodeAndWaitsNoTime) {
    struct Case {
        const char* line;
        std::uint16_t error;
    };
    // Code 5 is a known sound that is not playing, code 4 a name that no sound has.
    const Case cases[] = {
        {"SoundFadeIn Wind", 5},
        {"SoundFadeOut Wind", 5},
        {"SoundFadeTo Wind, 30", 5},
        // Without a channel the volume reads -1: that level is reached.
        {"SoundFadeTo Wind, -1", 0},
        {"SoundFadeIn Thunder", 4},
        {"SoundFadeOut Thunder", 4},
        {"SoundFadeTo Thunder, 30", 4},
    };
    // Rain plays throughout, so a line that wrongly fell back on a live channel would change its
    // volume.
    Play(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this, the case that expects 0 would still see the code of the line before it.
        SetLastErrorCode(0);
        services.soundIdles = 0;
        EXPECT_EQ(Timed(c.line), 0);
        EXPECT_EQ(GetLastErrorCode(), c.error);
        EXPECT_EQ(services.soundIdles, 0);
    }
    EXPECT_EQ(Volume(), 100);
}

TEST_F(SoundStatementsTest, AWrongArgumentCountIsScriptError2) {
    Play(100);
    // PlayMidiNote takes exactly five arguments, so both four and none are refused.
    for (const char* line : {"SoundFadeIn", "SoundFadeIn Rain, Wind", "SoundFadeOut", "SoundFadeTo Rain",
                             "SoundFadeTo Rain, 1, 2", "PlayMidiNote 1, 60, 100, 60", "PlayMidiNote"}) {
        SCOPED_TRACE(line);
        const std::int32_t start = TickCount();
        EXPECT_EQ(Line(line), 2);
        // The count is refused before any fading, so no time passes and Rain keeps its volume.
        EXPECT_EQ(TickCount(), start);
    }
    EXPECT_EQ(Volume(), 100);
    EXPECT_EQ(PendingNotes.Count(), 0);
}

TEST_F(SoundStatementsTest, PlayMidiNoteHandsTheTruncatedNumbersOverAndTheNoteEndsAfterItsDuration) {
    // The recorder must be in place before the allocator is opened, so that the handle comes from
    // it.
    SetNoteAllocatorCalls(&notes);
    OpenNoteAllocator();
    const std::int32_t start = TickCount();
    // The arguments are instrument, pitch, velocity, duration in ticks and volume in percent. The
    // volume 65586 wraps to 50, which is 0x8000, or one half, in 16.16 fixed point.
    EXPECT_EQ(Line("PlayMidiNote 1.9, 60.7, 100.2, 60, 65586"), 0);
    ASSERT_EQ(PendingNotes.Count(), 1);
    EXPECT_EQ(notes.instruments, (std::vector<std::int32_t>{1}));
    // 50 percent, once cut to 16 bits.
    EXPECT_EQ(notes.volumes, (std::vector<tbx::Fixed>{0x8000}));
    EXPECT_EQ(notes.played, (std::vector<RecordingNotes::Played>{{60, 100, start}}));

    DelayTicks(59);
    ServiceMidiNotes();
    // One tick before its 60 are over, the note has not been released.
    EXPECT_EQ(notes.played.size(), 1u);
    DelayTicks(1);
    ServiceMidiNotes();
    // The release is the same pitch played with velocity 0, after which the note leaves the
    // pending list.
    EXPECT_EQ(notes.played.back(), (RecordingNotes::Played{60, 0, start + 60}));
    EXPECT_EQ(PendingNotes.Count(), 0);

    // Negative numbers truncate toward zero.
    EXPECT_EQ(Line("PlayMidiNote -1.9, 61, 80, 0, 100"), 0);
    // Even with a duration of 0 the note stays pending here, because ServiceMidiNotes has not run
    // since the line.
    ASSERT_EQ(PendingNotes.Count(), 1);
    EXPECT_EQ(PendingNoteAt(0).instrument, -1);
    EXPECT_EQ(PendingNoteAt(0).volume, 100);
}

}  // namespace
}  // namespace sound_statements_test
