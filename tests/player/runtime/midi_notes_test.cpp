/*
 * Checks the list of pending notes: starting a note on its own channel, ending it when due, and
 * emptying the list when the run stops. The first fixture swaps the note allocator for one that
 * writes each call down as text, and tests compare those texts with what they expect. The second
 * plays through the synthesizer into a sink that stores the samples, and measures their loudness.
 * Both run on a fake clock, so time passes just when a test advances it, and notes end just when
 * the service is called after that.
 */
#include "player/runtime/midi_notes.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "player/model/ticks.h"
#include "player/runtime/runtime_services.h"
#include "player/toolbox/audio_mixer.h"
#include "player/toolbox/clock.h"

namespace midi_notes_test {
namespace {

using namespace lv6;

// Turns a small number into a pointer-sized handle that is compared and printed but not
// dereferenced here. Zero would be a null handle, which is why the counters are raised before use
// and start at 1.
template <typename Handle>
Handle HandleOf(int n) {
    return reinterpret_cast<Handle>(static_cast<std::uintptr_t>(n));
}
template <typename Handle>
std::string NumberOf(Handle h) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(h));
}

// Goes through unsigned so that a negative value prints as its bit pattern. At most 0x and eight
// digits are written, which fits the buffer.
std::string Hex(std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

// Notes every call as text; allocators and channels are numbered from 1.
class RecordingAllocator : public NoteAllocatorCalls {
public:
    std::vector<std::string> calls;
    // Set to false before opening to play a machine without an allocator: Open is still noted but
    // returns null.
    bool available = true;

    tbx::NoteAllocator Open() override {
        calls.push_back("Open");
        return available ? HandleOf<tbx::NoteAllocator>(++opened_) : nullptr;
    }
    void Close(tbx::NoteAllocator allocator) override { calls.push_back("Close " + NumberOf(allocator)); }
    // Not written to the call list, so expected lists have no line for it. Its effect shows in the
    // channel line, where instrument 41 appears as GM 41.
    std::int32_t StuffToneDescription(tbx::NoteAllocator, std::int32_t gmNumber, tbx::ToneDescription* tone) override {
        tone->instrumentNumber = gmNumber;
        tone->instrumentName = "GM " + std::to_string(gmNumber);
        return 0;
    }
    std::int32_t NewNoteChannel(tbx::NoteAllocator allocator, const tbx::NoteRequest* request,
                                tbx::NoteChannel* channel) override {
        *channel = HandleOf<tbx::NoteChannel>(++channels_);
        calls.push_back("Channel " + NumberOf(*channel) + " of " + NumberOf(allocator) + ": " + request->tone.instrumentName +
                        " polyphony " + std::to_string(request->polyphony) + " typical " +
                        Hex(request->typicalPolyphony));
        return 0;
    }
    std::int32_t SetNoteChannelVolume(tbx::NoteAllocator, tbx::NoteChannel channel, tbx::Fixed volume) override {
        calls.push_back("Volume " + NumberOf(channel) + " " + Hex(volume));
        return 0;
    }
    std::int32_t PlayNote(tbx::NoteAllocator, tbx::NoteChannel channel, std::int32_t pitch,
                          std::int32_t velocity) override {
        calls.push_back("Play " + NumberOf(channel) + " " + std::to_string(pitch) + " " + std::to_string(velocity));
        return 0;
    }
    std::int32_t DisposeNoteChannel(tbx::NoteAllocator, tbx::NoteChannel channel) override {
        calls.push_back("Dispose " + NumberOf(channel));
        return 0;
    }

    // Hands over the calls so far and leaves the list empty, so the next Take shows just what
    // happened since.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

private:
    int opened_ = 0;
    int channels_ = 0;
};

class MidiNotesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMidiNotes();
        SetNoteAllocatorCalls(&allocator);
    }
    void TearDown() override { ResetMidiNotes(); }

    // The duration goes into dueTick, because that field holds a length in ticks until the note
    // starts and the tick of its end afterwards. The fixed velocity of 90 is the last number in
    // the expected play lines.
    static PendingNote Note(std::int32_t pitch, std::int32_t duration, std::int16_t volume = 100,
                            std::int32_t instrument = 1) {
        PendingNote note;
        note.instrument = instrument;
        note.pitch = pitch;
        note.velocity = 90;
        note.dueTick = duration;
        note.volume = volume;
        return note;
    }
    // Steps by single milliseconds and stops in the first one of the target tick. A larger step
    // could pass the tick and hide an end that comes one tick late or early.
    void AdvanceTicks(std::int32_t n) {
        const std::int32_t target = TickCount() + n;
        while (TickCount() < target) clock.Advance(1);
    }
    static std::vector<std::int32_t> PendingPitches() {
        std::vector<std::int32_t> pitches;
        for (std::int16_t i = 0; i < PendingNotes.Count(); ++i) pitches.push_back(PendingNoteAt(i).pitch);
        return pitches;
    }
    using Calls = std::vector<std::string>;
    using Pitches = std::vector<std::int32_t>;

    tbx::FakeClock clock;
    // Declared after the clock it refers to, so it is destroyed before it and the clock outlives
    // its use.
    tbx::ScopedClock useClock{clock};
    RecordingAllocator allocator;
};

TEST_F(MidiNotesTest, ANoteStartsOnAChannelOfItsOwnAndEndsWhenItsDurationHasPassed) {
    OpenNoteAllocator();
    allocator.Take();
    const std::int32_t start = TickCount();
    StartMidiNote(Note(60, 30, 100, 41));
    // The order matters to the sound: the channel must exist before its volume is set, and the
    // volume is set before the key goes down.
    EXPECT_EQ(allocator.Take(), (Calls{"Channel 1 of 1: GM 41 polyphony 4 typical 0x10000", "Volume 1 0x10000",
                                       "Play 1 60 90"}));
    ASSERT_EQ(PendingNotes.Count(), 1);
    EXPECT_EQ(PendingNoteAt(0).active, 1);
    EXPECT_EQ(PendingNoteAt(0).dueTick, start + 30);

    // One tick short of the end nothing may happen; at start + 30 the note is due, so the
    // comparison includes the due tick itself.
    AdvanceTicks(29);
    ServiceMidiNotes();
    EXPECT_EQ(PendingNotes.Count(), 1);
    EXPECT_EQ(allocator.Take(), Calls{});
    AdvanceTicks(1);
    ServiceMidiNotes();
    EXPECT_EQ(PendingNotes.Count(), 0);
    // A note is ended by playing its pitch again with velocity 0, and its channel is given back
    // after that.
    EXPECT_EQ(allocator.Take(), (Calls{"Play 1 60 0", "Dispose 1"}));
}

// The due tick equals the start tick, so the note is due already. It still gets its start calls
// and ends in the service, not inside StartMidiNote.
TEST_F(MidiNotesTest, ANoteOfNoDurationEndsAtTheNextService) {
    OpenNoteAllocator();
    StartMidiNote(Note(64, 0));
    allocator.Take();
    ServiceMidiNotes();
    EXPECT_EQ(PendingNotes.Count(), 0);
    EXPECT_EQ(allocator.Take(), (Calls{"Play 1 64 0", "Dispose 1"}));
}

// Notes 64 and 65 are neighbours and due together, so a loop that steps on after removing a record
// would skip 65. The ones that stay, 62 and 67, must keep their order.
TEST_F(MidiNotesTest, NotesDueTogetherEndInListOrderAndTheOthersKeepTheirPlaces) {
    OpenNoteAllocator();
    StartMidiNote(Note(60, 10));
    StartMidiNote(Note(62, 20));
    StartMidiNote(Note(64, 10));
    StartMidiNote(Note(65, 10));
    StartMidiNote(Note(67, 40));
    allocator.Take();

    AdvanceTicks(10);
    ServiceMidiNotes();
    EXPECT_EQ(allocator.Take(), (Calls{"Play 1 60 0", "Dispose 1", "Play 3 64 0", "Dispose 3", "Play 4 65 0",
                                       "Dispose 4"}));
    EXPECT_EQ(PendingPitches(), (Pitches{62, 67}));
    // Now at tick 40: the note due at 20 has been late for 20 ticks and ends together with the one
    // due right now.
    AdvanceTicks(30);
    ServiceMidiNotes();
    EXPECT_EQ(allocator.Take(), (Calls{"Play 2 62 0", "Dispose 2", "Play 5 67 0", "Dispose 5"}));
    EXPECT_EQ(PendingNotes.Count(), 0);
}

TEST_F(MidiNotesTest, TheVolumePercentBecomesASixteenSixteenFraction) {
    const struct {
        std::int16_t percent;
        // The percent times 65536 / 100: 50 gives 32768, or 0x8000, and 150 gives 98304, or
        // 0x18000, above full volume without a cap. 1 gives 655.36, of which 655 is kept, or
        // 0x28F.
        const char* fraction;
    } cases[] = {{50, "0x8000"}, {100, "0x10000"}, {150, "0x18000"}, {0, "0x0"}, {1, "0x28F"}};
    OpenNoteAllocator();
    for (const auto& c : cases) {
        allocator.Take();
        StartMidiNote(Note(60, 5, c.percent));
        const Calls calls = allocator.Take();
        ASSERT_GE(calls.size(), 2u);
        // The second call is the volume line, and the text after its last space is the fraction.
        EXPECT_EQ(calls[1].substr(calls[1].rfind(' ') + 1), c.fraction) << c.percent << " %";
    }
}

TEST_F(MidiNotesTest, WithoutAnAllocatorNotesWaitInactiveUntilTheRunStops) {
    allocator.available = false;
    OpenNoteAllocator();
    EXPECT_EQ(TheNoteAllocator, nullptr);
    StartMidiNote(Note(60, 0));
    // Even one handed over as active: it never started.
    PendingNote stray = Note(62, 5);
    stray.active = 1;
    StartMidiNote(stray);
    // Just the one attempt from OpenNoteAllocator: starting a note does not try to open the
    // allocator again.
    EXPECT_EQ(allocator.Take(), (Calls{"Open"}));
    ASSERT_EQ(PendingNotes.Count(), 2);
    EXPECT_EQ(PendingNoteAt(0).active, 0);
    EXPECT_EQ(PendingNoteAt(1).active, 0);
    // Kept as given: the duration, not a due tick.
    EXPECT_EQ(PendingNoteAt(1).dueTick, 5);

    // Both durations are long over, but the service passes by inactive records, so neither is
    // ended or removed.
    AdvanceTicks(600);
    ServiceMidiNotes();
    EXPECT_EQ(PendingPitches(), (Pitches{60, 62}));
    CloseNoteAllocator();
    EXPECT_EQ(PendingNotes.Count(), 0);
    // With no allocator open there is nothing to close, so stopping the run makes no call.
    EXPECT_EQ(allocator.Take(), Calls{});
}

// Closing the allocator stands in for ending each note: no velocity 0 and no dispose line is
// expected. The list gives up its storage as well, hence the capacity of 0.
TEST_F(MidiNotesTest, TheRunStopDropsSoundingNotesWithoutEndingThem) {
    OpenNoteAllocator();
    StartMidiNote(Note(60, 100));
    StartMidiNote(Note(62, 100));
    allocator.Take();
    CloseNoteAllocator();
    EXPECT_EQ(PendingNotes.Count(), 0);
    EXPECT_EQ(PendingNotes.Capacity(), 0);
    EXPECT_EQ(TheNoteAllocator, nullptr);
    EXPECT_EQ(allocator.Take(), (Calls{"Close 1"}));
    AdvanceTicks(200);
    ServiceMidiNotes();
    EXPECT_EQ(allocator.Take(), Calls{});
}

// The old allocator is closed before the new one is opened, and notes belonging to it go with it.
// The next note then reads channel 2 of allocator 2.
TEST_F(MidiNotesTest, OpeningAgainClosesTheOpenAllocatorAndEmptiesTheList) {
    OpenNoteAllocator();
    StartMidiNote(Note(60, 100));
    allocator.Take();
    OpenNoteAllocator();
    EXPECT_EQ(allocator.Take(), (Calls{"Close 1", "Open"}));
    EXPECT_EQ(PendingNotes.Count(), 0);
    StartMidiNote(Note(61, 0));
    EXPECT_EQ(allocator.Take().front(), "Channel 2 of 2: GM 1 polyphony 4 typical 0x10000");
}

TEST_F(MidiNotesTest, TheListGrowsByTenRecords) {
    OpenNoteAllocator();
    // The eleventh note finds the ten places full, so the capacity goes to 20. Its pitch is 60 +
    // 10 = 70, the value a lookup past the end must return.
    for (int i = 0; i < 11; ++i) StartMidiNote(Note(60 + i, 50));
    EXPECT_EQ(PendingNotes.Count(), 11);
    EXPECT_EQ(PendingNotes.Capacity(), 20);
    // Past the end: the last record.
    EXPECT_EQ(PendingNoteAt(40).pitch, 70);
}

// The same sequence through the services object, which must act on the same global list and
// allocator as the free functions. Note 60 is ended by the service; note 62 is still sounding and
// is dropped by the close.
TEST_F(MidiNotesTest, TheDefaultRuntimeServicesOpenServeAndCloseTheNotes) {
    RuntimeServices& services = Services();
    services.OpenNoteAllocator();
    StartMidiNote(Note(60, 0));
    services.ServiceMidiNotes();
    EXPECT_EQ(PendingNotes.Count(), 0);
    StartMidiNote(Note(62, 50));
    services.CloseNoteAllocator();
    EXPECT_EQ(PendingNotes.Count(), 0);
    EXPECT_EQ(allocator.Take(), (Calls{"Open", "Channel 1 of 1: GM 1 polyphony 4 typical 0x10000",
                                       "Volume 1 0x10000", "Play 1 60 90", "Play 1 60 0", "Dispose 1",
                                       "Channel 2 of 1: GM 1 polyphony 4 typical 0x10000", "Volume 2 0x10000",
                                       "Play 2 62 90", "Close 1"}));
}

// Notes through the synthesizer, mixed to the null sink.
class MidiOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMidiNotes();
        tbx::ResetAudioMixer();
        auto owned = std::make_unique<tbx::NullAudioSink>();
        // The mixer takes ownership in the next line, so the raw pointer is kept for reading the
        // samples and is valid while that sink stays installed.
        sink = owned.get();
        tbx::SetAudioSink(std::move(owned));
    }
    // Notes are dropped before the allocators they play on, and the sink is taken away after both.
    void TearDown() override {
        ResetMidiNotes();
        tbx::ResetNoteAllocators();
        tbx::SetAudioSink(nullptr);
        tbx::ResetAudioMixer();
    }

    static bool FontInstalled() {
        struct stat st {};
        return ::stat(tbx::SoundFontPath().c_str(), &st) == 0;
    }
    // Idle turns of 20 ms: the notes' service, then the mixer to the clock.
    void Play(int milliseconds) {
        // The notes are served before the mixer in each turn, so an end that falls due is in the
        // sound mixed for that turn. The time advances in whole steps of 20.
        for (int t = 0; t < milliseconds; t += 20) {
            clock.Advance(20);
            ServiceMidiNotes();
            tbx::ServiceAudio();
        }
    }
    // Both sides' RMS over the clock's milliseconds [from, to).
    double Level(int fromMs, int toMs) const {
        const std::int64_t from = tbx::MixerSampleAtMilliseconds(fromMs);
        const std::int64_t to = tbx::MixerSampleAtMilliseconds(toMs);
        double sum = 0;
        std::int64_t n = 0;
        // Samples are interleaved, left at 2 * i and right at 2 * i + 1, and the loop stops where
        // the sink's data ends. n counts pairs, so the two sides' squares are added, not averaged.
        for (std::int64_t i = from; i < to && 2 * i + 1 < static_cast<std::int64_t>(sink->written.size()); ++i, ++n)
            sum += static_cast<double>(sink->written[2 * i]) * sink->written[2 * i] +
                   static_cast<double>(sink->written[2 * i + 1]) * sink->written[2 * i + 1];
        return n ? std::sqrt(sum / n) : 0.0;
    }

    // The synthesizer's idle output is not exactly 0, but far below hearing.
    static constexpr double kSilence = 1e-6;
    tbx::FakeClock clock;
    tbx::ScopedClock useClock{clock};
    tbx::NullAudioSink* sink = nullptr;
};

TEST_F(MidiOutputTest, ANoteSoundsForItsDurationThenFallsSilent) {
    if (!FontInstalled()) GTEST_SKIP() << "no General MIDI sound font installed";
    OpenNoteAllocator();
    ASSERT_NE(TheNoteAllocator, nullptr);
    Play(200);
    PendingNote note;
    note.instrument = 1;  // acoustic grand piano
    note.pitch = 60;
    note.velocity = 100;
    // In ticks of a sixtieth of a second. Started after 200 ms, the note is due at about 700 ms.
    note.dueTick = 30;  // half a second
    StartMidiNote(note);
    EXPECT_EQ(PendingNoteAt(0).active, 1);
    // Brings the time to 660 ms, before the end, and the next call to 720 ms, just after it. The
    // long last stretch leaves room for the release to die away.
    Play(460);
    EXPECT_EQ(PendingNotes.Count(), 1);
    Play(60);
    EXPECT_EQ(PendingNotes.Count(), 0);
    Play(3000);

    // The three windows lie before the start, inside the note with a margin on both sides, and
    // long after its end.
    EXPECT_LT(Level(0, 200), kSilence);
    EXPECT_GT(Level(250, 650), 0.01);
    // Silent once its release is over.
    EXPECT_LT(Level(3400, 3700), kSilence);
    CloseNoteAllocator();
    EXPECT_EQ(TheNoteAllocator, nullptr);
}

TEST_F(MidiOutputTest, WithoutItsSoundFontNotesWaitSilentUntilTheRunStops) {
    tbx::SetSoundFontPath("/nonexistent/none.sf2");
    OpenNoteAllocator();
    EXPECT_EQ(TheNoteAllocator, nullptr);
    PendingNote note;
    note.instrument = 1;
    note.pitch = 60;
    note.velocity = 100;
    // Due at once if it had started, so finding it still in the list after a second shows that it
    // was left waiting.
    note.dueTick = 0;
    StartMidiNote(note);
    Play(1000);
    ASSERT_EQ(PendingNotes.Count(), 1);
    EXPECT_EQ(PendingNoteAt(0).active, 0);
    EXPECT_LT(Level(0, 1000), kSilence);
    CloseNoteAllocator();
    EXPECT_EQ(PendingNotes.Count(), 0);
}

}  // namespace
}  // namespace midi_notes_test
