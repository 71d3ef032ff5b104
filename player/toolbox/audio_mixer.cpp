#include "player/toolbox/audio_mixer.h"

#include <utility>

// Placeholder: the mixer drops what it is given until it is built.

namespace tbx {

namespace {
std::unique_ptr<AudioSink>& InstalledSink() {
    static std::unique_ptr<AudioSink> sink = std::make_unique<NullAudioSink>();
    return sink;
}
}  // namespace

void NullAudioSink::Write(const float* samples, int frames) {
    written.insert(written.end(), samples, samples + 2 * frames);
}

void SetAudioSink(std::unique_ptr<AudioSink> sink) {
    InstalledSink() = sink ? std::move(sink) : std::make_unique<NullAudioSink>();
}
AudioSink& CurrentAudioSink() { return *InstalledSink(); }
std::unique_ptr<AudioSink> OpenSystemAudioSink() { return nullptr; }
void SubmitAudio(const void* /*voice*/, std::int64_t /*atSample*/, const float* /*samples*/, int /*frames*/) {}
void PumpAudio(std::int64_t /*uptoSample*/) {}
void ResetAudioMixer() {}

}  // namespace tbx
