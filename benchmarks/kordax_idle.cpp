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
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QTimer>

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
#include "process_usage.h"
#include "bench/app/program_start.h"
#include "bench/link/board_table.h"
#include "bench/rte/folders.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/termination_watch.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/ui/userint.h"

extern char** environ;

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kSettleSeconds = 3;
constexpr int kReadyDeadlineSeconds = 60;

// ---- The program under watch (the child) -------------------------------------------------------

namespace uisim = rte::ui::sim;

void Ready() {
    std::printf("ready %d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
}

bool Shown(const char* resource, int number) {
    const int p = uisim::FindPanel(resource, number);
    return p > 0 && uisim::PanelShown(p);
}

// Looks every 50 ms until `until` holds, then runs `then`: the person's
// timer stops once the state is reached, and wakes the program no more.
void When(std::function<bool()> until, std::function<void()> then) {
    QTimer::singleShot(50, [until = std::move(until), then = std::move(then)]() mutable {
        if (until()) {
            then();
        } else {
            When(std::move(until), std::move(then));
        }
    });
}

int RunProgram(const std::string& state, const std::string& work, char** argv) {
    if (!InitCVIRTE(0, argv, 0)) return 2;
    rte::ui::EndOnStopRequests(KdxFinSurDemande);
    KdxEnregistrerCallbacks();
    if (SetDir(work.c_str()) != 0) return 2;
    rte::ui::SetPanelDirectory(KDX_BENCH_PANELS);
    if (state == "connected") {
        // The configuration a run leaves once the arm has been connected:
        // board 1 present on COM2, loaded at start.
        KdxInitConf();
        KorChargerConf(kKdxFichierConf);
        KorG.carte(1).setPresent(1);
        KorSauverConf(kKdxFichierConf);
    }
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

// Starts the command with its standard output on a pipe.
pid_t Spawn(const std::vector<std::string>& argv, int* out) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, copy[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (failed != 0) {
        close(fds[0]);
        return -1;
    }
    *out = fds[0];
    return pid;
}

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
    char folder[] = "/tmp/kdx-idle-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = folder;
    const std::string run = root + "/run";
    mkdir(run.c_str(), 0700);
    if (!x11) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    // The program under watch is this one, run again with --run.
    char exe[4096] = {};
    const ssize_t len = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::string program = len > 0 ? std::string(exe, static_cast<std::size_t>(len)) : std::string(argv[0]);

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
