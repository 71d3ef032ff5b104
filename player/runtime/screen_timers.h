#pragma once
// Screen timers (commands triggered by screen time fire once when the
// screen clock reaches their value), the live values of the built-in
// variables, and the two conditions a command may carry.

#include <cstdint>

namespace lv6 {

struct ScreenTimerEntry {
    std::uint8_t fired = 0;
    std::int32_t time = 0;  // ticks of the screen clock
    std::uint16_t kind = 2; // 2: run a command
    std::uint16_t commandIndex = 0;
};
inline constexpr int kScreenTimerSize = 401;
extern ScreenTimerEntry ScreenTimers[kScreenTimerSize];
extern std::int16_t LastScreenTimerIndex;
// Ticks since the screen opened as the timers count them. 32 bits, so a
// timer of more than nine minutes waits its time.
extern std::int32_t ScreenClock;
extern std::uint32_t ScreenClockTick;

void SetupScreenTimers();
// True when a timer fired.
bool RunScreenTimers();
// Ticks from now until the next timer that has not fired is due (0: due
// now); kNoIdleWorkDue without one.
std::int32_t TicksUntilNextScreenTimer();
// The screen command's moves of the clock; each re-arms every timer.
void SetScreenClock(std::int32_t ticks);
void MoveScreenClockBack(std::int32_t ticks);  // floor at 0
void MoveScreenClockForward(std::int32_t ticks);
void RearmScreenTimers();

// 0/1 the mouse in the player port, 2/3 whole seconds of the screen and
// of the run, 6 a random 0..255, others the stored current value.
double GetVariableValue(std::int16_t variableIndex);
bool CommandVariableConditionHolds(std::int16_t commandIndex);
bool CommandObjectConditionHolds(std::int16_t commandIndex);

// Empty table, clock at 0 (tests).
void ResetScreenTimers();

}  // namespace lv6
