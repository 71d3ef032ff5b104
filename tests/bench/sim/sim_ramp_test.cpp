// Ramps as the planner sends them: where they leave the set-point, when they
// start, and what the status byte says meanwhile.

#include <cmath>
#include <vector>

#include "sim_fixture.h"

namespace simtest {
namespace {

struct R {
    int periods;
    int acceleration;
    int speed;
};

// The planner's count of one ramp, in points.
int PlannedPoints(const R& r) {
    const double n = r.periods, a = r.acceleration, v = r.speed;
    return static_cast<int>(std::floor(((n + 1) * n * a / 2 + n * v) / 4096 + 0.5));
}

class simRamps : public SimBench {
protected:
    // A board at `start` with its loop closed, powered, the following error
    // and the limits out of the way: only the set-point arithmetic counts.
    sim::SimBoard& Board(int generation, int start) {
        auto& b = bench_.AddBoard(2, generation);
        PlaceArm(b, start);
        EXPECT_TRUE(OpenPort(2));
        Load(2, 150, 0, 0, 0xFFFF);
        Ask(2, {'M'}, 0);
        return b;
    }
    int Status() { return Ask(2, {'F'}, 1).data.at(0); }
};

TEST_F(simRamps, BoardEndsWhereThePlannerCounts) {
    const std::vector<std::vector<R>> cases = {
        {{89, 371, 0}, {35, 0, 33032}, {89, -371, 33032}},      // 1000-point trapezoid
        {{89, -371, 0}, {35, 0, -33032}, {89, 371, -33032}},    // the same downwards
        {{1, 1, 0}},                                            // 1/4096 point: nothing
        {{7, 3, 2047}, {13, -5, 2049}, {3, 1, 1}},              // fractions every ramp
        {{200, 0, 1048576}},                                    // top speed, 51200 points
        {{0, 100, 5000}, {50, 17, -300}},                       // an empty ramp first
        {{454, 40, 0}, {454, -40, 18160}},                      // a 2 s triangle
        {{123, -32760, 4030000}},                               // brakes hard from speed
    };
    for (int generation : {0, 1}) {
        for (size_t k = 0; k < cases.size(); ++k) {
            SCOPED_TRACE("generation " + std::to_string(generation) + " case " + std::to_string(k));
            // Generation 0 carries 24-bit speeds only.
            bool fits = true;
            for (const R& r : cases[k]) fits = fits && (generation == 1 || std::abs(r.speed) < (1 << 23));
            if (!fits) continue;
            auto& b = Board(generation, 2000);
            const int start = b.SetPoint();
            int planned = start, periods = 0;
            for (const R& r : cases[k]) {
                EXPECT_EQ(Ask(2, RampOrder(generation, r.periods, r.acceleration, r.speed), 0).status, 'p');
                planned += PlannedPoints(r);
                periods += r.periods;
            }
            if (generation == 0) {
                EXPECT_EQ(Ask(2, {'X'}, 0).status, 'p');
            }
            Wait(periods * sim::kServoPeriod + 0.05);
            EXPECT_FALSE(b.RampRunning());
            EXPECT_EQ(b.SetPointFine(), static_cast<std::int64_t>(b.SetPoint()) * 4096);
            EXPECT_EQ(b.SetPoint(), planned);
            rte::CloseAllComPorts();
        }
    }
}

TEST_F(simRamps, EachRampEndsOnTheRunningCount) {
    auto& b = Board(1, 1000);
    const int start = b.SetPoint();
    const std::vector<R> ramps = {{30, 7, 1001}, {20, 0, 1234}, {30, -7, 1001}};
    for (const R& r : ramps) Ask(2, RampOrder(1, r.periods, r.acceleration, r.speed), 0);
    int planned = start;
    for (const R& r : ramps) {
        planned += PlannedPoints(r);
        // Stop right after this ramp's last period.
        while (b.RampRunning() && b.CurrentRamp()->periods == r.periods &&
               b.CurrentRamp()->speed == r.speed) {
            Wait(sim::kServoPeriod / 4);
        }
        EXPECT_EQ(b.SetPoint(), planned);
    }
}

TEST_F(simRamps, GenerationZeroWaitsForTheStartOrder) {
    auto& b = Board(0, 1500);
    const int start = b.SetPoint();
    Ask(2, RampOrder(0, 89, 371, 0), 0);
    Ask(2, RampOrder(0, 35, 0, 33032), 0);
    Ask(2, RampOrder(0, 89, -371, 33032), 0);
    EXPECT_EQ(b.RampsWaiting(), 3);
    EXPECT_EQ(Status(), sim::kStatusRampsToRun | sim::kStatusSupply);
    Wait(1.0);
    EXPECT_EQ(b.SetPoint(), start);
    EXPECT_FALSE(b.RampRunning());

    Ask(2, {'X'}, 0);
    EXPECT_TRUE(b.RampRunning());
    EXPECT_EQ(Status() & 0x0B, sim::kStatusRampsToRun);
    Wait((89 + 35) * sim::kServoPeriod + 0.01);
    EXPECT_EQ(Status() & 0x0B, sim::kStatusLastRamp);
    Wait(89 * sim::kServoPeriod + 1.0);
    EXPECT_EQ(Status() & 0x0B, sim::kStatusAtRest);
    EXPECT_EQ(b.SetPoint(), start + 1000);

    // A ramp sent after the run ended waits for the next "X" again.
    Ask(2, RampOrder(0, 10, 0, 40960), 0);
    Wait(0.2);
    EXPECT_EQ(b.SetPoint(), start + 1000);
    Ask(2, {'X'}, 0);
    Wait(0.2);
    EXPECT_EQ(b.SetPoint(), start + 1100);
}

TEST_F(simRamps, GenerationOneStartsEachRampAsItComes) {
    auto& b = Board(1, 1500);
    const int start = b.SetPoint();
    Ask(2, RampOrder(1, 89, 371, 0), 0);
    EXPECT_TRUE(b.RampRunning());
    EXPECT_EQ(b.RampsWaiting(), 0);
    EXPECT_EQ(Status() & 0x0B, sim::kStatusLastRamp);
    // The next phase queues behind the running one: still moving.
    Ask(2, RampOrder(1, 35, 0, 33032), 0);
    EXPECT_EQ(Status() & 0x0B, sim::kStatusRampsToRun);
    Wait(89 * sim::kServoPeriod + 0.005);
    EXPECT_EQ(Status() & 0x0B, sim::kStatusLastRamp);
    Ask(2, RampOrder(1, 89, -371, 33032), 0);
    Wait((35 + 89) * sim::kServoPeriod + 0.005);
    EXPECT_EQ(b.SetPoint(), start + 1000);
    // "X" does no harm on this generation.
    EXPECT_EQ(Ask(2, {'X'}, 0).status, 'p');
}

TEST_F(simRamps, FullQueueAnswersJ) {
    auto& b = Board(0, 1500);
    for (int i = 0; i < sim::kRampQueueLimit; ++i) {
        ASSERT_EQ(Ask(2, RampOrder(0, 10, 0, 0), 0).status, 'p') << i;
    }
    EXPECT_EQ(Ask(2, RampOrder(0, 10, 0, 0), 0).status, 'j');
    EXPECT_EQ(b.ErrorLetter(), 'j');
    EXPECT_EQ(b.RampsWaiting(), 0);  // the error dropped the queue
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'p');
    EXPECT_EQ(Ask(2, RampOrder(0, 10, 0, 0), 0).status, 'p');
}

TEST_F(simRamps, FollowingErrorOpensTheLoopUntilProbe) {
    auto& b = bench_.AddBoard(2, 1);
    b.Arm().SetLoad(2);
    PlaceArm(b, 1000);
    ASSERT_TRUE(OpenPort(2));
    Load(2, 150, 0, 0, 20);  // 20 points of following tolerance
    // A fast ramp the loaded arm cannot follow that closely.
    Ask(2, RampOrder(1, 300, 300, 0), 0);
    Wait(0.3);
    EXPECT_EQ(b.ErrorLetter(), 'g');
    EXPECT_FALSE(b.LoopActive());
    EXPECT_FALSE(b.RampRunning());
    EXPECT_EQ(b.Command(), 0);
    EXPECT_EQ(Ask(2, {'F'}, 1).status, 'g');
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'p');
    EXPECT_TRUE(b.LoopActive());

    // A position step is not checked, however far it goes.
    Ask(2, {'D', 2000 >> 8, 2000 & 0xFF}, 0);
    Wait(0.5);
    EXPECT_EQ(b.ErrorLetter(), 0);
}

TEST_F(simRamps, StopDropsTheRampsAndHolds) {
    auto& b = Board(1, 1000);
    Ask(2, RampOrder(1, 400, 20, 0), 0);
    Ask(2, RampOrder(1, 400, 0, 8000), 0);
    Wait(0.3);
    const int reached = b.SetPoint();
    EXPECT_GT(reached, 1000);
    Reply e = Ask(2, {'E', 0}, 2);
    EXPECT_EQ(e.S16(), reached);
    EXPECT_FALSE(b.RampRunning());
    EXPECT_EQ(b.RampsWaiting(), 0);
    Wait(1.0);
    EXPECT_EQ(b.SetPoint(), reached);
    EXPECT_NEAR(b.Position(), reached, 30);

    // With the flag set the axis holds where the arm is.
    Ask(2, RampOrder(1, 400, 20, 0), 0);
    Wait(0.3);
    e = Ask(2, {'E', 1}, 2);
    EXPECT_EQ(e.S16(), b.Position());
    EXPECT_EQ(b.SetPoint(), b.Position());
}

TEST_F(simRamps, DesiredPositionReplacesTheRamps) {
    auto& b = Board(1, 1000);
    Ask(2, RampOrder(1, 400, 20, 0), 0);
    Ask(2, {'D', 1200 >> 8, 1200 & 0xFF}, 0);
    EXPECT_FALSE(b.RampRunning());
    EXPECT_EQ(b.SetPoint(), 1200);
    Wait(1.0);
    EXPECT_EQ(b.SetPoint(), 1200);
}

}  // namespace
}  // namespace simtest
