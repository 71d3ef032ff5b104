#include "player/toolbox/pausable_work.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstddef>
#include <exception>
#include <utility>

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

}  // namespace

namespace detail {

bool InPausableWork() { return g_runningWork != nullptr; }

bool RunningWorkGivenUp() { return g_runningWork && g_runningWork->givenUp; }

void PauseRunningWork() {
    detail::WorkFiber& f = *g_runningWork;
    SwitchStacks(f.own, f.caller, f.caller.bottom, f.caller.size, false);
}

}  // namespace detail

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

}  // namespace tbx
