#pragma once
// Single MIDI notes through a General MIDI synthesizer: the note
// allocator's calls over a software synthesizer with the installed sound
// font, heard through the player's mixer. No allocator opens when the
// synthesizer or its sound font cannot be loaded.

#include <cstdint>
#include <string>

namespace tbx {

using NoteAllocator = struct NoteAllocatorRecord*;
using NoteChannel = struct NoteChannelRecord*;
using Fixed = std::int32_t;

struct ToneDescription {
    std::int32_t instrumentNumber = 0;  // General MIDI 1-128
    std::string instrumentName;
};

struct NoteRequest {
    std::int16_t polyphony = 0;
    Fixed typicalPolyphony = 0;  // 16.16
    ToneDescription tone;
};

// The sound font the synthesizer loads; "" puts the installed default back.
void SetSoundFontPath(const std::string& path);
std::string SoundFontPath();

// Null when none can be made.
NoteAllocator OpenNoteAllocatorComponent();
void CloseNoteAllocatorComponent(NoteAllocator allocator);

std::int32_t NAStuffToneDescription(NoteAllocator allocator, std::int32_t gmNumber, ToneDescription* tone);
std::int32_t NANewNoteChannel(NoteAllocator allocator, const NoteRequest* request, NoteChannel* channel);
// 16.16: 0x10000 is the synthesizer's default level.
std::int32_t NASetNoteChannelVolume(NoteAllocator allocator, NoteChannel channel, Fixed volume);
// Velocity 0 ends the note.
std::int32_t NAPlayNote(NoteAllocator allocator, NoteChannel channel, std::int32_t pitch, std::int32_t velocity);
std::int32_t NADisposeNoteChannel(NoteAllocator allocator, NoteChannel channel);

}  // namespace tbx
