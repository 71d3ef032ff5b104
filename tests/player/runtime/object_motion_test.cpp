#include "player/runtime/object_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <fstream>

#include "motion_fixture.h"
#include "player/model/ticks.h"
#include "player/runtime/movie_slots.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/still_layer.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/fake_movies.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/region.h"
#include "player/toolbox/shapes.h"

namespace object_motion_test {
namespace {

using motiontest::MotionTest;
using motiontest::Posted;
using tbx::MakeRect;
using tbx::Rect;

// --- Point tables -------------------------------------------------------------

TEST_F(MotionTest, SampledPointsPerSegmentFollowTheSinglePrecisionLoop) {
    struct Case {
        int steps;
        int sampled;
    };
    const Case cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {10, 8}, {12, 11}, {13, 11}, {50, 49}};
    for (const Case& c : cases) {
        lv6::ResetObjectMotion();
        const std::int16_t path = AddLinePath({{0, 0}, {120, 0}}, c.steps);
        lv6::BuildPathTable(path);
        // P0, the sampled points, P1.
        EXPECT_EQ(lv6::PathTableLastIndex(path), c.sampled + 1) << c.steps << " segment steps";
        EXPECT_EQ(lv6::PathTablePoint(path, 0), displaytest::At(0, 0)) << c.steps;
        EXPECT_EQ(lv6::PathTablePoint(path, static_cast<std::int16_t>(c.sampled + 1)), displaytest::At(120, 0))
            << c.steps;
    }
}

TEST_F(MotionTest, ZeroSegmentStepsGiveAnEmptyTable) {
    const std::int16_t path = AddLinePath({{0, 0}, {50, 50}, {90, 10}}, 0);
    lv6::BuildPathTable(path);
    EXPECT_EQ(lv6::PathTableLastIndex(path), -1);
    EXPECT_EQ(lv6::PathTablePoint(path, 0), displaytest::At(0, 0));
    EXPECT_EQ(lv6::PathTableVertex(path, 0), -1);
}

TEST_F(MotionTest, TableStoresBothEndsOfEverySegmentWithVertexNumbersOnTheStarts) {
    const std::int16_t path = AddLinePath({{10.7f, 20.9f}, {40, 20}, {40, 80}}, 4);
    lv6::BuildPathTable(path);
    // Per segment: P0 (its vertex), two sampled points, P1 (-1).
    ASSERT_EQ(lv6::PathTableLastIndex(path), 7);
    const std::int16_t vertices[] = {0, -1, -1, -1, 1, -1, -1, -1};
    for (std::int16_t p = 0; p <= 7; ++p) EXPECT_EQ(lv6::PathTableVertex(path, p), vertices[p]) << p;
    // Coordinates are truncated, the sampled points lie on the line.
    EXPECT_EQ(lv6::PathTablePoint(path, 0), displaytest::At(10, 20));
    EXPECT_EQ(lv6::PathTablePoint(path, 3), displaytest::At(40, 20));
    EXPECT_EQ(lv6::PathTablePoint(path, 4), displaytest::At(40, 20));
    const tbx::Point mid = lv6::PathTablePoint(path, 2);
    EXPECT_EQ(mid.v, 20);
    EXPECT_GT(mid.h, 10);
    EXPECT_LT(mid.h, 40);
    EXPECT_EQ(lv6::PathTablePoint(path, 7), displaytest::At(40, 80));
}

TEST_F(MotionTest, TableStopsAtTenThousandAndOnePoints) {
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i <= lv6::kMaxPathLastPoint; ++i) points.emplace_back(static_cast<float>(i), 0.0f);
    const std::int16_t path = AddLinePath(points, 200);
    lv6::BuildPathTable(path);
    EXPECT_EQ(lv6::PathTableLastIndex(path), 10000);
}

TEST_F(MotionTest, OneTablePerPathIsSharedAndCounted) {
    const std::int16_t a = AddLinePath({{0, 0}, {10, 0}}, 10);
    const std::int16_t b = AddLinePath({{0, 0}, {0, 10}}, 10);
    // Restarting a path many times does not use up the slots.
    for (int i = 0; i < 150; ++i) lv6::BuildPathTable(a);
    lv6::BuildPathTable(b);
    EXPECT_EQ(lv6::PathTableLastIndex(b), 9);
    for (int i = 0; i < 149; ++i) lv6::FreePathTable(a);
    EXPECT_EQ(lv6::PathTableLastIndex(a), 9) << "one reference left";
    lv6::FreePathTable(a);
    EXPECT_EQ(lv6::PathTableLastIndex(a), -1);
    EXPECT_EQ(lv6::PathTableLastIndex(b), 9);

    lv6::BuildPathTable(a);
    lv6::BuildPathTable(a);
    lv6::FreeAllPathTables();
    EXPECT_EQ(lv6::PathTableLastIndex(a), -1);
    EXPECT_EQ(lv6::PathTableLastIndex(b), -1);

    lv6::BuildPathTable(b);
    lv6::ClearPathMotionTable();
    EXPECT_EQ(lv6::PathTableLastIndex(b), -1);
    lv6::BuildPathTable(b);
    EXPECT_EQ(lv6::PathTableLastIndex(b), 9) << "the slots are free again";
}

TEST_F(MotionTest, NoTableOnceAllSlotsHoldOtherPaths) {
    std::vector<std::int16_t> paths;
    for (int i = 0; i < 102; ++i) paths.push_back(AddLinePath({{0, 0}, {10, 0}}, 2));
    for (std::int16_t p : paths) lv6::BuildPathTable(p);
    EXPECT_EQ(lv6::PathTableLastIndex(paths[100]), 2);
    EXPECT_EQ(lv6::PathTableLastIndex(paths[101]), -1);
    lv6::FreePathTable(paths[3]);
    lv6::BuildPathTable(paths[101]);
    EXPECT_EQ(lv6::PathTableLastIndex(paths[101]), 2);
}

// --- Straight -------------------------------------------------------------------

TEST_F(MotionTest, StraightMotionEndsAtTheFirstStepOnTarget) {
    struct Case {
        int targetLeft;
        int steps;
        int endingStep;
    };
    const Case cases[] = {{100, 10, 10}, {1, 10, 5}, {-30, 3, 3}};
    for (const Case& c : cases) {
        lv6::ResetEventQueue();
        const Mover m = AddMover(MakeRect(40, 30, 60, 50));
        lv6::SetMotionMessage(InstanceOf(m), "Arrived");
        InstanceOf(m).messageObject = -1;
        StartStraight(m, 40 + c.targetLeft, 30, c.steps);
        int turns = 0;
        std::vector<int> lefts;
        while (InstanceOf(m).moving && turns < 50) {
            Turn();
            ++turns;
            lefts.push_back(BoundsOf(m.object).left);
        }
        EXPECT_EQ(turns, c.endingStep) << c.targetLeft << " in " << c.steps;
        EXPECT_EQ(BoundsOf(m.object), MakeRect(40 + c.targetLeft, 30, 60 + c.targetLeft, 50));
        // Each step on the rounded exact place.
        for (std::size_t k = 0; k + 1 < lefts.size(); ++k)
            EXPECT_EQ(lefts[k], 40 + std::lround((k + 1) * static_cast<double>(c.targetLeft) / c.steps));
        const std::vector<Posted> q = Queue();
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(q[0].kind, lv6::kEventMotionEnded);
        EXPECT_EQ(q[0].object, m.object);
        EXPECT_EQ(q[1].kind, lv6::kEventNamed);
        EXPECT_EQ(q[1].object, -1);
        EXPECT_EQ(q[1].name, "Arrived");
    }
}

TEST_F(MotionTest, StepsWaitForATickAndForTheShownFlag) {
    const Mover m = AddMover(MakeRect(0, 0, 10, 10));
    StartStraight(m, 100, 0, 10);
    lv6::RunMotions();
    EXPECT_EQ(BoundsOf(m.object).left, 0) << "no tick has passed";
    InstanceOf(m).shown = 0;
    Turn();
    EXPECT_EQ(BoundsOf(m.object).left, 0) << "hidden";
    InstanceOf(m).shown = 1;
    Turn();
    EXPECT_EQ(BoundsOf(m.object).left, 10);
}

TEST_F(MotionTest, ObjectsMoveOnlyWhenTheirMediaIsLoaded) {
    const std::uint16_t kPicture = 77;
    AddMedia(kPicture, lv6::kMediaSound);
    const Mover withMedia = AddMover(MakeRect(0, 0, 10, 10), kPicture);
    const Mover without = AddMover(MakeRect(0, 50, 10, 60));
    ASSERT_GE(InstanceOf(withMedia).mediaIndex, 0);
    StartStraight(withMedia, 100, 0, 10);
    StartStraight(without, 100, 50, 10);
    Turn();
    EXPECT_EQ(BoundsOf(withMedia.object).left, 0) << "its media is not in the table";
    EXPECT_EQ(BoundsOf(without.object).left, 10);

    lv6::LoadedMediaTable[1].mediaId = kPicture;
    lv6::LastLoadedMediaIndex = 1;
    Turn();
    EXPECT_EQ(BoundsOf(withMedia.object).left, 10);

    lv6::LastLoadedMediaIndex = -1;
    Turn();
    EXPECT_EQ(BoundsOf(without.object).left, 20) << "an empty table moves nothing";
    EXPECT_EQ(BoundsOf(withMedia.object).left, 10);
}

TEST_F(MotionTest, StepRepaintsTheSceneAndTheWindow) {
    const Mover m = AddMover(MakeRect(0, 0, 20, 20));
    ComposeScene();
    StartStraight(m, 100, 0, 5);
    Turn();
    // The object (red) is drawn at its new place, its old place is grey.
    EXPECT_EQ(ScenePixel(25, 10), displaytest::kRed);
    EXPECT_EQ(ScenePixel(5, 10), displaytest::kGrey);
    EXPECT_EQ(WindowPixel(25, 10), displaytest::kRed);
    EXPECT_EQ(WindowPixel(5, 10), displaytest::kGrey);
}

// The window takes the places of a turn's steps in one copy, and nothing
// between them: what is drawn in the window alone (a movie shown straight
// to it) stays there.
TEST_F(MotionTest, ATurnShowsTheWindowOnlyThePlacesItsStepsLeaveAndReach) {
    const Mover left = AddMover(MakeRect(0, 0, 20, 20));
    const Mover right = AddMover(MakeRect(170, 120, 190, 140));
    ComposeScene();
    lv6::ShowSceneRect(lv6::SceneRect);
    const auto windowOnly = [](int h, int v) { tbx::WritePixel(lv6::PlayerPort->pixMap, h, v, 0xFF00FF00); };
    windowOnly(100, 70);  // between the two places
    windowOnly(25, 125);  // in the box of both, in neither
    windowOnly(30, 10);   // beside the first place
    StartStraight(left, 10, 0, 5);
    StartStraight(right, 160, 120, 5);
    Turn();
    EXPECT_EQ(WindowPixel(100, 70), displaytest::kGreen);
    EXPECT_EQ(WindowPixel(25, 125), displaytest::kGreen);
    EXPECT_EQ(WindowPixel(30, 10), displaytest::kGreen);
    // The places themselves show the scene.
    EXPECT_EQ(WindowPixel(1, 10), displaytest::kGrey);
    EXPECT_EQ(WindowPixel(15, 10), displaytest::kRed);
    EXPECT_EQ(WindowPixel(189, 130), displaytest::kGrey);
    EXPECT_EQ(WindowPixel(170, 130), displaytest::kRed);
}

// The places every step of a turn leaves and reaches are repainted together
// at its end: the scene and the window then show what a composition from
// scratch shows, with movers crossing one another and the still objects
// under them, a child carried along and a jump whose two places do not meet.
TEST_F(MotionTest, ATurnOfManyStepsLeavesTheSceneAsAFreshCompositionShowsIt) {
    const std::uint32_t colours[] = {0x2040C0, 0x20A040, 0xE0C020, 0x8020A0, 0x20C0C0, 0xC06020};
    int next = 0;
    const auto paint = [&](std::int16_t object, int frame) {
        lv6::ObjectRecord& r = lv6::ObjectListAt(object);
        r.SetBackColor(displaytest::ColorOf(colours[next++ % 6]));
        r.SetFrame(static_cast<std::uint16_t>(frame));
        lv6::BuildObjectRegion(object);
    };
    // Still objects under the movers, one of them over them all.
    const Mover under = AddMover(MakeRect(30, 20, 120, 90));
    paint(under.object, 0);
    const Mover movers[] = {AddMover(MakeRect(10, 10, 40, 40)), AddMover(MakeRect(90, 15, 120, 45)),
                            AddMover(MakeRect(40, 60, 70, 80)), AddMover(MakeRect(150, 100, 170, 120))};
    for (const Mover& m : movers) paint(m.object, 1);
    const Mover child = AddMover(MakeRect(10, 100, 30, 120));
    paint(child.object, 2);
    AddChild(movers[2].object, child.object);
    const Mover over = AddMover(MakeRect(60, 30, 100, 50));
    paint(over.object, 1);
    ComposeScene();
    lv6::ShowSceneRect(lv6::SceneRect);
    // Two cross, one runs under the top object, one jumps far each step.
    StartStraight(movers[0], 110, 40, 4);
    StartStraight(movers[1], 0, 50, 4);
    StartStraight(movers[2], 120, 60, 4);
    StartStraight(movers[3], 10, 0, 2);

    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        Turn();
        const Unlike unlike = UnlikeAFreshComposition();
        EXPECT_EQ(unlike.scene, 0) << "pixels of the scene unlike a fresh composition";
        EXPECT_EQ(unlike.window, 0) << "pixels of the window unlike the scene";
    }
    EXPECT_EQ(BoundsOf(child.object).left, 10 + 3 * 20);
}

// Turns copy the objects under the lowest mover from a still layer. Each
// change of those objects, shown the usual way between turns, shows in the
// next turns as a fresh composition shows it: the layer is composed again
// on any change, and only then.
TEST_F(MotionTest, TurnsOverStillObjectsShowEveryChangeOfThemAsAFreshComposition) {
    lv6::ThePlayerState.screenRefresh = 1;
    const std::uint32_t colours[] = {0x2040C0, 0x20A040, 0xE0C020, 0x8020A0, 0x20C0C0, 0xC06020, 0x606060};
    int next = 0;
    const auto paint = [&](const Mover& m, int frame) {
        lv6::ObjectRecord& r = lv6::ObjectListAt(m.object);
        r.SetBackColor(displaytest::ColorOf(colours[next++ % 7]));
        r.SetFrame(static_cast<std::uint16_t>(frame));
        lv6::BuildObjectRegion(m.object);
    };
    const Mover stills[] = {AddMover(MakeRect(10, 10, 90, 70)), AddMover(MakeRect(100, 20, 190, 100)),
                            AddMover(MakeRect(30, 80, 130, 145))};
    const std::int16_t layer = lv6::AddLayer();
    lv6::ObjectListAt(stills[2].object).SetLayer(static_cast<std::uint16_t>(layer));
    const Mover movers[] = {AddMover(MakeRect(0, 0, 50, 50)), AddMover(MakeRect(120, 90, 170, 140)),
                            AddMover(MakeRect(60, 40, 90, 70))};
    const Mover over = AddMover(MakeRect(70, 60, 120, 90));
    for (const Mover& m : stills) paint(m, 0);
    for (const Mover& m : movers) paint(m, 1);
    paint(over, 2);
    ComposeScene();
    lv6::ShowSceneRect(lv6::SceneRect);
    // Power 101 keeps the speed: they bounce about the whole scene.
    StartPulse(movers[0], 9, 7, 101, true);
    StartPulse(movers[1], -8, -6, 101, true);
    StartPulse(movers[2], 5, -9, 101, true);

    const auto turnsMatch = [&](int turns) {
        for (int t = 0; t < turns; ++t) {
            Turn();
            const Unlike unlike = UnlikeAFreshComposition();
            EXPECT_EQ(unlike.scene, 0) << "pixels of the scene unlike a fresh composition, turn " << t;
            EXPECT_EQ(unlike.window, 0) << "pixels of the window unlike the scene, turn " << t;
        }
    };
    const int before = lv6::StillLayerCompositions();
    turnsMatch(4);
    EXPECT_EQ(lv6::StillLayerCompositions(), before + 1) << "composed once, then copied";

    const auto redraw = [](const Mover& m) { lv6::RedrawAndShowSceneRect(BoundsOf(m.object)); };
    const auto redrawAll = [] { lv6::RedrawAndShowSceneRect(lv6::SceneRect); };
    const struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"back colour", [&] { lv6::ObjectListAt(stills[0].object).SetBackColor(displaytest::ColorOf(0xFF8000)); redraw(stills[0]); }},
        {"frame", [&] { lv6::ObjectListAt(stills[1].object).SetFrame(4); redraw(stills[1]); }},
        {"ink and blend", [&] {
             lv6::ObjectListAt(stills[2].object).SetInk(tbx::blend);
             lv6::ObjectListAt(stills[2].object).SetBlend(100);
             redraw(stills[2]);
         }},
        {"hidden", [&] { lv6::HideObjectInstance(stills[0].instance, 0, 0, 0); }},
        {"shown", [&] { lv6::ShowObjectInstance(stills[0].instance, 0, 0, 0); }},
        {"moved", [&] {
             const Rect old = BoundsOf(stills[1].object);
             lv6::ObjectListAt(stills[1].object).SetBounds(MakeRect(60, 5, 150, 85));
             lv6::BuildObjectRegion(stills[1].object);
             redraw(stills[1]);
             lv6::RedrawAndShowSceneRect(old);
         }},
        {"layer hidden", [&] { lv6::LayerListAt(layer).SetVisible(0); redrawAll(); }},
        {"layer shown", [&] { lv6::LayerListAt(layer).SetVisible(1); redrawAll(); }},
        {"background", [&] { lv6::ScreenListAt(0).SetBackground(displaytest::ColorOf(0x305070)); redrawAll(); }},
        {"a still one starts moving", [&] { StartPulse(stills[1], -6, 8, 101, true); }},
        {"a mover stops", [&] { InstanceOf(movers[0]).moving = 0; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        turnsMatch(2);
    }
}

// --- Pulse ------------------------------------------------------------------------

TEST_F(MotionTest, PulseStopsWhenBothSpeedsRoundToZero) {
    struct Case {
        double dx;
        int power;
        int endingStep;
        bool bounce;
    };
    // 10 / 1.101^32 is the first below 0.5; the long one bounces to stay in
    // the scene.
    const Case cases[] = {{10, 0, 32, false}, {100, 100, 5301, true}};
    for (const Case& c : cases) {
        lv6::ResetEventQueue();
        const Mover m = AddMover(MakeRect(0, 60, 10, 70));
        lv6::SetMotionMessage(InstanceOf(m), "Still");
        StartPulse(m, c.dx, 0, c.power, c.bounce);
        Rect before{};
        int turns = 0;
        while (InstanceOf(m).moving && turns < 6000) {
            before = BoundsOf(m.object);
            Turn();
            ++turns;
        }
        EXPECT_EQ(turns, c.endingStep) << c.dx << " power " << c.power;
        EXPECT_EQ(BoundsOf(m.object), before) << "the last step keeps the previous place";
        const std::vector<Posted> q = Queue();
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(q[0].kind, lv6::kEventMotionEnded);
        EXPECT_EQ(q[1].name, "Still");
    }
}

TEST_F(MotionTest, PulseBouncesAtEachEdgeReversingOnlyThatSpeed) {
    struct Case {
        Rect start;
        double dx, dy;
        Rect expected;
        int dxSign, dySign;
    };
    // The scene is 200 x 150.
    const Case cases[] = {
        {MakeRect(175, 50, 195, 70), 10, 3, MakeRect(180, 53, 200, 73), -1, 1},
        {MakeRect(5, 50, 25, 70), -10, 3, MakeRect(0, 53, 20, 73), 1, 1},
        {MakeRect(50, 4, 70, 24), 2, -10, MakeRect(52, 0, 72, 20), 1, 1},
        {MakeRect(50, 125, 70, 145), 2, 10, MakeRect(52, 130, 72, 150), 1, -1},
        {MakeRect(2, 3, 22, 23), -10, -10, MakeRect(0, 0, 20, 20), 1, 1},
    };
    for (const Case& c : cases) {
        const Mover m = AddMover(c.start);
        StartPulse(m, c.dx, c.dy, 100, true);
        Turn();
        const lv6::ObjectInstance& in = InstanceOf(m);
        EXPECT_EQ(BoundsOf(m.object), c.expected);
        // Power 100 divides by 1.001 before the bounce reverses a sign.
        EXPECT_DOUBLE_EQ(in.dx, c.dxSign * std::fabs(c.dx) / 1.001);
        EXPECT_DOUBLE_EQ(in.dy, c.dySign * std::fabs(c.dy) / 1.001);
        EXPECT_EQ(in.x, c.expected.left);
        EXPECT_EQ(in.y, c.expected.top);
        InstanceOf(m).moving = 0;
    }
}

TEST_F(MotionTest, RunawayPulseEndsByItsEndRule) {
    // 1101 divides by zero at once; 300 grows until it leaves 16 bits.
    for (int power : {1101, 300}) {
        lv6::ResetEventQueue();
        const Mover m = AddMover(MakeRect(0, 0, 10, 10));
        lv6::SetMotionMessage(InstanceOf(m), "Gone");
        StartPulse(m, 5, 5, power, false);
        Rect before{};
        int turns = 0;
        while (InstanceOf(m).moving && turns < 10000) {
            before = BoundsOf(m.object);
            Turn();
            ++turns;
        }
        EXPECT_FALSE(InstanceOf(m).moving) << power;
        EXPECT_EQ(BoundsOf(m.object), before) << power;
        EXPECT_GE(BoundsOf(m.object).left, 0) << power;
        const std::vector<Posted> q = Queue();
        ASSERT_EQ(q.size(), 2u) << power;
        EXPECT_EQ(q[0].kind, lv6::kEventMotionEnded);
        EXPECT_EQ(q[1].name, "Gone");
        InstanceOf(m).shown = 0;
    }
}

// --- Path -------------------------------------------------------------------------

TEST_F(MotionTest, PathMotionWalksItsTableByTheOptions) {
    struct Case {
        bool loop;
        bool backAndForth;
        int turns;
        std::vector<int> points;  // the point index after each turn
        bool ends;
    };
    const Case cases[] = {
        {false, false, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9}, true},
        {true, false, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2}, false},
        {false, true, 19, {1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}, true},
        {true, true, 20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2}, false},
    };
    for (const Case& c : cases) {
        lv6::ResetEventQueue();
        lv6::ResetObjectMotion();
        const std::int16_t path = AddLinePath({{0, 0}, {90, 0}}, 10);
        const Mover m = AddMover(MakeRect(20, 30, 30, 40));
        StartPath(m, path, c.loop, c.backAndForth);
        ASSERT_EQ(lv6::PathTableLastIndex(path), 9);
        std::vector<int> seen;
        for (int t = 0; t < c.turns; ++t) {
            const Rect before = BoundsOf(m.object);
            Turn();
            seen.push_back(InstanceOf(m).pointIndex);
            if (InstanceOf(m).moving) {
                // The path is taken from where the object stood.
                EXPECT_EQ(BoundsOf(m.object).left, 20 + lv6::PathTablePoint(path, InstanceOf(m).pointIndex).h);
                EXPECT_EQ(BoundsOf(m.object).top, 30);
            } else {
                EXPECT_EQ(BoundsOf(m.object), before) << "a stop stays where it is";
            }
        }
        EXPECT_EQ(seen, c.points) << "loop " << c.loop << " back and forth " << c.backAndForth;
        EXPECT_EQ(InstanceOf(m).moving == 0, c.ends);
        EXPECT_EQ(CountKind(lv6::kEventMotionEnded), c.ends ? 1 : 0);
        EXPECT_EQ(CountKind(lv6::kEventNamed), 0) << "a path stop posts no end message";
        if (c.ends) {
            EXPECT_EQ(lv6::PathTableLastIndex(path), -1) << "its table is freed";
        }
        InstanceOf(m).moving = 0;
        InstanceOf(m).shown = 0;
    }
}

TEST_F(MotionTest, PathStepsComeEveryStepsTicks) {
    const std::int16_t path = AddLinePath({{0, 0}, {90, 0}}, 10);
    const Mover m = AddMover(MakeRect(0, 0, 10, 10));
    StartPath(m, path, false, false, 3);
    Turn(32);  // at most two ticks
    EXPECT_EQ(InstanceOf(m).pointIndex, 0);
    Turn(20);  // three or more in all
    EXPECT_EQ(InstanceOf(m).pointIndex, 1);
}

TEST_F(MotionTest, PointMessagesNameTheVertexAndVertexZeroOnlyOnAReturn) {
    const std::int16_t path = AddLinePath({{0, 0}, {30, 0}, {30, 30}}, 2);
    // Points: 0 (vertex 0), sample, end, 3 (vertex 1), sample, end.
    const Mover m = AddMover(MakeRect(0, 0, 10, 10));
    lv6::SetMotionMessage(InstanceOf(m), "Point ");
    InstanceOf(m).pathMessages = 1;
    StartPath(m, path, true, false);
    ASSERT_EQ(lv6::PathTableLastIndex(path), 5);
    for (int t = 0; t < 5; ++t) Turn();
    EXPECT_EQ(NamedEvents(), std::vector<std::string>{"Point 1"});
    Turn();
    EXPECT_EQ(InstanceOf(m).pointIndex, 0);
    EXPECT_EQ(NamedEvents(), (std::vector<std::string>{"Point 1", "Point 0"}));
    for (const Posted& p : Queue()) EXPECT_EQ(p.object, -1);
}

TEST_F(MotionTest, PathAnchorPlacesThatPointOfTheObjectOnThePath) {
    struct Case {
        std::int16_t anchor;
        int left, top;
    };
    // A 21 x 11 object at (100, 50); point 1 of the path is (10, 20):
    // halves truncate (10 and 5).
    const Case cases[] = {{0, 110, 70}, {1, 110, 70}, {2, 100, 70}, {3, 89, 70}, {4, 110, 65}, {5, 100, 65},
                          {6, 89, 65},  {7, 110, 59}, {8, 100, 59}, {9, 89, 59},  {12, 110, 70}};
    const std::int16_t path = AddLinePath({{0, 0}, {10, 20}}, 1);
    for (const Case& c : cases) {
        const Mover m = AddMover(MakeRect(100, 50, 121, 61));
        InstanceOf(m).pathAnchor = c.anchor;
        StartPath(m, path, false, false);
        ASSERT_EQ(lv6::PathTablePoint(path, 1), displaytest::At(10, 20));
        Turn();
        Turn();  // the sampled point of one segment step is the end point
        EXPECT_EQ(BoundsOf(m.object), MakeRect(c.left, c.top, c.left + 21, c.top + 11)) << c.anchor;
        InstanceOf(m).moving = 0;
        InstanceOf(m).shown = 0;
    }
}

TEST_F(MotionTest, PathStepsTheMoviesFramesEveryIntervalAndRewindsAtTheStart) {
    tbx::FakeMovies movies;
    movies.Add("Walk.mov", tbx::FakeMovieScript{});
    std::ofstream(dir / "Walk.mov") << "scripted";
    const std::uint16_t kMovie = 40;
    AddMedia(kMovie, lv6::kMediaMovie).SetName("Walk");
    const Mover m = AddMover(MakeRect(10, 10, 74, 58), kMovie);
    // The movie loaded into its own offscreen, as the media slots leave it.
    lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[1];
    slot = lv6::LoadedMediaSlot{};
    slot.mediaId = kMovie;
    slot.contentKind = lv6::kMediaMovie;
    slot.movieBox = MakeRect(0, 0, 64, 48);
    ASSERT_TRUE(lv6::NewMediaOffscreen(slot.offscreen, slot.movieBox, 32));
    lv6::LastLoadedMediaIndex = 1;
    tbx::FSSpec spec;
    ASSERT_EQ(tbx::FSSpecFromHostPath(dir / "Walk.mov", spec), tbx::noErr);
    std::int16_t ref = 0;
    ASSERT_EQ(tbx::OpenMovieFile(&spec, &ref, 1), tbx::noErr);
    {
        tbx::ScopedPort keep;
        tbx::SetGWorld(slot.offscreen.world, nullptr);
        ASSERT_EQ(tbx::NewMovieFromFile(&slot.movie, ref, tbx::newMovieActive), tbx::noErr);
    }
    tbx::CloseMovieFile(ref);
    tbx::SetMovieBox(slot.movie, &slot.movieBox);

    const std::int16_t path = AddLinePath({{0, 0}, {90, 0}}, 10);
    lv6::PathListAt(path).SetMotionSetting(3);
    StartPath(m, path, true, true);
    std::vector<std::int32_t> times;
    for (int t = 0; t < 19; ++t) {
        Turn();
        times.push_back(tbx::GetMovieTime(slot.movie, nullptr));
    }
    const std::int32_t f = times[2];
    ASSERT_GT(f, 0) << "one frame at point 3";
    // Points 1..9 forwards, 8..0 back, then 1: a frame forwards at 3, 6, 9,
    // backwards at 6 and 3, the start again at 0.
    const std::vector<std::int32_t> expected = {0,     0,     f,     f,     f,     2 * f, 2 * f, 2 * f, 3 * f, 3 * f,
                                                3 * f, 2 * f, 2 * f, 2 * f, f,     f,     f,     0,     0};
    EXPECT_EQ(times, expected);
    tbx::DisposeMovie(slot.movie);
    slot.movie = nullptr;
}

// --- Collisions and children ----------------------------------------------------

TEST_F(MotionTest, CollisionPostsOneEventAtATimePerHitObjectWithItsAngle) {
    struct Case {
        Rect mover;
        Rect hit;
        std::int32_t angle;
    };
    // The angle is that from the hit object's centre to the top-left of
    // the overlap, turned half round.
    const Case cases[] = {
        {MakeRect(0, 0, 20, 20), MakeRect(10, 10, 30, 30), 135},    // overlap up-left: 315
        {MakeRect(20, 0, 40, 20), MakeRect(0, 10, 40, 50), 180},    // straight up: 0
        {MakeRect(15, 20, 35, 30), MakeRect(0, 0, 20, 40), -90},    // right: 90
        {MakeRect(20, 35, 40, 60), MakeRect(10, 0, 30, 40), 0},     // down: 180
    };
    for (const Case& c : cases) {
        lv6::ResetEventQueue();
        const Mover mover = AddMover(c.mover);
        const Mover hit = AddMover(c.hit);
        EXPECT_EQ(lv6::TestCollisions(mover.object), hit.instance);
        EXPECT_EQ(lv6::TestCollisions(mover.object), hit.instance);
        std::vector<Posted> q = Queue();
        ASSERT_EQ(q.size(), 1u) << "one queued at a time";
        EXPECT_EQ(q[0].kind, lv6::kEventReceivedCollision);
        EXPECT_EQ(q[0].object, hit.object);
        EXPECT_EQ(q[0].param1, c.angle);
        // Once it has run, the next is posted.
        lv6::ResetEventQueue();
        lv6::TestCollisions(mover.object);
        EXPECT_EQ(CountKind(lv6::kEventReceivedCollision), 1);
        InstanceOf(mover).active = 0;
        InstanceOf(hit).active = 0;
    }
}

// Objects shaped by a path meet where their shapes do, not their boxes,
// and the angle is taken from where the shapes overlap: a mover shaped as
// the lower right half of its square misses an object in its upper left
// corner, and meets a tall one over its left part where the shapes'
// overlap starts at (1, 10), not at the boxes' (0, 0).
TEST_F(MotionTest, ShapedObjectsCollideByTheirShapes) {
    lv6::PathRecord* path = lv6::AddPathRecord();
    ASSERT_NE(path, nullptr);
    path->SetId(90);
    path->SetLastPoint(3);
    const float points[4][2] = {{40, 0}, {40, 40}, {0, 40}, {40, 0}};
    const std::uint8_t kinds[4] = {1, 2, 2, 4};
    for (int i = 0; i < 4; ++i) {
        path->SetPoint(i, points[i][0], points[i][1]);
        path->SetPointKind(i, kinds[i]);
    }
    const Mover mover = AddMover(MakeRect(0, 0, 40, 40));
    lv6::ObjectListAt(mover.object).SetVertexPathId(90);
    lv6::BuildObjectRegion(mover.object);
    const Mover corner = AddMover(MakeRect(0, 0, 15, 15));
    EXPECT_EQ(lv6::TestCollisions(mover.object), -1);
    EXPECT_TRUE(Queue().empty());

    const Mover over = AddMover(MakeRect(0, 0, 30, 60));
    EXPECT_EQ(lv6::TestCollisions(mover.object), over.instance);
    const std::vector<Posted> q = Queue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].object, over.object);
    // From the centre (15, 30) to (1, 10), 304 degrees, turned half round;
    // to the corner (0, 0) it would be 315, turned 135.
    EXPECT_EQ(q[0].param1, 124);
    (void)corner;
}

TEST_F(MotionTest, CollisionsDuringAMotionSkipInactiveAndFarObjects) {
    const Mover mover = AddMover(MakeRect(0, 0, 20, 20));
    const Mover inactive = AddMover(MakeRect(25, 0, 45, 20));
    const Mover far = AddMover(MakeRect(150, 100, 160, 110));
    const Mover active = AddMover(MakeRect(38, 5, 50, 15));
    InstanceOf(inactive).active = 0;
    InstanceOf(mover).collisionTest = 1;
    StartStraight(mover, 100, 0, 10);
    Turn();
    EXPECT_TRUE(Queue().empty()) << "nothing overlaps yet";
    for (int t = 0; t < 3; ++t) Turn();
    const std::vector<Posted> q = Queue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].object, active.object);
    (void)far;
    EXPECT_EQ(lv6::TestCollisions(far.object), -1);
}

// A still object changed before every turn would have the still layer
// composed for each: after a few, the turns draw it themselves for a
// while, the pictures those of a fresh composition all along.
TEST_F(MotionTest, AStillObjectChangedForEveryTurnRestsTheStillLayer) {
    const Mover still = AddMover(MakeRect(20, 20, 150, 120));
    const Mover movers[] = {AddMover(MakeRect(40, 40, 70, 70)), AddMover(MakeRect(100, 80, 120, 100))};
    ComposeScene();
    lv6::ShowSceneRect(lv6::SceneRect);
    StartPulse(movers[0], 7, 5, 101, true);
    StartPulse(movers[1], -6, 4, 101, true);
    const int before = lv6::StillLayerCompositions();
    constexpr int kTurns = 12;
    for (int t = 0; t < kTurns; ++t) {
        SCOPED_TRACE(t);
        lv6::ObjectListAt(still.object).SetBackColor(displaytest::ColorOf(t % 2 ? 0x2040C0 : 0xE0C020));
        lv6::RedrawAndShowSceneRect(BoundsOf(still.object));
        Turn();
        const Unlike unlike = UnlikeAFreshComposition();
        EXPECT_EQ(unlike.scene, 0);
        EXPECT_EQ(unlike.window, 0);
    }
    const int compositions = lv6::StillLayerCompositions() - before;
    EXPECT_GT(compositions, 0);
    EXPECT_LT(compositions, kTurns / 2);
}

// A turn's collision tests find the objects a mover meets wherever they
// lie, past the scene's edges too, each mover seeing those that moved
// before it at their new places, and post in the order of the instances.
TEST_F(MotionTest, CollisionsOfATurnFindObjectsAnywhereInInstanceOrder) {
    const Mover pastLeft = AddMover(MakeRect(-5, 110, 5, 120));
    const Mover fromLeft = AddMover(MakeRect(-40, 100, -10, 130));
    const Mover pastCorner = AddMover(MakeRect(195, 140, 260, 200));
    const Mover toCorner = AddMover(MakeRect(150, 120, 180, 150));
    const Mover jumper = AddMover(MakeRect(150, 10, 160, 20));
    const Mover ontoJumper = AddMover(MakeRect(25, 10, 35, 20));
    const Mover between = AddMover(MakeRect(55, 55, 75, 75));
    const Mover below = AddMover(MakeRect(50, 70, 60, 80));  // an earlier instance, a later cell
    const Mover right = AddMover(MakeRect(70, 50, 80, 58));
    StartStraight(fromLeft, -30, 100, 1);
    StartStraight(toCorner, 170, 120, 1);
    StartStraight(jumper, 10, 10, 1);
    StartStraight(ontoJumper, 15, 10, 1);
    StartStraight(between, 57, 55, 1);
    for (const Mover& m : {fromLeft, toCorner, ontoJumper, between}) InstanceOf(m).collisionTest = 1;
    Turn();
    std::vector<std::int16_t> hit;
    for (const Posted& p : Queue()) {
        if (p.kind == lv6::kEventReceivedCollision) hit.push_back(p.object);
    }
    EXPECT_EQ(hit, (std::vector<std::int16_t>{pastLeft.object, pastCorner.object, jumper.object, below.object,
                                              right.object}));
}

// The collision tests of seeded turns, and tests made outside a turn, post
// what a plain walk over every instance posts: the same events in the same
// order with the same angles, and outside a turn the same last instance
// met. Objects shaped as rectangles and triangles, some without a shape,
// some inactive, some with two instances, many past the scene's edges;
// each mover meets those that stepped before it in its turn at their new
// places and those after it at their old ones.
class CollisionWalkTest : public MotionTest, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    // An object's rectangle and a copy of its shape (null for none).
    struct Place {
        Rect bounds{};
        tbx::RgnHandle shape = nullptr;
    };
    std::uint32_t seed_ = 0;
    std::vector<Mover> objects_;

    int Next(int below) {
        seed_ = seed_ * 1103515245u + 12345u;
        return static_cast<int>((seed_ >> 8) % static_cast<std::uint32_t>(below));
    }
    bool Chance(int percent) { return Next(100) < percent; }

    void AddSomeObject() {
        const int w = 6 + Next(50);
        const int h = 6 + Next(50);
        const int left = Next(300) - 60;
        const int top = Next(230) - 60;
        const Mover m = AddMover(MakeRect(left, top, left + w, top + h));
        if (Chance(40)) {
            const auto id = static_cast<std::uint16_t>(700 + m.object);
            AddTrianglePath(id, static_cast<float>(w * (1 + Next(2))));
            lv6::ObjectListAt(m.object).SetVertexPathId(id);
            lv6::BuildObjectRegion(m.object);
        } else if (Chance(8)) {
            lv6::ObjectListAt(m.object).shapeRegion.Reset();
        }
        InstanceOf(m).active = Chance(85) ? 1 : 0;
        if (Chance(10)) AddInstance(m.object, true, Chance(70));
        objects_.push_back(m);
    }
    void StartSomeMotion(const Mover& m) {
        if (Chance(50)) {
            StartStraight(m, Next(300) - 60, Next(230) - 60, 2 + Next(10));
        } else {
            StartPulse(m, Next(17) - 8, Next(17) - 8, 95 + Next(7), Chance(70));
        }
        InstanceOf(m).collisionTest = Chance(75) ? 1 : 0;
    }

    static Place PlaceOf(std::int16_t object) {
        Place p{BoundsOf(object), nullptr};
        if (const tbx::RgnHandle shape = lv6::ObjectListAt(object).shapeRegion.Get()) {
            p.shape = tbx::NewRgn();
            tbx::CopyRgn(shape, p.shape);
        }
        return p;
    }
    static void PutAt(std::int16_t object, const Place& p) {
        lv6::ObjectListAt(object).SetBounds(p.bounds);
        tbx::RgnHandle shape = nullptr;
        if (p.shape) {
            shape = tbx::NewRgn();
            tbx::CopyRgn(p.shape, shape);
        }
        lv6::ObjectListAt(object).shapeRegion.Reset(shape);
    }

    static std::vector<Posted> QueuedCollisions() {
        std::vector<Posted> out;
        for (const Posted& p : Queue()) {
            if (p.kind == lv6::kEventReceivedCollision) out.push_back(p);
        }
        return out;
    }
    // Every active instance of another object, in order, whose shape meets
    // the mover's, is met; each met object without a collision queued gets
    // one, its angle from its rectangle's centre to the top left of where
    // the shapes meet, turned half round into -180..180.
    static std::int16_t PlainWalk(std::int16_t mover, std::vector<Posted>& queued) {
        const tbx::RgnHandle shape = lv6::ObjectListAt(mover).shapeRegion.Get();
        if (!shape) return -1;
        std::int16_t met = -1;
        tbx::RgnHandle common = tbx::NewRgn();
        for (std::int16_t j = 0; j <= lv6::LastInstanceIndex; ++j) {
            const lv6::ObjectInstance& other = lv6::ObjectInstanceAt(j);
            if (!other.active || other.objectIndex == mover) continue;
            const lv6::ObjectRecord& hit = lv6::ObjectListAt(other.objectIndex);
            if (!hit.shapeRegion.Get()) continue;
            tbx::SectRgn(hit.shapeRegion.Get(), shape, common);
            if (tbx::EmptyRgn(common)) continue;
            met = j;
            const auto same = [&other](const Posted& p) { return p.object == other.objectIndex; };
            if (std::any_of(queued.begin(), queued.end(), same)) continue;
            const Rect box = tbx::RegionBounds(common);
            const Rect centre = hit.Bounds();
            std::int16_t angle = 0;
            tbx::PtToAngle(&centre, tbx::Point{box.top, box.left}, &angle);
            int a = angle + 180;
            if (a > 360) a -= 360;
            if (a > 180) a -= 360;
            queued.push_back(Posted{lv6::kEventReceivedCollision, other.objectIndex, "", a});
        }
        tbx::DisposeRgn(common);
        return met;
    }
    // What the plain walks of the turn's movers, each made with the
    // movers before it at their new places, post.
    std::vector<Posted> WalkedTurn(const std::vector<Mover>& movers, const std::vector<Place>& before) {
        std::vector<Place> after;
        for (const Mover& m : movers) after.push_back(PlaceOf(m.object));
        std::vector<Posted> queued;
        for (std::size_t k = 0; k < movers.size(); ++k) {
            for (std::size_t i = 0; i < movers.size(); ++i) PutAt(movers[i].object, i <= k ? after[i] : before[i]);
            if (InstanceOf(movers[k]).collisionTest) PlainWalk(movers[k].object, queued);
        }
        for (std::size_t i = 0; i < movers.size(); ++i) PutAt(movers[i].object, after[i]);
        for (Place& p : after) tbx::DisposeRgn(p.shape);
        return queued;
    }
};

void ExpectSameEvents(const std::vector<Posted>& posted, const std::vector<Posted>& walked) {
    ASSERT_EQ(posted.size(), walked.size());
    for (std::size_t k = 0; k < posted.size(); ++k) {
        EXPECT_EQ(posted[k].object, walked[k].object) << "event " << k;
        EXPECT_EQ(posted[k].param1, walked[k].param1) << "event " << k;
    }
}

TEST_P(CollisionWalkTest, TestsPostWhatAPlainWalkPosts) {
    seed_ = GetParam();
    for (int k = 14 + Next(16); k > 0; --k) AddSomeObject();
    // The movers step in the order of their instances.
    std::vector<Mover> movers;
    for (const Mover& m : objects_) {
        if (Chance(45)) movers.push_back(m);
    }
    for (const Mover& m : movers) StartSomeMotion(m);

    for (int t = 0; t < 10; ++t) {
        SCOPED_TRACE("turn " + std::to_string(t));
        lv6::ResetEventQueue();
        std::vector<Mover> stepping;
        std::vector<Place> before;
        for (const Mover& m : movers) {
            if (!InstanceOf(m).moving) continue;
            stepping.push_back(m);
            before.push_back(PlaceOf(m.object));
        }
        Turn();
        const std::vector<Posted> posted = QueuedCollisions();
        ExpectSameEvents(posted, WalkedTurn(stepping, before));
        for (Place& p : before) tbx::DisposeRgn(p.shape);

        // Outside a turn, with what the turn queued.
        for (int k = 0; k < 3; ++k) {
            const Mover& m = objects_[static_cast<std::size_t>(Next(static_cast<int>(objects_.size())))];
            std::vector<Posted> walked = QueuedCollisions();
            const std::int16_t met = PlainWalk(m.object, walked);
            EXPECT_EQ(lv6::TestCollisions(m.object), met);
            ExpectSameEvents(QueuedCollisions(), walked);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CollisionWalkTest, ::testing::Range<std::uint32_t>(1, 65));

TEST_F(MotionTest, ChildrenAndGrandchildrenMoveInTheSameTurn) {
    const Mover parent = AddMover(MakeRect(0, 0, 10, 10));
    const Mover child = AddMover(MakeRect(0, 20, 10, 30));
    const Mover grandchild = AddMover(MakeRect(0, 40, 10, 50));
    AddChild(parent.object, child.object);
    AddChild(child.object, grandchild.object);
    StartStraight(parent, 30, 5, 3);
    Turn();
    EXPECT_EQ(BoundsOf(parent.object), MakeRect(10, 2, 20, 12));
    EXPECT_EQ(BoundsOf(child.object), MakeRect(10, 22, 20, 32));
    EXPECT_EQ(BoundsOf(grandchild.object), MakeRect(10, 42, 20, 52));
    // A turn with no step due leaves them where they are.
    lv6::RunMotions();
    EXPECT_EQ(BoundsOf(child.object), MakeRect(10, 22, 20, 32));
}

TEST_F(MotionTest, CyclicChildListsMoveEachObjectOnce) {
    const Mover a = AddMover(MakeRect(0, 0, 10, 10));
    const Mover b = AddMover(MakeRect(0, 20, 10, 30));
    const Mover c = AddMover(MakeRect(0, 40, 10, 50));
    AddChild(a.object, b.object);
    AddChild(b.object, c.object);
    AddChild(c.object, a.object);
    AddChild(c.object, b.object);
    StartStraight(a, 50, 0, 5);
    Turn();
    EXPECT_EQ(BoundsOf(a.object), MakeRect(10, 0, 20, 10));
    EXPECT_EQ(BoundsOf(b.object), MakeRect(10, 20, 20, 30));
    EXPECT_EQ(BoundsOf(c.object), MakeRect(10, 40, 20, 50));

    lv6::MoveChildObject(lv6::ObjectListAt(b.object).Id(), 5, 7);
    EXPECT_EQ(BoundsOf(a.object), MakeRect(15, 7, 25, 17));
    EXPECT_EQ(BoundsOf(b.object), MakeRect(15, 27, 25, 37));
    EXPECT_EQ(BoundsOf(c.object), MakeRect(15, 47, 25, 57));

    lv6::MoveChildObject(9999, 5, 7);  // no such object
    EXPECT_EQ(BoundsOf(a.object), MakeRect(15, 7, 25, 17));
}

}  // namespace
}  // namespace object_motion_test
