#include "player/toolbox/clock.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace tbx {

std::uint32_t SystemClock::Milliseconds32() {
    // The monotonic clock counts from boot on Linux, as the window system's
    // counter does; only its low 32 bits are kept. Its coarse form is read:
    // that counter too moves by the system's timer tick (a few
    // milliseconds), and a script reads it after every line.
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    const std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

std::int64_t SystemClock::MonotonicMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::Wait(std::int64_t milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::int64_t SystemClock::WallSeconds() { return static_cast<std::int64_t>(::time(nullptr)); }

std::uint32_t FakeClock::Milliseconds32() {
    return static_cast<std::uint32_t>(start32_ + static_cast<std::uint64_t>(elapsed_));
}

void FakeClock::Wait(std::int64_t milliseconds) {
    ++waits_;
    if (milliseconds <= 0) return;
    elapsed_ += milliseconds;
    waited_ += milliseconds;
}

namespace {
SystemClock g_system;
Clock* g_clock = &g_system;
}  // namespace

Clock& CurrentClock() { return *g_clock; }

void SetClock(Clock* clock) { g_clock = clock ? clock : &g_system; }

}  // namespace tbx
