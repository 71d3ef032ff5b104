#pragma once
// Single MIDI notes a script plays: each on a note channel of its own,
// ended by the periodic tasks when its duration has passed. The note
// allocator lives from run start to run stop.

#include <cstdint>

namespace lv6 {

struct PendingNote {
    std::uint8_t active = 0;
    std::int32_t instrument = 0;
    std::int32_t pitch = 0;
    std::int32_t velocity = 0;
    std::int32_t dueTick = 0;  // the duration in ticks until the note starts
    std::int16_t volume = 100;  // percent
};

void OpenNoteAllocator();
void CloseNoteAllocator();
void StartMidiNote(PendingNote note);
void ServiceMidiNotes();

// The list and the allocator dropped (tests).
void ResetMidiNotes();

}  // namespace lv6
