#pragma once
// Stop requests from outside the program: SIGINT (Ctrl-C in a terminal),
// SIGTERM and SIGHUP (the desktop session, a parent). The handler only notes
// the request and wakes the window system's loop; the program's exit routine
// then runs on the main thread at the next point where the engine processes
// window events (every window loop, modal popup and redraw) or waits (Delay,
// a serial read, a busy loop that calls ServeTermination), and the process
// ends with status 0. Whatever would begin something new outside the
// program serves a pending request first, so that nothing begins after a
// stop but its routine's own work: opening a serial port or the CAN card,
// each order to the boards, each file written, moved or put back, a folder
// made, a program started. A read cut short so gives its exchange up: the
// routine's own orders drop what was left of its answer.
//
// One request often arrives twice (the terminal signals the whole group while
// a parent passes it on, a session sends SIGTERM then SIGHUP): a repeat within
// the grace time counts as the same request. Past it, a repeat ends the
// process at once, as the signal would have without the handler.

namespace rte {

using TerminationRoutine = void (*)();

// Takes SIGINT, SIGTERM and SIGHUP; `routine` (may be null) runs once on the
// first request. A signal the process was started with ignored stays ignored
// (a program started under nohup keeps running when its terminal goes).
// Called again, it replaces the routine.
void InstallTerminationHandlers(TerminationRoutine routine);
// While on, a request ends the process at once from the signal handler,
// with status 0 and without the routine: for the start of a program, when
// nothing is loaded, written or opened yet and the routine would have
// nothing to do, however long the window system takes to start. Set it on
// before InstallTerminationHandlers, and off before the program first
// loads, writes or opens anything. Off by default.
void SetEndAtOnceOnStop(bool atOnce);
// Seconds after the first request during which a repeat is the same request
// (2 by default).
void SetTerminationGrace(double seconds);
// True once a request has come.
bool TerminationRequested();
// True while a request waits for its routine: nothing new is begun then
// (a port opened, an order sent, a file written), only the routine's own.
bool TerminationPending();
// What a wait watches beside its own descriptor, so that a request ends it
// (readable from the request on); -1 when there is nothing to watch: no
// handlers, or the routine runs already, whose own waits go on.
int TerminationWaitFd();
// Readable once a request has come; -1 before InstallTerminationHandlers.
int TerminationWakeFd();
// At a safe point: when a request is pending, runs the routine and ends the
// process with status 0. Returns at once when none is, and when called again
// from inside the routine; cheap enough for every turn of a busy loop.
void ServeTermination();

}  // namespace rte
