// How soon the bench program ends when the system asks it to stop (SIGTERM,
// as a desktop session stops it), on the offscreen platform with the
// simulator serving board 1 on COM2 (unpaced, as the run command starts it):
// at the desk with the board connected, during a 15 s step acquisition, and
// during one whose board goes silent as the stop comes (its answers left
// unread). Then, on a machine loaded with ten busy processes a processor
// (as a loaded classroom machine is): at the welcome window, and in the
// first instants after the start of `Kordax` and of `kordax-bras` (the
// programs themselves, the stop sent once they take the stop signals and
// spread over their first two seconds). The program of the first cases is
// this one run again with --run, so that its exit is timed from the signal
// to its own end; the stops of the runs spread over a second after it is
// ready. Beside the times, the first order each run sent after the stop,
// and how long after its start each program took the stop signals. Goals:
// every stop ended within a second by the program's own exit (a status,
// not the signal's death), each at the desk or in an acquisition with the
// stop order first.
//   bench-kordax-stop [runs]      (5 by default)

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "goal.h"
#include "kordax_child.h"
#include "process_usage.h"
#include "timing.h"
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
    if (state == "welcome") {
        rte::ui::StartWindowSystem();  // for the person's timer
        When([] { return Shown(Panel("FKdx.uir", 5)); }, Ready);
        if (KdxAccueil(0) == 1) KdxLancerBanc(0);
        return 0;
    }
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
    double handlersMs = -1;  // from the start to the stop signals taken (a program started as itself)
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

// Whether a process has a handler for the signal (its /proc status).
bool Catches(pid_t pid, int sig) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    }
    return false;
}

// One run of a program started as itself (its output read and dropped):
// the stop `delayMs` after it takes the stop signals.
Run StopAtStart(const std::string& program, int delayMs) {
    int out = -1;
    Run run;
    const auto started = SteadyClock::now();
    const pid_t pid = Spawn({program}, &out, true);
    if (pid <= 0) return run;
    const auto deadline = started + std::chrono::seconds(kReadyDeadlineSeconds);
    bool ended = false;
    while (!Catches(pid, SIGTERM) && SteadyClock::now() < deadline && !(ended = waitpid(pid, nullptr, WNOHANG) == pid)) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto taken = SteadyClock::now();
    if (ended) {
        std::printf("%s ended before it took the stop signals\n", program.c_str());
    } else if (Catches(pid, SIGTERM)) {
        run.handlersMs = std::chrono::duration<double, std::milli>(taken - started).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        const auto at = SteadyClock::now();
        kill(pid, SIGTERM);
        int status = 0;
        std::string seen;
        ReadUntil(out, seen, "\x01", SteadyClock::now() + std::chrono::seconds(30));  // to its end
        waitpid(pid, &status, 0);
        const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - at).count();
        if (WIFEXITED(status)) run.ms = ms;
    } else {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(out);
    return run;
}

// Busy processes, `count` of them, for as long as it lives.
class Load {
public:
    explicit Load(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long n = 0;
                for (;;) n = n + 1;
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~Load() {
        for (pid_t pid : pids_) kill(pid, SIGKILL);
        for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
    }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

private:
    std::vector<pid_t> pids_;
};

// The processors this benchmark may run on.
int Processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : 1;
}

// A file of build/bin placed in the session folder: a program's files go
// beside it, its panels named by KORDAX_PANELS.
std::string Place(const std::string& file, const std::string& folder) {
    const std::string to = folder + "/" + std::filesystem::path(file).filename().string();
    std::error_code error;
    std::filesystem::create_hard_link(file, to, error);
    if (error) std::filesystem::copy_file(file, to, error);
    return error ? std::string() : to;
}

struct Case {
    const char* state;  // of this program run again; "" for a program started as itself
    const char* program;
    const char* who;
    const char* name;
    bool loaded;
    bool stopOrder;     // the stop order expected first
};

struct Outcome {
    double worst = -1;  // -1: a run did not end by itself
    int stopFirst = 0;
};

Outcome RunCase(const Case& c, int runs, const std::string& self, const std::string& root) {
    std::vector<double> ms, handlers;
    Outcome o;
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (*c.state) {
            run = StopOnce(self, c.state, root + "/" + c.state + "-" + std::to_string(i), 1000 * i / runs);
        } else {
            run = StopAtStart(c.program, 2000 * i / runs);
            handlers.push_back(run.handlersMs);
        }
        ms.push_back(run.ms);
        if (run.firstOrder == "45") ++o.stopFirst;
    }
    const bool ended = *std::min_element(ms.begin(), ms.end()) >= 0;
    o.worst = ended ? *std::max_element(ms.begin(), ms.end()) : -1;
    const std::string name = std::string(c.who) + " " + c.name;
    std::printf("%-60s SIGTERM: median %7.1f ms, worst %7.1f ms", name.c_str(), bench_timing::Median(ms),
                *std::max_element(ms.begin(), ms.end()));
    if (c.stopOrder) std::printf("; the stop order first in %d of %d", o.stopFirst, runs);
    if (!handlers.empty()) {
        std::printf("; the stop signals taken %.1f ms after the start (median), %.1f ms at worst", bench_timing::Median(handlers),
                    *std::max_element(handlers.begin(), handlers.end()));
    }
    std::printf("%s\n", ended ? "" : " (a run did not end by itself)");
    std::fflush(stdout);
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--run") == 0) return RunProgram(argv[2], argv[3], argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const std::string root = bench_usage::SessionFolder("/tmp/kdx-stop-XXXXXX");
    if (root.empty()) return 1;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("KORDAX_PANELS", KDX_BENCH_PANELS, 1);
    const std::string program = kdx_child::ThisProgram(argv[0]);
    const std::string kordax = Place(KDX_KORDAX_PROGRAM, root), bras = Place(KDX_BRAS_PROGRAM, root);
    const std::string library = (std::filesystem::path(KDX_KORDAX_PROGRAM).parent_path() / "libkordax_programme.so").string();
    if (kordax.empty() || bras.empty() || Place(library, root).empty()) {
        std::printf("the programs could not be placed in %s\n", root.c_str());
        return 1;
    }

    int simOut = -1;
    const pid_t sim = Spawn({KDX_SIM_PROGRAM, "--board", "1:2"}, &simOut, true);
    const std::string device = sim > 0 ? SimulatorDevice(simOut) : "";
    if (device.empty()) {
        std::printf("the simulator did not start\n");
        return 1;
    }
    setenv("KORDAX_COM2", device.c_str(), 1);

    const int busy = 10 * Processors();
    const Case cases[] = {
        {"desk", "", "Kordax", "at the desk, the board connected", false, true},
        {"acquisition", "", "Kordax", "during an acquisition", false, true},
        {"silent", "", "Kordax", "during an acquisition, the board gone silent", false, true},
        {"welcome", "", "Kordax", "at the welcome window, loaded", true, false},
        {"", kordax.c_str(), "Kordax", "in its first instants, loaded", true, false},
        {"", bras.c_str(), "kordax-bras", "in its first instants, loaded", true, false},
    };
    std::printf("%d runs of each stop, spread over a second after the program is ready (two seconds after its "
                "start for the first instants); loaded: %d busy processes on %d processors\n",
                runs, busy, Processors());
    std::vector<Outcome> outcomes;
    for (const Case& c : cases) {
        std::unique_ptr<Load> load;
        if (c.loaded) load = std::make_unique<Load>(busy);
        outcomes.push_back(RunCase(c, runs, program, root));
    }
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    close(simOut);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Outcome& o = outcomes[i];
        const bool fast = o.worst >= 0 && o.worst < kGoalMs;
        if (cases[i].stopOrder) {
            bench_goal::Report(fast && o.stopFirst == runs,
                               "%s stopped %s: ended in %.0f ms at worst, under %.0f ms, the stop order first in %d of "
                               "%d runs",
                               cases[i].who, cases[i].name, o.worst, kGoalMs, o.stopFirst, runs);
        } else {
            bench_goal::Report(fast, "%s stopped %s: ended by its own exit in %.0f ms at worst, under %.0f ms",
                               cases[i].who, cases[i].name, o.worst, kGoalMs);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
