// The bench program as the child of a benchmark (the benchmark itself run
// again with --run): the person a timer plays in it, the line it prints once
// it is where the benchmark wants it, and the parent's side that starts it
// with its output on a pipe.
#pragma once

#include <spawn.h>
#include <unistd.h>

#include <QtCore/QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/app/program_start.h"
#include "bench/link/board_table.h"
#include "bench/rte/folders.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/user_backend.h"

extern char** environ;

namespace kdx_child {

// "ready <pid>": the program is in its state.
inline void Ready() {
    std::printf("ready %d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
}

// The bench program's own start in `work`, as its run command makes it: its
// exit on a stop request, the engine, its callbacks, its panels from
// `panels`. False when it cannot start.
inline bool StartBench(const std::string& work, char** argv, const char* panels) {
    KdxPrendreArrets(KdxFinSurDemande);
    if (!InitCVIRTE(0, argv, 0)) return false;
    KdxEnregistrerCallbacks();
    if (SetDir(work.c_str()) != 0) return false;
    rte::ui::SetPanelDirectory(panels);
    return true;
}

// The configuration a run leaves once the arm has been connected: board 1
// present on COM2, loaded at start (in closed loop when asked).
inline void BoardConnectedAtStart(bool closedLoop) {
    KdxInitConf();
    KorChargerConf(kKdxFichierConf);
    KorG.carte(1).setPresent(1);
    if (closedLoop) KorG.carte(1).setAsservi(1);
    KorSauverConf(kKdxFichierConf);
}

// Looks every 50 ms until `until` holds, then runs `then`: the person's
// timer stops once the state is reached, and wakes the program no more.
inline void When(std::function<bool()> until, std::function<void()> then) {
    QTimer::singleShot(50, [until = std::move(until), then = std::move(then)]() mutable {
        if (until()) {
            then();
        } else {
            When(std::move(until), std::move(then));
        }
    });
}

// Starts the command with its standard output on a pipe (its errors too when
// asked, so that nothing of it shows among the figures); -1 when it cannot.
inline pid_t Spawn(const std::vector<std::string>& argv, int* out, bool errorsToo = false) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (errorsToo) posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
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

// This program's own file, to start it again as the child.
inline std::string ThisProgram(const char* argv0) {
    char exe[4096] = {};
    const ssize_t len = readlink("/proc/self/exe", exe, sizeof exe - 1);
    return len > 0 ? std::string(exe, static_cast<std::size_t>(len)) : std::string(argv0);
}

}  // namespace kdx_child
