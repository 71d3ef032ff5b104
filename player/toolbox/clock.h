#pragma once
// The player's one clock. Ticks, waits and the dates shown to the user all
// read it, so tests install a fake that moves only when asked: a wait on
// the fake advances it at once, and the millisecond counter can be started
// just before its 32-bit wrap.

#include <cstdint>

namespace tbx {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the system started, wrapping at 2^32 like the
    // window system's tick counter.
    virtual std::uint32_t Milliseconds32() = 0;
    // Milliseconds on a monotonic scale that never wraps.
    virtual std::int64_t MonotonicMilliseconds() = 0;
    // Lets the given time pass (sleeps, or advances a fake clock).
    virtual void Wait(std::int64_t milliseconds) = 0;
    // Seconds since 1970-01-01 UTC (the calendar time of dates and times).
    virtual std::int64_t WallSeconds() = 0;
};

class SystemClock final : public Clock {
public:
    std::uint32_t Milliseconds32() override;
    std::int64_t MonotonicMilliseconds() override;
    void Wait(std::int64_t milliseconds) override;
    std::int64_t WallSeconds() override;
};

// Moves only through Wait() and Advance(). The 32-bit counter starts at
// `start32` and wraps; the monotonic count starts at 0.
class FakeClock final : public Clock {
public:
    explicit FakeClock(std::uint32_t start32 = 1000, std::int64_t wallSeconds = 1700000000)
        : start32_(start32), wall_(wallSeconds) {}
    std::uint32_t Milliseconds32() override;
    std::int64_t MonotonicMilliseconds() override { return elapsed_; }
    void Wait(std::int64_t milliseconds) override;
    std::int64_t WallSeconds() override { return wall_ + elapsed_ / 1000; }

    void Advance(std::int64_t milliseconds) { Wait(milliseconds); }
    void SetWallSeconds(std::int64_t seconds) { wall_ = seconds - elapsed_ / 1000; }
    // Total time asked for by Wait() calls and how many there were.
    std::int64_t waitedMilliseconds() const { return waited_; }
    int waitCount() const { return waits_; }

private:
    std::uint32_t start32_;
    std::int64_t wall_;
    std::int64_t elapsed_ = 0;
    std::int64_t waited_ = 0;
    int waits_ = 0;
};

// The clock in use: the system clock unless a test installed another.
Clock& CurrentClock();
// Installs a clock; nullptr puts the system clock back.
void SetClock(Clock* clock);

class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace tbx
