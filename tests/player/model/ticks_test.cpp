#include "player/model/ticks.h"

#include <gtest/gtest.h>

#include "player/toolbox/clock.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace ticks_test {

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

// To the first millisecond of a tick to come, never of the current one.
TEST(Ticks, MillisecondsToATickToCome) {
    tbx::FakeClock clock(1000);  // tick 60 begins
    tbx::ScopedClock use(clock);
    EXPECT_EQ(MillisecondsToTick(1), 17);  // tick 61 at 1017 ms
    EXPECT_EQ(MillisecondsToTick(0), 17);
    EXPECT_EQ(MillisecondsToTick(6), 100);
    clock.Advance(16);  // the last millisecond of tick 60
    EXPECT_EQ(MillisecondsToTick(1), 1);
    clock.Advance(1);
    EXPECT_EQ(MillisecondsToTick(1), 17);  // tick 62 at 1034 ms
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

// The system clock, counting what it is asked to wait.
class CountingSystemClock final : public tbx::Clock {
public:
    std::uint32_t Milliseconds32() override { return real_.Milliseconds32(); }
    std::int64_t MonotonicMilliseconds() override { return real_.MonotonicMilliseconds(); }
    void Wait(std::int64_t milliseconds) override {
        ++waits;
        asked += milliseconds;
        real_.Wait(milliseconds);
    }
    std::int64_t WallSeconds() override { return real_.WallSeconds(); }
    int waits = 0;
    std::int64_t asked = 0;

private:
    tbx::SystemClock real_;
};

TEST(DelayTicks, OnTheSystemClockWithoutSpinning) {
    CountingSystemClock clock;
    tbx::ScopedClock use(clock);
    const std::int64_t before = clock.MonotonicMilliseconds();
    DelayTicks(3);
    const std::int64_t waited = clock.MonotonicMilliseconds() - before;
    EXPECT_GE(waited, 33);
    // Asleep up to the first millisecond of the third tick on, in a wait or
    // two, however late a loaded machine wakes it.
    EXPECT_LE(clock.asked, 50);
    EXPECT_GE(clock.waits, 1);
    EXPECT_LE(clock.waits, 3);
}

}  // namespace

}  // namespace ticks_test
