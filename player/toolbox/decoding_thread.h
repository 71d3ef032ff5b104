#pragma once
// Decoding too long for one turn of the loop (a large panorama tile: a
// codec's call cannot be cut short) runs on a thread of its own while the
// program's thread looks for a stop or input as the rest of the load does
// (WorkShouldEnd, work_steps.h). One thread serves every such job, in
// order; it lives until the program ends.

#include <functional>

namespace tbx {

// Runs `job` on the decoding thread and waits for it, looking for a stop
// or input every kInputLookMilliseconds meanwhile (a pausable work pauses
// there and goes on waiting once run again): true once it has run; false
// when the work was asked to end first. The job then runs to its end on
// its own: it must hold (by shared ownership) all that it touches.
bool RunWhileListening(std::function<void()> job);

}  // namespace tbx
