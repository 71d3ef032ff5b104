// One 640 x 480 view of a 4096 x 1024 full-cylinder panorama node, drawn
// as the movie facade draws it (RenderPanoramaView into a 32-bit PixMap,
// then CopyBits of it into the 32-bit world), at a few pans and tilts,
// against a plain 640 x 480 CopyBits of a picture into the same world in
// the same run.
//
//   bench-panorama-view [rounds]
//
// Build it with optimisation (RelWithDebInfo or Release) for figures that
// mean anything.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "goal.h"
#include "timing.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/panorama_view.h"
#include "player/toolbox/pixels.h"

namespace {

using bench_timing::Clock;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A full circle of 4096 x 1024 whose colours change every few pixels both
// ways, so that no run of samples is uniform.
tbx::PanoramaNode MakeNode() {
    tbx::PanoramaNode node;
    node.minPan = 0;
    node.maxPan = 360;
    node.minTilt = -38;
    node.maxTilt = 38;
    node.minFieldOfView = 10;
    node.maxFieldOfView = 70;
    tbx::PanoramaPicture& p = node.picture;
    p.width = 4096;
    p.height = 1024;
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    bench_timing::Sequence noise(59);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels[static_cast<std::size_t>(y) * p.width + x] =
                0xFF000000u | static_cast<std::uint32_t>(x * 255 / p.width) << 16 |
                static_cast<std::uint32_t>(y * 255 / p.height) << 8 | (noise.Next() & 255u);
    node.loaded = true;
    return node;
}

void FillPicture(tbx::PixMap* pixels) {
    bench_timing::Sequence noise(7);
    for (int y = 0; y < pixels->height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels->baseAddr + static_cast<std::ptrdiff_t>(y) * pixels->rowBytes);
        for (int x = 0; x < pixels->width; ++x) row[x] = 0xFF000000u | noise.Next();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 50;
    const tbx::Rect box = tbx::MakeRect(0, 0, kWidth, kHeight);
    tbx::ScopedGWorld world(box, 32);
    tbx::PixMap* view = tbx::NewPixMap(box, tbx::k32BGRAPixelFormat);
    tbx::PixMap* picture = tbx::NewPixMap(box, tbx::k32BGRAPixelFormat);
    if (!world.valid() || !view || !picture) {
        std::printf("the pixels cannot be made\n");
        return 1;
    }
    FillPicture(picture);
    const tbx::PanoramaNode node = MakeNode();
    tbx::ScopedPort keep(world.get());

    // Across the seam, level, up and down, at the widest and a narrower view.
    const tbx::PanoramaAngles asked[] = {{0, 0, 60}, {90, 15, 60}, {200, -20, 60}, {359.5f, 5, 45}, {270, 0, 70}};
    std::vector<tbx::PanoramaAngles> views;
    for (const tbx::PanoramaAngles& a : asked) views.push_back(tbx::ConstrainPanoramaView(node, a, kWidth, kHeight));

    std::vector<double> viewMs;
    std::vector<double> copyMs;
    for (int r = 0; r < rounds; ++r) {
        for (const tbx::PanoramaAngles& a : views) {
            const auto t = Clock::now();
            tbx::RenderPanoramaView(node, a, reinterpret_cast<std::uint32_t*>(view->baseAddr), view->rowBytes / 4,
                                    kWidth, kHeight);
            tbx::CopyBits(view, world.pixels(), &box, &box, tbx::srcCopy, nullptr);
            viewMs.push_back(bench_timing::Ms(t));
        }
        for (std::size_t k = 0; k < views.size(); ++k) {
            const auto t = Clock::now();
            tbx::CopyBits(picture, world.pixels(), &box, &box, tbx::srcCopy, nullptr);
            copyMs.push_back(bench_timing::Ms(t));
        }
    }
    const double viewMedian = bench_timing::Median(viewMs);
    const double copyMedian = bench_timing::Median(copyMs);

    std::printf("%d x %d view of a %d x %d full cylinder at %zu pans and tilts; %d rounds\n", kWidth, kHeight,
                node.picture.width, node.picture.height, views.size(), rounds);
    std::printf("view (render and copy): median %.3f ms\n", viewMedian);
    std::printf("plain copy: median %.3f ms\n", copyMedian);
    bench_goal::Report(viewMedian <= 4.0 * copyMedian, "view at most 4 x plain copy (%.2f)", viewMedian / copyMedian);
    bench_goal::Report(viewMedian < 8.0, "view under 8 ms (%.3f ms)", viewMedian);

    tbx::DisposePixMap(view);
    tbx::DisposePixMap(picture);
    return 0;
}
