/*
 * Keeps a table of the commands that the current screen's clock sets off, and runs each when its
 * time has come. SetupScreenTimers must come first for a screen: it zeroes the clock, notes the
 * tick to count from and fills the table in command-list order. RunScreenTimers then adds the
 * ticks passed since the last pass and runs what is due, while TicksUntilNextScreenTimer works out
 * the same clock without storing it. Moving the clock clears the fired marks. The variable values
 * and command conditions at the end do not use the timer table.
 */
#include "player/runtime/screen_timers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "player/model/command_records.h"
#include "player/model/number_utils.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/ticks.h"
#include "player/model/variables.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/idle_wake.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/player_state.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/user.h"

namespace lv6 {

ScreenTimerEntry ScreenTimers[kScreenTimerSize]{};
std::int16_t LastScreenTimerIndex = -1;
std::int32_t ScreenClock = 0;
// Tick count at which ScreenClock was last brought up to date; the ticks after it are not in
// ScreenClock yet.
std::uint32_t ScreenClockTick = 0;

namespace {

// Stands for no current sequence, and in a command for a condition that is not set.
constexpr std::uint16_t kTimerNoId = 65535;
constexpr std::uint16_t kTimerRunCommand = 2;

// Unsigned, so the difference of two readings holds when the count wraps: 5 - 4294967291 gives 10.
std::uint32_t TimerNow() { return static_cast<std::uint32_t>(TickCount()); }

// Stops at the ends of the 32-bit range instead of wrapping: 2147483647 and 10 more stays
// 2147483647, where a wrapped clock would turn negative and hold the timers back.
std::int32_t ClockInRange(std::int64_t ticks) {
    constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(ticks < kLow ? kLow : (ticks > kHigh ? kHigh : ticks));
}

std::uint16_t TimersSequenceId() {
    const std::int16_t sequence = ThePlayerState.currentSequence;
    if (sequence < 0 || sequence > TheScenario.LastSequenceIndex) return kTimerNoId;
    return SequenceListAt(sequence).Id();
}

// A command of an object counts when the object belongs to the current screen or sequence, so the
// object is looked up for its owner. The tests against kTimerNoId keep an owner id of 65535 from
// matching when there is no current sequence.
bool TimerCommandApplies(const CommandRecord& command, std::uint16_t screenId, std::uint16_t sequenceId) {
    const std::uint16_t owner = command.OwnerId();
    switch (command.Scope()) {
        case kScopeObject: {
            const std::int16_t objectIndex = ObjectIndexFromId(owner);
            if (objectIndex < 0) return false;
            const ObjectRecord& object = ObjectListAt(objectIndex);
            if (object.OwnerIsSequence() == 0) return object.OwnerId() == screenId;
            return sequenceId != kTimerNoId && object.OwnerId() == sequenceId;
        }
        case kScopeScreen: return owner == screenId;
        case kScopeSequence: return sequenceId != kTimerNoId && owner == sequenceId;
        default: return false;
    }
}

}  // namespace

void SetupScreenTimers() {
    // Emptied before the screen is checked, so without a current screen no timer of the former one
    // is left to run.
    LastScreenTimerIndex = -1;
    ScreenClock = 0;
    ScreenClockTick = TimerNow();
    if (!HasCurrentScreen()) return;
    const std::uint16_t screenId = ScreenListAt(ThePlayerState.currentScreen).Id();
    const std::uint16_t sequenceId = TimersSequenceId();
    for (std::int32_t i = 0; i <= TheScenario.LastCommandIndex; ++i) {
        const CommandRecord& command = CommandListAt(static_cast<std::int16_t>(i));
        if (command.Trigger() != kEventScreenTime) continue;
        if (!TimerCommandApplies(command, screenId, sequenceId)) continue;
        // The table is full at 401 entries; matching commands later in the list get no timer.
        if (LastScreenTimerIndex + 1 >= kScreenTimerSize) break;
        ScreenTimerEntry& entry = ScreenTimers[++LastScreenTimerIndex];
        entry.fired = 0;
        entry.time = command.TimerValue();
        entry.kind = kTimerRunCommand;
        entry.commandIndex = static_cast<std::uint16_t>(i);
    }
}

bool RunScreenTimers() {
    if (!HasCurrentScreen()) return false;
    const std::uint32_t now = TimerNow();
    // With the clock at 100 and 20 ticks gone since the last pass it becomes 120, and a timer at
    // 120 is due. Several due in one pass run in table order, not by time.
    ScreenClock = ClockInRange(static_cast<std::int64_t>(ScreenClock) + (now - ScreenClockTick));
    ScreenClockTick = now;
    bool fired = false;
    // A command may open another screen (a new table) or move the clock:
    // the bound and the entries are read afresh each time round.
    for (std::int32_t i = 0; i <= LastScreenTimerIndex && i < kScreenTimerSize; ++i) {
        ScreenTimerEntry& entry = ScreenTimers[i];
        if (entry.fired != 0 || entry.time > ScreenClock) continue;
        // Marked before the command runs: the command may re-arm the timers or refill the table,
        // and a mark set afterwards would undo that or fall on another timer.
        entry.fired = 1;
        fired = true;
        if (entry.kind == kTimerRunCommand) RunCommandAt(static_cast<std::int16_t>(entry.commandIndex));
    }
    return fired;
}

std::int32_t TicksUntilNextScreenTimer() {
    if (!HasCurrentScreen()) return kNoIdleWorkDue;
    const std::int64_t clock = static_cast<std::int64_t>(ScreenClock) + (TimerNow() - ScreenClockTick);
    std::int64_t least = kNoIdleWorkDue;
    for (std::int32_t i = 0; i <= LastScreenTimerIndex && i < kScreenTimerSize; ++i) {
        const ScreenTimerEntry& entry = ScreenTimers[i];
        // With ScreenClock at 100 and 20 ticks passed since, a timer at 150 gives 30 and an
        // overdue one at 110 gives 0. The smallest wins.
        if (entry.fired == 0) least = std::min<std::int64_t>(least, std::max<std::int64_t>(0, entry.time - clock));
    }
    return static_cast<std::int32_t>(least);
}

void RearmScreenTimers() {
    // A timer whose time the clock has already reached runs again at the next pass: at clock 300,
    // one set for 50 fires a second time.
    for (std::int32_t i = 0; i <= LastScreenTimerIndex && i < kScreenTimerSize; ++i) ScreenTimers[i].fired = 0;
}

void SetScreenClock(std::int32_t ticks) {
    // ScreenClockTick stays as it is, so the ticks since the last pass are still added at the next
    // one.
    ScreenClock = ticks;
    RearmScreenTimers();
}

void MoveScreenClockBack(std::int32_t ticks) {
    const std::int32_t moved = ClockInRange(static_cast<std::int64_t>(ScreenClock) - ticks);
    // From 300, a move back by 500 gives 0.
    ScreenClock = moved < 0 ? 0 : moved;
    RearmScreenTimers();
}

void MoveScreenClockForward(std::int32_t ticks) {
    ScreenClock = ClockInRange(static_cast<std::int64_t>(ScreenClock) + ticks);
    RearmScreenTimers();
}

double GetVariableValue(std::int16_t variableIndex) {
    tbx::Point mouse;
    // GetMouse answers in the coordinates of the current port, so the player port is made current
    // for the reading and the caller's port put back.
    if (variableIndex == 0 || variableIndex == 1) {
        const tbx::GrafPtr saved = tbx::GetPort();
        if (PlayerPort) tbx::SetPort(PlayerPort);
        tbx::GetMouse(&mouse);
        tbx::SetPort(saved);
    }
    switch (variableIndex) {
        case 0: return mouse.h;
        case 1: return mouse.v;
        // Integer division drops the part of a second: 119 ticks give 1.
        case 2: return static_cast<double>((TimerNow() - ThePlayerState.screenStartTick) / 60u);
        case 3: return static_cast<double>((TimerNow() - ThePlayerState.sceneStartTick) / 60u);
        case 6: return RandomBetween(0, 255);
        default: break;
    }
    // Indexes 4 and 5 also come here and read their stored values; an index outside the list gives
    // 0.
    if (variableIndex < 0 || variableIndex > TheScenario.LastVariableIndex) return 0;
    return VariableListAt(variableIndex).CurrentValue();
}

bool CommandVariableConditionHolds(std::int16_t commandIndex) {
    const CommandRecord& command = CommandListAt(commandIndex);
    // Without a condition the command may run, but one that names a variable not in the list fails
    // below.
    if (TheScenario.LastVariableIndex < 0 || command.ConditionVariableId() == kTimerNoId) return true;
    const std::int16_t variableIndex = VariableIndexFromId(command.ConditionVariableId());
    if (variableIndex < 0) return false;
    // Compared exactly, with no tolerance: 4.999 is not equal to 5. The random variable is drawn
    // anew at each test.
    const double v = GetVariableValue(variableIndex);
    const double k = command.ConditionValue();
    switch (command.ConditionOperator()) {
        case 1: return v == k;
        case 2: return v != k;
        case 3: return v <= k;
        case 4: return v >= k;
        case 5: return v < k;
        case 6: return v > k;
        default: return false;
    }
}

bool CommandObjectConditionHolds(std::int16_t commandIndex) {
    const CommandRecord& command = CommandListAt(commandIndex);
    if (command.ConditionObjectId() == kTimerNoId) return true;
    const std::int16_t objectIndex = ObjectIndexFromId(command.ConditionObjectId());
    if (objectIndex < 0) return false;
    const std::int16_t instanceIndex = InstanceIndexOfObject(objectIndex);
    // An object without an instance fails whatever state is asked for, even the negated ones such
    // as not shown.
    if (instanceIndex < 0) return false;
    const ObjectInstance& instance = ObjectInstanceAt(instanceIndex);
    switch (command.ConditionObjectState()) {
        case 1: return instance.shown != 0;
        case 2: return instance.shown == 0;
        case 4: return instance.active != 0;
        case 5: return instance.active == 0;
        case 7: return instance.checked != 0;
        case 8: return instance.checked == 0;
        case 10: return instance.playing != 0;
        case 11: return instance.playing == 0;
        default: return false;
    }
}

void ResetScreenTimers() {
    for (ScreenTimerEntry& entry : ScreenTimers) entry = ScreenTimerEntry{};
    LastScreenTimerIndex = -1;
    ScreenClock = 0;
    ScreenClockTick = 0;
}

}  // namespace lv6
