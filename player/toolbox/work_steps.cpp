#include "player/toolbox/work_steps.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>

#include "player/toolbox/host_windows.h"
#include "player/toolbox/pausable_work.h"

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
std::int64_t g_callAt = -1;
std::function<void()> g_call;

// The scopes input may end, and what their looks found.
int g_inputScopes = 0;
bool g_endedForInput = false;
std::int64_t g_lookedAtStep = 0;
std::chrono::steady_clock::time_point g_lookedAt;

void WriteStepsNote(std::string_view note, std::int64_t at, std::int64_t came) {
    static const bool noted = std::getenv(kRestNotesVariable) != nullptr;
    if (!noted) return;
    const std::string line = std::string(note) + std::to_string(at) + " after step " + std::to_string(came) + "\n";
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    (void)written;
}

}  // namespace

void CountWorkSteps(std::int64_t steps) {
    const std::int64_t now = g_steps.load(std::memory_order_relaxed) + steps;
    g_steps.store(now, std::memory_order_relaxed);
    if (g_callAt >= 0 && now >= g_callAt) {
        g_callAt = -1;
        std::exchange(g_call, nullptr)();
    }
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

void CallAtWorkStep(std::int64_t step, std::function<void()> call) {
    g_call = std::move(call);
    g_callAt = g_call ? step : -1;
}

InputEndsWork::InputEndsWork() {
    if (g_inputScopes++ > 0) return;
    g_endedForInput = false;
    // The first look comes at once: input may wait already.
    g_lookedAtStep = WorkSteps() - kStepsBetweenStopChecks;
}

InputEndsWork::~InputEndsWork() {
    if (--g_inputScopes == 0) g_endedForInput = false;
}

bool InputEndsWork::Ended() const { return g_endedForInput; }


bool WorkShouldEnd() {
    if (StopRequested()) return true;
    if (detail::RunningWorkGivenUp()) return true;
    if (g_inputScopes == 0) return false;
    // Work input ended stays ended; work it paused looks again once it goes on.
    if (g_endedForInput && !detail::InPausableWork()) return true;
    // A look takes in the window system's events: not at every tile of a
    // million, nor seldom when each tile takes long.
    const std::int64_t step = WorkSteps();
    const auto now = std::chrono::steady_clock::now();
    if (step - g_lookedAtStep < kStepsBetweenStopChecks &&
        now - g_lookedAt < std::chrono::milliseconds(kInputLookMilliseconds))
        return false;
    g_lookedAtStep = step;
    g_lookedAt = now;
    if (!HostInputWaiting()) return false;
    g_endedForInput = true;
    if (!detail::InPausableWork()) return true;
    detail::PauseRunningWork();
    return StopRequested() || detail::RunningWorkGivenUp();
}

bool WorkEndedEarly() {
    // Input pauses a pausable work: it never ends it.
    if (detail::InPausableWork()) return StopRequested() || detail::RunningWorkGivenUp();
    return StopRequested() || (g_inputScopes > 0 && g_endedForInput);
}

namespace detail {

void NoteStopRequestSteps() {
    std::int64_t none = -1;
    g_atRequest.compare_exchange_strong(none, g_steps.load(std::memory_order_relaxed));
}

void NoteStopHeardSteps() {
    std::int64_t none = -1;
    const std::int64_t now = WorkSteps();
    if (g_atHearing.compare_exchange_strong(none, now)) WriteStepsNote(kStopHeardNote, now, g_atRequest.load());
}

void NoteStopUnheardSteps() {
    if (g_atHearing.load() < 0) WriteStepsNote(kStopUnheardNote, WorkSteps(), g_atRequest.load());
}

void ForgetStopSteps() {
    g_atRequest.store(-1);
    g_atHearing.store(-1);
}

}  // namespace detail

}  // namespace tbx
