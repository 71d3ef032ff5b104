// The orders the simulator program takes while it serves: how a typed line
// reads, the arm running on a new load or plane from its next period, and
// the program answering them on its standard output.

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bench/sim/sim_board.h"
#include "bench/sim/sim_console.h"
#include "sim_fixture.h"
#include "support/child_process.h"

namespace simtest {
namespace {

using Kind = sim::ConsoleOrder::Kind;

TEST(simConsole, ReadsTheOrdersAsTyped) {
    struct Case {
        const char* line;
        Kind kind;
        int masses;
    };
    const Case cases[] = {
        {"charge 0", Kind::Load, 0},     {"charge 3", Kind::Load, 3},      {"  Charge   2  ", Kind::Load, 2},
        {"horizontal", Kind::Horizontal, 0}, {"VERTICAL", Kind::Vertical, 0}, {"?", Kind::Help, 0},
        {"", Kind::None, 0},             {"   ", Kind::None, 0},          {"charge", Kind::Invalid, 0},
        {"charge 4", Kind::Invalid, 0},  {"charge -1", Kind::Invalid, 0}, {"charge 2x", Kind::Invalid, 0},
        {"charge 1 2", Kind::Invalid, 0}, {"vertical plane", Kind::Invalid, 0}, {"masses 2", Kind::Invalid, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.line + "\"");
        const sim::ConsoleOrder o = sim::ParseConsoleLine(c.line);
        EXPECT_EQ(o.kind, c.kind);
        if (c.kind == Kind::Load) {
            EXPECT_EQ(o.masses, c.masses);
        }
        EXPECT_EQ(o.reason.empty(), c.kind != Kind::Invalid);
    }
    // The help names every order.
    const std::string help = sim::ConsoleHelp();
    for (const char* word : {"charge N", "horizontal", "vertical", "?"}) EXPECT_NE(help.find(word), std::string::npos);
}

TEST(simConsole, AnOrderChangesTheArmAndItsDescription) {
    sim::ArmModel arm;
    EXPECT_EQ(sim::DescribeArmLoad(arm), "load 0 masses (0 g), vertical plane");
    sim::ApplyConsoleOrder(sim::ParseConsoleLine("charge 1"), arm);
    EXPECT_EQ(sim::DescribeArmLoad(arm), "load 1 mass (650 g), vertical plane");
    sim::ApplyConsoleOrder(sim::ParseConsoleLine("horizontal"), arm);
    EXPECT_EQ(arm.GravityTorque(0.0), 0.0);
    EXPECT_EQ(sim::DescribeArmLoad(arm), "load 1 mass (650 g), horizontal plane");
    // Help and mistakes change nothing.
    for (const char* line : {"?", "charge 9", "foo"}) sim::ApplyConsoleOrder(sim::ParseConsoleLine(line), arm);
    EXPECT_EQ(sim::DescribeArmLoad(arm), "load 1 mass (650 g), horizontal plane");
    sim::ApplyConsoleOrder(sim::ParseConsoleLine("charge 3"), arm);
    sim::ApplyConsoleOrder(sim::ParseConsoleLine("vertical"), arm);
    EXPECT_EQ(sim::DescribeArmLoad(arm), "load 3 masses (1950 g), vertical plane");
}

class simLoadChange : public SimBench {
protected:
    // Two identical boards, each loaded and holding its arm level.
    void TwoBoards() {
        for (int port : {2, 3}) {
            bench_.AddBoard(port).Arm().SetAngleDegrees(0.0);
            ASSERT_TRUE(OpenPort(port));
            Load(port);
        }
        Wait(0.5);
    }
    // The positions of a step of 1000 points on a port, every 10 ms for 1 s.
    std::vector<int> StepTrace(int port) {
        const int start = Ask(port, {'C'}, 2).S16();
        const int target = start + 1000;
        Ask(port, {'D', (target >> 8) & 0xFF, target & 0xFF}, 0);
        std::vector<int> trace;
        for (int i = 0; i < 100; ++i) {
            trace.push_back(Ask(port, {'C'}, 2).S16());
            Wait(0.01);
        }
        return trace;
    }
    void Order(int port, const char* line) {
        bench_.Sync();
        sim::ApplyConsoleOrder(sim::ParseConsoleLine(line), bench_.BoardAt(port)->Arm());
    }
};

TEST_F(simLoadChange, TheStepResponseAfterChargeThreeIsThatOfALoadedArm) {
    TwoBoards();
    Order(3, "charge 3");
    const std::vector<int> bare = StepTrace(2);
    rte::CloseAllComPorts();
    ASSERT_TRUE(OpenPort(3));
    const std::vector<int> loaded = StepTrace(3);
    // Heavier and pulled down harder: the loaded arm is behind all the way up
    // and ends lower.
    EXPECT_LT(loaded[10], bare[10] - 50);
    EXPECT_LT(loaded.back(), bare.back() - 10);
}

TEST_F(simLoadChange, TheArmRunsOnTheNewLoadFromItsNextPeriod) {
    // Level and held; with three masses the weight wins over the screw's
    // friction at once, and the arm starts down within one servo period.
    TwoBoards();
    const double before = bench_.BoardAt(3)->Arm().AngleRadians();
    Order(3, "charge 3");
    Wait(sim::kServoPeriod * 1.5);
    EXPECT_EQ(bench_.BoardAt(2)->Arm().AngleRadians(), before);
    EXPECT_LT(bench_.BoardAt(3)->Arm().AngleRadians(), before);

    // Laid flat, the arm has no weight to hold: the same step on both
    // planes, and back upright it is the vertical arm again.
    Order(2, "horizontal");
    EXPECT_EQ(bench_.BoardAt(2)->Arm().GravityTorque(0.3), 0.0);
    Order(2, "vertical");
    EXPECT_GT(bench_.BoardAt(2)->Arm().GravityTorque(0.3), 0.0);
}

TEST(simProgram, TakesLoadAndPlaneOrdersOnItsStandardInputWhileItServes) {
    testsupport::Process sim({KORDAX_SIM_PATH, "--board", "1:5", "--board", "2:6"});
    ASSERT_GT(sim.pid(), 0);
    ASSERT_TRUE(sim.WaitFor("KORDAX_COM6="));
    sim.Input("charge 2\n");
    ASSERT_TRUE(sim.WaitFor("board 2: load 2 masses (1300 g), vertical plane\n")) << sim.output();
    EXPECT_NE(sim.output().find("board 1: load 2 masses (1300 g), vertical plane\n"), std::string::npos);
    sim.Input("Horizontal\r\n?\n");
    ASSERT_TRUE(sim.WaitFor("?            this help\n")) << sim.output();
    EXPECT_NE(sim.output().find("board 2: load 2 masses (1300 g), horizontal plane\n"), std::string::npos);
    sim.Input("charge 5\nvertical\ncharge 1\n");
    ASSERT_TRUE(sim.WaitFor("board 2: load 1 mass (650 g), vertical plane\n")) << sim.output();
    EXPECT_NE(sim.output().find("kordax-sim: charge takes 0 to 3 masses"), std::string::npos);
    kill(sim.pid(), SIGTERM);
    const std::optional<int> status = sim.Wait();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << testsupport::Describe(status);
}

}  // namespace
}  // namespace simtest
