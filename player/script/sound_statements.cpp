#include "player/script/sound_statements.h"

#include <cstdint>
#include <string>

#include "player/model/interface_sounds.h"
#include "player/model/ticks.h"
#include "player/runtime/media_loading.h"
#include "player/runtime/midi_notes.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/sound_channels.h"
#include "player/script/command_args.h"
#include "player/script/functions.h"
#include "player/script/statement_registry.h"

namespace lv6 {
// Named apart, as the engine is compiled in batches of sources.
namespace sound_statements_impl {
namespace {

constexpr std::int16_t kPlayMidiNoteCode = 144;
constexpr std::int16_t kSoundFadeInCode = 212;
constexpr std::int16_t kSoundFadeOutCode = 213;
constexpr std::int16_t kSoundFadeToCode = 214;

constexpr std::uint16_t kNoSoundMedia = 4;
constexpr std::uint16_t kSoundNotPlaying = 5;
// GetSoundState's balance when no channel plays the media.
constexpr std::int16_t kNoChannel = -1;

// The media named by the argument as written, else by its string value.
// False when none is found (LastErrorCode 4) or the value's evaluation
// failed (its error pending).
bool FindSound(const CommandArgs& args, std::int32_t k, std::uint16_t& mediaId) {
    std::int32_t id = LookupMediaIdByName(args.Text(k));
    if (id < 0) {
        std::string name;
        if (!args.String(k, name)) return false;
        id = LookupMediaIdByName(name);
    }
    if (id < 0 || id >= 65535) {
        SetLastErrorCode(kNoSoundMedia);
        return false;
    }
    mediaId = static_cast<std::uint16_t>(id);
    return true;
}

struct SoundState {
    std::int16_t volume = -1;
    std::int16_t balance = -1;
    std::int16_t time = -1;
    bool playing() const { return balance != kNoChannel; }
};

SoundState StateOf(std::uint16_t mediaId) {
    SoundState state;
    Services().GetSoundState(mediaId, state.volume, state.balance, state.time);
    return state;
}

// The wait after each step keeps the sounds alive; the player's other
// work waits for the fade's end. The edit view's component idle has no
// counterpart in this player.
void WaitOneStep(std::int32_t ticks) {
    DelayTicks(ticks);
    Services().SoundIdle();
    ServiceInterfaceSounds();
}

// Each step also puts the balance back to the centre.
void Raise(std::uint16_t mediaId, std::int16_t step) { IncreaseSoundVolume(mediaId, step, 0); }
void Lower(std::uint16_t mediaId, std::int16_t step) { DecreaseSoundVolume(mediaId, step, 0); }

// The sound of a one-argument fade and its state; false when it is missing
// or not playing.
bool PlayingSound(std::string& arguments, std::uint16_t& mediaId, SoundState& state) {
    CommandArgs args(arguments);
    if (!args.Accept(1)) return false;
    if (!FindSound(args, 1, mediaId)) return false;
    state = StateOf(mediaId);
    if (!state.playing()) {
        SetLastErrorCode(kSoundNotPlaying);
        return false;
    }
    return true;
}

void SoundFadeIn(std::string& arguments) {
    std::uint16_t mediaId = 0;
    SoundState state;
    if (!PlayingSound(arguments, mediaId, state)) return;
    // Steps of 2 up to the top: a sound at 255 still takes one.
    for (std::int32_t i = state.volume / 2; i <= 127; ++i) {
        Raise(mediaId, 2);
        WaitOneStep(2);
    }
}

void SoundFadeOut(std::string& arguments) {
    std::uint16_t mediaId = 0;
    SoundState state;
    if (!PlayingSound(arguments, mediaId, state)) return;
    // An odd volume ends at 1.
    for (std::int32_t n = state.volume / 2; n > 0; --n) {
        Lower(mediaId, 2);
        WaitOneStep(2);
    }
}

void SoundFadeTo(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(2)) return;
    std::uint16_t mediaId = 0;
    if (!FindSound(args, 1, mediaId)) return;
    std::int32_t wanted = 0;
    if (!args.Truncated(2, wanted)) return;
    // Compared as 16-bit values throughout: a level that equals the
    // volume there would otherwise run the counter round 65536 steps.
    const std::int16_t level = Low16(wanted);
    const SoundState state = StateOf(mediaId);
    if (level == state.volume) return;
    if (!state.playing()) {
        SetLastErrorCode(kSoundNotPlaying);
        return;
    }
    // The counter runs to the level even where the volume stops at 0 or
    // 255.
    const bool lowering = level < state.volume;
    std::int16_t counter = state.volume;
    do {
        if (lowering) {
            Lower(mediaId, 1);
        } else {
            Raise(mediaId, 1);
        }
        WaitOneStep(1);
        counter = static_cast<std::int16_t>(counter + (lowering ? -1 : 1));
    } while (counter != level);
}

void PlayMidiNote(std::string& arguments) {
    CommandArgs args(arguments);
    if (!args.Accept(5)) return;
    std::int32_t values[5] = {};
    for (std::int32_t k = 1; k <= 5; ++k) {
        if (!args.Truncated(k, values[k - 1])) return;
    }
    PendingNote note;
    note.instrument = values[0];
    note.pitch = values[1];
    note.velocity = values[2];
    note.dueTick = values[3];
    note.volume = Low16(values[4]);
    StartMidiNote(note);
}

}  // namespace
}  // namespace sound_statements_impl

void RegisterSoundStatements() {
    namespace impl = sound_statements_impl;
    RegisterStatement(impl::kSoundFadeInCode, impl::SoundFadeIn);
    RegisterStatement(impl::kSoundFadeOutCode, impl::SoundFadeOut);
    RegisterStatement(impl::kSoundFadeToCode, impl::SoundFadeTo);
    RegisterStatement(impl::kPlayMidiNoteCode, impl::PlayMidiNote);
}

}  // namespace lv6
