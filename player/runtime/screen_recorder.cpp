/*
 * Writes a movie of the running scene, one timed frame after another. Starting picks the pixel
 * source, asks for a file and compression settings, and opens the writer; each later frame call
 * adds a picture once enough ticks have passed, and finishing closes the file. All of them share
 * one state record and one writer, and frames are taken only while the record says recording and
 * the writer exists.
 */
#include "player/runtime/screen_recorder.h"

#include <algorithm>
#include <memory>

#include "player/model/file_dialogs.h"
#include "player/model/last_os_error.h"
#include "player/model/ticks.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/compression_dialog.h"
#include "player/toolbox/movie_writer.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/user.h"

namespace lv6 {
namespace screen_recorder {

constexpr tbx::OSType kDefaultCodec = tbx::kMovieCodecVideo;
constexpr std::uint32_t kDefaultQuality = tbx::kCodecNormalQuality;
constexpr std::int32_t kDefaultInterval = 6;
constexpr std::int32_t kDefaultDuration = 60;
constexpr std::int32_t kTimeScale = 600;

ScreenRecorderState g_state;
std::unique_ptr<tbx::MovieWriter> g_movie;

void SetDefaults() {
    g_state.codecType = kDefaultCodec;
    g_state.quality = kDefaultQuality;
    g_state.frameInterval = kDefaultInterval;
    g_state.sampleDuration = kDefaultDuration;
}

// The frame's pixels: the window's port or the composed scene.
const tbx::PixMap* Source() {
    if (g_state.sourceIsWindow) return PlayerPort ? PlayerPort->pixMap : nullptr;
    return SceneOffscreen.pixMap();
}

}  // namespace screen_recorder

using namespace screen_recorder;

void StartScreenRecording() {
    if (!ScreenRecording) return;
    // A movie left open by an earlier run ends with that run.
    FinishScreenRecording();
    // Must come before the Alt test, whose choice of source it would otherwise clear.
    g_state = ScreenRecorderState();
    if (tbx::User().IsKeyDown(tbx::Key::Alt)) {
        tbx::User().Beep();
        g_state.sourceIsWindow = true;
    }
    SetDefaults();
    g_state.lastFrameTick = static_cast<std::uint32_t>(TickCount());

    FSSpec spec;
    // Cancelling here leaves recording false, so later frame calls do nothing.
    if (!ChooseSaveFile("mov", spec, "Film.mov")) return;

    tbx::CompressionSettings asked;
    asked.codecType = g_state.codecType;
    asked.spatialQuality = g_state.quality;
    // Cancelling this dialog doesn't stop the recording: the defaults stay in force.
    if (const std::optional<tbx::CompressionSettings> chosen = tbx::CompressionDialogs().Run(asked)) {
        g_state.codecType = chosen->codecType;
        g_state.quality = chosen->spatialQuality;
        // The rate is 16.16 fixed point, so its fraction is dropped: 29.97 becomes 29, giving an
        // interval of 2 ticks and a duration of 20. A rate below 1 becomes 0 and keeps the
        // defaults.
        const std::int32_t rate = chosen->frameRate / 65536;
        if (rate != 0) {
            // Above 60 frames a second the interval would be 0 ticks, above
            // 600 the duration 0, and a negative rate makes no sense.
            const std::int32_t r = std::clamp(rate, 1, 60);
            g_state.frameInterval = 60 / r;
            g_state.sampleDuration = kTimeScale / r;
        }
    }

    tbx::MovieWriterSettings settings;
    settings.codecType = g_state.codecType;
    settings.spatialQuality = g_state.quality;
    settings.width = SceneWidth;
    settings.height = SceneHeight;
    settings.timeScale = kTimeScale;
    tbx::OSErr err = tbx::noErr;
    g_movie = tbx::MovieWriter::Create(spec.hostPath, settings, &err);
    LastOSError = err;
    if (!g_movie) return;
    // Read back from the writer, so the state reports the codec in use, not the one asked for.
    g_state.codecType = g_movie->codecType();
    g_state.moviePath = spec.hostPath;
    g_state.recording = true;
}

void RecordScreenFrame() {
    if (!g_state.recording || !g_movie) return;
    const auto now = static_cast<std::uint32_t>(TickCount());
    // Unsigned subtraction keeps the elapsed time right when the tick counter wraps past its
    // maximum.
    if (now - g_state.lastFrameTick < static_cast<std::uint32_t>(g_state.frameInterval)) return;
    g_state.lastFrameTick = now;
    const tbx::OSErr err = g_movie->AddFrame(Source(), g_state.sampleDuration);
    LastOSError = err;
    if (err != tbx::noErr) {
        FinishScreenRecording();
        return;
    }
    ++g_state.framesTaken;
}

void FinishScreenRecording() {
    // Cleared even without a writer, so calling this twice or before any start is harmless.
    g_state.recording = false;
    if (!g_movie) return;
    LastOSError = g_movie->Finish();
    g_movie.reset();
}

void ResetScreenRecorder() {
    g_movie.reset();
    g_state = ScreenRecorderState();
}

const ScreenRecorderState& CurrentScreenRecorder() { return g_state; }

}  // namespace lv6
