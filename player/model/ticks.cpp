#include "player/model/ticks.h"

#include <algorithm>

#include "player/toolbox/clock.h"
#include "player/toolbox/host_windows.h"

namespace lv6 {

std::int32_t TickCount() {
    // In integers: the same floor as in doubles, which the runner pays
    // after every script line.
    const std::uint64_t ms = tbx::CurrentClock().Milliseconds32();
    return static_cast<std::int32_t>(ms * 60u / 1000u);
}

std::int32_t GetTicks() { return TickCount(); }

std::uint32_t GetMilliseconds() { return tbx::CurrentClock().Milliseconds32(); }

std::int64_t MillisecondsToTick(std::int32_t ticksOn) {
    const std::uint64_t now = tbx::CurrentClock().Milliseconds32();
    const std::uint64_t due = now * 60 / 1000 + static_cast<std::uint64_t>(std::max(ticksOn, 1));
    return static_cast<std::int64_t>((due * 1000 + 59) / 60 - now);
}

void DelayTicks(std::int32_t n) {
    if (n <= 0) return;
    tbx::Clock& clock = tbx::CurrentClock();
    // Waiting for the 32-bit tick count to reach entry + n never ends near
    // the counter's wrap; the monotonic count has none.
    const std::int64_t target = clock.MonotonicMilliseconds() * 60 / 1000 + n;
    // The first millisecond that falls in the target tick.
    const std::int64_t targetMs = (target * 1000 + 59) / 60;
    // While the program watches for stop requests it sleeps in slices, so
    // that one ends a long pause (the signal may wake another thread).
    const std::int64_t slice = tbx::StopRequestsWatched() ? 100 : targetMs;
    for (std::int64_t now = clock.MonotonicMilliseconds(); now < targetMs && !tbx::StopRequested();
         now = clock.MonotonicMilliseconds())
        clock.Wait(std::min(targetMs - now, slice));
}

}  // namespace lv6
