#include "player/toolbox/audio_mixer.h"

#include <algorithm>
#include <map>
#include <utility>

#include "player/toolbox/clock.h"

namespace tbx {

namespace {

// How far ahead of what was written a voice may submit; further is taken
// as a pause.
constexpr std::int64_t kMixerLookahead = 10 * kMixerSampleRate;

std::unique_ptr<AudioSink>& InstalledSink() {
    static std::unique_ptr<AudioSink> sink = std::make_unique<NullAudioSink>();
    return sink;
}

struct Mixer {
    std::int64_t start = 0;   // sample position of mix's first frame
    std::vector<float> mix;   // interleaved stereo sums from start
    // How far each voice has submitted: a voice giving the same stretch
    // again is not counted twice.
    std::map<const void*, std::int64_t> submitted;
    std::vector<AudioSource*> sources;
    std::vector<float> rendered;
    std::vector<float> out;
};

Mixer& TheMixer() {
    static Mixer mixer;
    return mixer;
}

// A long pause is not written out as silence: the mixer moves on to a
// second before the sample.
void SkipPauseBefore(Mixer& m, std::int64_t sample) {
    const std::int64_t skip = sample - kMixerSampleRate - m.start;
    if (skip <= 0) return;
    m.mix.erase(m.mix.begin(), m.mix.begin() + std::min<std::int64_t>(2 * skip, m.mix.size()));
    m.start += skip;
}

}  // namespace

void NullAudioSink::Write(const float* samples, int frames) {
    if (frames > 0) written.insert(written.end(), samples, samples + 2 * frames);
}

void SetAudioSink(std::unique_ptr<AudioSink> sink) {
    InstalledSink() = sink ? std::move(sink) : std::make_unique<NullAudioSink>();
}
AudioSink& CurrentAudioSink() { return *InstalledSink(); }

void SubmitAudio(const void* voice, std::int64_t atSample, const float* samples, int frames) {
    if (!samples || frames <= 0) return;
    Mixer& m = TheMixer();
    if (atSample + frames > m.start + kMixerLookahead) SkipPauseBefore(m, atSample);
    std::int64_t from = std::max(atSample, m.start);  // what is already out is late
    std::int64_t to = std::min(atSample + frames, m.start + kMixerLookahead);
    auto seen = m.submitted.find(voice);
    if (seen != m.submitted.end()) from = std::max(from, seen->second);
    if (to <= from) return;
    const auto need = static_cast<size_t>(2 * (to - m.start));
    if (m.mix.size() < need) m.mix.resize(need, 0.0f);
    float* dst = m.mix.data() + 2 * (from - m.start);
    const float* src = samples + 2 * (from - atSample);
    for (std::int64_t i = 0; i < 2 * (to - from); ++i) dst[i] += src[i];
    m.submitted[voice] = to;
}

void ForgetAudioVoice(const void* voice) { TheMixer().submitted.erase(voice); }

void PumpAudio(std::int64_t uptoSample) {
    Mixer& m = TheMixer();
    if (uptoSample <= m.start) return;
    if (uptoSample - m.start > kMixerLookahead) SkipPauseBefore(m, uptoSample);
    const std::int64_t frames = uptoSample - m.start;
    const auto count = static_cast<size_t>(2 * frames);
    if (m.mix.size() < count) m.mix.resize(count, 0.0f);
    for (AudioSource* source : m.sources) {
        m.rendered.assign(count, 0.0f);
        source->Render(m.rendered.data(), static_cast<int>(frames));
        for (size_t i = 0; i < count; ++i) m.mix[i] += m.rendered[i];
    }
    m.out.resize(count);
    for (size_t i = 0; i < count; ++i) m.out[i] = std::clamp(m.mix[i], -1.0f, 1.0f);
    m.mix.erase(m.mix.begin(), m.mix.begin() + count);
    m.start = uptoSample;
    for (auto it = m.submitted.begin(); it != m.submitted.end();) {
        it = it->second <= m.start ? m.submitted.erase(it) : std::next(it);
    }
    CurrentAudioSink().Write(m.out.data(), static_cast<int>(frames));
}

StereoGain VoiceGain(int volume, int balance) {
    if (volume <= 0) return {};
    const float gain = static_cast<float>(volume) / 256.0f;
    const int b = std::clamp(balance, -128, 127);
    return {gain * (b > 0 ? 1.0f - static_cast<float>(b) / 127.0f : 1.0f),
            gain * (b < 0 ? 1.0f + static_cast<float>(b) / 128.0f : 1.0f)};
}

void ApplyVolumeAndBalance(float* samples, int frames, int volume, int balance) {
    const StereoGain g = VoiceGain(volume, balance);
    for (int i = 0; i < frames; ++i) {
        samples[2 * i] *= g.left;
        samples[2 * i + 1] *= g.right;
    }
}

void AddAudioSource(AudioSource* source) {
    auto& sources = TheMixer().sources;
    if (source && std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
}

void RemoveAudioSource(AudioSource* source) {
    auto& sources = TheMixer().sources;
    sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}

std::int64_t MixerSampleAtMilliseconds(std::int64_t milliseconds) { return milliseconds * kMixerSampleRate / 1000; }

void ServiceAudio() { PumpAudio(MixerSampleAtMilliseconds(CurrentClock().MonotonicMilliseconds())); }

void ResetAudioMixer() {
    Mixer& m = TheMixer();
    m.start = 0;
    m.mix.clear();
    m.submitted.clear();
    m.sources.clear();
}

}  // namespace tbx
