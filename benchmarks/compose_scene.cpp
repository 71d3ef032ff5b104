// Composes a 1024 × 768 × 32 scene from 50 image objects into an offscreen
// (erase, then plain, key-colour and alpha copies) and blits it to a window
// port, as the player composes a screen; then copies the same number of
// bytes with memcpy in the same run, and prints both.
//
//   bench-compose-scene [rounds]
//
// Build it with optimisation (CMAKE_BUILD_TYPE=Release) for figures that
// mean anything.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "goal.h"
#include "player/model/blit.h"
#include "player/model/offscreens.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kObjects = 50;

struct Object {
    lv6::Offscreen picture;
    tbx::Rect source;
    tbx::Rect place;
    int mode = tbx::srcCopy;
};

std::uint32_t g_seed = 12345;
std::uint32_t Next() {
    g_seed = g_seed * 1103515245u + 12345u;
    return g_seed >> 8;
}

// Pictures of 120 × 90 to 216 × 150, a third of them with key-green holes,
// a third with an alpha channel.
std::vector<Object> MakeObjects() {
    std::vector<Object> objects(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        Object& o = objects[static_cast<std::size_t>(i)];
        const int w = 120 + static_cast<int>(Next() % 97);
        const int h = 90 + static_cast<int>(Next() % 61);
        o.source = tbx::MakeRect(0, 0, w, h);
        lv6::NewOffscreen(o.picture, o.source, 32);
        o.mode = i % 3 == 0 ? tbx::srcCopy : (i % 3 == 1 ? tbx::transparent : tbx::graphicsModeStraightAlpha);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint32_t p = 0xFF000000u | (Next() & 0xFFFFFF);
                if (o.mode == tbx::transparent && ((x / 16 + y / 16) % 3 == 0)) p = 0xFF00FF00u;
                if (o.mode == tbx::graphicsModeStraightAlpha) p = (p & 0xFFFFFF) | ((x * 255 / w) << 24);
                tbx::WritePixel(o.picture.pixMap(), x, y, p);
            }
        const int left = static_cast<int>(Next() % (kWidth - w));
        const int top = static_cast<int>(Next() % (kHeight - h));
        o.place = tbx::MakeRect(left, top, left + w, top + h);
    }
    return objects;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 200;
    lv6::Offscreen scene;
    const tbx::Rect all = tbx::MakeRect(0, 0, kWidth, kHeight);
    if (!lv6::NewOffscreen(scene, all, 32)) return 1;
    tbx::GrafPort window(all, true);
    if (!tbx::AttachPortPixels(&window, 32)) return 1;
    std::vector<Object> objects = MakeObjects();

    // Bytes the composition writes: the erase, every object, the blit.
    std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight * 4 * 2;
    for (const Object& o : objects)
        bytes += static_cast<std::size_t>(o.source.right - o.source.left) * (o.source.bottom - o.source.top) * 4;

    const tbx::RGBColor key{0, 65535, 0};
    const tbx::RGBColor background{0xE000, 0xE800, 0xF000};
    std::vector<double> compose;
    // Where the time goes: erase, each mode's objects, the blit.
    std::vector<double> phase[5];
    auto since = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        tbx::SetGWorld(scene.world, nullptr);
        tbx::RGBBackColor(&background);
        tbx::EraseRect(&all);
        phase[0].push_back(since(start));
        double byMode[3] = {0, 0, 0};
        for (const Object& o : objects) {
            const auto t = Clock::now();
            if (o.mode == tbx::transparent)
                tbx::RGBBackColor(&key);
            else
                tbx::BackColor(tbx::whiteColor);
            tbx::CopyBits(o.picture.pixMap(), scene.pixMap(), &o.source, &o.place, o.mode, nullptr);
            byMode[o.mode == tbx::srcCopy ? 0 : (o.mode == tbx::transparent ? 1 : 2)] += since(t);
        }
        for (int k = 0; k < 3; ++k) phase[1 + k].push_back(byMode[k]);
        const auto blit = Clock::now();
        lv6::BlitImage(scene.world, &window, &all, &all, lv6::kBlitCopy, 0, nullptr);
        phase[4].push_back(since(blit));
        compose.push_back(since(start));
    }

    // memcpy of the same bytes, between buffers as large as the scene.
    std::vector<std::uint8_t> from(bytes), to(bytes);
    std::memset(from.data(), 1, from.size());
    std::memset(to.data(), 2, to.size());
    std::vector<double> copy;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        copy.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        from[static_cast<std::size_t>(r) % bytes] ^= to[bytes - 1];  // keep the copies observable
    }

    const double c = Median(compose);
    const double m = Median(copy);
    std::printf("scene %d x %d x 32, %d objects (copy, transparent, alpha), then blitted; %zu bytes written\n", kWidth,
                kHeight, kObjects, bytes);
    std::printf("compose + blit: median %.3f ms (min %.3f)\n", c, *std::min_element(compose.begin(), compose.end()));
    std::printf("memcpy of the same bytes: median %.3f ms (min %.3f)\n", m, *std::min_element(copy.begin(), copy.end()));
    std::printf("ratio %.2f\n", c / m);
    bench_goal::Report(c / m <= 3 && c < 2, "compose + blit at most 3 times memcpy and under 2 ms (%.2f, %.3f ms)",
                       c / m, c);
    std::printf("medians: erase %.3f, copies %.3f, keyed copies %.3f, alpha copies %.3f, blit %.3f ms\n", Median(phase[0]),
                Median(phase[1]), Median(phase[2]), Median(phase[3]), Median(phase[4]));
    for (Object& o : objects) lv6::DisposeOffscreen(o.picture);
    lv6::DisposeOffscreen(scene);
    return 0;
}
