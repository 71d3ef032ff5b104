// How soon the bench program ends when the system asks it to stop (SIGTERM,
// as a desktop session stops it), on the offscreen platform with the
// simulator serving board 1 on COM2 (unpaced, as the run command starts it):
// at the desk with the board connected, during a 15 s step acquisition, and
// during one whose board goes silent as the stop comes (its answers left
// unread). The program is this one run again with --run, so that its exit is
// timed from the signal to its own end; the stops of the runs spread over a
// second after it is ready. Beside the times, the first order each run sent
// after the stop. Goals: every stop ended within a second, each with the
// stop order first.
//   bench-kordax-stop [runs]      (5 by default)

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "goal.h"
#include "kordax_child.h"
#include "process_usage.h"
#include "bench/app/desk.h"
#include "bench/app/program_start.h"
#include "bench/app/response_acquisition.h"
#include "bench/app/response_window.h"
#include "bench/link/board_table.h"
#include "bench/rte/folders.h"
#include "bench/rte/rs232.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/termination_watch.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/ui/userint.h"
#include "support/bench/stop_watch_ports.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
namespace uisim = rte::ui::sim;
using kdx_child::Ready;
using kdx_child::Spawn;
using kdx_child::When;

constexpr double kGoalMs = 1000;
constexpr int kReadyDeadlineSeconds = 120;

// ---- The program stopped (the child) ----------------------------------------------------------

bool Shown(int panel) { return panel > 0 && uisim::PanelShown(panel); }
int Panel(const char* resource, int number) { return uisim::FindPanel(resource, number); }

// From the desk, a 15 s step from the response window; ready once it samples.
void Acquire() {
    uisim::Press(Panel("FKdx.uir", kdx_bureau::kPanneau), kdx_bureau::kMesures);
    When([] { return Shown(Panel("FKdx.uir", kdx_bureau::kPanneauMesures)); }, [] {
        uisim::Press(Panel("FKdx.uir", kdx_bureau::kPanneauMesures), kdx_bureau::kMesuresReponse);
        When([] { return Shown(Panel("FenDyn.uir", kor_dyn_fenetre::kPanneau)); }, [] {
            const int w = Panel("FenDyn.uir", kor_dyn_fenetre::kPanneau);
            uisim::Enter(w, kor_dyn_fenetre::kDuree, 15000);
            uisim::Enter(w, kor_dyn_fenetre::kAmplitude, 20);
            uisim::Press(w, kor_dyn_fenetre::kEchelon);
            When([] { return KorDynInstantsLecture().size() >= 30; }, Ready);
        });
    });
}

int RunProgram(const std::string& state, const std::string& work, char** argv) {
    if (!kdx_child::StartBench(work, argv, KDX_BENCH_PANELS)) return 2;
    kdx_child::BoardConnectedAtStart(true);
    static testsupport::StopWatchPorts ports(rte::TermiosSerialProvider(), state == "silent");
    rte::SetSerialProvider(&ports);
    int height = 0, width = 0;
    GetScreenSize(&height, &width);  // the engine and its window system, for the person's timer
    When([] { return Shown(Panel("FKdx.uir", 5)); }, [state] {
        uisim::Press(Panel("FKdx.uir", 5), 3);
        When([] { return Shown(Panel("FKdx.uir", kdx_bureau::kPanneau)) && KorCartePresente(1); },
             state == "desk" ? std::function<void()>(Ready) : std::function<void()>(Acquire));
    });
    if (KdxAccueil(0) == 1) KdxLancerBanc(0);
    return 0;
}

// ---- The watcher (the parent) -----------------------------------------------------------------

// Reads the output until `text` (and the end of its line) has come, or the
// output ends, or the deadline passes; true when it came.
bool ReadUntil(int out, std::string& seen, const std::string& text, SteadyClock::time_point deadline) {
    for (;;) {
        const std::size_t at = seen.find(text);
        if (at != std::string::npos && seen.find('\n', at) != std::string::npos) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0) return false;
        pollfd p{out, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 200))) <= 0) continue;
        char buffer[512];
        const ssize_t n = read(out, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
}

// The device the simulator serves COM2 on, from its first lines.
std::string SimulatorDevice(int out) {
    std::string seen;
    const auto deadline = SteadyClock::now() + std::chrono::seconds(30);
    if (!ReadUntil(out, seen, "KORDAX_COM2=", deadline)) return "";
    const std::size_t at = seen.find("KORDAX_COM2=") + 12;
    return seen.substr(at, seen.find('\n', at) - at);
}

struct Run {
    double ms = -1;          // from the signal to the end; -1: it did not end with a status
    std::string firstOrder;  // the first byte written after the stop, in hex
};

// One run: ready, then the stop `delayMs` later.
Run StopOnce(const std::string& program, const std::string& state, const std::string& work, int delayMs) {
    std::filesystem::create_directories(work);
    int out = -1;
    Run run;
    const pid_t pid = Spawn({program, "--run", state, work}, &out, true);
    if (pid <= 0) return run;
    std::string seen;
    if (ReadUntil(out, seen, "ready ", SteadyClock::now() + std::chrono::seconds(kReadyDeadlineSeconds))) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        const auto at = SteadyClock::now();
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - at).count();
        if (WIFEXITED(status)) run.ms = ms;
        ReadUntil(out, seen, "\x01", SteadyClock::now() + std::chrono::seconds(5));  // the rest, to its end
        const std::size_t wrote = seen.find("stop: wrote ");
        if (wrote != std::string::npos) run.firstOrder = seen.substr(wrote + 12, 2);
    } else {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(out);
    return run;
}

struct Case {
    const char* state;
    const char* name;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--run") == 0) return RunProgram(argv[2], argv[3], argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const std::string root = bench_usage::SessionFolder("/tmp/kdx-stop-XXXXXX");
    if (root.empty()) return 1;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string program = kdx_child::ThisProgram(argv[0]);

    int simOut = -1;
    const pid_t sim = Spawn({KDX_SIM_PROGRAM, "--board", "1:2"}, &simOut, true);
    const std::string device = sim > 0 ? SimulatorDevice(simOut) : "";
    if (device.empty()) {
        std::printf("the simulator did not start\n");
        return 1;
    }
    setenv("KORDAX_COM2", device.c_str(), 1);

    const Case cases[] = {
        {"desk", "at the desk, the board connected"},
        {"acquisition", "during an acquisition"},
        {"silent", "during an acquisition, the board gone silent"},
    };
    std::printf("%d runs of each stop, spread over a second after the program is ready\n", runs);
    std::vector<double> worst;
    std::vector<int> stopFirst;
    for (const Case& c : cases) {
        std::vector<double> ms;
        int first = 0;
        for (int i = 0; i < runs; ++i) {
            const std::string work = root + "/" + c.state + "-" + std::to_string(i);
            const Run run = StopOnce(program, c.state, work, 1000 * i / runs);
            ms.push_back(run.ms);
            if (run.firstOrder == "45") ++first;
        }
        std::sort(ms.begin(), ms.end());
        const bool ended = ms.front() >= 0;
        std::printf("%-46s SIGTERM: median %7.1f ms, worst %7.1f ms; the stop order first in %d of %d%s\n", c.name,
                    ms[ms.size() / 2], ms.back(), first, runs, ended ? "" : " (a run did not end by itself)");
        worst.push_back(ended ? ms.back() : -1);
        stopFirst.push_back(first);
    }
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    close(simOut);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        bench_goal::Report(worst[i] >= 0 && worst[i] < kGoalMs && stopFirst[i] == runs,
                           "Kordax stopped %s: ended in %.0f ms at worst, under %.0f ms, the stop order first in %d "
                           "of %d runs",
                           cases[i].name, worst[i], kGoalMs, stopFirst[i], runs);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
