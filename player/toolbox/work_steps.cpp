#include "player/toolbox/work_steps.h"

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

#include "player/toolbox/host_windows.h"

// The address sanitizer follows a switch of stacks only when told of it.
#if defined(__SANITIZE_ADDRESS__)
#define TBX_TELL_STACK_SWITCHES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TBX_TELL_STACK_SWITCHES 1
#endif
#endif
#ifdef TBX_TELL_STACK_SWITCHES
#include <sanitizer/common_interface_defs.h>
#endif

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

// --- Pausable work -----------------------------------------------------------

struct detail::WorkFiber {
    // Where a stack was left, to switch back to it.
    struct StackSwitch {
        ucontext_t context{};
        // What the address sanitizer is told of the stack.
        void* fakeStack = nullptr;
        const void* bottom = nullptr;
        std::size_t size = 0;
    };
    std::function<void()> work;
    // The stack's mapping, its lowest page left unmapped to stop an overflow.
    void* mapping = nullptr;
    std::size_t mapped = 0;
    std::size_t guard = 0;
    StackSwitch own;
    StackSwitch caller;
    bool started = false;
    bool ended = false;
    bool givenUp = false;
    std::exception_ptr escaped;
    // The work that was running when this one was run.
    WorkFiber* outer = nullptr;
};

namespace {

// The work running on its own stack now, and the one about to start.
detail::WorkFiber* g_runningWork = nullptr;
detail::WorkFiber* g_startingWork = nullptr;
int g_pausedWorks = 0;
// As a thread's: the decoders and the window system's event handling run
// on it, and only the pages used are ever given memory.
constexpr std::size_t kWorkStackBytes = std::size_t{8} << 20;

// From the running stack to `to`'s, `from` keeping where this one was;
// back here once something switches to `from`. `ending`: this stack is
// never switched to again.
using StackSwitch = detail::WorkFiber::StackSwitch;

void SwitchStacks(StackSwitch& from, StackSwitch& to, const void* toBottom, std::size_t toSize, bool ending) {
#ifdef TBX_TELL_STACK_SWITCHES
    __sanitizer_start_switch_fiber(ending ? nullptr : &from.fakeStack, toBottom, toSize);
#else
    (void)toBottom;
    (void)toSize;
    (void)ending;
#endif
    swapcontext(&from.context, &to.context);
#ifdef TBX_TELL_STACK_SWITCHES
    __sanitizer_finish_switch_fiber(from.fakeStack, &to.bottom, &to.size);
#endif
}

void RunWorkOnItsStack() {
    detail::WorkFiber& f = *g_startingWork;
#ifdef TBX_TELL_STACK_SWITCHES
    __sanitizer_finish_switch_fiber(nullptr, &f.caller.bottom, &f.caller.size);
#endif
    try {
        f.work();
    } catch (...) {
        // No exception may leave the stack's first frame: it is passed on by Run.
        f.escaped = std::current_exception();
    }
    f.work = nullptr;
    f.ended = true;
    SwitchStacks(f.own, f.caller, f.caller.bottom, f.caller.size, true);
}

bool MakeWorkStack(detail::WorkFiber& f) {
    const long page = ::sysconf(_SC_PAGESIZE);
    f.guard = page > 0 ? static_cast<std::size_t>(page) : 4096;
    f.mapped = kWorkStackBytes + f.guard;
    const int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK;
    void* mapping = ::mmap(nullptr, f.mapped, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (mapping == MAP_FAILED) return false;
    f.mapping = mapping;
    ::mprotect(mapping, f.guard, PROT_NONE);
    if (getcontext(&f.own.context) != 0) return false;
    f.own.context.uc_stack.ss_sp = static_cast<char*>(mapping) + f.guard;
    f.own.context.uc_stack.ss_size = kWorkStackBytes;
    f.own.context.uc_link = nullptr;
    makecontext(&f.own.context, &RunWorkOnItsStack, 0);
    return true;
}

// The running work goes back to its caller; here again once it is run.
void PauseRunningWork() {
    detail::WorkFiber& f = *g_runningWork;
    SwitchStacks(f.own, f.caller, f.caller.bottom, f.caller.size, false);
}

}  // namespace

PausableWork::PausableWork(std::function<void()> work) : fiber_(std::make_unique<detail::WorkFiber>()) {
    fiber_->work = std::move(work);
}

PausableWork::~PausableWork() {
    detail::WorkFiber& f = *fiber_;
    if (f.started && !f.ended) {
        f.givenUp = true;
        // Given up, it cannot pause again: it goes to its end.
        try {
            Run();
        } catch (...) {
        }
    }
    if (f.mapping) ::munmap(f.mapping, f.mapped);
}

bool PausableWork::Run() {
    detail::WorkFiber& f = *fiber_;
    if (f.ended) return true;
    if (!f.started) {
        f.started = true;
        if (!MakeWorkStack(f)) {
            // Without a stack of its own it runs here, and input ends it.
            f.ended = true;
            std::exchange(f.work, nullptr)();
            return true;
        }
        g_startingWork = &f;
    } else {
        --g_pausedWorks;
    }
    f.outer = g_runningWork;
    g_runningWork = &f;
    SwitchStacks(f.caller, f.own, f.own.context.uc_stack.ss_sp, f.own.context.uc_stack.ss_size, false);
    g_runningWork = f.outer;
    if (!f.ended) ++g_pausedWorks;
    if (f.escaped) std::rethrow_exception(std::exchange(f.escaped, nullptr));
    return f.ended;
}

int PausedWorkCount() { return g_pausedWorks; }

bool WorkShouldEnd() {
    if (StopRequested()) return true;
    if (g_runningWork && g_runningWork->givenUp) return true;
    if (g_inputScopes == 0) return false;
    // Work input ended stays ended; work it paused looks again once it goes on.
    if (g_endedForInput && !g_runningWork) return true;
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
    if (!g_runningWork) return true;
    PauseRunningWork();
    return StopRequested() || g_runningWork->givenUp;
}

bool WorkEndedEarly() {
    // Input pauses a pausable work: it never ends it.
    if (g_runningWork) return StopRequested() || g_runningWork->givenUp;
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
    if (g_atHearing.compare_exchange_strong(none, now)) WriteHeardNote(now, g_atRequest.load());
}

void ForgetStopSteps() {
    g_atRequest.store(-1);
    g_atHearing.store(-1);
}

}  // namespace detail

}  // namespace tbx
