#pragma once
// The player's time unit, the tick (1/60 s): the system's 32-bit millisecond
// counter × 60 / 1000, truncated. It wraps with that counter.

#include <cstdint>

namespace lv6 {

std::int32_t TickCount();
std::int32_t GetTicks();
// The system's millisecond counter.
std::uint32_t GetMilliseconds();
// Milliseconds from now to the first millisecond of the tick `ticksOn`
// ticks after the current one (at least the next): how long a loop that
// serves every tick may sleep. At least 1.
std::int64_t MillisecondsToTick(std::int32_t ticksOn);
// Waits until n ticks have passed (nothing for n <= 0), without handling
// any event. Time is counted on a clock that does not wrap.
void DelayTicks(std::int32_t n);

}  // namespace lv6
