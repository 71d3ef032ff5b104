// Views of full-cylinder panorama nodes, drawn by RenderPanoramaView (which
// works out where each pixel looks), against OpenCV's cv::remap with
// bilinear interpolation on one thread, given maps of the exact same
// mapping made before the timing: a 640 x 480 view of a node 4088 x 1024
// and a 1920 x 1080 view of one 8184 x 2048, 32-bit pixels, at a few pans
// and tilts, taking turns in the same run. Both forms of remap's maps are
// timed, floating point and the fixed-point pair cv::convertMaps makes of
// them; the goals hold the view against the faster.
//
// The sources are a few pixels narrower than a power of two on purpose:
// rows of 16,384 or 32,768 bytes alias in the processor's caches and put
// remap's gathers in a slow mode (twice as slow at 8192 pixels), which
// would flatter the view. The power-of-two widths are measured too and
// printed, without a goal, to show the difference.
//
//   bench-panorama-view [rounds]
//
// Build it with optimisation (RelWithDebInfo or Release) for figures that
// mean anything.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <numbers>
#include <vector>

#include "goal.h"
#include "timing.h"
#include "player/toolbox/panorama_view.h"

#if defined(LV6_BENCH_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using bench_timing::Clock;

// A full circle whose colours change every few pixels both ways, so that
// no run of samples is uniform; its tilt range gives square pixels.
tbx::PanoramaNode MakeNode(int width, int height) {
    tbx::PanoramaNode node;
    node.minPan = 0;
    node.maxPan = 360;
    const float tilt = static_cast<float>(std::atan(std::numbers::pi * height / width) * 180 / std::numbers::pi);
    node.minTilt = -tilt;
    node.maxTilt = tilt;
    node.minFieldOfView = 10;
    node.maxFieldOfView = 70;
    tbx::PanoramaPicture& p = node.picture;
    p.width = width;
    p.height = height;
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

struct Figures {
    double viewMs = 0;
    double floatMapsMs = 0;
    double fixedMapsMs = 0;
    int largestDifference = 0;  // of any colour level, view against remap
    double meanDifference = 0;
};

#if defined(LV6_BENCH_OPENCV)
int Difference(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 255u) - static_cast<int>((b >> shift) & 255u)));
    return worst;
}
#endif

Figures Measure(int width, int height, int pictureWidth, int pictureHeight, int rounds) {
    const tbx::PanoramaNode node = MakeNode(pictureWidth, pictureHeight);
    // Across the seam, level, up and down, at the widest and a narrower view.
    const tbx::PanoramaAngles asked[] = {{0, 0, 60}, {90, 15, 60}, {200, -20, 60}, {359.5f, 5, 45}, {270, 0, 70}};
    std::vector<std::uint32_t> view(static_cast<std::size_t>(width) * height);
    std::vector<double> viewMs, floatMs, fixedMs;
    Figures f;
    std::int64_t differenceSum = 0;
    std::int64_t compared = 0;
#if defined(LV6_BENCH_OPENCV)
    cv::setNumThreads(1);
    const cv::Mat picture(node.picture.height, node.picture.width, CV_8UC4,
                          const_cast<std::uint32_t*>(node.picture.pixels.data()));
    cv::Mat peer(height, width, CV_8UC4);
#endif
    for (const tbx::PanoramaAngles& a : asked) {
        const tbx::PanoramaAngles at = tbx::ConstrainPanoramaView(node, a, width, height);
#if defined(LV6_BENCH_OPENCV)
        // The view's own mapping, pixel centres at whole coordinates as
        // remap has them; the seam wraps.
        cv::Mat mapX(height, width, CV_32FC1), mapY(height, width, CV_32FC1);
        for (int v = 0; v < height; ++v)
            for (int h = 0; h < width; ++h) {
                double x = 0, y = 0;
                tbx::PanoramaPicturePointAt(node, at, width, height, h, v, &x, &y);
                mapX.at<float>(v, h) = static_cast<float>(x - 0.5);
                mapY.at<float>(v, h) = static_cast<float>(std::clamp(y - 0.5, 0.0, pictureHeight - 1.0));
            }
        cv::Mat fixedXY, fixedFraction;
        cv::convertMaps(mapX, mapY, fixedXY, fixedFraction, CV_16SC2);
#endif
        for (int r = 0; r < rounds; ++r) {
            auto t = Clock::now();
            tbx::RenderPanoramaView(node, at, view.data(), width, width, height);
            viewMs.push_back(bench_timing::Ms(t));
#if defined(LV6_BENCH_OPENCV)
            t = Clock::now();
            cv::remap(picture, peer, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_WRAP);
            floatMs.push_back(bench_timing::Ms(t));
            t = Clock::now();
            cv::remap(picture, peer, fixedXY, fixedFraction, cv::INTER_LINEAR, cv::BORDER_WRAP);
            fixedMs.push_back(bench_timing::Ms(t));
#endif
        }
#if defined(LV6_BENCH_OPENCV)
        cv::remap(picture, peer, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_WRAP);
        for (int v = 0; v < height; ++v)
            for (int h = 0; h < width; ++h) {
                const int d = Difference(view[static_cast<std::size_t>(v) * width + h], peer.at<std::uint32_t>(v, h));
                f.largestDifference = std::max(f.largestDifference, d);
                differenceSum += d;
                ++compared;
            }
#endif
    }
    f.viewMs = bench_timing::Median(viewMs);
    f.floatMapsMs = bench_timing::Median(floatMs);
    f.fixedMapsMs = bench_timing::Median(fixedMs);
    f.meanDifference = compared ? static_cast<double>(differenceSum) / compared : 0;
    std::printf("%d x %d view of a %d x %d full cylinder at %zu pans and tilts; %d rounds\n", width, height,
                pictureWidth, pictureHeight, std::size(asked), rounds);
    std::printf("  view: median %.3f ms\n", f.viewMs);
#if defined(LV6_BENCH_OPENCV)
    std::printf("  cv::remap, floating-point maps: median %.3f ms\n", f.floatMapsMs);
    std::printf("  cv::remap, fixed-point maps: median %.3f ms\n", f.fixedMapsMs);
    std::printf("  colour levels from remap's: mean %.3f, largest %d\n", f.meanDifference, f.largestDifference);
#endif
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 40;
    const Figures small = Measure(640, 480, 4088, 1024, rounds);
    const Figures large = Measure(1920, 1080, 8184, 2048, rounds);
    std::printf("For comparison, sources whose rows alias (no goal):\n");
    Measure(640, 480, 4096, 1024, rounds);
    Measure(1920, 1080, 8192, 2048, rounds);
#if defined(LV6_BENCH_OPENCV)
    // Against the faster of remap's two forms in each size.
    const double smallPeer = std::min(small.floatMapsMs, small.fixedMapsMs);
    const double largePeer = std::min(large.floatMapsMs, large.fixedMapsMs);
    bench_goal::Report(small.viewMs <= smallPeer, "640 x 480 view at most 1.0 x cv::remap (%.2f)",
                       small.viewMs / smallPeer);
    bench_goal::Report(large.viewMs <= largePeer, "1920 x 1080 view at most 1.0 x cv::remap (%.2f)",
                       large.viewMs / largePeer);
#else
    std::printf("OpenCV's imgproc is not installed: the views are measured without their peer (%.3f and %.3f ms)\n",
                small.viewMs, large.viewMs);
#endif
    bench_goal::Report(small.viewMs < 8.0, "640 x 480 view under 8 ms (%.3f ms)", small.viewMs);
    return 0;
}
