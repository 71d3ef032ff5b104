#include "player/toolbox/note_allocator.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <vector>

#include "player/toolbox/audio_mixer.h"

namespace tbx {

namespace {

constexpr int kSynthChannels = 16;
constexpr int kPercussionChannel = 9;  // MIDI channel 10
constexpr int kVolumeController = 7;
constexpr int kDefaultChannelVolume = 100;

const char* const kInstalledSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

std::string& ChosenSoundFont() {
    static std::string path;
    return path;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void QuietSynthesizerLog() {
    static const bool quiet = [] {
        for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)quiet;
}

}  // namespace

struct NoteChannelRecord {
    NoteAllocatorRecord* allocator = nullptr;
    int midiChannel = -1;
};

struct NoteAllocatorRecord final : AudioSource {
    std::string font;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    bool loadTried = false;
    std::array<std::unique_ptr<NoteChannelRecord>, kSynthChannels> channels{};

    ~NoteAllocatorRecord() override {
        RemoveAudioSource(this);
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }

    // Loading the font takes a tenth of a second and more, so a run that
    // plays no note does not pay for it: the synthesizer is made for the
    // first note. False when it cannot be.
    bool EnsureSynth() {
        if (synth || loadTried) return synth != nullptr;
        loadTried = true;
        settings = new_fluid_settings();
        if (!settings) return false;
        fluid_settings_setnum(settings, "synth.sample-rate", kMixerSampleRate);
        fluid_settings_setint(settings, "synth.midi-channels", kSynthChannels);
        // The synthesizer only renders: no thread of its own, no outside input.
        fluid_settings_setint(settings, "synth.cpu-cores", 1);
        fluid_synth_t* made = new_fluid_synth(settings);
        if (!made) return false;
        if (fluid_synth_sfload(made, font.c_str(), 1) == FLUID_FAILED) {
            delete_fluid_synth(made);
            return false;
        }
        // What was mixed before the synthesizer existed stays as it was: it
        // joins at the next stretch the mixer writes.
        ServiceAudio();
        synth = made;
        return true;
    }

    void Render(float* mix, int frames) override {
        if (!synth) return;
        quietFrames = fluid_synth_get_active_voice_count(synth) > 0 ? 0 : quietFrames + frames;
        // Interleaved: left at even places, right at odd ones. The
        // synthesizer's own block size bounds one call.
        constexpr int kBlock = 4096;
        for (int done = 0; done < frames;) {
            const int n = std::min(kBlock, frames - done);
            buffer.assign(static_cast<std::size_t>(2 * n), 0.0f);
            fluid_synth_write_float(synth, n, buffer.data(), 0, 2, buffer.data(), 1, 2);
            float* dst = mix + 2 * static_cast<std::ptrdiff_t>(done);
            for (int i = 0; i < 2 * n; ++i) dst[i] += buffer[static_cast<std::size_t>(i)];
            done += n;
        }
    }

    // A note, and a while after the last one: the effects' tail.
    bool Sounding() override { return synth && quietFrames < kTailFrames; }

    // Found among its own, so a channel given back is never looked into.
    bool Owns(NoteChannel channel) const {
        if (!channel) return false;
        for (const auto& c : channels)
            if (c.get() == channel) return true;
        return false;
    }

    std::vector<float> buffer;
    int lastGiven = -1;
    static constexpr std::int64_t kTailFrames = 2 * kMixerSampleRate;
    std::int64_t quietFrames = kTailFrames;
};

namespace {

std::set<NoteAllocatorRecord*>& OpenAllocators() {
    static std::set<NoteAllocatorRecord*> open;
    return open;
}

bool IsOpen(NoteAllocator allocator) { return allocator && OpenAllocators().count(allocator) != 0; }

bool Usable(NoteAllocator allocator, NoteChannel channel) { return IsOpen(allocator) && allocator->Owns(channel); }

}  // namespace

void SetSoundFontPath(const std::string& path) { ChosenSoundFont() = path; }

std::string SoundFontPath() {
    if (!ChosenSoundFont().empty()) return ChosenSoundFont();
    for (const char* path : kInstalledSoundFonts)
        if (FileExists(path)) return path;
    return kInstalledSoundFonts[0];
}

NoteAllocator OpenNoteAllocatorComponent() {
    const std::string font = SoundFontPath();
    QuietSynthesizerLog();
    if (!FileExists(font) || !fluid_is_soundfont(font.c_str())) return nullptr;
    auto allocator = std::make_unique<NoteAllocatorRecord>();
    allocator->font = font;
    NoteAllocator made = allocator.release();
    OpenAllocators().insert(made);
    AddAudioSource(made);
    return made;
}

void CloseNoteAllocatorComponent(NoteAllocator allocator) {
    if (!IsOpen(allocator)) return;
    ServiceAudio();
    if (allocator->synth) fluid_synth_system_reset(allocator->synth);
    OpenAllocators().erase(allocator);
    delete allocator;
}

void ResetNoteAllocators() {
    const std::vector<NoteAllocatorRecord*> open(OpenAllocators().begin(), OpenAllocators().end());
    for (NoteAllocatorRecord* allocator : open) CloseNoteAllocatorComponent(allocator);
    ChosenSoundFont().clear();
}

std::int32_t NAStuffToneDescription(NoteAllocator allocator, std::int32_t gmNumber, ToneDescription* tone) {
    if (!IsOpen(allocator) || !tone || gmNumber < 1 || gmNumber > 128) return noteAllocatorParamErr;
    tone->instrumentNumber = gmNumber;
    tone->instrumentName.clear();
    if (!allocator->EnsureSynth()) return noteAllocatorParamErr;
    if (fluid_sfont_t* font = fluid_synth_get_sfont(allocator->synth, 0)) {
        if (fluid_preset_t* preset = fluid_sfont_get_preset(font, 0, gmNumber - 1)) {
            if (const char* name = fluid_preset_get_name(preset)) tone->instrumentName = name;
        }
    }
    return 0;
}

std::int32_t NANewNoteChannel(NoteAllocator allocator, const NoteRequest* request, NoteChannel* channel) {
    if (channel) *channel = nullptr;
    if (!IsOpen(allocator) || !request || !channel) return noteAllocatorParamErr;
    const std::int32_t instrument = request->tone.instrumentNumber;
    if (instrument < 1 || instrument > 128) return noteAllocatorParamErr;
    if (!allocator->EnsureSynth()) return noteChannelNotAllocatedErr;
    // Taken in turn after the last one given, so a channel just given back
    // finishes its note's release before it plays again.
    for (int step = 1; step <= kSynthChannels; ++step) {
        const int ch = (allocator->lastGiven + step) % kSynthChannels;
        auto& slot = allocator->channels[static_cast<std::size_t>(ch)];
        if (ch == kPercussionChannel || slot) continue;
        ServiceAudio();
        allocator->lastGiven = ch;
        fluid_synth_program_change(allocator->synth, ch, instrument - 1);
        fluid_synth_cc(allocator->synth, ch, kVolumeController, kDefaultChannelVolume);
        slot = std::make_unique<NoteChannelRecord>();
        slot->allocator = allocator;
        slot->midiChannel = ch;
        *channel = slot.get();
        return 0;
    }
    return noteChannelNotAllocatedErr;
}

std::int32_t NASetNoteChannelVolume(NoteAllocator allocator, NoteChannel channel, Fixed volume) {
    if (!Usable(allocator, channel)) return noteChannelNotAllocatedErr;
    const std::int64_t level =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(volume) * kDefaultChannelVolume / 0x10000, 0, 127);
    ServiceAudio();
    fluid_synth_cc(allocator->synth, channel->midiChannel, kVolumeController, static_cast<int>(level));
    return 0;
}

std::int32_t NAPlayNote(NoteAllocator allocator, NoteChannel channel, std::int32_t pitch, std::int32_t velocity) {
    if (!Usable(allocator, channel)) return noteChannelNotAllocatedErr;
    if (pitch < 0 || pitch > 127 || velocity < 0 || velocity > 127) return noteAllocatorParamErr;
    // The note starts (or ends) at the clock's now: what is due before it
    // is rendered first.
    ServiceAudio();
    if (velocity == 0) {
        fluid_synth_noteoff(allocator->synth, channel->midiChannel, pitch);
    } else {
        fluid_synth_noteon(allocator->synth, channel->midiChannel, pitch, velocity);
    }
    // Heard from the next stretch on, its end and tail too.
    allocator->quietFrames = 0;
    return 0;
}

std::int32_t NADisposeNoteChannel(NoteAllocator allocator, NoteChannel channel) {
    if (!Usable(allocator, channel)) return noteChannelNotAllocatedErr;
    ServiceAudio();
    fluid_synth_all_notes_off(allocator->synth, channel->midiChannel);
    allocator->channels[static_cast<std::size_t>(channel->midiChannel)].reset();
    return 0;
}

}  // namespace tbx
