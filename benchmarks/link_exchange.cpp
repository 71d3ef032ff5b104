// Times exchanges with one simulated board over a pseudo-terminal on the real
// clock: a "C" question through the whole host stack (order layer, RS-232
// link, engine serial library) with the simulator paced at 19200 baud and
// unpaced, against the wire time of its 4 bytes; the same question written
// and read with the engine's calls alone; the input flush the link makes
// before each order; and how long the arm takes to cover half of a
// 400-point step. The tests only check floors that cannot fail on a loaded
// machine; these are the figures.
//
//   bench-link-exchange [exchanges]   (default 1000, at least 10)

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/rte/rs232.h"
#include "bench/sim/pty_bench.h"
#include "benchmarks/timing.h"

namespace {

using bench_timing::Ms;
using bench_timing::Clock;

// The engine's calls alone: the order, its two data bytes and the status.
bool AskC(int port) {
    ComWrtByte(port, 'C');
    char data[2];
    return ComRd(port, data, 2) == 2 && ComRdByte(port) == 'p';
}

int Position(sim::PtyBench& bench) {
    int p = 0;
    bench.WithBoard(2, [&](sim::SimBoard& b) { p = b.Position(); });
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    sim::PtyBench bench(/*paced=*/true);
    if (!bench.AddBoard(2, 1) || !bench.Start()) {
        std::fprintf(stderr, "cannot start the simulated board\n");
        return 1;
    }
    setenv("KORDAX_COM2", bench.DeviceName(2).c_str(), 1);
    KorG.setGeneration(1);
    KorG.carte(1).setPort(2);
    KorG.carte(1).setPresent(1);
    if (KorInitCom(kLiaisonRs232) != 0) {
        std::fprintf(stderr, "the probe failed (error %d)\n", KorErreurG);
        return 1;
    }

    std::printf("%d exchanges each, one board over a pseudo-terminal\n", count);
    std::printf("wire time of a \"C\" exchange at 19200 baud (4 bytes): %.3f ms\n", 4 * sim::kByteTime * 1000.0);
    bench_timing::Time("\"C\" through the link, paced", count, [] { KorQuestion(1, 'C', 2); });
    bench.SetPaced(false);
    bench_timing::Time("\"C\" through the link, unpaced", count, [] { KorQuestion(1, 'C', 2); });
    if (KorErreurG != 0) {
        std::fprintf(stderr, "error %d latched during the run\n", KorErreurG);
        return 1;
    }
    bool answered = true;
    bench_timing::Time("\"C\" with the engine's calls, unpaced", count, [&] { answered = AskC(2) && answered; });
    bench_timing::Time("input flush of an empty port", count, [] { FlushInQ(2); });
    if (!answered) {
        std::fprintf(stderr, "a question went unanswered\n");
        return 1;
    }

    // A 400-point step with the bench's usual gain, unpaced: time to +200.
    for (const std::vector<std::uint8_t>& order : std::vector<std::vector<std::uint8_t>>{
             {'H', 2, 150, 0, 0, 43, 1, 0xAF}, {'O'}, {'J'}}) {
        KorOrdreCompose(1, order[0], static_cast<int>(order.size()) - 1, order.data() + 1);
    }
    const int start = Position(bench);
    const std::uint8_t target[2] = {static_cast<std::uint8_t>((start + 400) >> 8),
                                    static_cast<std::uint8_t>((start + 400) & 0xFF)};
    const auto t0 = Clock::now();
    KorOrdreCompose(1, 'D', 2, target);
    while (Position(bench) <= start + 200 && Ms(t0) < 10000) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::printf("%-44s %.1f ms\n", "arm past +200 points of a 400-point step", Ms(t0));
    KorQuitter();
    return 0;
}
