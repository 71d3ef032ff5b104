// The bench program idle, as a person leaves it: on the welcome window, on
// the desk with no board, and on the desk with the simulated board
// connected (kordax-sim serving it, unpaced, as the run command starts it).
// Each state runs in a process of its own: the program's own start (the
// engine, the welcome window, the bench's start-up, the desk) on the real
// window backend, the offscreen platform unless --x11 is given (then the
// display of the session); a person presses "continue" through the engine's
// simulated user when the state needs it, then leaves the program alone.
// Its processor time (user + system, all threads, from /proc/<pid>/stat) is
// taken as a share of one core over the wall time watched, with how often its
// threads woke (context switches); the simulator's own share is given beside.
//   bench-kordax-idle [seconds] [--x11]      (20 s by default)

#include <dirent.h>
#include <fcntl.h>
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
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "goal.h"
#include "kordax_child.h"
#include "process_usage.h"
#include "bench/app/program_start.h"
#include "bench/link/board_table.h"
#include "bench/rte/folders.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/termination_watch.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/ui/userint.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kSettleSeconds = 3;
constexpr int kReadyDeadlineSeconds = 60;

// ---- The program under watch (the child) -------------------------------------------------------

namespace uisim = rte::ui::sim;
using kdx_child::Ready;
using kdx_child::Spawn;
using kdx_child::When;

bool Shown(const char* resource, int number) {
    const int p = uisim::FindPanel(resource, number);
    return p > 0 && uisim::PanelShown(p);
}

int RunProgram(const std::string& state, const std::string& work, char** argv) {
    if (!kdx_child::StartBench(work, argv, KDX_BENCH_PANELS)) return 2;
    if (state == "connected") kdx_child::BoardConnectedAtStart(false);
    int height = 0, width = 0;
    GetScreenSize(&height, &width);  // the engine and its window system, for the person's timer
    if (state == "welcome") {
        When([] { return Shown("FKdx.uir", 5); }, Ready);
    } else {
        const bool board = state == "connected";
        When([] { return Shown("FKdx.uir", 5); }, [board] {
            uisim::Press(uisim::FindPanel("FKdx.uir", 5), 3);
            When([board] { return Shown("FKdx.uir", 6) && (!board || KorCartePresente(1)); }, Ready);
        });
    }
    if (KdxAccueil(0) == 1) KdxLancerBanc(0);
    return 0;
}

// ---- The watcher (the parent) -----------------------------------------------------------------

using bench_usage::Between;
using bench_usage::Sample;
using bench_usage::Share;
using bench_usage::Take;

// The pid the program announces once it is in its state; -1 past the deadline.
pid_t AwaitReady(int out) {
    std::string seen;
    const auto deadline = SteadyClock::now() + std::chrono::seconds(kReadyDeadlineSeconds);
    while (SteadyClock::now() < deadline) {
        pollfd p{out, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(out, buffer, sizeof buffer);
        if (n <= 0) return -1;
        seen.append(buffer, static_cast<std::size_t>(n));
        const std::size_t at = seen.find("ready ");
        if (at != std::string::npos && seen.find('\n', at) != std::string::npos)
            return static_cast<pid_t>(std::atoi(seen.c_str() + at + 6));
    }
    return -1;
}

using bench_usage::Describe;
using bench_usage::Stop;

struct Case {
    const char* state;
    const char* name;
    bool simulator;
    double goalPercent;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--run") == 0) return RunProgram(argv[2], argv[3], argv);

    int seconds = 20;
    bool x11 = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--x11") == 0) {
            x11 = true;
        } else {
            seconds = std::max(1, std::atoi(argv[i]));
        }
    }
    const std::string root = bench_usage::SessionFolder("/tmp/kdx-idle-XXXXXX");
    if (root.empty()) return 1;
    if (!x11) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The program under watch is this one, run again with --run.
    const std::string program = kdx_child::ThisProgram(argv[0]);

    const std::vector<Case> cases = {
        {"welcome", "the welcome window", false, 1.0},
        {"desk", "the desk without a board", false, 1.0},
        {"connected", "the desk with the simulated board connected", true, 5.0},
    };
    std::printf("%s platform; each state settles for %d s, then is watched for %d s\n",
                x11 ? "the session's display" : "offscreen", kSettleSeconds, seconds);
    std::vector<bool> met;
    std::vector<double> figures;
    for (const Case& c : cases) {
        const std::string work = root + "/" + c.state;
        mkdir(work.c_str(), 0700);
        std::vector<std::string> command = {program, "--run", c.state, work};
        if (c.simulator) command.insert(command.begin(), {KDX_SIM_PROGRAM, "--board", "1:2", "--"});
        int out = -1;
        const pid_t top = Spawn(command, &out);
        const pid_t pid = top > 0 ? AwaitReady(out) : -1;
        if (pid <= 0) {
            std::printf("%-46s did not reach its state (%s)\n", c.name,
                        top > 0 ? Describe(Stop(top)).c_str() : "not started");
            if (out >= 0) close(out);
            met.push_back(false);
            figures.push_back(-1);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
        const Sample before = Take(pid);
        const Sample simBefore = Take(top);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const Sample after = Take(pid);
        const Sample simAfter = Take(top);
        const int status = Stop(top);
        close(out);
        const Share share = Between(before, after);
        if (share.percent < 0) {
            std::printf("%-46s the program ended early (%s)\n", c.name, Describe(status).c_str());
            met.push_back(false);
            figures.push_back(-1);
            continue;
        }
        std::printf("%-46s %6.2f %% of a core, %7.1f wake-ups a second", c.name, share.percent, share.wakes);
        if (c.simulator) {
            const Share sim = Between(simBefore, simAfter);
            std::printf("; the simulator %.2f %%", sim.percent);
        }
        std::printf("; on SIGTERM: %s\n", Describe(status).c_str());
        met.push_back(share.percent <= c.goalPercent);
        figures.push_back(share.percent);
    }
    for (std::size_t i = 0; i < cases.size(); ++i)
        bench_goal::Report(met[i], "Kordax idle on %s at most %.1f %% of a core (%.2f %%)", cases[i].name,
                           cases[i].goalPercent, figures[i]);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
