// One frame of the screen recorder ('rpza', normal quality, the scene
// offscreen as source) for a 640 × 480 and a 1024 × 768 scene, against
// copying the scene offscreen once in the same run; each also as a share
// of the recorder's default 100 ms between frames.
//
//   bench-screen-recorder [rounds]
//
// The scene is a picture-like gradient with flat panels and fine strokes,
// then pure noise (the worst case: every block sixteen colours). Build it
// with optimisation (RelWithDebInfo or Release) for figures that mean
// anything.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "goal.h"
#include "benchmarks/timing.h"
#include "player/model/last_os_error.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_recorder.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/gworld.h"

namespace {

std::uint32_t g_seed = 2024;
std::uint32_t Next() {
    g_seed = g_seed * 1103515245u + 12345u;
    return g_seed >> 8;
}

void PaintScene(tbx::PixMap* pm, bool noise) {
    for (int y = 0; y < pm->height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pm->baseAddr + static_cast<std::ptrdiff_t>(y) * pm->rowBytes);
        for (int x = 0; x < pm->width; ++x) {
            std::uint32_t c;
            if (noise) {
                c = Next() & 0xFFFFFF;
            } else if ((x / 160 + y / 120) % 3 == 0) {
                c = 0x3060A0;  // a flat panel
            } else if (y % 24 < 2 && x % 200 < 150) {
                c = 0xE02020;  // strokes like lines of text
            } else {
                c = static_cast<std::uint32_t>(x * 255 / pm->width) << 16 |
                    static_cast<std::uint32_t>(y * 255 / pm->height) << 8 | 0x60;
            }
            row[x] = 0xFF000000u | c;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 60;
    const std::string folder = std::filesystem::temp_directory_path() / ("bench-recorder-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    tbx::FakeClock clock;
    tbx::ScopedClock installed(clock);
    tbx::ScriptedDialogs files;
    tbx::ScopedDialogBackend filesInstalled(files);

    const int sizes[][2] = {{640, 480}, {1024, 768}};
    for (const auto& size : sizes) {
        for (bool noise : {false, true}) {
            lv6::SceneWidth = static_cast<std::int16_t>(size[0]);
            lv6::SceneHeight = static_cast<std::int16_t>(size[1]);
            lv6::SceneDepth = 32;
            if (!lv6::CreateSceneOffscreens()) return 1;
            PaintScene(lv6::SceneOffscreen.pixMap(), noise);
            tbx::ScopedGWorld copy(lv6::SceneRect, 32);

            const std::string path = folder + "/Film.mov";
            files.QueueChoice(path);
            lv6::ScreenRecording = 1;
            lv6::StartScreenRecording();  // the settings dialog cancelled: the defaults
            if (!lv6::CurrentScreenRecorder().recording) return 2;

            char label[96];
            std::snprintf(label, sizeof label, "recorded frame %d x %d, %s", size[0], size[1],
                          noise ? "noise" : "scene");
            const double frame = bench_timing::Time(label, rounds, [&] {
                clock.Advance(100);
                lv6::RecordScreenFrame();
            });
            if (lv6::CurrentScreenRecorder().framesTaken != rounds) return 3;
            lv6::FinishScreenRecording();
            const auto bytes = std::filesystem::file_size(path);

            std::snprintf(label, sizeof label, "scene offscreen copied once %d x %d", size[0], size[1]);
            const double copied = bench_timing::Time(label, rounds, [&] {
                tbx::CopyBits(lv6::SceneOffscreen.pixMap(), copy.pixels(), &lv6::SceneRect, &lv6::SceneRect, 0,
                              nullptr);
            });
            std::printf("  ratio %.1f copies; %.1f %% of the 100 ms interval; %.0f KB a frame\n", frame / copied, frame,
                        static_cast<double>(bytes) / rounds / 1024);
            bench_goal::Report(frame < 20,
                               "a recorded frame %d x %d of %s under 20 %% of the 100 ms interval (%.1f %%)", size[0],
                               size[1], noise ? "noise" : "the scene", frame);
            lv6::ResetScreenRecorder();
            lv6::ReleaseSceneOffscreens();
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
