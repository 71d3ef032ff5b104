#include "player/runtime/screen_timers.h"

// Placeholder bodies until this file is written.
namespace lv6 {

ScreenTimerEntry ScreenTimers[kScreenTimerSize]{};
std::int16_t LastScreenTimerIndex{};
std::int32_t ScreenClock{};
std::uint32_t ScreenClockTick{};
void SetupScreenTimers() {}
bool RunScreenTimers() { return false; }
void SetScreenClock(std::int32_t /*ticks*/) {}
void MoveScreenClockBack(std::int32_t /*ticks*/) {}
void MoveScreenClockForward(std::int32_t /*ticks*/) {}
void RearmScreenTimers() {}
double GetVariableValue(std::int16_t /*variableIndex*/) { return 0; }
bool CommandVariableConditionHolds(std::int16_t /*commandIndex*/) { return false; }
bool CommandObjectConditionHolds(std::int16_t /*commandIndex*/) { return false; }
void ResetScreenTimers() {}

}  // namespace lv6
