/*
 * Plays single notes through the note allocator and ends them once their time is up. StartMidiNote
 * appends a record, opens a channel for it and turns its duration into a due tick;
 * ServiceMidiNotes, called repeatedly, silences and removes what is due, and TicksUntilNextNoteEnd
 * tells how long that can wait. All of them share PendingNotes and TheNoteAllocator, so
 * OpenNoteAllocator has to run before a note can sound. Allocator calls go through g_calls, which
 * can be replaced.
 */
#include "player/runtime/midi_notes.h"

#include <algorithm>

#include "player/model/ticks.h"
#include "player/runtime/idle_wake.h"

namespace lv6 {

RecordList<PendingNote> PendingNotes;
tbx::NoteAllocator TheNoteAllocator = nullptr;

namespace midinotes {

constexpr std::int16_t kNotePolyphony = 4;
constexpr tbx::Fixed kFixedOne = 0x10000;

NoteAllocatorCalls g_toolboxCalls;
NoteAllocatorCalls* g_calls = &g_toolboxCalls;

}  // namespace midinotes

void SetNoteAllocatorCalls(NoteAllocatorCalls* calls) { midinotes::g_calls = calls ? calls : &midinotes::g_toolboxCalls; }

tbx::Fixed NoteVolumeFraction(std::int16_t percent) {
    // Multiplied before dividing to keep the fraction: 50 gives 32768 and 75 gives 49152.
    return static_cast<tbx::Fixed>(static_cast<std::int64_t>(percent) * midinotes::kFixedOne / 100);
}

void OpenNoteAllocator() {
    // The records' channels belong to the old allocator, so they are dropped before it is closed.
    PendingNotes.FreeStorage();
    if (TheNoteAllocator) midinotes::g_calls->Close(TheNoteAllocator);
    TheNoteAllocator = midinotes::g_calls->Open();
}

void CloseNoteAllocator() {
    // The closing resets the synthesizer's channels: no note-off first.
    PendingNotes.FreeStorage();
    if (TheNoteAllocator) midinotes::g_calls->Close(TheNoteAllocator);
    TheNoteAllocator = nullptr;
}

void StartMidiNote(PendingNote note) {
    // From here on the work is done on the list's own record, because the channel and due tick
    // must be there when the note is ended.
    PendingNote* record = PendingNotes.Append(note, kPendingNoteGrowth);
    if (!record) return;
    // Only a started note is ever ended, whatever the caller left in it.
    record->active = 0;
    record->channel = nullptr;
    if (!TheNoteAllocator) return;
    NoteAllocatorCalls& calls = *midinotes::g_calls;
    // Failed calls are not reported: the note is simply not heard.
    calls.StuffToneDescription(TheNoteAllocator, record->instrument, &record->tone);
    record->request.tone = record->tone;
    record->request.polyphony = midinotes::kNotePolyphony;
    record->request.typicalPolyphony = midinotes::kFixedOne;
    calls.NewNoteChannel(TheNoteAllocator, &record->request, &record->channel);
    calls.SetNoteChannelVolume(TheNoteAllocator, record->channel, NoteVolumeFraction(record->volume));
    // Until now dueTick held the duration: 30 at tick 1000 becomes 1030. The clock is read after
    // the channel is set up, so that time is not taken off the note.
    record->dueTick = TickCount() + record->dueTick;
    calls.PlayNote(TheNoteAllocator, record->channel, record->pitch, record->velocity);
    record->active = 1;
}

void ServiceMidiNotes() {
    const std::int32_t now = TickCount();
    std::int32_t i = 0;
    while (i < PendingNotes.Count()) {
        PendingNote& note = PendingNotes.At(i);
        // Compared as a difference: the tick counter wraps.
        const bool due = static_cast<std::int32_t>(static_cast<std::uint32_t>(note.dueTick) -
                                                   static_cast<std::uint32_t>(now)) <= 0;
        // With dueTick 0x80000005 and now 0x7FFFFFFB the difference is 10, so the note plays on,
        // though a signed comparison of the two would call it overdue.
        if (!note.active || !due) {
            ++i;
            continue;
        }
        if (TheNoteAllocator) {
            // Velocity 0 is the note-off.
            midinotes::g_calls->PlayNote(TheNoteAllocator, note.channel, note.pitch, 0);
            midinotes::g_calls->DisposeNoteChannel(TheNoteAllocator, note.channel);
        }
        // The next record moves into place i, so i is not advanced; the reference note must not be
        // used after this.
        PendingNotes.RemoveAt(i);
    }
}

std::int32_t TicksUntilNextNoteEnd() {
    const std::int32_t now = TickCount();
    std::int32_t least = kNoIdleWorkDue;
    for (std::int32_t i = 0; i < PendingNotes.Count(); ++i) {
        const PendingNote& note = PendingNotes.At(i);
        if (!note.active) continue;
        const auto left = static_cast<std::int32_t>(static_cast<std::uint32_t>(note.dueTick) - static_cast<std::uint32_t>(now));
        // An overdue note counts as 0 rather than as a negative wait.
        least = std::min(least, std::max(0, left));
    }
    return least;
}

const PendingNote& PendingNoteAt(std::int32_t i) { return PendingNotes.At(i); }

void ResetMidiNotes() {
    // Closed first, so that the allocator goes back through the same calls that opened it.
    CloseNoteAllocator();
    SetNoteAllocatorCalls(nullptr);
}

}  // namespace lv6
