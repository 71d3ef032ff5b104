#pragma once
// How long the player's loop may sleep after an idle turn: until the next
// thing that is due (a queued event's time, a screen timer, a note's end, a
// motion's step, "On Idle" for a scenario that waits for it), or only to the
// next tick while something goes on by itself (a movie or a sound playing,
// a fade, a download, the mouse held down, the recorder, the debug window).
// A still screen has nothing due and waits for the window system.

#include <cstdint>
#include <limits>

namespace lv6 {

// Nothing is due: the loop waits for the next event.
inline constexpr std::int32_t kNoIdleWorkDue = std::numeric_limits<std::int32_t>::max();

// Ticks from now until the idle turn has work: 0 at the next tick (or
// sooner), kNoIdleWorkDue when nothing is pending.
std::int32_t TicksUntilIdleWork();

}  // namespace lv6
