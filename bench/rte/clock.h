#pragma once
// The engine's seconds clock. Every wait of the bench program reads it, so
// tests swap in a fake that moves forward on each read: a busy wait then
// always ends, however long the time-out it waits for.

namespace rte {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds on a monotonic scale with an arbitrary origin.
    virtual double Now() = 0;
    // Lets `seconds` pass (sleeps, or advances a fake clock).
    virtual void Sleep(double seconds) = 0;
};

// The monotonic system clock.
class SystemClock final : public Clock {
public:
    double Now() override;
    void Sleep(double seconds) override;
};

// Advances by `step` seconds on every read and by the asked time on Sleep.
class FakeClock final : public Clock {
public:
    explicit FakeClock(double step = 0.0001, double start = 0.0) : now_(start), step_(step) {}
    double Now() override;
    void Sleep(double seconds) override;
    // Reads the time without moving it (for tests and simulated peers).
    double Peek() const { return now_; }
    void Advance(double seconds) { if (seconds > 0) now_ += seconds; }
    void SetStep(double step) { step_ = step; }

private:
    double now_;
    double step_;
};

// The clock behind Timer() and Delay(); the system clock unless replaced.
Clock& CurrentClock();
// Replaces the clock (nullptr puts the system clock back) and restarts Timer() at 0.
void SetClock(Clock* clock);

// Installs a clock for the life of a scope.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace rte

// Seconds since the engine started (or since the clock was last replaced).
double Timer();
// Waits the given number of seconds on the engine's clock.
void Delay(double seconds);
