// The arm behind a board: responses a person would find plausible, open
// loop, power, limits, the encoder, current limiting and determinism.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "sim_fixture.h"

namespace simtest {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Sample {
    double t;
    int setPoint;
    int position;
    int command;
};

class simArm : public SimBench {
protected:
    sim::SimBoard& Board(int start, int masses = 0, int generation = 1) {
        auto& b = bench_.AddBoard(2, generation);
        b.Arm().SetLoad(masses);
        PlaceArm(b, start);
        EXPECT_TRUE(OpenPort(2));
        return b;
    }

    // Reads command, set-point and position every 10 ms as an acquisition
    // does, calling `each` (if any) before every sample.
    template <typename F>
    std::vector<Sample> Record(double seconds, F each) {
        std::vector<Sample> out;
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.01)); ++i) {
            const double t = i * 0.01;
            each(t);
            Reply b = Ask(2, {'B'}, 5);
            out.push_back({t, b.S16(1), b.S16(3), b.data.at(0)});
            Wait(0.01);
        }
        return out;
    }
    std::vector<Sample> Record(double seconds) {
        return Record(seconds, [](double) {});
    }

    static void Step(int port, int target) { Ask(port, {'D', (target >> 8) & 0xFF, target & 0xFF}, 0); }
};

TEST_F(simArm, StepWithDefaultGainSettlesWithSomeOvershoot) {
    for (int masses : {0, 1, 2}) {
        SCOPED_TRACE(masses);
        Board(1000, masses);
        Load(2);
        Wait(0.5);
        const int start = Ask(2, {'C'}, 2).S16();
        Step(2, start + 1000);
        auto trace = Record(1.0);
        int peak = 0;
        for (const auto& s : trace) peak = std::max(peak, s.position);
        const double overshoot = (peak - (start + 1000)) / 1000.0;
        EXPECT_GT(overshoot, 0.03);
        EXPECT_LT(overshoot, 0.20);
        // Near the target within about half a second, and it stays there.
        for (const auto& s : trace) {
            if (s.t >= 0.6) {
                EXPECT_NEAR(s.position, start + 1000, 60) << s.t;
            }
        }
        // It starts at full command and the command never passes 255.
        EXPECT_EQ(trace.front().command, 255);
        rte::CloseAllComPorts();
    }
}

TEST_F(simArm, GainsShapeTheStep) {
    // Lower gain droops more under load; the integral takes the droop away;
    // KP 100 with KI 60 oscillates and keeps oscillating.
    auto finalError = [&](int kp, int ki) {
        Board(1000, 2);
        Load(2, kp, ki, 0);
        Wait(0.3);
        Step(2, 2000);
        Wait(4.0);
        rte::CloseAllComPorts();
        return 2000 - bench_.BoardAt(2)->Position();
    };
    const int p50 = finalError(50, 0), p150 = finalError(150, 0), pi = finalError(150, 10);
    EXPECT_GT(p50, p150);
    EXPECT_GT(p150, 15);
    EXPECT_LT(std::abs(pi), 8);

    Board(2000, 1);
    Load(2, 100, 60, 0);
    Wait(0.3);
    Step(2, 2300);
    Wait(3.0);
    auto trace = Record(1.0);
    int lo = 99999, hi = -99999;
    for (const auto& s : trace) {
        lo = std::min(lo, s.position);
        hi = std::max(hi, s.position);
    }
    EXPECT_GT(hi - lo, 300);
}

TEST_F(simArm, AnUnstableSettingLoadedOnAnArmAtRestStartsOscillatingByItself) {
    // TP 2's instability page: the arm brought to 45° on the proportional
    // setting (it droops a little under its weight), then KP 100 and KI 60
    // loaded as the bench loads any setting: gains, loop closed, stop, reset,
    // power. The stop finds the axis at rest and keeps its set-point, so the
    // droop is left for the integral, which breaks the arm free: it swings
    // about 45° and goes on swinging; KI back to 0 lets it settle.
    for (int masses : {0, 2}) {
        SCOPED_TRACE(masses);
        // Held a little below 45°, as the proportional setting leaves it
        // after the move there.
        const int target = 120 + static_cast<int>(std::lround(45.0 * kPi / 180.0 * 2470.0));
        sim::SimBoard& b = Board(target - 16, masses);
        Load(2);
        Ask(2, {'D', (target >> 8) & 0xFF, target & 0xFF}, 0);
        Wait(3.0);
        ASSERT_LT(b.Position(), target);
        auto reload = [&](int ki) {
            Ask(2, {'H', 2, 100, ki, 0, 43, 431 >> 8, 431 & 0xFF}, 0);
            Ask(2, {'I', 0x11, 0x09, 0xEB, 0x0F, 0xFF, 0x00, 0x00}, 0);
            Ask(2, {'L'}, 0);
            Ask(2, {'O'}, 0);
            Ask(2, {'E', 1}, 2);
            Wait(0.1);
            Ask(2, {'G'}, 0);
            Ask(2, {'E', 0}, 2);
            Ask(2, {'J'}, 0);
        };
        auto swing = [&] {
            auto trace = Record(5.0);
            int lo = 99999, hi = -99999;
            for (const auto& s : trace) {
                lo = std::min(lo, s.position);
                hi = std::max(hi, s.position);
            }
            return std::pair{lo, hi};
        };
        reload(60);
        EXPECT_EQ(b.SetPoint(), target);
        Wait(20.0);
        const auto [lo, hi] = swing();
        EXPECT_GT(hi - lo, 20);  // some 0.5° and more, for good
        EXPECT_LT(lo, target);
        EXPECT_GT(hi, target);
        reload(0);
        Wait(3.0);
        const auto [lo0, hi0] = swing();
        EXPECT_LE(hi0 - lo0, 2);
        rte::CloseAllComPorts();
    }
}

TEST_F(simArm, TrapezoidIsFollowedClosely) {
    for (int generation : {0, 1}) {
        SCOPED_TRACE(generation);
        Board(1000, 1, generation);
        Load(2);
        Wait(0.5);
        const int start = Ask(2, {'C'}, 2).S16();
        const int sp0 = bench_.BoardAt(2)->SetPoint();
        // The planner's 1000-point move at 3705 points/s and 19019 points/s².
        Ask(2, RampOrder(generation, 89, 371, 0), 0);
        Ask(2, RampOrder(generation, 35, 0, 33032), 0);
        Ask(2, RampOrder(generation, 89, -371, 33032), 0);
        if (generation == 0) Ask(2, {'X'}, 0);
        std::vector<Sample> trace;
        for (int i = 0; i < 100; ++i) {
            Reply b = Ask(2, {'B'}, generation == 0 ? 6 : 5);
            const int at = generation == 0 ? 2 : 1;
            trace.push_back({i * 0.01, b.S16(at), b.S16(at + 2), 0});
            Wait(0.01);
        }
        int worst = 0;
        for (const auto& s : trace) worst = std::max(worst, std::abs(s.setPoint - s.position));
        EXPECT_LT(worst, 120);
        EXPECT_GT(trace[20].position, start + 300);  // really moving
        EXPECT_EQ(trace.back().setPoint, sp0 + 1000);
        EXPECT_NEAR(trace.back().position, sp0 + 1000, 40);
        rte::CloseAllComPorts();
    }
}

TEST_F(simArm, SinusoidIsFollowedWithVisibleLag) {
    Board(2000, 1);
    Load(2);
    Wait(0.5);
    const int centre = bench_.BoardAt(2)->SetPoint();
    auto trace = Record(3.0, [&](double t) {
        Step(2, centre + static_cast<int>(std::trunc(300 * std::sin(2 * kPi * t))));
    });
    // Over the last whole period: amplitude, and how long after the
    // set-point's peak the arm peaks.
    int peak = -99999, trough = 99999, setPeak = -99999;
    double peakAt = 0, setPeakAt = 0;
    for (const auto& s : trace) {
        if (s.t < 2.0) continue;
        if (s.position > peak) {
            peak = s.position;
            peakAt = s.t;
        }
        if (s.setPoint > setPeak) {
            setPeak = s.setPoint;
            setPeakAt = s.t;
        }
        trough = std::min(trough, s.position);
    }
    const double amplitude = (peak - trough) / 2.0;
    EXPECT_GT(amplitude, 200);
    EXPECT_LT(amplitude, 360);
    const double lag = peakAt - setPeakAt;
    EXPECT_GT(lag, 0.03);
    EXPECT_LT(lag, 0.25);
}

TEST_F(simArm, OpenLoopMovesInTheCommandsDirectionOnlyWithPower) {
    auto& b = Board(2000);
    Ask(2, {'J'}, 0);
    Ask(2, {'P'}, 0);
    Ask(2, {'Q', 80}, 0);
    Wait(0.2);
    const int up = b.Position();
    EXPECT_GT(up, 2100);
    EXPECT_EQ(b.Command(), 80);
    EXPECT_GT(b.MotorCurrentMilliamps(), 0);
    Ask(2, {'R', 80}, 0);
    Wait(0.3);
    EXPECT_LT(b.Position(), up - 100);
    EXPECT_EQ(b.Command(), -80);
    // In open loop the set-point follows the arm.
    EXPECT_EQ(b.SetPoint(), b.Position());

    Ask(2, {'K'}, 0);
    Wait(0.05);
    const int off = b.Position();
    Ask(2, {'Q', 200}, 0);
    Wait(0.5);
    EXPECT_EQ(b.Position(), off);
    EXPECT_EQ(b.Command(), 0);
    EXPECT_EQ(b.MotorCurrentMilliamps(), 0.0);
}

TEST_F(simArm, CurrentLimitCapsTheMotorCurrent) {
    auto& b = Board(1000, 2);
    Load(2);
    // 1.5 A: raw 2048 + 1500 / 12.21 = 2170.
    Ask(2, {'I', 0x11, 2170 >> 8, 2170 & 0xFF, 0x0F, 0xFF, 0, 0}, 0);
    Step(2, 2500);
    double peak = 0;
    for (int i = 0; i < 100; ++i) {
        Wait(0.005);
        peak = std::max(peak, std::fabs(b.MotorCurrentMilliamps()));
    }
    EXPECT_LE(peak, 1500.0);
    EXPECT_GT(peak, 1400.0);
}

TEST_F(simArm, HoldingCurrentFollowsGravity) {
    auto holding = [&](int masses, int points) {
        auto& b = Board(points, masses);
        Load(2);
        Wait(1.0);
        rte::CloseAllComPorts();
        return b.MotorCurrentMilliamps();
    };
    const double empty = holding(0, 200), loaded = holding(3, 200), raised = holding(3, 3800);
    EXPECT_GT(loaded, empty + 300);
    EXPECT_GT(loaded, raised + 300);
    EXPECT_GT(loaded, 500);
    EXPECT_LT(loaded, 3000);

    // The horizontal plane carries no weight.
    auto& b = Board(200, 3);
    b.Arm().SetVerticalPlane(false);
    Load(2);
    Wait(1.0);
    EXPECT_LT(std::fabs(b.MotorCurrentMilliamps()), 150);
}

TEST_F(simArm, PositionWindowStopsTheAxisGoingFurtherOut) {
    auto& b = Board(2000);
    Load(2);
    // Window 1500 to 2500.
    Ask(2, {'I', 0x11, 0x09, 0xEB, 2500 >> 8, 2500 & 0xFF, 1500 >> 8, 1500 & 0xFF}, 0);
    Step(2, 3000);
    Wait(0.5);
    EXPECT_EQ(b.ErrorLetter(), 'f');
    EXPECT_EQ(Ask(2, {'C'}, 2).status, 'f');
    const int stopped = b.Position();
    EXPECT_GT(stopped, 2500);
    EXPECT_LT(stopped, 2700);
    Wait(0.5);
    EXPECT_EQ(b.Position(), stopped);  // the drive is off

    // After the probe the axis may come back in without a new error.
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'p');
    Step(2, 2000);
    Wait(0.6);
    EXPECT_EQ(b.ErrorLetter(), 0);
    EXPECT_NEAR(b.Position(), 2000, 40);

    Step(2, 1000);
    Wait(0.6);
    EXPECT_EQ(b.ErrorLetter(), 'e');
    Ask(2, {'G'}, 0);

    // Inhibited, the window does not stop the axis.
    Ask(2, {'M'}, 0);
    Step(2, 3000);
    Wait(0.8);
    EXPECT_EQ(b.ErrorLetter(), 0);
    EXPECT_NEAR(b.Position(), 3000, 60);
}

TEST_F(simArm, EncoderAxisHomesOnItsSwitches) {
    auto& b = Board(2000);
    // Encoder sensor (8 << 2), window up to 32000, limits inhibited.
    Ask(2, {'I', 0x01 | 0x20, 0x09, 0xEB, 32000 >> 8, 32000 & 0xFF, 0, 0}, 0);
    EXPECT_EQ(b.SensorType(), 2);
    Ask(2, {'N'}, 0);
    Ask(2, {'M'}, 0);
    EXPECT_EQ(Ask(2, {'Z'}, 2).U16(), 0u);
    EXPECT_EQ(Ask(2, {'U'}, 1).data.at(0), 0);
    Ask(2, {'J'}, 0);
    Ask(2, {'P'}, 0);
    // Up to the high switch (input 2).
    Ask(2, {'Q', 100}, 0);
    int inputs = 0;
    for (int i = 0; i < 300 && !(inputs & 2); ++i) {
        Wait(0.01);
        inputs = Ask(2, {'U'}, 1).data.at(0);
    }
    EXPECT_EQ(inputs, 2);
    EXPECT_GT(Ask(2, {'C'}, 2).S16(), 1000);
    // Down to the low switch (input 1), where the count is zeroed.
    Ask(2, {'R', 100}, 0);
    for (int i = 0; i < 500 && !(inputs & 1); ++i) {
        Wait(0.01);
        inputs = Ask(2, {'U'}, 1).data.at(0);
    }
    EXPECT_EQ(inputs, 1);
    Ask(2, {'R', 0}, 0);
    Ask(2, {'N'}, 0);
    EXPECT_EQ(Ask(2, {'C'}, 2).S16(), 0);
    // Back up in closed loop: the position counts up from the switch.
    Ask(2, {'O'}, 0);
    Ask(2, {'H', 2, 40, 0, 0, 255, 0xFF, 0xFF}, 0);
    Step(2, 8000);
    Wait(1.5);
    EXPECT_NEAR(Ask(2, {'C'}, 2).S16(), 8000, 150);
    EXPECT_EQ(Ask(2, {'Z'}, 2).U16(), static_cast<unsigned>(b.Position()));

    // With the switches enabled, reaching one is a limit error.
    Ask(2, {'L'}, 0);
    Ask(2, {'P'}, 0);
    Ask(2, {'R', 120}, 0);
    Wait(2.0);
    EXPECT_EQ(b.ErrorLetter(), 'e');
}

TEST(simDeterminism, SameBytesAtTheSameInstantsGiveTheSameArm) {
    sim::SimBoard a(1), c(1);
    a.Arm().SetLoad(1);
    c.Arm().SetLoad(1);
    const std::vector<std::vector<std::uint8_t>> orders = {
        {'H', 2, 150, 3, 10, 43, 1, 0xAF}, {'O'}, {'J'}, {'D', 0x07, 0xD0}, RampOrder(1, 200, 30, 0), {'Q', 50}};
    std::vector<std::uint8_t> outA, outC;
    double t = 1.0;
    for (const auto& order : orders) {
        for (std::uint8_t byte : order) {
            t += 0.00123;
            a.Receive(byte, t, outA);
            c.Receive(byte, t, outC);
        }
        t += 0.3;
        a.AdvanceTo(t);
        c.AdvanceTo(t);
        ASSERT_EQ(a.Arm().AngleRadians(), c.Arm().AngleRadians());
        ASSERT_EQ(a.SetPointFine(), c.SetPointFine());
        ASSERT_EQ(a.Command(), c.Command());
    }
    EXPECT_EQ(outA, outC);
    EXPECT_NE(a.Position(), 0);
}

// A sensor of 16 points whose reading flickers by two steps: the board
// answers readings on its steps, wavering around the steady one by up to two
// steps either way (every such reading drawn), the same seed giving the same
// readings and another seed others; the arm moves as it does with the steady
// sensor, its loop running on the steady reading.
TEST(simSensor, AFlickerWaversInTheAnswersOnlyAndItsSeedRepeatsIt) {
    sim::ArmParams steadyArm;
    steadyArm.sensorStepPoints = 16;
    sim::ArmParams flickering = steadyArm;
    flickering.flickerSteps = 2;
    flickering.flickerSeed = 9;
    sim::ArmParams otherSeed = flickering;
    otherSeed.flickerSeed = 10;
    std::vector<sim::SimBoard> boards{sim::SimBoard(1, steadyArm), sim::SimBoard(1, flickering),
                                      sim::SimBoard(1, flickering), sim::SimBoard(1, otherSeed)};
    for (auto& b : boards) b.Arm().SetAngleFromPoints(1500);
    double t = 1.0;
    // Each board takes the order at the same instant; the position answered.
    auto order = [&](const std::vector<std::uint8_t>& bytes) {
        std::vector<int> positions;
        for (auto& b : boards) {
            std::vector<std::uint8_t> out;
            double at = t;
            for (std::uint8_t byte : bytes) b.Receive(byte, at += 0.0001, out);
            positions.push_back(out.size() >= 2 ? out[0] | (out[1] << 8) : -1);
        }
        t += 0.01;
        return positions;
    };
    order({'H', 2, 150, 0, 0, 43, 1, 0xAF});
    order({'I', 0x11, 0x09, 0xEB, 0x0F, 0xFF, 0x00, 0x00});
    order({'O'});
    order({'J'});
    order({'D', 0x07, 0xD0});
    std::set<int> flickers;
    bool otherDiffers = false;
    for (int i = 0; i < 150; ++i) {
        const std::vector<int> p = order({'C'});
        SCOPED_TRACE(i);
        ASSERT_EQ(boards[1].Arm().AngleRadians(), boards[0].Arm().AngleRadians());
        ASSERT_EQ(boards[3].Arm().AngleRadians(), boards[0].Arm().AngleRadians());
        EXPECT_EQ(p[0] % 16, 0);
        EXPECT_EQ(p[1] % 16, 0);
        EXPECT_LE(std::abs(p[1] - p[0]), 32);
        EXPECT_EQ(p[2], p[1]);
        flickers.insert((p[1] - p[0]) / 16);
        otherDiffers = otherDiffers || p[3] != p[1];
    }
    EXPECT_EQ(flickers, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_TRUE(otherDiffers);
    EXPECT_NEAR(boards[0].Position(), 2000, 48);
}

TEST_F(simArm, CatchUpIsBounded) {
    // One call runs at most a minute of servo periods; the rest of a long
    // jump passes with everything still.
    sim::SimBoard b;
    std::vector<std::uint8_t> out;
    b.AdvanceTo(5.0);
    for (std::uint8_t byte : RampOrder(1, 65535, 0, 4096)) b.Receive(byte, 5.0, out);
    ASSERT_TRUE(b.RampRunning());
    b.AdvanceTo(10005.0);
    EXPECT_EQ(b.Now(), 10005.0);
    EXPECT_TRUE(b.RampRunning());  // 144 s of ramp, only 60 s of it run
    b.AdvanceTo(10100.0);
    b.AdvanceTo(10200.0);
    EXPECT_FALSE(b.RampRunning());
}

}  // namespace
}  // namespace simtest
