#pragma once
// Single MIDI notes through a General MIDI synthesizer: the note
// allocator's calls over a software synthesizer with the installed sound
// font, heard through the player's mixer as one of its sources (it renders
// as the mixer writes, so on the fake clock the notes are exact). No
// allocator opens when the synthesizer or its sound font cannot be loaded.
//
// A note channel is a synthesizer channel of its own, taken from a pool of
// 15 (the percussion channel is left out); an instrument outside 1..128 or
// an empty pool gives no channel, and calls on a null channel fail without
// a sound.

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

// Results.
inline constexpr std::int32_t noteAllocatorParamErr = -50;
inline constexpr std::int32_t noteChannelNotAllocatedErr = -2020;

// The sound font the synthesizer loads; "" puts the installed default back
// (the first of the system's General MIDI fonts that exists).
void SetSoundFontPath(const std::string& path);
std::string SoundFontPath();

// Null when none can be made.
NoteAllocator OpenNoteAllocatorComponent();
// Resets the synthesizer's channels and takes it off the mixer.
void CloseNoteAllocatorComponent(NoteAllocator allocator);
// Closes every allocator still open and puts the default font back (tests).
void ResetNoteAllocators();

// The tone of a General MIDI instrument; an error outside 1..128.
std::int32_t NAStuffToneDescription(NoteAllocator allocator, std::int32_t gmNumber, ToneDescription* tone);
// A channel playing the request's instrument (program n - 1); null and an
// error for an instrument outside 1..128 or when every channel is taken.
std::int32_t NANewNoteChannel(NoteAllocator allocator, const NoteRequest* request, NoteChannel* channel);
// 16.16: 0x10000 is General MIDI's default channel volume (100); the
// channel volume is 100 × the fraction, at most 127.
std::int32_t NASetNoteChannelVolume(NoteAllocator allocator, NoteChannel channel, Fixed volume);
// Velocity 0 ends the note (it fades out by its release).
std::int32_t NAPlayNote(NoteAllocator allocator, NoteChannel channel, std::int32_t pitch, std::int32_t velocity);
// Releases what the channel still holds and gives it back to the pool.
std::int32_t NADisposeNoteChannel(NoteAllocator allocator, NoteChannel channel);

}  // namespace tbx
