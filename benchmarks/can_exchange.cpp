// Times a "B" question to one board on the real clock, in the same run: over
// the simulated CAN bus, the card served on a Unix-domain socket (I/O card,
// one request per port access) by the simulator's server, and over a
// pseudo-terminal paced at 19200 baud. Prints the spread of each and the
// register accesses and socket requests a CAN exchange takes.
//
//   bench-can-exchange [exchanges]   (default 500, at least 10)

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "goal.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/rte/registers.h"
#include "bench/sim/can_bus.h"
#include "bench/sim/can_socket_server.h"
#include "bench/sim/pty_bench.h"
#include "benchmarks/timing.h"

namespace {

void OneBoard(int port) {
    KorRazOrdres();
    KorRazTable();
    KorG.setGeneration(1);
    KorG.setSelecteurCan(0);
    KorG.carte(1).setPort(port);
    KorG.carte(1).setPresent(1);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;

    // CAN through the socket.
    sim::CanBus bus;
    bus.AddBoard(1, 1);
    sim::SimCanCard card(bus, 0);
    sim::CanSocketServer server(card);
    const std::string path = "/tmp/kordax-can-bench-" + std::to_string(getpid()) + ".sock";
    std::string error;
    if (!server.Start(path, error)) {
        std::fprintf(stderr, "cannot serve the CAN card: %s\n", error.c_str());
        return 1;
    }
    setenv("KORDAX_CAN", path.c_str(), 1);
    OneBoard(2);
    if (KorInitCom(kLiaisonCan) != 0) {
        std::fprintf(stderr, "the CAN probe failed (error %d)\n", KorErreurG);
        return 1;
    }
    std::printf("%d exchanges each, one generation-1 board; CAN bit rate %.0f kbit/s\n", count,
                sim::kCanCrystalHz / 32 / 1000);
    const long accesses0 = card.AccessCount();
    const long requests0 = server.Requests();
    const double can = bench_timing::Time("\"B\" over CAN through the socket", count, [] { KorQuestion(1, 'B', 5); }, 36);
    std::printf("per exchange: %.1f register accesses, %.1f socket requests\n",
                double(card.AccessCount() - accesses0) / count, double(server.Requests() - requests0) / count);
    if (KorErreurG != 0) {
        std::fprintf(stderr, "error %d latched on CAN\n", KorErreurG);
        return 1;
    }
    server.Stop();
    unsetenv("KORDAX_CAN");

    // RS-232 on a paced pseudo-terminal.
    sim::PtyBench bench(/*paced=*/true);
    if (!bench.AddBoard(2, 1) || !bench.Start()) {
        std::fprintf(stderr, "cannot start the simulated board\n");
        return 1;
    }
    setenv("KORDAX_COM2", bench.DeviceName(2).c_str(), 1);
    OneBoard(2);
    if (KorInitCom(kLiaisonRs232) != 0) {
        std::fprintf(stderr, "the RS-232 probe failed (error %d)\n", KorErreurG);
        return 1;
    }
    const double rs = bench_timing::Time("\"B\" over RS-232 paced at 19200", count, [] { KorQuestion(1, 'B', 5); }, 36);
    if (KorErreurG != 0) {
        std::fprintf(stderr, "error %d latched on RS-232\n", KorErreurG);
        return 1;
    }
    KorQuitter();
    std::printf("median CAN / RS-232: %.2f\n", can / rs);
    // So that a 10 ms sample still fits.
    bench_goal::Report(can <= rs, "a CAN exchange at most an RS-232 one, medians (%.2f)", can / rs);
    return 0;
}
