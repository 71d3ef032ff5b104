#include "bench/rte/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, FakeClockMovesOnEveryReadSoBusyWaitsEnd) {
    rte::FakeClock fake(0.001);
    rte::ScopedClock use(fake);
    const double start = Timer();
    int turns = 0;
    while (Timer() - start < 0.5) ++turns;
    EXPECT_GE(turns, 240);
    EXPECT_LE(turns, 500);
}

TEST(Clock, DelayWaitsTheWholeTimeOnTheFakeClock) {
    rte::FakeClock fake(0.0);
    rte::ScopedClock use(fake);
    const double before = Timer();
    Delay(2.5);
    EXPECT_NEAR(Timer() - before, 2.5, 1e-9);
}

TEST(Clock, TimerRestartsAtZeroWhenTheClockIsReplaced) {
    rte::FakeClock fake(0.0, 1000.0);
    rte::ScopedClock use(fake);
    EXPECT_NEAR(Timer(), 0.0, 1e-9);
}

// The system clock, counting what it is asked to sleep.
class CountingSystemClock final : public rte::Clock {
public:
    double Now() override { return real_.Now(); }
    void Sleep(double seconds) override {
        ++sleeps;
        asked += seconds;
        real_.Sleep(seconds);
    }
    int sleeps = 0;
    double asked = 0;

private:
    rte::SystemClock real_;
};

TEST(Clock, SystemTimerIsMonotonicAndDelayLetsTimePass) {
    CountingSystemClock clock;
    rte::ScopedClock use(clock);
    const double a = Timer();
    Delay(0.02);
    const double b = Timer();
    EXPECT_GE(b - a, 0.02);
    // It sleeps the time asked for, not more and not by spinning, however
    // late a loaded machine wakes it.
    EXPECT_LE(clock.asked, 0.02 + 1e-9);
    EXPECT_GE(clock.sleeps, 1);
    EXPECT_LE(clock.sleeps, 3);
}

}  // namespace
