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
#include <string_view>

namespace tbx {

inline constexpr std::int64_t kStepsBetweenStopChecks = 4096;
// Followed by "<step heard> after step <step it came at>" and a line end.
inline constexpr std::string_view kStopHeardNote = "LV6Player: stop heard at work step ";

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

namespace detail {
// From the stop signals' handler: only what a handler may do.
void NoteStopRequestSteps();
// From StopRequested, when it answers true.
void NoteStopHeardSteps();
// The watch over requests ended: the request is forgotten.
void ForgetStopSteps();
}  // namespace detail

}  // namespace tbx
