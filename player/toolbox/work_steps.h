#pragma once
// Steps of long work that listens for stop requests (a panorama's reading:
// an atom gone through, a table entry read, a sample made, a tile decoded),
// counted as each is done. The count when a stop request comes and when the
// program first hears it (StopRequested answering true) tell how much of
// that work went on without listening. Each of its loops listens before
// every kStepsBetweenStopChecks of its steps, so that a stop is heard
// within twice that (a loop that reads a table's entries as it goes counts
// both). With kRestNotesVariable set in the
// environment, the program says so on standard error as it hears the stop
// (kStopHeardNote), which is how its tests see it from outside.

#include <cstdint>
#include <functional>
#include <string_view>

namespace tbx {

inline constexpr std::int64_t kStepsBetweenStopChecks = 4096;
// Followed by "<step heard> after step <step it came at>" and a line end.
inline constexpr std::string_view kStopHeardNote = "LV6Player: stop heard at work step ";
// The same when the forced end (forced_end.h) came first: the program did
// not get to its next look in time (a machine so loaded that the work's
// stretch between two looks took longer), the step it had reached.
inline constexpr std::string_view kStopUnheardNote = "LV6Player: stop not heard yet at work step ";

// Counts steps done (called after them, so that a stop that comes during
// them is heard after them).
void CountWorkSteps(std::int64_t steps);
// Steps counted since the program started.
std::int64_t WorkSteps();
// Steps counted from the first stop request to its first hearing, or up to
// now while it is not heard; 0 without a request.
std::int64_t WorkStepsPastStop();

// Tests: a stop is requested (SIGTERM raised, for the handlers that watch)
// once the count reaches the step, as if it came during the work that
// reached it; -1 asks for none.
void RequestStopAtWorkStep(std::int64_t step);
// Tests: `call` runs once the count reaches the step, as what comes during
// the work that reached it (the person's input); one call waits at most,
// an empty one asks for none.
void CallAtWorkStep(std::int64_t step, std::function<void()> call);

// Long work that the person's input may end (a screen's media loading):
// while a scope lives, the work's looks for a stop also look for input
// waiting for the program (HostInputWaiting), at the latest after
// kStepsBetweenStopChecks steps or kInputLookMilliseconds, whichever comes
// first, and end the work once some waits, so that the loop answers it at
// once. Work running in a PausableWork (pausable_work.h) is paused there
// instead, to go on later from where it was; other work ends, and its caller undoes it, to
// be done again if the input leaves it wanted. Scopes nest: the outermost
// one holds the answer.
class InputEndsWork {
public:
    InputEndsWork();
    ~InputEndsWork();
    InputEndsWork(const InputEndsWork&) = delete;
    InputEndsWork& operator=(const InputEndsWork&) = delete;
    // Input ended or paused the work while the scope lived.
    bool Ended() const;
};
inline constexpr int kInputLookMilliseconds = 10;

// The look of long work before a slice of its steps: true once a stop was
// requested, and within an InputEndsWork once input was found waiting,
// after which it stays true until the outermost scope goes. Inside a
// PausableWork, input found waiting pauses the work in this call, which
// answers false once the work goes on (true when it is given up).
bool WorkShouldEnd();
// What the last looks found, without looking again.
bool WorkEndedEarly();

namespace detail {
// From the stop signals' handler: only what a handler may do.
void NoteStopRequestSteps();
// From StopRequested, when it answers true.
void NoteStopHeardSteps();
// From the forced end's thread, just before it ends the process.
void NoteStopUnheardSteps();
// The watch over requests ended: the request is forgotten.
void ForgetStopSteps();
}  // namespace detail

}  // namespace tbx
