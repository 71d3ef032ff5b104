#pragma once
// A bench of simulated boards behind the RS-232 calls, on a fake clock.

#include <gtest/gtest.h>

#include <cmath>

#include "bench/rte/clock.h"
#include "bench/rte/rs232.h"
#include "bench/sim/inprocess_bench.h"
#include "host_side.h"

namespace simtest {

class SimBench : public ::testing::Test {
protected:
    SimBench() : scoped_(clock_) { rte::SetSerialProvider(&bench_); }
    ~SimBench() override {
        rte::CloseAllComPorts();
        rte::SetSerialProvider(nullptr);
    }

    // Lets time pass and brings every board up to it.
    void Wait(double seconds) {
        clock_.Advance(seconds);
        bench_.AdvanceTo(clock_.Peek());
    }

    // Puts the arm of a board where its 12-bit sensor reads `points`.
    static void PlaceArm(sim::SimBoard& board, int points) { board.Arm().SetAngleFromPoints(points); }

    // Loads a board as the bench does: servo settings, 12-bit mode, 6 A,
    // window 0-4095, loop closed, powered.
    static void Load(int port, int kp = 150, int ki = 0, int kd = 0, int tolerance16 = 431) {
        Ask(port, {'H', 2, kp, ki, kd, 43, tolerance16 >> 8, tolerance16 & 0xFF}, 0);
        Ask(port, {'I', 0x11, 0x09, 0xEB, 0x0F, 0xFF, 0x00, 0x00}, 0);
        Ask(port, {'L'}, 0);
        Ask(port, {'O'}, 0);
        Ask(port, {'J'}, 0);
    }

    rte::FakeClock clock_{0.0001};
    rte::ScopedClock scoped_;
    sim::InProcessBench bench_;
};

}  // namespace simtest
