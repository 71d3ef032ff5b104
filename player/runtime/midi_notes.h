#pragma once
// Single MIDI notes a script plays: each on a note channel of its own,
// ended by the periodic tasks when its duration has passed. The note
// allocator lives from run start to run stop.

#include <cstdint>

#include "player/model/record_list.h"
#include "player/toolbox/note_allocator.h"

namespace lv6 {

struct PendingNote {
    std::uint8_t active = 0;
    std::int32_t instrument = 0;
    std::int32_t pitch = 0;
    std::int32_t velocity = 0;
    std::int32_t dueTick = 0;  // the duration in ticks until the note starts
    std::int16_t volume = 100;  // percent
    // Filled when the note starts.
    tbx::NoteChannel channel = nullptr;
    tbx::ToneDescription tone;
    tbx::NoteRequest request;
};

inline constexpr std::int16_t kPendingNoteGrowth = 10;

// The notes started and not yet ended, in the order they were started.
extern RecordList<PendingNote> PendingNotes;
// Null when none is open.
extern tbx::NoteAllocator TheNoteAllocator;

// The note allocator's calls: the toolbox's by default, a recording
// stand-in in tests.
class NoteAllocatorCalls {
public:
    virtual ~NoteAllocatorCalls() = default;
    virtual tbx::NoteAllocator Open() { return tbx::OpenNoteAllocatorComponent(); }
    virtual void Close(tbx::NoteAllocator allocator) { tbx::CloseNoteAllocatorComponent(allocator); }
    virtual std::int32_t StuffToneDescription(tbx::NoteAllocator allocator, std::int32_t gmNumber,
                                              tbx::ToneDescription* tone) {
        return tbx::NAStuffToneDescription(allocator, gmNumber, tone);
    }
    virtual std::int32_t NewNoteChannel(tbx::NoteAllocator allocator, const tbx::NoteRequest* request,
                                        tbx::NoteChannel* channel) {
        return tbx::NANewNoteChannel(allocator, request, channel);
    }
    virtual std::int32_t SetNoteChannelVolume(tbx::NoteAllocator allocator, tbx::NoteChannel channel,
                                              tbx::Fixed volume) {
        return tbx::NASetNoteChannelVolume(allocator, channel, volume);
    }
    virtual std::int32_t PlayNote(tbx::NoteAllocator allocator, tbx::NoteChannel channel, std::int32_t pitch,
                                  std::int32_t velocity) {
        return tbx::NAPlayNote(allocator, channel, pitch, velocity);
    }
    virtual std::int32_t DisposeNoteChannel(tbx::NoteAllocator allocator, tbx::NoteChannel channel) {
        return tbx::NADisposeNoteChannel(allocator, channel);
    }
};
// Null puts the toolbox's calls back.
void SetNoteAllocatorCalls(NoteAllocatorCalls* calls);

// Volume percent as a 16.16 fraction (100 is 1.0).
tbx::Fixed NoteVolumeFraction(std::int16_t percent);

// Run start: the list emptied and the allocator (re)opened.
void OpenNoteAllocator();
// Run stop: the list emptied without ending its notes, the allocator closed.
void CloseNoteAllocator();
// Appends the note and, with an allocator open, starts it: due at now +
// its duration. Without one it stays inactive until the run stops.
void StartMidiNote(PendingNote note);
// Ends the notes that are due, in list order.
void ServiceMidiNotes();
// Ticks from now until the next note ends (0: due now); kNoIdleWorkDue
// when none plays.
std::int32_t TicksUntilNextNoteEnd();
// The record at i, the last one past the end.
const PendingNote& PendingNoteAt(std::int32_t i);

// The list and the allocator dropped (tests).
void ResetMidiNotes();

}  // namespace lv6
