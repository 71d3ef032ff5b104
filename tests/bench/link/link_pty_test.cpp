// The link end to end through real pseudo-terminals, on the real clock.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/rte/clock.h"
#include "bench/rte/rs232.h"
#include "bench/sim/pty_bench.h"

namespace {

TEST(LinkThroughPty, ProbeAskAndMoveABoardOverASerialDevice) {
    KorRazOrdres();
    KorRazTable();
    sim::PtyBench bench(/*paced=*/true);
    ASSERT_TRUE(bench.AddBoard(2, 1));
    ASSERT_TRUE(bench.Start());
    setenv("KORDAX_COM2", bench.DeviceName(2).c_str(), 1);
    KorG.setGeneration(1);
    KorG.carte(1).setPort(2);
    KorG.carte(1).setPresent(1);

    ASSERT_EQ(KorInitCom(kLiaisonRs232), 0);
    KorOrdreSimple(1, 'J');  // power and closed loop: the set-point holds
    KorOrdreSimple(1, 'O');
    const std::uint8_t consigne[2] = {0x03, 0xE8};
    KorOrdreCompose(1, 'D', 2, consigne);
    KorQuestion(1, 'B', 5);
    EXPECT_EQ(static_cast<std::int16_t>(BufferReceptionG[1][1] | BufferReceptionG[1][2] << 8), 1000);
    KorQuestion(1, 'C', 2);
    int position = 0;
    bench.WithBoard(2, [&](sim::SimBoard& b) { position = b.Position(); });
    EXPECT_NEAR(KorReponse16(1), position, 50);
    EXPECT_EQ(KorErreurG, 0);
    EXPECT_EQ(bench.Wire(2), (std::vector<std::uint8_t>{'G', 'J', 'O', 'D', 0x03, 0xE8, 'B', 'C'}));

    // The board's port vanishes: the next order cannot be sent.
    bench.Unplug(2);
    KorOrdreSimple(1, 'L');
    EXPECT_EQ(KorErreurG, 301);

    KorQuitter();
    EXPECT_FALSE(rte::ComPortIsOpen(2));
    unsetenv("KORDAX_COM2");
    KorRazOrdres();
    KorRazTable();
}

}  // namespace
