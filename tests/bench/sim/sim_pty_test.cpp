// The boards on real pseudo-terminals, through the termios serial port and
// the real clock; and the simulator program around them.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/rte/clock.h"
#include "bench/rte/registers.h"
#include "bench/rte/rs232.h"
#include "bench/sim/pty_bench.h"
#include "bench/sim/sim_options.h"
#include "host_side.h"
#include "support/child_process.h"

namespace simtest {
namespace {

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Waits on the real clock, however loaded the machine, long enough for what
// takes milliseconds: a wait that ends by it is a fault, not bad luck.
constexpr double kPatience = 30.0;

class simPty : public ::testing::Test {
protected:
    void SetUp() override {
        rte::SetSerialProvider(nullptr);
        rte::SetClock(nullptr);
        ASSERT_TRUE(bench_.AddBoard(2, 1));
        ASSERT_TRUE(bench_.AddBoard(3, 0));
        ASSERT_TRUE(bench_.Start());
        Point(2);
        Point(3);
    }
    void TearDown() override {
        rte::CloseAllComPorts();
        unsetenv("KORDAX_COM2");
        unsetenv("KORDAX_COM3");
    }
    void Point(int port) {
        setenv(("KORDAX_COM" + std::to_string(port)).c_str(), bench_.DeviceName(port).c_str(), 1);
    }
    int Position(int port) {
        int p = -1;
        bench_.WithBoard(port, [&](sim::SimBoard& b) { p = b.Position(); });
        return p;
    }

    sim::PtyBench bench_;
};

TEST_F(simPty, HostTalksToTheBoardsThroughTheirDevices) {
    EXPECT_EQ(bench_.DeviceName(2).rfind("/dev/pts/", 0), 0u);
    EXPECT_NE(bench_.DeviceName(2), bench_.DeviceName(3));
    ASSERT_TRUE(OpenPort(2));
    ASSERT_TRUE(OpenPort(3));
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'p');
    Reply c = Ask(2, {'C'}, 2);
    EXPECT_EQ(c.status, 'p');
    EXPECT_EQ(c.S16(), Position(2));
    EXPECT_EQ(Ask(3, {'B'}, 6).data.size(), 6u);  // generation 0
    EXPECT_EQ(Ask(2, {'B'}, 5).data.size(), 5u);
    EXPECT_EQ(bench_.Wire(2), (std::vector<std::uint8_t>{'G', 'C', 'B'}));

    // A step on the real clock: the arm gets there (its pace is measured by
    // the benchmarks, not here).
    const int start = c.S16();
    Ask(2, {'H', 2, 150, 0, 0, 43, 1, 0xAF}, 0);
    Ask(2, {'O'}, 0);
    Ask(2, {'J'}, 0);
    Ask(2, {'D', (start + 400) >> 8, (start + 400) & 0xFF}, 0);
    int reached = start;
    for (const double until = Seconds() + kPatience; reached <= start + 200 && Seconds() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        reached = Ask(2, {'C'}, 2).S16();
    }
    EXPECT_GT(reached, start + 200);

    // Closing and reopening the port is a new host session on the same board.
    CloseCom(2);
    ASSERT_TRUE(OpenPort(2));
    EXPECT_EQ(Ask(2, {'F'}, 1).status, 'p');
}

// Only the floor a paced line cannot go under is tested here; how close
// to it exchanges come, paced or not, is measured by bench-link-exchange.
TEST_F(simPty, PacedLineTakesAtLeastTheByteTimes) {
    ASSERT_TRUE(OpenPort(2));
    bench_.SetPaced(true);
    EXPECT_TRUE(bench_.Paced());
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'p');  // settle the line
    constexpr int kExchanges = 20;
    const double t0 = Seconds();
    for (int i = 0; i < kExchanges; ++i) {
        Reply c = Ask(2, {'C'}, 2);
        ASSERT_EQ(c.status, 'p');
        ASSERT_EQ(c.data.size(), 2u);
    }
    // "C", two data bytes and the status, one after the other.
    EXPECT_GE(Seconds() - t0, kExchanges * 4 * sim::kByteTime);

    bench_.SetPaced(false);
    EXPECT_FALSE(bench_.Paced());
    Reply c = Ask(2, {'C'}, 2);
    EXPECT_EQ(c.status, 'p');
    EXPECT_EQ(c.data.size(), 2u);
}

TEST_F(simPty, FaultsReachTheHost) {
    ASSERT_TRUE(OpenPort(2));
    // A silent board never answers: a short time-out is as good as a long one.
    SetComTime(2, 0.05);
    bench_.WithBoard(2, [](sim::SimBoard& b) { b.SetSilent(true); });
    EXPECT_EQ(Ask(2, {'G'}, 0).status, rte::kComTimeout);
    SetComTime(2, kPatience);
    bench_.WithBoard(2, [](sim::SimBoard& b) {
        b.SetSilent(false);
        b.InjectStatus('x');
    });
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'x');
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'p');

    // Unplugged: the open port hangs up and the device cannot be opened.
    const std::string before = bench_.DeviceName(2);
    bench_.Unplug(2);
    EXPECT_TRUE(bench_.DeviceName(2).empty());
    const double until = Seconds() + kPatience;
    while (GetComStat(2) == 0 && Seconds() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_NE(GetComStat(2), 0);
    CloseCom(2);
    EXPECT_FALSE(OpenPort(2));

    ASSERT_TRUE(bench_.Replug(2));
    Point(2);
    ASSERT_TRUE(OpenPort(2));
    SetComTime(2, kPatience);
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'p');
}

TEST_F(simPty, ADelayedAnswerLeavesThatMuchLaterAndTheNextFollowsIt) {
    ASSERT_TRUE(OpenPort(2));
    SetComTime(2, kPatience);
    EXPECT_EQ(Ask(2, {'G'}, 0).status, 'p');
    bench_.WithBoard(2, [](sim::SimBoard& b) { b.DelayNextAnswer(0.3); });
    const double t0 = Seconds();
    ComWrtByte(2, 'G');
    ComWrtByte(2, 'F');
    EXPECT_EQ(ComRdByte(2), 'p');
    EXPECT_GE(Seconds() - t0, 0.3);  // never before its delay; later is the machine's load
    char f[2] = {};
    EXPECT_EQ(ComRd(2, f, 2), 2);
    EXPECT_EQ(f[1], 'p');
    // The fault was for one answer.
    bench_.WithBoard(2, [](sim::SimBoard& b) { EXPECT_EQ(b.NextAnswerDelay(), 0.0); });
}

TEST_F(simPty, StopsAndRestartsCleanly) {
    EXPECT_TRUE(bench_.Running());
    bench_.Stop();
    EXPECT_FALSE(bench_.Running());
    ASSERT_TRUE(bench_.Start());
    ASSERT_TRUE(OpenPort(3));
    EXPECT_EQ(Ask(3, {'G'}, 0).status, 'p');
}

// ---------------------------------------------------------------- program

TEST(simOptions, CommandLines) {
    std::string error;
    auto o = sim::ParseSimOptions({}, error);
    ASSERT_TRUE(o);
    ASSERT_EQ(o->boards.size(), 1u);
    EXPECT_EQ(o->boards[0].board, 1);
    EXPECT_EQ(o->boards[0].comPort, 2);
    EXPECT_EQ(o->boards[0].generation, 1);
    EXPECT_FALSE(o->paced);
    EXPECT_TRUE(o->command.empty());

    o = sim::ParseSimOptions({"--board", "1:4:0", "--board", "2:5", "--paced", "--load", "2", "--", "prog", "--paced"},
                             error);
    ASSERT_TRUE(o);
    ASSERT_EQ(o->boards.size(), 2u);
    EXPECT_EQ(o->boards[0].comPort, 4);
    EXPECT_EQ(o->boards[0].generation, 0);
    EXPECT_EQ(o->boards[1].board, 2);
    EXPECT_EQ(o->boards[1].generation, 1);
    EXPECT_TRUE(o->paced);
    EXPECT_EQ(o->load, 2);
    EXPECT_EQ(o->command, (std::vector<std::string>{"prog", "--paced"}));
    EXPECT_FALSE(o->can);

    EXPECT_EQ(o->sensorStep, 1);
    EXPECT_EQ(o->flicker, 0);
    o = sim::ParseSimOptions({"--sensor-step", "16", "--flicker", "2:7"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->sensorStep, 16);
    EXPECT_EQ(o->flicker, 2);
    const sim::ArmParams arm1 = sim::SimArmParams(*o, 1), arm2 = sim::SimArmParams(*o, 2);
    EXPECT_EQ(arm1.sensorStepPoints, 16);
    EXPECT_EQ(arm1.flickerSteps, 2);
    EXPECT_NE(arm1.flickerSeed, arm2.flickerSeed);
    o = sim::ParseSimOptions({"--flicker", "1"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->flicker, 1);

    o = sim::ParseSimOptions({"--can", "--can-selector", "12", "--board", "3:2:0"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->can);
    EXPECT_EQ(o->canSelector, 12);
    EXPECT_EQ(o->boards[0].board, 3);

    // The usage alone, asked before a mistake and before the command.
    o = sim::ParseSimOptions({"--paced", "--help", "--load", "9"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->help);
    o = sim::ParseSimOptions({"-h"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->help);
    EXPECT_FALSE(sim::ParseSimOptions({"--load", "9", "--help"}, error));
    o = sim::ParseSimOptions({"--", "prog", "--help"}, error);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->help);
    EXPECT_EQ(o->command, (std::vector<std::string>{"prog", "--help"}));

    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--board"}, {"--board", "1"}, {"--board", "9:2"}, {"--board", "1:2:3"}, {"--board", "1:2x"},
             {"--board", "1:2", "--board", "1:3"}, {"--board", "1:2", "--board", "2:2"}, {"--load", "4"},
             {"--load"}, {"--frobnicate"}, {"--"}, {"--can-selector"}, {"--can-selector", "-1"},
             {"--can", "--log", "orders.txt"}, {"--sensor-step", "0"}, {"--sensor-step", "257"}, {"--sensor-step"},
             {"--flicker", "5"}, {"--flicker", "-1"}, {"--flicker", "1:"}, {"--flicker", "1:x"}, {"--flicker"}}) {
        EXPECT_FALSE(sim::ParseSimOptions(bad, error)) << bad.front();
        EXPECT_FALSE(error.empty());
    }
}

// The simulator program with these arguments, its standard output on a pipe.
testsupport::Process StartSim(const std::vector<std::string>& args) {
    std::vector<std::string> all{KORDAX_SIM_PATH};
    all.insert(all.end(), args.begin(), args.end());
    return testsupport::Process(all, {}, "", std::chrono::seconds(static_cast<int>(kPatience)));
}

// The program's exit status; -1 when it has not ended after kPatience (it is
// then killed) or did not exit by itself.
int ExitStatus(testsupport::Process& sim) {
    const std::optional<int> status = sim.Wait();
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

// Runs the simulator program; its status and everything it and its command
// printed.
int RunSim(const std::vector<std::string>& args, std::string& output) {
    testsupport::Process sim = StartSim(args);
    const int status = ExitStatus(sim);
    output = sim.output();
    return status;
}

TEST(simProgram, ServesUntilStopped) {
    testsupport::Process sim = StartSim({"--board", "2:5"});
    ASSERT_GT(sim.pid(), 0);
    sim.WaitUntil([](const std::string& o) {
        const size_t at = o.find("KORDAX_COM5=");
        return at != std::string::npos && o.find('\n', at) != std::string::npos;
    });
    const std::string out = sim.output();
    EXPECT_NE(out.find("board 2 generation 1 on COM5: /dev/pts/"), std::string::npos) << out;
    const size_t at = out.find("KORDAX_COM5=");
    ASSERT_NE(at, std::string::npos);
    // Its board answers through the device it printed.
    std::string device = out.substr(at + 12);
    device = device.substr(0, device.find('\n'));
    setenv("KORDAX_COM5", device.c_str(), 1);
    rte::SetSerialProvider(nullptr);
    rte::SetClock(nullptr);
    ASSERT_TRUE(OpenPort(5));
    EXPECT_EQ(Ask(5, {'G'}, 0).status, 'p');
    rte::CloseAllComPorts();
    unsetenv("KORDAX_COM5");
    kill(sim.pid(), SIGTERM);
    EXPECT_EQ(ExitStatus(sim), 0);
}

TEST(simProgram, RunsACommandWithThePortsInItsEnvironment) {
    std::string out;
    ASSERT_EQ(RunSim({"--board", "1:4:0", "--board", "3:6", "--", "env"}, out), 0);
    EXPECT_NE(out.find("board 1 generation 0 on COM4: /dev/pts/"), std::string::npos) << out;
    EXPECT_NE(out.find("board 3 generation 1 on COM6: /dev/pts/"), std::string::npos);
    // Printed by the simulator, then again by the command from its environment.
    const size_t first = out.find("KORDAX_COM4=/dev/pts/");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(out.find("KORDAX_COM4=/dev/pts/", first + 1), std::string::npos);
    EXPECT_NE(out.find("KORDAX_COM6=/dev/pts/"), std::string::npos);

    out.clear();
    EXPECT_EQ(RunSim({"--", "false"}, out), 1);
    EXPECT_NE(out.find("board 1 generation 1 on COM2: /dev/pts/"), std::string::npos);
    out.clear();
    EXPECT_EQ(RunSim({"--load", "7"}, out), 2);
    out.clear();
    EXPECT_EQ(RunSim({"--", "/nonexistent/program"}, out), 127);
}

// The order log replaces the one that was there only once it is whole:
// written beside it, then renamed. What a simulator killed while it wrote
// left beside the log (its writer ended) goes at the next start with that
// log; a name that is not such a leftover stays.
TEST(simProgram, TheLogIsWrittenWholeAndAKilledOnesLeftoverGoes) {
    char folder[] = "/tmp/kordax-sim-log-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string log = std::string(folder) + "/orders.log";
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string leftover = std::string(folder) + "/.orders.log.ecriture-" + std::to_string(ended) + "-1";
    const std::string kept = std::string(folder) + "/orders.log.ecriture-" + std::to_string(ended) + "-1";
    std::ofstream(log) << "old orders\n";
    std::ofstream(leftover) << "1 G\n1 ";
    std::ofstream(kept) << "not hidden";

    std::string out;
    ASSERT_EQ(RunSim({"--board", "1:4", "--log", log, "--", "/bin/sh", "-c", "printf G > \"$KORDAX_COM4\""}, out), 0)
        << out;
    std::ifstream written(log);
    const std::string orders{std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
    EXPECT_EQ(orders, "1 G\n");
    EXPECT_NE(access(leftover.c_str(), F_OK), 0);
    EXPECT_EQ(access(kept.c_str(), F_OK), 0);
    std::filesystem::remove_all(folder);
}

TEST(simProgram, ServesTheCanCardOnItsSocket) {
    testsupport::Process sim = StartSim({"--can", "--can-selector", "12", "--board", "3:2:0"});
    ASSERT_GT(sim.pid(), 0);
    sim.WaitUntil([](const std::string& o) {
        const size_t at = o.find("KORDAX_CAN=");
        return at != std::string::npos && o.find('\n', at) != std::string::npos;
    });
    const std::string out = sim.output();
    EXPECT_NE(out.find("board 3 generation 0 on the CAN bus"), std::string::npos) << out;
    const size_t at = out.find("KORDAX_CAN=");
    ASSERT_NE(at, std::string::npos);
    std::string path = out.substr(at + 11);
    path = path.substr(0, path.find('\n'));
    setenv("KORDAX_CAN", path.c_str(), 1);
    rte::SetRegisterProvider(nullptr);
    // A memory card at 0xD0000: reset, then the controller's reset values.
    const std::uint8_t zero = 0, one = 1;
    WriteToPhysicalMemory(0xD0100, &zero, 1);
    WriteToPhysicalMemory(0xD0100, &one, 1);
    std::uint8_t v[3] = {};
    ReadFromPhysicalMemory(0xD0000, v, 3);
    EXPECT_EQ(v[0], 0x01);
    EXPECT_EQ(v[2], 0x61);
    EXPECT_EQ(CVI_inp(0x282), 0xFF);  // no I/O ports on this card
    unsetenv("KORDAX_CAN");
    kill(sim.pid(), SIGTERM);
    EXPECT_EQ(ExitStatus(sim), 0);
}

}  // namespace
}  // namespace simtest
