// The system's audio output through Qt Multimedia. The player's thread
// writes the mix into a sound ring; the device pulls from it on a thread
// of its own, so a player thread held up for less than the ring's cushion
// is not heard. While the player's thread waits in a window system loop
// of its own (a message box) rather than in the idle turn, a timer of that
// thread keeps the mixer going: the movies' sound and the notes go on, on
// the player's thread, between the events it handles.

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "player/toolbox/audio_mixer.h"
#include "player/toolbox/sound_ring.h"

namespace tbx {

namespace {

// What the device is kept ahead of by, and how much may wait at most.
constexpr int kCushionFrames = kMixerSampleRate * 3 / 20;
constexpr int kRingLimitFrames = kMixerSampleRate;
constexpr int kKeepGoingMilliseconds = 20;
// With nothing to be heard the ring may run dry: the timer only looks now
// and then, so a silent player is not woken fifty times a second.
constexpr int kQuietKeepGoingMilliseconds = 250;

// What the device reads: the ring, as floats or 16-bit samples.
class RingDevice final : public QIODevice {
public:
    RingDevice(SoundRing& ring, bool floats) : ring_(ring), floats_(floats) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const int frameBytes = floats_ ? 8 : 4;
        const int frames = static_cast<int>(std::min<qint64>(maxSize / frameBytes, kMixerSampleRate));
        if (frames <= 0) return 0;
        if (floats_) {
            ring_.Read(reinterpret_cast<float*>(data), frames);
        } else {
            scratch_.resize(2 * static_cast<std::size_t>(frames));
            ring_.Read(scratch_.data(), frames);
            auto* out = reinterpret_cast<std::int16_t*>(data);
            for (int i = 0; i < 2 * frames; ++i)
                out[i] = static_cast<std::int16_t>(std::clamp(scratch_[i], -1.0f, 1.0f) * 32767.0f);
        }
        return static_cast<qint64>(frames) * frameBytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    SoundRing& ring_;
    bool floats_;
    std::vector<float> scratch_;
};

class QtAudioOutput final : public AudioSink {
public:
    ~QtAudioOutput() override {
        if (thread_.isRunning()) {
            QMetaObject::invokeMethod(
                &context_,
                [this] {
                    if (sink_) sink_->stop();
                    sink_.reset();
                    device_.reset();
                },
                Qt::BlockingQueuedConnection);
            thread_.quit();
            thread_.wait();
        }
    }

    // Starts the device on the output's own thread; false when it fails.
    bool Start(const QAudioDevice& device, const QAudioFormat& format, bool floats) {
        keepGoing_.setInterval(kKeepGoingMilliseconds);
        QObject::connect(&keepGoing_, &QTimer::timeout, [this] {
            ServiceAudio();
            keepGoing_.setInterval(AudioMixerBusy() ? kKeepGoingMilliseconds : kQuietKeepGoingMilliseconds);
        });
        keepGoing_.start();
        context_.moveToThread(&thread_);
        thread_.start();
        bool started = false;
        QMetaObject::invokeMethod(
            &context_,
            [&] {
                device_ = std::make_unique<RingDevice>(ring_, floats);
                device_->open(QIODevice::ReadOnly);
                sink_ = std::make_unique<QAudioSink>(device, format);
                sink_->setBufferSize(format.bytesForDuration(80000));
                sink_->start(device_.get());
                started = sink_->error() == QAudio::NoError;
            },
            Qt::BlockingQueuedConnection);
        return started;
    }

    void Write(const float* samples, int frames) override {
        if (frames > 0) ring_.Write(samples, frames);
    }

private:
    SoundRing ring_{kCushionFrames, kRingLimitFrames};
    // On the player's thread, where the output was opened.
    QTimer keepGoing_;
    QThread thread_;
    QObject context_;
    // Made, used and destroyed on thread_.
    std::unique_ptr<RingDevice> device_;
    std::unique_ptr<QAudioSink> sink_;
};

// No device: the sound goes nowhere.
class NoOutput final : public AudioSink {
public:
    void Write(const float*, int) override {}
    void WriteSilence(int) override {}
};

QtMessageHandler g_passedOn = nullptr;

// The sound server's client says so on every start when there is none.
void DropSoundServerComplaints(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("PulseAudioService:"))) return;
    if (g_passedOn) g_passedOn(type, context, message);
}

}  // namespace

void QuietMissingSoundServer() {
    const QtMessageHandler before = qInstallMessageHandler(DropSoundServerComplaints);
    if (before != DropSoundServerComplaints) g_passedOn = before;
}

std::unique_ptr<AudioSink> OpenSystemAudioSink() {
    if (!QCoreApplication::instance()) return nullptr;
    QuietMissingSoundServer();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return std::make_unique<NoOutput>();
    QAudioFormat format;
    format.setSampleRate(kMixerSampleRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Float);
    bool floats = true;
    if (!device.isFormatSupported(format)) {
        format.setSampleFormat(QAudioFormat::Int16);
        floats = false;
        if (!device.isFormatSupported(format)) return std::make_unique<NoOutput>();
    }
    auto output = std::make_unique<QtAudioOutput>();
    if (!output->Start(device, format, floats)) return std::make_unique<NoOutput>();
    return output;
}

}  // namespace tbx
