#pragma once
// Long work that input pauses in place of ending it (a panorama's reading):
// it runs on a stack of its own, on the program's one thread, and a look
// of WorkShouldEnd (work_steps.h) within an InputEndsWork that finds input
// waiting goes back to the caller of Run with the work's state as it is
// (its locals, what it holds); the next Run goes on from that look. An
// exception the work lets out comes out of Run.

#include <functional>
#include <memory>

namespace tbx {

namespace detail {
struct WorkFiber;
}

class PausableWork {
public:
    explicit PausableWork(std::function<void()> work);
    // A work paused is given up: it goes on, every look answering that it
    // should end, so that it lets go of what it holds on its way out.
    ~PausableWork();
    PausableWork(const PausableWork&) = delete;
    PausableWork& operator=(const PausableWork&) = delete;
    // Starts the work or goes on with it: true once it has ended, false
    // when input paused it.
    bool Run();

private:
    std::unique_ptr<detail::WorkFiber> fiber_;
};
// Works paused and not given up (tests check that nothing is left held).
int PausedWorkCount();

namespace detail {
// For the looks of work_steps.cpp: a pausable work runs now; the one
// running was given up; the one running goes back to its caller, here
// again once it is run.
bool InPausableWork();
bool RunningWorkGivenUp();
void PauseRunningWork();
}  // namespace detail

}  // namespace tbx
