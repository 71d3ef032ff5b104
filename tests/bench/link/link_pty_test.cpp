// The link end to end through real pseudo-terminals, on the real clock.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/rte/clock.h"
#include "bench/rte/rs232.h"
#include "bench/rte/temp_folder.h"
#include "bench/sim/pty_bench.h"
#include "support/bench/damaged_files.h"
#include "support/child_process.h"

// Its own namespace: the bench's link tests are compiled as one batch.
namespace link_pty_test {

namespace {

// Without gravity and without gains the arm stays where it is, so what the
// host reads is what the board holds, however late the test looks.
sim::ArmParams StillArm() {
    sim::ArmParams arm;
    arm.gravity = 0.0;
    return arm;
}

// Board 1 on COM 2, served by `bench` on a pseudo-terminal.
void BoardOnePresent(sim::PtyBench& bench, int generation) {
    KorRazOrdres();
    KorRazTable();
    ASSERT_TRUE(bench.AddBoard(2, generation, StillArm()));
    ASSERT_TRUE(bench.Start());
    setenv("KORDAX_COM2", bench.DeviceName(2).c_str(), 1);
    KorG.setGeneration(generation);
    KorG.carte(1).setPort(2);
    KorG.carte(1).setPresent(1);
}

void LinkClosed() {
    KorQuitter();
    unsetenv("KORDAX_COM2");
    KorRazOrdres();
    KorRazTable();
}

int BoardPosition(sim::PtyBench& bench) {
    int position = -1;
    bench.WithBoard(2, [&](sim::SimBoard& b) { position = b.Position(); });
    return position;
}

TEST(LinkThroughPty, ProbeAskAndMoveABoardOverASerialDevice) {
    sim::PtyBench bench(/*paced=*/true);
    BoardOnePresent(bench, 1);

    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorOrdreSimple(1, 'J');  // power and closed loop: the set-point holds
    KorOrdreSimple(1, 'O');
    const std::uint8_t consigne[2] = {0x03, 0xE8};
    KorOrdreCompose(1, 'D', 2, consigne);
    KorQuestion(1, 'B', 5);
    EXPECT_EQ(static_cast<std::int16_t>(BufferReceptionG[1][1] | BufferReceptionG[1][2] << 8), 1000);
    KorQuestion(1, 'C', 2);
    EXPECT_EQ(KorReponse16(1), BoardPosition(bench));
    EXPECT_EQ(KorErreurG, 0);
    EXPECT_EQ(bench.Wire(2), (std::vector<std::uint8_t>{'G', 'J', 'O', 'D', 0x03, 0xE8, 'B', 'C'}));

    // The board's port vanishes: the next order cannot be sent.
    bench.Unplug(2);
    KorOrdreSimple(1, 'L');
    EXPECT_EQ(KorErreurG, 301);

    KorQuitter();
    EXPECT_FALSE(rte::ComPortIsOpen(2));
    LinkClosed();
}

// Bytes waiting in the input queue of the serial device the host reads,
// seen through an other opening of it that reads none of them.
class InputQueue {
public:
    explicit InputQueue(const std::string& device) : fd_(::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK)) {}
    ~InputQueue() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Open() const { return fd_ >= 0; }
    int Count() const {
        int n = -1;
        return fd_ >= 0 && ::ioctl(fd_, FIONREAD, &n) == 0 ? n : -1;
    }

private:
    int fd_;
};

// Polls `done` for a generous while: the bench's thread serves the line on
// the real clock, however late a loaded machine runs it.
template <typename Done>
bool Eventually(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The simulator ends while the host waits for an answer: the serial device
// hangs up in the middle of the read. That is the link lost, told as when
// an order cannot be sent, not an unknown character.
TEST(LinkThroughPty, ASimulatorThatEndsDuringTheAnswerIsTheLinkLost) {
    sim::PtyBench bench;
    BoardOnePresent(bench, 1);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    bench.WithBoard(2, [](sim::SimBoard& b) { b.SetSilent(true); });
    // However loaded the machine, the answer is still awaited when the line goes.
    SetComTime(2, 30.0);
    std::thread end([&] {
        if (Eventually([&] { return !bench.Wire(2).empty() && bench.Wire(2).back() == 'C'; })) bench.Unplug(2);
    });
    KorLirePositionAxe(1);
    end.join();
    EXPECT_EQ(KorErreurG, 301);
    EXPECT_TRUE(KorLiaisonPerdue());
    LinkClosed();
}

TEST(LinkThroughPty, ALateAnswerIsDroppedFromTheSerialPortBeforeTheNextOrder) {
    sim::PtyBench bench;
    BoardOnePresent(bench, 0);
    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    InputQueue queue(bench.DeviceName(2));
    ASSERT_TRUE(queue.Open());
    bench.WithBoard(2, [](sim::SimBoard& b) {
        b.Arm().SetAngleFromPoints(1000);
        b.DelayNextAnswer(2.5);
    });
    KorLirePositionAxe(1);  // both reads time out after 2.0 s
    EXPECT_EQ(KorErreurG, 321);
    // The late answer lands in the port: its data bytes and a status byte.
    const int answer = sim::OrderAnswerLength('C', 0) + 1;
    ASSERT_GT(answer, 1);
    ASSERT_TRUE(Eventually([&] { return queue.Count() >= answer; })) << queue.Count() << " bytes waiting";
    EXPECT_EQ(queue.Count(), answer);
    KorDeplanter();
    EXPECT_EQ(KorErreurG, 0);
    EXPECT_EQ(queue.Count(), 0);
    // The board measures its new place at its next servo period.
    bench.WithBoard(2, [](sim::SimBoard& b) { b.Arm().SetAngleFromPoints(2000); });
    ASSERT_TRUE(Eventually([&] { return BoardPosition(bench) == 2000; }));
    EXPECT_EQ(KorLirePositionAxe(1), 2000);
    EXPECT_EQ(BoardPosition(bench), 2000);
    EXPECT_EQ(KorErreurG, 0);
    LinkClosed();
}


// ---- kordax-linkcheck: the same link, checked from the command line.

struct Check {
    std::optional<int> status;
    std::string out, err;
};

// The check run with `args`, the ports' devices in `env` only (whatever an
// earlier test left in this process's environment).
Check LinkCheck(const rte_test::TempFolder& folder, const std::vector<std::string>& args,
                const std::vector<std::string>& env = {}) {
    for (int port = 1; port <= 8; ++port) unsetenv(("KORDAX_COM" + std::to_string(port)).c_str());
    const std::string errors = folder / "linkcheck.err";
    std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"$KDX_ERRORS\"", KDX_LINKCHECK};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<std::string> environment = env;
    environment.push_back("KDX_ERRORS=" + errors);
    testsupport::Process p(command, environment);
    Check check;
    check.status = p.Wait();
    check.out = p.output();
    std::ifstream in(errors);
    check.err.assign(std::istreambuf_iterator<char>(in), {});
    return check;
}

std::vector<std::uint8_t> Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The bench's own configuration: board 1 "KORDAX" present on `port`, and
// board 2 present on port 8 when asked.
std::vector<std::uint8_t> BenchConfiguration(int port, bool board2 = false) {
    KorRazTable();
    KorDefautsConf();
    KorCarte c = KorG.carte(1);
    c.setNom("KORDAX");
    c.setPort(port);
    c.setPresent(1);
    if (board2) {
        KorG.carte(2).setPort(8);
        KorG.carte(2).setPresent(1);
    }
    KorG.setGeneration(1);
    std::vector<std::uint8_t> image(KorG.octets.begin(), KorG.octets.end());
    KorRazTable();
    return image;
}

// A file the bench refuses is refused with its name and what is wrong,
// status 3, and left as it is: nothing put aside, no port opened.
TEST(LinkCheck, RefusesAFileTheBenchRefusesAndLeavesItAsItIs) {
    rte_test::TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    sim::PtyBench bench;
    ASSERT_TRUE(bench.AddBoard(2, 1, StillArm()));
    ASSERT_TRUE(bench.Start());
    const std::vector<std::uint8_t> good = BenchConfiguration(2);
    std::vector<std::uint8_t> kp256 = good;
    rte::PutLe32(&kp256[8 + 128 + 40], 256);
    const std::string file = folder / "k.kdxcnf";
    const struct {
        const char* what;
        std::optional<std::vector<std::uint8_t>> bytes;  // none: missing; a folder when `folder`
        bool isFolder;
        std::string said;
    } cases[] = {
        {"missing", std::nullopt, false, "no such file"},
        {"a folder", std::nullopt, true, "a folder, not a configuration file"},
        {"empty", std::vector<std::uint8_t>{}, false, "empty, where a configuration file holds 1164 bytes"},
        {"cut to 1000 bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 1000), false,
         "1000 bytes, where a configuration file holds 1164 bytes: the bench refuses it"},
        {"one byte longer", [&] { auto b = good; b.push_back(0); return b; }(), false,
         "1165 bytes, where a configuration file holds 1164 bytes: the bench refuses it"},
        {"garbage", testsupport::Noise(1164, 5), false, "a field out of its range ("},
        {"KP of 256", kp256, false, "a field out of its range (carte 1 : KP): the bench refuses it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        std::filesystem::remove_all(file, ignored);
        if (c.isFolder) std::filesystem::create_directory(file);
        if (c.bytes) Write(file, *c.bytes);
        bench.ClearWire();
        const Check check = LinkCheck(folder, {file}, {"KORDAX_COM2=" + bench.DeviceName(2)});
        EXPECT_TRUE(testsupport::ExitedWith(check.status, 3)) << testsupport::Describe(check.status);
        const std::string end = "; nothing is probed\n";
        EXPECT_EQ(check.err.rfind("kordax-linkcheck: " + file + ": " + c.said, 0), 0u) << check.err;
        EXPECT_TRUE(check.err.size() > end.size() && check.err.substr(check.err.size() - end.size()) == end &&
                    check.err.find('\n') == check.err.size() - 1)
            << check.err;
        EXPECT_EQ(check.out, "");
        EXPECT_TRUE(bench.Wire(2).empty());
        if (c.bytes) {
            EXPECT_EQ(Bytes(file), *c.bytes);
        }
        EXPECT_EQ(std::filesystem::exists(file), c.bytes.has_value() || c.isFolder);
        EXPECT_FALSE(std::filesystem::exists(file + ".endommage"));
    }

    // The same file whole is probed.
    Write(file, good);
    const Check check = LinkCheck(folder, {file}, {"KORDAX_COM2=" + bench.DeviceName(2)});
    EXPECT_TRUE(testsupport::ExitedWith(check.status, 0)) << testsupport::Describe(check.status) << check.out << check.err;
    EXPECT_NE(check.out.find("link open: the probe found every present board\nboard 1: position "), std::string::npos)
        << check.out;
    EXPECT_EQ(bench.Wire(2).front(), 'G');
    EXPECT_EQ(Bytes(file), good);
}

// Without a file, the bench's default: its board 1 on COM2.
TEST(LinkCheck, WithoutAFileProbesTheBenchsBoard1OnCom2) {
    rte_test::TempFolder folder;
    sim::PtyBench bench;
    ASSERT_TRUE(bench.AddBoard(2, 1, StillArm()));
    ASSERT_TRUE(bench.Start());
    const Check check = LinkCheck(folder, {}, {"KORDAX_COM2=" + bench.DeviceName(2)});
    EXPECT_TRUE(testsupport::ExitedWith(check.status, 0)) << testsupport::Describe(check.status) << check.err;
    EXPECT_EQ(check.out.rfind("board 1 \"KORDAX\" on COM2, generation 1\nlink open", 0), 0u) << check.out;
    EXPECT_NE(check.out.find("every present board answered without an error\nlatched error: 0 (none)\n"),
              std::string::npos)
        << check.out;
}

// A board of another generation than the file says answers the question
// whose length depends on it with another length: its error is said in
// place of values read out of step, nothing claims that every board
// answered, and the status is 1.
TEST(LinkCheck, ABoardOfAnotherGenerationIsSaidWithItsErrorInPlaceOfValues) {
    const struct {
        int fileGeneration, boardGeneration;
        const char* said;
    } cases[] = {
        {1, 0, "error 321 (link): Carte KORDAX : caractere recu inconnu.\n"
               "board 1: a board of generation 0 answers it with 6 bytes: is the file's generation the board's?\n"},
        {0, 1, "error 321 (link): Carte KORDAX : caractere recu inconnu.\n"
               "board 1: a board of generation 1 answers it with 5 bytes: is the file's generation the board's?\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileGeneration);
        rte_test::TempFolder folder;
        sim::PtyBench bench;
        ASSERT_TRUE(bench.AddBoard(2, c.boardGeneration, StillArm()));
        ASSERT_TRUE(bench.Start());
        std::vector<std::uint8_t> conf = BenchConfiguration(2);
        std::copy(conf.begin(), conf.end(), KorG.octets.begin());
        KorG.setGeneration(c.fileGeneration);
        conf.assign(KorG.octets.begin(), KorG.octets.end());
        KorRazTable();
        const std::string file = folder / "k.kdxcnf";
        Write(file, conf);
        const Check check = LinkCheck(folder, {file}, {"KORDAX_COM2=" + bench.DeviceName(2)});
        EXPECT_TRUE(testsupport::ExitedWith(check.status, 1)) << testsupport::Describe(check.status);
        EXPECT_NE(check.out.find("link open: the probe found every present board\n"
                                 "board 1: no valid answer to \"B\": " +
                                 std::string(c.said)),
                  std::string::npos)
            << check.out;
        EXPECT_EQ(check.out.find("board 1: position"), std::string::npos) << check.out;
        EXPECT_EQ(check.out.find("every present board answered"), std::string::npos) << check.out;
        EXPECT_NE(check.out.find("latched error: 3"), std::string::npos) << check.out;
    }
}

// Each port that does not open is named with its device and the system's
// reason, in the bench's words; status 1.
TEST(LinkCheck, APortThatDoesNotOpenIsSaidWithItsDeviceAndWhy) {
    rte_test::TempFolder folder;
    const std::string file = folder / "k.kdxcnf";
    Write(file, BenchConfiguration(7, true));
    folder.Folder("a-folder");
    const Check check = LinkCheck(folder, {file},
                                  {"KORDAX_COM7=" + folder / "no-such-tty", "KORDAX_COM8=" + folder / "a-folder"});
    EXPECT_TRUE(testsupport::ExitedWith(check.status, 1)) << testsupport::Describe(check.status);
    EXPECT_NE(check.out.find("board 1 \"KORDAX\": its serial port COM7 does not open: " + folder / "no-such-tty" +
                             ": p\u00e9riph\u00e9rique introuvable\n"
                             "board 2 \"Axe 2\": its serial port COM8 does not open: " +
                             folder / "a-folder" + ": un dossier porte ce nom\n"
                             "link not open: no board was asked anything\n"),
              std::string::npos)
        << check.out;
    // Nothing was asked: no latched error to speak of, least of all "none".
    EXPECT_EQ(check.out.find("latched error"), std::string::npos) << check.out;
    EXPECT_EQ(check.err, "");
}

TEST(LinkCheck, HelpPrintsTheUsageAndAnUnknownOptionIsRefusedWithIt) {
    rte_test::TempFolder folder;
    const std::string usage = "usage: kordax-linkcheck [FILE.kdxcnf]\n";
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const Check check = LinkCheck(folder, {help});
        EXPECT_TRUE(testsupport::ExitedWith(check.status, 0)) << testsupport::Describe(check.status);
        EXPECT_EQ(check.out.rfind(usage, 0), 0u) << check.out;
        EXPECT_NE(check.out.find("Exit status: 0 "), std::string::npos) << check.out;
        EXPECT_EQ(check.err, "");
    }
    const struct {
        std::vector<std::string> args;
        std::string said;
    } wrong[] = {
        {{"--bogus"}, "kordax-linkcheck: unknown option --bogus\n"},
        {{"-x", "k.kdxcnf"}, "kordax-linkcheck: unknown option -x\n"},
        {{"a.kdxcnf", "b.kdxcnf"}, "kordax-linkcheck: one configuration file at most\n"},
    };
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.said);
        const Check check = LinkCheck(folder, w.args);
        EXPECT_TRUE(testsupport::ExitedWith(check.status, 2)) << testsupport::Describe(check.status);
        EXPECT_EQ(check.err.rfind(w.said + usage, 0), 0u) << check.err;
        EXPECT_EQ(check.out, "");
    }
}

}  // namespace

}  // namespace link_pty_test
