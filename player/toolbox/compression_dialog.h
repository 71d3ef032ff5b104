#pragma once
// The compression settings of a recorded movie, asked of the user: the
// codec, the spatial quality and the frames per second. The Qt backend
// shows our own dialog once the Qt backends are installed (qt_backends.h);
// tests script the answers with ScriptedCompressionDialogs. Otherwise the
// dialog is cancelled.

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "player/toolbox/pixels.h"

namespace tbx {

struct CompressionSettings {
    OSType codecType = 0x72707A61;      // 'rpza'
    std::uint32_t spatialQuality = 0x200;
    // Frames per second as a 16.16 fixed-point number; 0 says none.
    std::int32_t frameRate = 0;
};

class CompressionDialogBackend {
public:
    virtual ~CompressionDialogBackend() = default;
    // The confirmed settings, or nothing when the dialog was cancelled.
    virtual std::optional<CompressionSettings> Run(const CompressionSettings& initial) = 0;
};

CompressionDialogBackend& CompressionDialogs();
// Null puts the default back: the Qt dialog with the Qt backends, else
// every dialog cancelled.
void SetCompressionDialogBackend(CompressionDialogBackend* backend);

// The queued answers (nullopt for Cancel), then Cancel; keeps every
// initial setting shown.
class ScriptedCompressionDialogs final : public CompressionDialogBackend {
public:
    std::optional<CompressionSettings> Run(const CompressionSettings& initial) override;
    void QueueSettings(const CompressionSettings& settings) { answers.push_back(settings); }
    void QueueCancel() { answers.push_back(std::nullopt); }

    std::deque<std::optional<CompressionSettings>> answers;
    std::vector<CompressionSettings> shown;
};

class ScopedCompressionDialogBackend {
public:
    explicit ScopedCompressionDialogBackend(CompressionDialogBackend& backend) {
        SetCompressionDialogBackend(&backend);
    }
    ~ScopedCompressionDialogBackend() { SetCompressionDialogBackend(nullptr); }
    ScopedCompressionDialogBackend(const ScopedCompressionDialogBackend&) = delete;
    ScopedCompressionDialogBackend& operator=(const ScopedCompressionDialogBackend&) = delete;
};

// The frames per second as the fixed-point number the settings hold.
constexpr std::int32_t FixedFrameRate(int framesPerSecond) { return framesPerSecond * 65536; }

}  // namespace tbx
