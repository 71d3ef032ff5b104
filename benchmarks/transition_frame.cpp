// One full-screen cross-dissolve frame, 1024 × 768 × 32: two offscreens
// blended half way into a window-sized port, as a transition draws each
// frame; then a memcpy of the frame's bytes between two other buffers in
// the same run, and the ratio of the medians.
//
//   bench-transition-frame [rounds]
//
// Build it with optimisation (RelWithDebInfo or Release) for figures that
// mean anything.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "goal.h"
#include "benchmarks/timing.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/video_effects.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

std::uint32_t g_seed = 2024;
std::uint32_t Next() {
    g_seed = g_seed * 1103515245u + 12345u;
    return g_seed >> 8;
}

void Fill(tbx::GWorldPtr world) {
    tbx::PixMap* pm = tbx::GetGWorldPixMap(world)[0];
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pm->baseAddr + static_cast<std::ptrdiff_t>(y) * pm->rowBytes);
        for (int x = 0; x < kWidth; ++x) row[x] = 0xFF000000u | (Next() & 0xFFFFFF);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 300;
    const tbx::Rect all = tbx::MakeRect(0, 0, kWidth, kHeight);
    tbx::ScopedGWorld oldPicture(all, 32);
    tbx::ScopedGWorld newPicture(all, 32);
    tbx::GrafPort window(all, true);
    if (!oldPicture.valid() || !newPicture.valid() || !tbx::AttachPortPixels(&window, 32)) return 1;
    Fill(oldPicture.get());
    Fill(newPicture.get());

    tbx::EffectDescription dissolve;
    dissolve.type = 0x64736C76;  // 'dslv'
    int frame = 0;
    // The progress moves a little each frame, as in a transition, and never
    // reaches an end (where the frame is a plain copy).
    const double effect = bench_timing::Time("cross-dissolve frame 1024 x 768 x 32", rounds, [&] {
        const double progress = 0.1 + 0.8 * (frame++ % 64) / 64.0;
        if (!tbx::DrawEffectFrame(dissolve, oldPicture.get(), newPicture.get(), kWidth, kHeight, &window, all, progress))
            std::abort();
    });

    const std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight * 4;
    std::vector<std::uint8_t> from(bytes), to(bytes);
    std::memset(from.data(), 1, bytes);
    std::memset(to.data(), 2, bytes);
    int r = 0;
    const double copy = bench_timing::Time("memcpy of the frame's bytes", rounds, [&] {
        std::memcpy(to.data(), from.data(), bytes);
        from[static_cast<std::size_t>(r++) % bytes] ^= to[bytes - 1];  // keep the copies observable
    });

    std::printf("ratio %.2f\n", effect / copy);
    bench_goal::Report(effect <= 4 * copy && effect < 16.7,
                       "a cross-dissolve frame at most 4 times memcpy and under 16.7 ms, median (%.2f, %.3f ms)",
                       effect / copy, effect);
    return 0;
}
