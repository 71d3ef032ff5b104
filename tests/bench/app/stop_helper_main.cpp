// kordax_stop_helper: a program stopped from outside, for the stop-request
// tests. Prints "ready <pid>" once it waits for the request.
//
//   kordax_stop_helper bench
//       The bench program itself (its whole start, the same exit routine)
//       with a person who continues past the welcome window; ready once the
//       desk shows with board 1 present.
//   kordax_stop_helper wait events|popup|redraw [--grace S] [--slow] [--ignore-hup]
//       The engine alone, with a routine that prints "routine"; it waits in a
//       window loop, in a modal popup, or in a busy loop that only redraws.
//       --slow: the routine prints "routine begins" and waits for a line on
//       standard input before "routine ends". --ignore-hup: started as under
//       nohup. Exits 3 when no request was served within 60 s.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/app/program_start.h"
#include "bench/link/board_table.h"
#include "bench/rte/startup.h"
#include "bench/rte/termination.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/termination_watch.h"
#include "bench/rte/ui/userint.h"
#include "support/ui/scripted_user.h"

namespace {

namespace uisim = rte::ui::sim;
using Clock = std::chrono::steady_clock;

void Say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void Ready() {
    std::printf("ready %d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
}

void Routine() { Say("routine"); }

void SlowRoutine() {
    Say("routine begins");
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end) {
        pollfd p{0, POLLIN, 0};
        if (poll(&p, 1, 1000) > 0) break;   // interrupted by a signal: waits on
    }
    Say("routine ends");
}

int Bench(char** argv) {
    testsupport::ScriptedUser user;
    // The test stops it long before; a program never stopped fails here.
    user.SetWatchdog(INT_MAX, 90.0);
    user.Press("FKdx.uir", 5, 3);
    user.Do("the desk with board 1", [] {
        const int desk = uisim::FindPanel("FKdx.uir", 6);
        if (!desk || !uisim::PanelShown(desk) || !KorCartePresente(1)) return false;
        Ready();
        return true;
    });
    try {
        return KdxProgramme(argv);
    } catch (const testsupport::ScriptFailure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

int Wait(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string where = argv[2];
    bool slow = false;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--grace" && i + 1 < argc) {
            rte::SetTerminationGrace(std::atof(argv[++i]));
        } else if (a == "--slow") {
            slow = true;
        } else if (a == "--ignore-hup") {
            signal(SIGHUP, SIG_IGN);
        } else {
            return 2;
        }
    }
    if (!InitCVIRTE(0, argv, 0)) return 2;
    rte::ui::EndOnStopRequests(slow ? SlowRoutine : Routine);
    GetUserEvent(0, nullptr, nullptr);   // the toolkit is up
    Ready();
    const auto end = Clock::now() + std::chrono::seconds(60);
    if (where == "popup") {
        MessagePopup("Kordax", "En attente");
    } else if (where == "events") {
        while (Clock::now() < end) {
            GetUserEvent(0, nullptr, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } else if (where == "redraw") {
        while (Clock::now() < end) {
            ProcessDrawEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } else {
        return 2;
    }
    Say("no stop request served");
    return 3;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "bench") return Bench(argv);
    if (mode == "wait") return Wait(argc, argv);
    std::fprintf(stderr, "usage: kordax_stop_helper bench | wait events|popup|redraw [--grace S] [--slow] [--ignore-hup]\n");
    return 2;
}
