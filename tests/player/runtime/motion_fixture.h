#pragma once
// Motions on the display fixture's scene: movers added with instances and
// regions, straight, pulse and path motions started as the commands start
// them, turns on the fake clock, the queue's events, and the count of
// pixels of the scene and of the window unlike a fresh composition of the
// same state.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "display_fixture.h"
#include "player/model/ticks.h"
#include "player/runtime/object_motion.h"
#include "player/runtime/scene_offscreens.h"

namespace motiontest {

using Rect = tbx::Rect;

struct Posted {
    std::int16_t kind;
    std::int16_t object;
    std::string name;
    std::int32_t param1;
};

class MotionTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        lv6::ResetObjectMotion();
        // A loaded-media table that is not empty: media-less objects move.
        lv6::LoadedMediaTable[0].mediaId = 4321;
        lv6::LastLoadedMediaIndex = 0;
    }
    void TearDown() override {
        lv6::ResetObjectMotion();
        displaytest::DisplayTest::TearDown();
    }

    struct Mover {
        std::int16_t object;
        std::int16_t instance;
    };
    static Mover AddMover(const Rect& bounds, std::uint16_t mediaId = 65535) {
        const std::int16_t object = AddObject(bounds, mediaId);
        return Mover{object, AddInstance(object)};
    }
    static lv6::ObjectInstance& InstanceOf(const Mover& m) { return lv6::ObjectInstanceAt(m.instance); }
    static Rect BoundsOf(std::int16_t object) { return lv6::ObjectListAt(object).Bounds(); }
    static void AddChild(std::int16_t parent, std::int16_t child) {
        lv6::AppendIdListEntry(lv6::ObjectListAt(parent).children, lv6::ObjectListAt(child).Id(), 10);
    }

    void StartStraight(const Mover& m, int targetLeft, int targetTop, int steps) {
        lv6::ObjectInstance& in = InstanceOf(m);
        const Rect r = BoundsOf(m.object);
        in.motionKind = 1;
        in.steps = static_cast<std::int16_t>(steps);
        in.motionTarget = displaytest::At(targetLeft, targetTop);
        in.x = r.left;
        in.y = r.top;
        in.dx = static_cast<double>(targetLeft - r.left) / steps;
        in.dy = static_cast<double>(targetTop - r.top) / steps;
        in.lastStepTick = Now();
        in.moving = 1;
    }
    void StartPulse(const Mover& m, double dx, double dy, int power, bool bounce) {
        lv6::ObjectInstance& in = InstanceOf(m);
        const Rect r = BoundsOf(m.object);
        in.motionKind = 3;
        in.pathOrPower = static_cast<std::int16_t>(power);
        in.dx = dx;
        in.dy = dy;
        in.x = r.left;
        in.y = r.top;
        in.bounce = bounce ? 1 : 0;
        in.lastStepTick = Now();
        in.moving = 1;
    }
    void StartPath(const Mover& m, std::int16_t pathIndex, bool loop, bool backAndForth, int ticksPerStep = 1) {
        lv6::ObjectInstance& in = InstanceOf(m);
        const Rect r = BoundsOf(m.object);
        in.motionKind = 2;
        in.pathOrPower = pathIndex;
        lv6::BuildPathTable(pathIndex);
        in.pointIndex = 0;
        in.direction = 1;
        in.loop = loop ? 1 : 0;
        in.backAndForth = backAndForth ? 1 : 0;
        in.steps = static_cast<std::int16_t>(ticksPerStep);
        in.motionTarget = displaytest::At(r.left, r.top);
        in.lastStepTick = Now();
        in.moving = 1;
    }

    // A path of straight segments through the points (h, v), handles on
    // the lines at a third and two thirds; its index.
    static std::int16_t AddLinePath(const std::vector<std::pair<float, float>>& points, int segmentSteps) {
        lv6::PathRecord* path = lv6::AddPathRecord();
        EXPECT_NE(path, nullptr);
        if (!path) return -1;
        path->SetLastPoint(static_cast<std::int16_t>(points.size() - 1));
        path->SetSegmentSteps(static_cast<std::uint16_t>(segmentSteps));
        for (std::size_t i = 0; i < points.size(); ++i) {
            path->SetPoint(static_cast<int>(i), points[i].first, points[i].second);
            if (i + 1 < points.size()) {
                const auto& a = points[i];
                const auto& b = points[i + 1];
                const auto third = [&](double f) {
                    return displaytest::At(static_cast<int>(a.first + (b.first - a.first) * f),
                                           static_cast<int>(a.second + (b.second - a.second) * f));
                };
                path->SetFirstHandle(static_cast<int>(i), third(1.0 / 3));
                path->SetSecondHandle(static_cast<int>(i), third(2.0 / 3));
            }
        }
        return static_cast<std::int16_t>(lv6::PathListCount() - 1);
    }

    static std::uint32_t Now() { return static_cast<std::uint32_t>(lv6::TickCount()); }
    // 20 ms is more than a tick: every turn has a step due for kinds 1 and 3.
    void Turn(int milliseconds = 20) {
        host.clock().Advance(milliseconds);
        lv6::RunMotions();
    }
    // Turns until the instance stops, at most `limit`; the number of turns.
    int TurnsUntilStopped(const Mover& m, int limit) {
        int turns = 0;
        while (InstanceOf(m).moving && turns < limit) {
            Turn();
            ++turns;
        }
        return turns;
    }

    // Pixels of the scene, of the window, and of the window once uncovered
    // (the whole scene shown again, as the update does) unlike those of a
    // fresh composition of the same state, which the scene then holds.
    struct Unlike {
        int scene = 0;
        int window = 0;
        int uncovered = 0;
    };
    Unlike UnlikeAFreshComposition() {
        std::vector<std::uint32_t> afterTurn;
        std::vector<std::uint32_t> shown;
        std::vector<std::uint32_t> uncovered;
        for (int v = 0; v < 150; ++v)
            for (int h = 0; h < 200; ++h) {
                afterTurn.push_back(ScenePixel(h, v));
                shown.push_back(WindowPixel(h, v));
            }
        lv6::ShowSceneRect(lv6::SceneRect);
        for (int v = 0; v < 150; ++v)
            for (int h = 0; h < 200; ++h) uncovered.push_back(WindowPixel(h, v));
        ComposeScene();
        Unlike unlike;
        for (int v = 0, k = 0; v < 150; ++v)
            for (int h = 0; h < 200; ++h, ++k) {
                const std::uint32_t fresh = ScenePixel(h, v);
                unlike.scene += afterTurn[static_cast<std::size_t>(k)] != fresh;
                unlike.window += shown[static_cast<std::size_t>(k)] != fresh;
                unlike.uncovered += uncovered[static_cast<std::size_t>(k)] != fresh;
            }
        return unlike;
    }

    static std::vector<Posted> Queue() {
        std::vector<Posted> out;
        for (int i = 0; i <= lv6::LastEventIndex; ++i) {
            const lv6::QueuedEvent& e = lv6::EventQueue[i];
            out.push_back(Posted{e.kind, e.object, e.name, e.param1});
        }
        return out;
    }
    static int CountKind(std::int16_t kind) {
        int n = 0;
        for (const Posted& p : Queue()) n += p.kind == kind;
        return n;
    }
    static std::vector<std::string> NamedEvents() {
        std::vector<std::string> out;
        for (const Posted& p : Queue()) {
            if (p.kind == lv6::kEventNamed) out.push_back(p.name);
        }
        return out;
    }
};

}  // namespace motiontest
