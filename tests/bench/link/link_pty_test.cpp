// The link end to end through real pseudo-terminals, on the real clock.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/rte/clock.h"
#include "bench/rte/rs232.h"
#include "bench/sim/pty_bench.h"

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

}  // namespace
