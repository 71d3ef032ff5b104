#include "player/model/ticks.h"

#include <gtest/gtest.h>

#include "player/toolbox/clock.h"

namespace {

using namespace lv6;

TEST(Ticks, SixtiethsOfTheMillisecondCounterTruncated) {
    tbx::FakeClock clock(1000);
    tbx::ScopedClock use(clock);
    EXPECT_EQ(TickCount(), 60);
    EXPECT_EQ(GetTicks(), 60);
    EXPECT_EQ(GetMilliseconds(), 1000u);
    clock.Advance(16);  // 1016 ms: 60.96 ticks
    EXPECT_EQ(TickCount(), 60);
    clock.Advance(1);  // 1017 ms: 61.02 ticks
    EXPECT_EQ(TickCount(), 61);
}

TEST(Ticks, FollowTheCounterThroughItsWrap) {
    tbx::FakeClock clock(0xFFFFFFFFu);
    tbx::ScopedClock use(clock);
    EXPECT_EQ(TickCount(), 257698037);
    clock.Advance(1);
    EXPECT_EQ(GetMilliseconds(), 0u);
    EXPECT_EQ(TickCount(), 0);
}

TEST(DelayTicks, WaitsTheTicksAskedFor) {
    tbx::FakeClock clock(5000);
    tbx::ScopedClock use(clock);
    DelayTicks(0);
    DelayTicks(-3);
    EXPECT_EQ(clock.waitCount(), 0);
    const std::int64_t before = clock.MonotonicMilliseconds();
    DelayTicks(6);  // a tenth of a second
    const std::int64_t waited = clock.MonotonicMilliseconds() - before;
    EXPECT_GE(waited, 84);
    EXPECT_LE(waited, 100);
    EXPECT_GE(clock.MonotonicMilliseconds() * 60 / 1000 - before * 60 / 1000, 6);
}

TEST(DelayTicks, EndsAcrossTheWrapOfTheMillisecondCounter) {
    // 50 ms before the 32-bit counter wraps: a wait for the tick count to
    // reach entry + 30 would never end there.
    tbx::FakeClock clock(0xFFFFFFFFu - 50);
    tbx::ScopedClock use(clock);
    DelayTicks(30);
    EXPECT_GE(clock.MonotonicMilliseconds(), 484);
    EXPECT_LE(clock.MonotonicMilliseconds(), 500);
    EXPECT_LT(clock.waitCount(), 5);
}

TEST(DelayTicks, OnTheSystemClockWithoutSpinning) {
    tbx::SystemClock clock;
    const std::int64_t before = clock.MonotonicMilliseconds();
    DelayTicks(3);
    const std::int64_t waited = clock.MonotonicMilliseconds() - before;
    EXPECT_GE(waited, 33);
    EXPECT_LT(waited, 1000);
}

}  // namespace
