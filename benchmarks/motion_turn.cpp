// One motion turn of many moving objects (straight, path and pulse motions
// mixed) on a 1024 × 768 × 32 scene, against composing the whole scene and
// blitting it to the player window once, in the same run, in two scenes:
// 100 movers over 100 still objects, collision tests on; and 500 movers
// under 100 still objects, without collision tests (the still layer can
// hold none of them, and the turns' places cover most of the scene).
// Prints for each the median and 90th percentile of both and their ratio,
// and how many times the turns composed the still layer under their
// movers and the top layer over them.
//
//   bench-motion-turn [rounds]
//
// Build it with optimisation (CMAKE_BUILD_TYPE=Release) for figures that
// mean anything.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "goal.h"
#include "benchmarks/bench_scene.h"
#include "player/model/message_table.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/ticks.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_motion.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/still_layer.h"
#include "player/toolbox/clock.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/gworld.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Picks the nearest rank rather than interpolating: 200 values at p 0.9 give 0.9 * 199 + 0.5 =
// 179.6, so index 179. The vector comes by value, so sorting leaves the caller's order alone. It
// must hold at least one value, because size() - 1 is unsigned and would wrap.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const std::size_t at = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[at];
}

// The seed is fixed, so a run with the same arguments draws the same numbers. The sequence runs on
// through both scenes and through each restart of a motion, so one extra draw anywhere, or another
// number of rounds, changes the layouts drawn after it.
std::uint32_t g_seed = 4242;
int Next(int below) {
    // The multiplication wraps modulo 2^32 by design. The low bits of such a generator repeat
    // after short periods, so the shift drops eight of them before the remainder is taken. The
    // bound must be positive; the result is 0 to below - 1.
    g_seed = g_seed * 1103515245u + 12345u;
    return static_cast<int>((g_seed >> 8) % static_cast<std::uint32_t>(below));
}

tbx::RGBColor Colour() {
    // Braced initialisers are evaluated from left to right, which keeps the three draws in a fixed
    // order; function arguments would not promise that.
    return tbx::RGBColor{static_cast<std::uint16_t>(Next(65536)), static_cast<std::uint16_t>(Next(65536)),
                         static_cast<std::uint16_t>(Next(65536))};
}

// A closed four-point path around a box, 60 segment steps each.
std::int16_t AddLoopPath(int w, int h) {
    lv6::PathRecord* path = lv6::AddPathRecord();
    if (!path) return -1;
    // This is the index of the last point, not a count: points 0 to 4 bound four segments, and
    // point 4 repeats point 0 to close the loop.
    path->SetLastPoint(4);
    path->SetSegmentSteps(60);
    const float points[5][2] = {{0, 0}, {static_cast<float>(w), 0}, {static_cast<float>(w), static_cast<float>(h)},
                                {0, static_cast<float>(h)}, {0, 0}};
    for (int i = 0; i < 5; ++i) path->SetPoint(i, points[i][0], points[i][1]);
    for (int i = 0; i < 4; ++i) {
        const float* a = points[i];
        const float* b = points[i + 1];
        // The table holds x before y, while a toolbox Point takes the vertical value first, hence
        // a[1] before a[0]. Handles at one and two thirds of a side keep the curve on the straight
        // line: a side 90 wide gets them at 30 and 60.
        const auto at = [&](float f) {
            return tbx::Point{static_cast<std::int16_t>(a[1] + (b[1] - a[1]) * f),
                              static_cast<std::int16_t>(a[0] + (b[0] - a[0]) * f)};
        };
        path->SetFirstHandle(i, at(1.0f / 3));
        path->SetSecondHandle(i, at(2.0f / 3));
    }
    // The new record is the last in the list, so its index is the count less one. A caller stores
    // it as the path number of its instance.
    return static_cast<std::int16_t>(lv6::PathListCount() - 1);
}

// Adds a record and the instance that shows it, and returns the instance's index, not the
// object's; -1 when no record could be added. The region is built last, once the record's frame
// and the instance are in place.
std::int16_t AddObjectWithInstance(const tbx::Rect& bounds) {
    lv6::ObjectRecord* r = lv6::AddObjectRecord(0, bounds, false, false);
    if (!r) return -1;
    const std::int16_t object = lv6::TheScenario.LastObjectIndex;
    r->SetId(static_cast<std::uint16_t>(1000 + object));
    r->SetMediaId(65535);
    r->SetBackColor(Colour());
    r->SetForeColor(Colour());
    r->SetFrame(static_cast<std::uint16_t>(Next(3)));
    lv6::ObjectInstance instance;
    instance.objectIndex = object;
    instance.shown = 1;
    instance.active = 1;
    instance.mediaIndex = -1;
    lv6::AppendObjectInstance(lv6::TheInstanceList, instance);
    // This index is kept by hand beside the list, so it has to be set again after each append.
    lv6::LastInstanceIndex = static_cast<std::int16_t>(lv6::TheInstanceList.Count() - 1);
    lv6::BuildObjectRegion(object);
    return lv6::LastInstanceIndex;
}

// Straight motions go back and forth across the scene, pulses bounce and
// are pushed again when they stop, paths loop: all 100 keep moving.
void StartMotion(std::int16_t index, std::uint32_t now, bool collisions) {
    lv6::ObjectInstance& in = lv6::ObjectInstanceAt(index);
    const tbx::Rect r = lv6::ObjectListAt(in.objectIndex).Bounds();
    in.collisionTest = collisions ? 1 : 0;
    // One tick in the past, so a step is already due in this turn. It also lets Measure tell a
    // motion that stepped, whose tick becomes now, from one that was only started.
    in.lastStepTick = now - 1;
    in.moving = 1;
    in.x = r.left;
    in.y = r.top;
    // The kind follows from the instance's index, so an object restarts with the kind it had.
    // AddMovers uses the same remainder to decide which instances get a path, and the two must
    // agree.
    switch (index % 3) {
        case 0: {
            const int w = r.right - r.left;
            const int h = r.bottom - r.top;
            in.motionKind = 1;
            in.steps = 120;
            // The target is a top left corner, drawn so that the whole object stays inside the
            // scene.
            in.motionTarget = tbx::Point{static_cast<std::int16_t>(Next(kHeight - h)),
                                         static_cast<std::int16_t>(Next(kWidth - w))};
            // The distance is spread evenly over the 120 steps: from left 100 to 700 gives 5.0 a
            // step. Dividing by a double keeps the fraction that short distances need.
            in.dx = (in.motionTarget.h - r.left) / 120.0;
            in.dy = (in.motionTarget.v - r.top) / 120.0;
            break;
        }
        case 1:
            in.motionKind = 3;
            in.pathOrPower = 100;
            in.bounce = 1;
            // Each part of the speed lies between -20 and 20, since Next(41) gives 0 to 40.
            in.dx = Next(41) - 20;
            in.dy = Next(41) - 20;
            break;
        // The path's number is not set here: AddMovers has already put it in pathOrPower, the
        // field that holds the power for a pulse.
        default:
            in.motionKind = 2;
            in.pointIndex = 0;
            in.direction = 1;
            in.loop = 1;
            in.steps = 1;
            in.motionTarget = tbx::Point{r.top, r.left};
            break;
    }
}

// The movers and the still objects, in drawing order.
struct Scene {
    const char* name;
    int movers;
    int stills;
    // Objects added earlier are drawn beneath later ones, so this flag only decides whether the
    // movers or the still objects are added first.
    bool moversBelow;
    bool collisions;
};

void AddStills(int count) {
    for (int i = 0; i < count; ++i) {
        const int w = 40 + Next(120);
        const int h = 30 + Next(90);
        const int left = Next(kWidth - w);
        const int top = Next(kHeight - h);
        AddObjectWithInstance(tbx::MakeRect(left, top, left + w, top + h));
    }
}

std::vector<std::int16_t> AddMovers(int count) {
    std::vector<std::int16_t> movers;
    for (int i = 0; i < count; ++i) {
        const int w = 24 + Next(40);
        const int h = 24 + Next(40);
        // The margins of 200 and 150 leave room for the largest loop drawn below, 199 by 149, so
        // an object that starts at its path's first corner stays within the scene all the way
        // round.
        const int left = Next(kWidth - w - 200);
        const int top = Next(kHeight - h - 150);
        const std::int16_t index = AddObjectWithInstance(tbx::MakeRect(left, top, left + w, top + h));
        if (index % 3 == 2) {
            lv6::ObjectInstanceAt(index).pathOrPower = AddLoopPath(40 + Next(160), 30 + Next(120));
            // The table is built from the path's points, so it has to come after AddLoopPath has
            // set them all.
            lv6::BuildPathTable(lv6::ObjectInstanceAt(index).pathOrPower);
        }
        movers.push_back(index);
    }
    return movers;
}

// Turns and compositions of the scene, each timed; false when it could
// not be made.
bool Measure(const Scene& scene, int rounds, tbx::FakeClock& clock) {
    tbx::GrafPort window(tbx::MakeRect(0, 0, kWidth, kHeight), true);
    if (!lv6bench::MakeBenchScene(window)) {
        std::fprintf(stderr, "no scene\n");
        return false;
    }
    lv6::ThePlayerState.screenRefresh = 1;
    // Media-less objects move once the loaded-media table holds anything.
    lv6::LoadedMediaTable[0].mediaId = 65000;
    lv6::LastLoadedMediaIndex = 0;

    std::vector<std::int16_t> movers;
    if (scene.moversBelow) {
        movers = AddMovers(scene.movers);
        AddStills(scene.stills);
    } else {
        AddStills(scene.stills);
        movers = AddMovers(scene.movers);
    }
    // Draws the finished scene once before the counters are read, so this first composition is not
    // put down to the turns.
    lv6::RedrawWholeScene();

    // The counters are running totals, so the figures printed later are differences from these two
    // values.
    const int layersBefore = lv6::StillLayerCompositions();
    const int topsBefore = lv6::TopLayerCompositions();
    std::vector<double> turns;
    std::vector<double> compositions;
    std::uint64_t check = 0;
    int moved = 0;
    for (int round = 0; round < rounds; ++round) {
        // Every motion has a step due in the measured turn.
        clock.Advance(20);
        const auto now = static_cast<std::uint32_t>(lv6::TickCount());
        // Motions that have ended are started again before the clock is read, so the setting up is
        // not timed and the load stays the same from round to round.
        for (const std::int16_t index : movers) {
            if (!lv6::ObjectInstanceAt(index).moving) StartMotion(index, now, scene.collisions);
        }
        lv6::LastEventIndex = -1;  // the posted collisions would fill the queue

        // The two spans share t1: the first holds the motion turn alone, the second a full
        // composition with its blit. Both work on the same positions, so load on the machine tends
        // to hit both alike.
        const Clock::time_point t0 = Clock::now();
        lv6::RunMotions();
        const Clock::time_point t1 = Clock::now();
        lv6::RedrawWholeScene();
        {
            // The inner block puts the former port back before t2 is read, so the switch to the
            // window and back counts as part of the composition.
            tbx::ScopedPort keep(lv6::PlayerPort);
            lv6::ClipToRect(lv6::SceneRect);
            lv6::BlitSceneToWindow(lv6::SceneRect, tbx::Point{0, 0});
        }
        const Clock::time_point t2 = Clock::now();
        turns.push_back(Ms(t1 - t0));
        compositions.push_back(Ms(t2 - t1));
        // Counts the movers whose step tick is this round's. Divided by the rounds, it shows how
        // many really stepped in a turn.
        for (const std::int16_t index : movers) moved += lv6::ObjectInstanceAt(index).lastStepTick == now;
        // Reads one pixel of the window after the blit; a sum of zero over all rounds means that
        // the middle of it stayed empty.
        check += tbx::ReadPixel(window.pixMap, kWidth / 2, kHeight / 2);
    }
    if (check == 0) std::printf("nothing was drawn\n");

    const double turn50 = Percentile(turns, 0.5);
    const double turn90 = Percentile(turns, 0.9);
    const double compose50 = Percentile(compositions, 0.5);
    const double compose90 = Percentile(compositions, 0.9);
    std::printf("%s: %d rounds, %d movers %s %d still objects on %d x %d x 32, %.1f steps a turn\n", scene.name,
                rounds, scene.movers, scene.moversBelow ? "under" : "over", scene.stills, kWidth, kHeight,
                static_cast<double>(moved) / rounds);
    std::printf("motion turn      p50 %7.3f ms p90 %7.3f ms\n", turn50, turn90);
    std::printf("full composition p50 %7.3f ms p90 %7.3f ms\n", compose50, compose90);
    std::printf("turn / composition %.2f\n", turn50 / compose50);
    const int layers = lv6::StillLayerCompositions() - layersBefore;
    const int tops = lv6::TopLayerCompositions() - topsBefore;
    std::printf("still layer under the movers composed %d time%s, top layer over them %d time%s\n", layers,
                layers == 1 ? "" : "s", tops, tops == 1 ? "" : "s");
    // The goals differ: with the movers below, both the median and the 90th percentile may at most
    // equal a composition's; with the movers on top only the median counts, but it must be lower.
    if (scene.moversBelow) {
        bench_goal::Report(turn50 <= compose50 && turn90 <= compose90,
                           "%s: a motion turn costs no more than a full composition, p50 (%.2f) and p90 (%.2f)",
                           scene.name, turn50 / compose50, turn90 / compose90);
    } else {
        bench_goal::Report(turn50 < compose50, "%s: a motion turn under one full composition, p50 (%.2f)", scene.name,
                           turn50 / compose50);
    }

    // Empties the path tables, instances, layers, offscreens and scenario, so the next scene
    // starts with empty lists and its indices count from the beginning again.
    lv6::FreeAllPathTables();
    lv6::ResetInstanceLists();
    lv6::ReleaseStillLayer();
    lv6::ReleaseSceneOffscreens();
    lv6::ResetScenarioState();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // At least three rounds, also for an argument that is no number, which atoi reads as 0. This
    // keeps the vectors given to Percentile from being empty.
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 200;
    // Both scenes share this clock, so ticks never run backwards between them.
    tbx::FakeClock clock;
    tbx::ScopedClock useClock(clock);
    const Scene scenes[] = {
        {"movers over the still objects", 100, 100, false, true},
        {"movers under the still objects", 500, 100, true, false},
    };
    for (const Scene& scene : scenes) {
        if (!Measure(scene, rounds, clock)) return 1;
    }
    return 0;
}
