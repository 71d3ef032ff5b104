#pragma once
// A test fixture with the host side of the link on simulated boards: the
// engine's fake clock, the in-process board simulator as the serial provider,
// and every program-wide state of the link reset before and after.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/link/planner.h"
#include "bench/rte/clock.h"
#include "bench/rte/rs232.h"
#include "bench/sim/inprocess_bench.h"
#include "support/bench/servo_settings.h"

class SimulatedLink : public ::testing::Test {
protected:
    void SetUp() override {
        rte::SetClock(&clock_);
        rte::SetSerialProvider(&sim_);
        ResetLinkState();
    }
    void TearDown() override {
        ResetLinkState();
        rte::CloseAllComPorts();
        rte::SetSerialProvider(nullptr);
        rte::SetClock(nullptr);
    }
    static void ResetLinkState() {
        KorRazOrdres();
        KorRazPlanificateur();
        KorRazTable();
        KorOublierReglagesRetenus();
    }

    // Board n in the table, present on COM `port`, with a simulated board
    // (its arm built from `arm`) behind the port unless `simulated` is false.
    sim::SimBoard* Board(int n, int port, int generation = 1, bool simulated = true,
                         const sim::ArmParams& arm = sim::ArmParams()) {
        KorG.setGeneration(generation);
        KorCarte c = KorG.carte(n);
        c.setNom("Axe " + std::to_string(n));
        c.setPort(port);
        c.setPresent(1);
        c.setPtsParRadian(2470);
        return simulated ? &sim_.AddBoard(port, generation, arm) : nullptr;
    }

    // The bench's usual closed-loop axis settings on board n.
    static void ServoSettings(int n, int kp = 150) { testsupport::BenchServoSettings(n, kp); }
    // Board n's sensor calibrated on its simulated arm: 0° where the arm is
    // level, the arm's own points per radian.
    static void CalibrateOnArm(int n, sim::SimBoard& board) {
        KorCarte c = KorG.carte(n);
        c.setOffset(static_cast<int>(board.Arm().Params().sensorZeroPoints));
        c.setPtsParRadian(static_cast<int>(board.Arm().Params().pointsPerRadian));
        c.setEtalonne(1);
    }

    std::vector<std::uint8_t> Wire(int port) const { return sim_.Wire(port); }
    static std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

    rte::FakeClock clock_{0.0001};
    sim::InProcessBench sim_;
};
