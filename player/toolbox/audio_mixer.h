#pragma once
// The player's one sound output: every voice (a movie's sound, sound
// media) submits stereo float samples at kMixerSampleRate, and every
// source (the note synthesizer) renders its stretch when the mixer writes
// it; the mixer sums them for the same stretch of time, clips the sum once
// and writes it to the sink. Writing follows the layer's clock, so on the
// fake clock the output is exact. The real sink is the system's audio
// output; a null sink (no device, and tests) keeps what reached it for
// inspection.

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
    // As many frames of silence (nothing sounds): zeros by default.
    virtual void WriteSilence(int frames);
};

// Keeps the frames written (tests read them back): all of them up to the
// limit, then the newest, so a program without a device does not grow.
class NullAudioSink : public AudioSink {
public:
    static constexpr std::int64_t kKeptFrames = 60 * kMixerSampleRate;
    void Write(const float* samples, int frames) override;
    std::vector<float> written;
};

// Null installs a null sink. The real sink is installed by the program's
// backends when a device opens. The system's output keeps a cushion of
// 150 ms between the mixer and the device, so what the clock brings is
// heard that much later.
void SetAudioSink(std::unique_ptr<AudioSink> sink);
AudioSink& CurrentAudioSink();
// The system's audio output. When no device opens, a sink that lets the
// sound go without keeping any of it (a program without a device plays
// silently and costs nothing for it); null without an application.
std::unique_ptr<AudioSink> OpenSystemAudioSink();
// A machine without a sound server is normal: the audio library's
// complaints about it are not passed on (other messages are).
// OpenSystemAudioSink installs it.
void QuietMissingSoundServer();

// Each side's gain for a volume and a balance. Volume 256 is 1.0, 0 or
// less silent. The balance, clamped to -128 (left) .. 128 (right), follows
// a balance control's law rather than a pan's: in the centre both sides
// keep the full gain, so a centred sound is heard at exactly its volume,
// and the far side falls linearly to silence at -128 on the left and at
// 127 on the right (128 is the same).
struct StereoGain {
    float left = 0.0f;
    float right = 0.0f;
};
StereoGain VoiceGain(int volume, int balance);
// Scales interleaved stereo frames in place by VoiceGain.
void ApplyVolumeAndBalance(float* samples, int frames, int volume, int balance);

// Something that makes sound as the mixer asks for it (the synthesizer):
// Render adds the next frames of its sound to the interleaved stereo
// buffer, the stretch that follows the one it gave last.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual void Render(float* mix, int frames) = 0;
    // Something is to be heard now (a note or its fading end).
    virtual bool Sounding() { return true; }
};
// Sources are not owned; one is removed before it goes.
void AddAudioSource(AudioSource* source);
void RemoveAudioSource(AudioSource* source);

// A voice's samples for the stretch that starts at the mixer's sample
// position (counted since the mixer started).
void SubmitAudio(const void* voice, std::int64_t atSample, const float* samples, int frames);
// Takes back what the voice gave from the sample position on, as far as
// it is not written yet (a stop, or a new volume given ahead again).
void WithdrawAudio(const void* voice, std::int64_t fromSample);
// A voice that is gone: what it gave is still heard (withdraw it first to
// cut it), and another one made at its address starts afresh.
void ForgetAudioVoice(const void* voice);
// The sample position the mixer writes next.
std::int64_t AudioMixerPosition();
// Writes what is complete up to the sample position to the sink, the
// sources rendering their part of it.
void PumpAudio(std::int64_t uptoSample);
// The mixer's sample position at the clock's monotonic milliseconds.
std::int64_t MixerSampleAtMilliseconds(std::int64_t milliseconds);
// Feeds the voices (the feeder: every playing movie gives its sound) and
// pumps up to the layer clock's now. The idle turn calls it, so sound and
// notes go on whether or not a movie is tasked; movies' tasks do the same.
void ServiceAudio();
// Some voice has given sound that is not written yet, or a source sounds.
bool AudioMixerBusy();
// Installed by the movies; null: none.
void SetAudioFeeder(void (*feeder)());
// Empties the mixer and forgets its sources (tests).
void ResetAudioMixer();

}  // namespace tbx
