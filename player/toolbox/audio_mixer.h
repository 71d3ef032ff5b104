#pragma once
// The player's one sound output: every voice (a movie's sound, later sound
// media and notes) submits stereo float samples at kMixerSampleRate; the
// mixer sums what was submitted for the same stretch of time and writes it
// to the sink. The real sink is the system's audio output; a null sink
// (no device, and tests) keeps what reached it for inspection.

#include <cstdint>
#include <memory>
#include <vector>

#include "player/toolbox/movie_source.h"

namespace tbx {

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Interleaved stereo frames.
    virtual void Write(const float* samples, int frames) = 0;
};

// Keeps every frame written (tests read it back).
class NullAudioSink : public AudioSink {
public:
    void Write(const float* samples, int frames) override;
    std::vector<float> written;
};

// Null installs a null sink. The real sink is installed by the program's
// backends when a device opens.
void SetAudioSink(std::unique_ptr<AudioSink> sink);
AudioSink& CurrentAudioSink();
// The system's audio output, or null when no device opens.
std::unique_ptr<AudioSink> OpenSystemAudioSink();

// A voice's samples for the stretch that starts at the mixer's sample
// position (counted since the mixer started).
void SubmitAudio(const void* voice, std::int64_t atSample, const float* samples, int frames);
// A voice that is gone: another one made at its address starts afresh.
void ForgetAudioVoice(const void* voice);
// Writes what is complete up to the sample position to the sink.
void PumpAudio(std::int64_t uptoSample);
// Empties the mixer (tests).
void ResetAudioMixer();

}  // namespace tbx
