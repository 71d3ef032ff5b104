// Opening a 640 × 480 screen that holds objects shaped by paths of 60 to
// 141 points spread over ±5000 pixels (polygon paths, first point of kind
// 6), some of them hidden, against opening the same screen with the
// objects' paths taken away, in the same run; prints the median and the
// worst of each and whether the median meets the goal.
//
//   bench-path-regions [rounds]
//
// Build it with optimisation (CMAKE_BUILD_TYPE=Release) for figures that
// mean anything.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "benchmarks/bench_scene.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/runtime/player_state.h"
#include "player/runtime/screen_instances.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/region.h"
#include "goal.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kReach = 5000;
constexpr double kGoalMs = 100.0;
// Point counts of the paths, as the scenarios seen had them.
constexpr int kPointCounts[] = {60, 83, 100, 120, 141, 141};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::uint32_t g_seed = 4747;
int Next(int below) {
    g_seed = g_seed * 1103515245u + 12345u;
    return static_cast<int>((g_seed >> 8) % static_cast<std::uint32_t>(below));
}

// A polygon path of `count` points anywhere within ±kReach of the scene.
std::uint16_t AddFarPath(int count) {
    lv6::PathRecord* path = lv6::AddPathRecord();
    if (!path) return 65535;
    path->SetLastPoint(static_cast<std::int16_t>(count - 1));
    for (int i = 0; i < count; ++i) {
        path->SetPoint(i, static_cast<float>(Next(2 * kReach + kWidth) - kReach),
                       static_cast<float>(Next(2 * kReach + kHeight) - kReach));
        path->SetPointKind(i, 2);
    }
    path->SetPointKind(0, 6);
    return path->Id();
}

struct Times {
    double median = 0;
    double worst = 0;
};

Times Summary(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return Times{ms[ms.size() / 2], ms.back()};
}

// The current screen left, then opened, composed and shown again.
double OpenOnce() {
    const auto t0 = Clock::now();
    lv6::ReleaseScreenInstances();
    lv6::OpenScreen(0, 1);
    lv6::ComposeAndShowScreen(0, -1, -1, 0);
    return Ms(Clock::now() - t0);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;

    tbx::FakeClock clock;
    tbx::ScopedClock useClock(clock);
    tbx::GrafPort window(tbx::MakeRect(0, 0, kWidth, kHeight), true);
    if (!lv6bench::MakeBenchScene(window)) {
        std::fprintf(stderr, "no scene\n");
        return 1;
    }
    lv6::ThePlayerState.screenRefresh = 1;
    const std::uint16_t screenId = lv6::ScreenListAt(0).Id();

    std::vector<std::pair<std::int16_t, std::uint16_t>> shaped;
    int hidden = 0;
    for (const int count : kPointCounts) {
        const int left = Next(kWidth - 200);
        const int top = Next(kHeight - 150);
        lv6::ObjectRecord* r =
            lv6::AddObjectRecord(screenId, tbx::MakeRect(left, top, left + 200, top + 150), false, false);
        if (!r) {
            std::fprintf(stderr, "no object\n");
            return 1;
        }
        r->SetMediaId(65535);
        r->SetBackColor(tbx::RGBColor{static_cast<std::uint16_t>(Next(65536)), 0x4000, 0x8000});
        r->SetVertexPathId(AddFarPath(count));
        // Hidden objects have their regions built too.
        if (count % 2 == 0) {
            r->SetHidden(1);
            ++hidden;
        }
        shaped.emplace_back(lv6::TheScenario.LastObjectIndex, r->VertexPathId());
    }

    std::vector<double> withPaths;
    std::vector<double> withoutPaths;
    std::uint64_t check = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& [object, path] : shaped) lv6::ObjectListAt(object).SetVertexPathId(path);
        withPaths.push_back(OpenOnce());
        for (const auto& [object, path] : shaped) {
            const tbx::Rect b = tbx::RegionBounds(lv6::ObjectListAt(object).shapeRegion.Get());
            check += static_cast<std::uint64_t>(b.right - b.left + b.bottom - b.top);
        }
        for (const auto& [object, path] : shaped) lv6::ObjectListAt(object).SetVertexPathId(65535);
        withoutPaths.push_back(OpenOnce());
    }

    const Times a = Summary(withPaths);
    const Times b = Summary(withoutPaths);
    std::printf("screen of %zu objects (%d hidden) shaped by paths of 60-141 points over +/-%d px, %d rounds\n",
                shaped.size(), hidden, kReach, rounds);
    std::printf("open with the paths     median %8.3f ms  worst %8.3f ms\n", a.median, a.worst);
    std::printf("open without the paths  median %8.3f ms  worst %8.3f ms\n", b.median, b.worst);
    std::printf("(check %llu)\n", static_cast<unsigned long long>(check));
    // The median: a single slow round on a loaded machine says nothing of
    // the opening.
    bench_goal::Report(a.median < kGoalMs,
                       "a screen of objects shaped by far-reaching paths opens in under %.0f ms (median %.1f ms)",
                       kGoalMs, a.median);
    return 0;
}
