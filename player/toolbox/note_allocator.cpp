#include "player/toolbox/note_allocator.h"

namespace tbx {
namespace {
std::string g_soundFontPath;
}

void SetSoundFontPath(const std::string& path) { g_soundFontPath = path; }
std::string SoundFontPath() { return g_soundFontPath; }
NoteAllocator OpenNoteAllocatorComponent() { return nullptr; }
void CloseNoteAllocatorComponent(NoteAllocator) {}
std::int32_t NAStuffToneDescription(NoteAllocator, std::int32_t, ToneDescription*) { return -1; }
std::int32_t NANewNoteChannel(NoteAllocator, const NoteRequest*, NoteChannel*) { return -1; }
std::int32_t NASetNoteChannelVolume(NoteAllocator, NoteChannel, Fixed) { return -1; }
std::int32_t NAPlayNote(NoteAllocator, NoteChannel, std::int32_t, std::int32_t) { return -1; }
std::int32_t NADisposeNoteChannel(NoteAllocator, NoteChannel) { return -1; }

}  // namespace tbx
