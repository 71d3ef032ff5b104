#include "bench/rte/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "bench/rte/termination.h"

namespace rte {

double SystemClock::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::Sleep(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double FakeClock::Now() {
    double t = now_;
    now_ += step_;
    return t;
}

void FakeClock::Sleep(double seconds) { Advance(seconds); }

namespace {
SystemClock g_system;
Clock* g_clock = &g_system;
double g_origin = g_system.Now();
}  // namespace

Clock& CurrentClock() { return *g_clock; }

void SetClock(Clock* clock) {
    g_clock = clock ? clock : &g_system;
    g_origin = g_clock->Now();
}

}  // namespace rte

double Timer() { return rte::CurrentClock().Now() - rte::g_origin; }

void Delay(double seconds) {
    // The engine's Delay waits out the whole time even when woken early; a
    // stop request is served within a slice of it.
    constexpr double kSlice = 0.02;
    rte::Clock& c = rte::CurrentClock();
    const double end = c.Now() + seconds;
    for (double left = seconds; left > 0; left = end - c.Now()) {
        rte::ServeTermination();
        c.Sleep(std::min(left, kSlice));
    }
}
