#include "bench/rte/termination.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace rte {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_requested = 0;
volatile sig_atomic_t g_endAtOnce = 0;
std::atomic<long long> g_firstRequestNs{0};
std::atomic<long long> g_graceNs{2'000'000'000LL};
int g_wakeRead = -1;
int g_wakeWrite = -1;
TerminationRoutine g_routine = nullptr;
bool g_serving = false;

long long MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// Only what a signal handler may do: note, write one byte, or give the
// signal back its default action.
void OnStopSignal(int sig) {
    if (g_endAtOnce) _exit(0);
    const int savedErrno = errno;
    const long long now = MonotonicNs();
    if (!g_requested) {
        g_firstRequestNs.store(now);
        g_requested = 1;
        if (g_wakeWrite >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = write(g_wakeWrite, &byte, 1);
        }
    } else if (now - g_firstRequestNs.load() >= g_graceNs.load()) {
        struct sigaction dfl{};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(sig, &dfl, nullptr);
        // Blocked while the handler runs: delivered, and fatal, as it returns.
        raise(sig);
    }
    errno = savedErrno;
}

}  // namespace

void InstallTerminationHandlers(TerminationRoutine routine) {
    g_routine = routine;
    if (g_wakeRead < 0) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            g_wakeRead = fds[0];
            g_wakeWrite = fds[1];
        }
    }
    struct sigaction action{};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals) sigaddset(&action.sa_mask, s);
    for (int s : kSignals) {
        struct sigaction old{};
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

void SetEndAtOnceOnStop(bool atOnce) {
    g_endAtOnce = atOnce ? 1 : 0;
    // The handler sees the change before the work that follows it.
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

void SetTerminationGrace(double seconds) {
    g_graceNs.store(seconds <= 0 ? 0 : static_cast<long long>(seconds * 1e9));
}

bool TerminationRequested() { return g_requested != 0; }

bool TerminationPending() { return g_requested != 0 && !g_serving; }

int TerminationWaitFd() { return g_serving ? -1 : g_wakeRead; }

int TerminationWakeFd() { return g_wakeRead; }

void ServeTermination() {
    if (!g_requested || g_serving) return;
    g_serving = true;
    if (g_routine) g_routine();
    std::fflush(nullptr);
    // Nothing of the interrupted window loops is unwound: the toolkit's
    // objects on the stack and in statics are left to the system.
    _exit(0);
}

}  // namespace rte
