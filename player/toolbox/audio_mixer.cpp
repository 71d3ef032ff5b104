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

// What one voice submitted and is not written yet, kept apart from the
// other voices' so that the voice can take back what it gave ahead (a
// stop, a new volume) until the mixer writes it.
struct VoiceSound {
    std::int64_t start = 0;  // sample position of samples[2 * first]
    std::size_t first = 0;   // frames already written, dropped in bulk
    std::vector<float> samples;
    std::int64_t End() const { return start + static_cast<std::int64_t>(samples.size() / 2 - first); }
    // Drops what comes before the position.
    void DropBefore(std::int64_t position) {
        if (position <= start) return;
        const auto drop = static_cast<std::size_t>(std::min(position, End()) - start);
        first += drop;
        start += static_cast<std::int64_t>(drop);
        if (first == samples.size() / 2) {
            samples.clear();
            first = 0;
        } else if (first > samples.size() / 4) {
            samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(2 * first));
            first = 0;
        }
        start = std::max(start, position);
    }
};

struct Mixer {
    std::int64_t start = 0;  // sample position of the next frame written
    // What each voice has submitted: a voice giving the same stretch again
    // is not counted twice.
    std::map<const void*, VoiceSound> voices;
    // What forgotten voices gave, still to be heard.
    std::vector<VoiceSound> orphans;
    void (*feeder)() = nullptr;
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
    m.start += skip;
    for (auto& [voice, sound] : m.voices) sound.DropBefore(m.start);
    for (VoiceSound& sound : m.orphans) sound.DropBefore(m.start);
}

}  // namespace

void AudioSink::WriteSilence(int frames) {
    static const std::vector<float> zeros(2 * 4096, 0.0f);
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, 4096);
        Write(zeros.data(), n);
        done += n;
    }
}

void NullAudioSink::Write(const float* samples, int frames) {
    if (frames <= 0) return;
    written.insert(written.end(), samples, samples + 2 * frames);
    // Half the limit is dropped at once, not a little at every write.
    if (static_cast<std::int64_t>(written.size()) > 2 * kKeptFrames)
        written.erase(written.begin(), written.end() - kKeptFrames);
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
    const std::int64_t to = std::min(atSample + frames, m.start + kMixerLookahead);
    auto found = m.voices.find(voice);
    if (found != m.voices.end()) from = std::max(from, found->second.End());
    if (to <= from) return;
    VoiceSound& sound = m.voices[voice];
    if (sound.samples.size() / 2 == sound.first) {
        sound.samples.clear();
        sound.first = 0;
        sound.start = from;
    }
    // A stretch after a gap: the gap is silence.
    sound.samples.resize(sound.samples.size() + static_cast<std::size_t>(2 * (from - sound.End())), 0.0f);
    const float* src = samples + 2 * (from - atSample);
    sound.samples.insert(sound.samples.end(), src, src + 2 * (to - from));
}

void WithdrawAudio(const void* voice, std::int64_t fromSample) {
    Mixer& m = TheMixer();
    auto found = m.voices.find(voice);
    if (found == m.voices.end()) return;
    VoiceSound& sound = found->second;
    const std::int64_t keep = std::max(fromSample, m.start) - sound.start;
    if (keep <= 0) {
        sound.samples.clear();
        sound.first = 0;
        sound.start = std::max(fromSample, m.start);
    } else if (sound.start + keep < sound.End()) {
        sound.samples.resize(2 * (sound.first + static_cast<std::size_t>(keep)));
    }
}

void ForgetAudioVoice(const void* voice) {
    Mixer& m = TheMixer();
    auto found = m.voices.find(voice);
    if (found == m.voices.end()) return;
    m.orphans.push_back(std::move(found->second));
    m.voices.erase(found);
}

std::int64_t AudioMixerPosition() { return TheMixer().start; }

void PumpAudio(std::int64_t uptoSample) {
    Mixer& m = TheMixer();
    if (uptoSample <= m.start) return;
    if (uptoSample - m.start > kMixerLookahead) SkipPauseBefore(m, uptoSample);
    const std::int64_t frames = uptoSample - m.start;
    // Nothing sounds (a still screen): silence, with nothing to mix.
    if (!AudioMixerBusy()) {
        m.start = uptoSample;
        CurrentAudioSink().WriteSilence(static_cast<int>(frames));
        return;
    }
    const auto count = static_cast<size_t>(2 * frames);
    m.out.assign(count, 0.0f);
    const auto mixIn = [&](VoiceSound& sound) {
        const std::int64_t to = std::min(sound.End(), uptoSample);
        if (to > sound.start) {
            const float* src = sound.samples.data() + 2 * sound.first;
            float* dst = m.out.data() + 2 * (sound.start - m.start);
            const std::int64_t n = 2 * (to - sound.start);
            for (std::int64_t i = 0; i < n; ++i) dst[i] += src[i];
        }
        sound.DropBefore(uptoSample);
        return sound.End() <= uptoSample;
    };
    // A voice is remembered while it has given what is still to come.
    for (auto it = m.voices.begin(); it != m.voices.end();) it = mixIn(it->second) ? m.voices.erase(it) : std::next(it);
    std::erase_if(m.orphans, mixIn);
    for (AudioSource* source : m.sources) {
        m.rendered.assign(count, 0.0f);
        source->Render(m.rendered.data(), static_cast<int>(frames));
        for (size_t i = 0; i < count; ++i) m.out[i] += m.rendered[i];
    }
    for (float& v : m.out) v = std::clamp(v, -1.0f, 1.0f);
    m.start = uptoSample;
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

void SetAudioFeeder(void (*feeder)()) { TheMixer().feeder = feeder; }

void ServiceAudio() {
    if (TheMixer().feeder) TheMixer().feeder();
    PumpAudio(MixerSampleAtMilliseconds(CurrentClock().MonotonicMilliseconds()));
}

bool AudioMixerBusy() {
    const Mixer& m = TheMixer();
    return !m.voices.empty() || !m.orphans.empty() ||
           std::any_of(m.sources.begin(), m.sources.end(), [](AudioSource* s) { return s->Sounding(); });
}

void ResetAudioMixer() {
    Mixer& m = TheMixer();
    m.start = 0;
    m.voices.clear();
    m.orphans.clear();
    m.sources.clear();
}

}  // namespace tbx
