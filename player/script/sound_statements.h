#pragma once
// The script statements that fade a playing sound and play a MIDI note.

namespace lv6 {

void RegisterSoundStatements();

}  // namespace lv6
