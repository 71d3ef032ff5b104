// The system's audio output through Qt Multimedia, fed in push mode from
// the player's thread: what the device cannot take yet waits, up to a
// short stretch, and the oldest is dropped past it so sound never lags
// far behind the pictures.

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "player/toolbox/audio_mixer.h"

namespace tbx {

namespace {

constexpr int kWaitingLimitFrames = kMixerSampleRate / 2;

class QtAudioOutput final : public AudioSink {
public:
    QtAudioOutput(std::unique_ptr<QAudioSink> sink, QIODevice* device, bool floats)
        : sink_(std::move(sink)), device_(device), floats_(floats) {}
    ~QtAudioOutput() override { sink_->stop(); }

    void Write(const float* samples, int frames) override {
        if (frames <= 0) return;
        const int frameBytes = floats_ ? 8 : 4;
        const qsizetype at = waiting_.size();
        waiting_.resize(at + static_cast<qsizetype>(frames) * frameBytes);
        char* dst = waiting_.data() + at;
        if (floats_) {
            std::memcpy(dst, samples, static_cast<size_t>(frames) * 8);
        } else {
            auto* out = reinterpret_cast<std::int16_t*>(dst);
            for (int i = 0; i < 2 * frames; ++i) {
                out[i] = static_cast<std::int16_t>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
            }
        }
        const qsizetype limit = static_cast<qsizetype>(kWaitingLimitFrames) * frameBytes;
        if (waiting_.size() > limit) waiting_.remove(0, waiting_.size() - limit);
        const qsizetype free = std::min<qsizetype>(sink_->bytesFree(), waiting_.size());
        const qsizetype whole = free - free % frameBytes;
        if (whole <= 0) return;
        const qint64 taken = device_->write(waiting_.constData(), whole);
        if (taken > 0) waiting_.remove(0, taken);
    }

private:
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* device_;
    bool floats_;
    QByteArray waiting_;
};

}  // namespace

std::unique_ptr<AudioSink> OpenSystemAudioSink() {
    if (!QCoreApplication::instance()) return nullptr;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return nullptr;
    QAudioFormat format;
    format.setSampleRate(kMixerSampleRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Float);
    bool floats = true;
    if (!device.isFormatSupported(format)) {
        format.setSampleFormat(QAudioFormat::Int16);
        floats = false;
        if (!device.isFormatSupported(format)) return nullptr;
    }
    auto sink = std::make_unique<QAudioSink>(device, format);
    sink->setBufferSize(format.bytesForDuration(200000));
    QIODevice* io = sink->start();
    if (!io || sink->error() != QAudio::NoError) return nullptr;
    return std::make_unique<QtAudioOutput>(std::move(sink), io, floats);
}

}  // namespace tbx
