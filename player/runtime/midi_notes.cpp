#include "player/runtime/midi_notes.h"

namespace lv6 {

void OpenNoteAllocator() {}
void CloseNoteAllocator() {}
void StartMidiNote(PendingNote) {}
void ServiceMidiNotes() {}
void ResetMidiNotes() {}

}  // namespace lv6
