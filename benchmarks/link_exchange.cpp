// Times a "C" question to one simulated board over a pseudo-terminal, the
// simulator paced at 19200 baud, through the whole host stack (order layer,
// RS-232 link, engine serial library), against the wire time of its 4 bytes.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/sim/pty_bench.h"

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

    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    ms.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto t0 = Clock::now();
        KorQuestion(1, 'C', 2);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    KorQuitter();
    if (KorErreurG != 0) {
        std::fprintf(stderr, "error %d latched during the run\n", KorErreurG);
        return 1;
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : ms) sum += v;
    const double wire = 4 * sim::kByteTime * 1000.0;
    std::printf("\"C\" question, %d exchanges over a pseudo-terminal paced at 19200 baud\n", count);
    std::printf("wire time (4 bytes): %.3f ms\n", wire);
    std::printf("per exchange: mean %.3f ms, p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", sum / count,
                sorted[count / 2], sorted[count * 99 / 100], sorted.back());
    std::printf("overhead over the wire time (p50): %.3f ms\n", sorted[count / 2] - wire);
    return 0;
}
