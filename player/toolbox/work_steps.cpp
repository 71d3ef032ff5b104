#include "player/toolbox/work_steps.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "player/toolbox/host_windows.h"

namespace tbx {

namespace {

// Written by the program's thread alone, read by the handler on any: a
// plain add, never a locked one.
std::atomic<std::int64_t> g_steps{0};
// -1: none yet.
std::atomic<std::int64_t> g_atRequest{-1};
std::atomic<std::int64_t> g_atHearing{-1};
std::int64_t g_requestAt = -1;
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

void WriteHeardNote(std::int64_t heard, std::int64_t came) {
    static const bool noted = std::getenv(kRestNotesVariable) != nullptr;
    if (!noted) return;
    const std::string line =
        std::string(kStopHeardNote) + std::to_string(heard) + " after step " + std::to_string(came) + "\n";
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    (void)written;
}

}  // namespace

void CountWorkSteps(std::int64_t steps) {
    const std::int64_t now = g_steps.load(std::memory_order_relaxed) + steps;
    g_steps.store(now, std::memory_order_relaxed);
    if (g_requestAt < 0 || now < g_requestAt) return;
    // It came during the steps just counted, at the one asked for.
    g_atRequest.store(g_requestAt);
    g_requestAt = -1;
    ::raise(SIGTERM);
}

std::int64_t WorkSteps() { return g_steps.load(std::memory_order_relaxed); }

std::int64_t WorkStepsPastStop() {
    const std::int64_t came = g_atRequest.load();
    if (came < 0) return 0;
    const std::int64_t heard = g_atHearing.load();
    return (heard < 0 ? WorkSteps() : heard) - came;
}

void RequestStopAtWorkStep(std::int64_t step) { g_requestAt = step; }

namespace detail {

void NoteStopRequestSteps() {
    std::int64_t none = -1;
    g_atRequest.compare_exchange_strong(none, g_steps.load(std::memory_order_relaxed));
}

void NoteStopHeardSteps() {
    std::int64_t none = -1;
    const std::int64_t now = WorkSteps();
    if (g_atHearing.compare_exchange_strong(none, now)) WriteHeardNote(now, g_atRequest.load());
}

void ForgetStopSteps() {
    g_atRequest.store(-1);
    g_atHearing.store(-1);
}

}  // namespace detail

}  // namespace tbx
