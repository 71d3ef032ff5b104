/*
 * Carries out the commands that go to a screen, go to a sequence and go back. Each handler works
 * out a target index and gives up without touching the screen when there is none; otherwise all of
 * them pass through ChangeScreenForCommand. The lookups scan the screen list by sequence id and
 * answer -1 for nothing found.
 */
#include "player/runtime/navigation_commands.h"

#include <algorithm>

#include "player/model/command_records.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/runtime/command_execution.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"

namespace lv6 {

namespace {

enum : std::int32_t { kNavigateNext = 1, kNavigatePrevious = 2, kNavigateById = 3 };

// Needs a current screen; both callers test HasCurrentScreen first.
std::uint16_t CurrentScreenSequenceId() { return ScreenListAt(ThePlayerState.currentScreen).SequenceId(); }

}  // namespace

std::int16_t NextScreenInSequence(std::int16_t screenIndex, std::uint16_t sequenceId) {
    // With sequence ids 5, 7, 5 in the list, the screen after index 0 in sequence 5 is index 2.
    // The 32-bit counter can step past the highest 16-bit index without overflowing.
    for (std::int32_t i = screenIndex + 1; i <= TheScenario.LastScreenIndex; ++i) {
        if (i < 0) continue;
        if (ScreenListAt(static_cast<std::int16_t>(i)).SequenceId() == sequenceId) return static_cast<std::int16_t>(i);
    }
    return -1;
}

std::int16_t PreviousScreenInSequence(std::int16_t screenIndex, std::uint16_t sequenceId) {
    // Clamped, so a start beyond the end of the list begins at the last screen.
    const std::int32_t from = std::min<std::int32_t>(screenIndex - 1, TheScenario.LastScreenIndex);
    for (std::int32_t i = from; i >= 0; --i)
        if (ScreenListAt(static_cast<std::int16_t>(i)).SequenceId() == sequenceId) return static_cast<std::int16_t>(i);
    return -1;
}

std::int16_t FirstScreenOfSequence(std::int16_t sequenceIndex) {
    if (sequenceIndex < 0 || sequenceIndex > TheScenario.LastSequenceIndex) return -1;
    const std::uint16_t sequenceId = SequenceListAt(sequenceIndex).Id();
    for (std::int32_t i = 0; i <= TheScenario.LastScreenIndex; ++i)
        if (ScreenListAt(static_cast<std::int16_t>(i)).SequenceId() == sequenceId) return static_cast<std::int16_t>(i);
    // The same -1 serves a bad index and a sequence that has no screens.
    return -1;
}

void ChangeScreenForCommand(std::int16_t commandIndex, std::int16_t targetScreen, bool mayPush) {
    // A copy: the commands that run meanwhile may grow the list, and an
    // inherited command's target lives outside the record.
    const CommandRecord command = CommandListAt(commandIndex);
    RunNamedEventCommands("Close screen");
    // The push comes before OpenScreen, while currentScreen still names the screen being left.
    // ActGoBack forbids it, so going back does not add to the history it is unwinding.
    if (mayPush && command.Param3() == 1) PushScreenHistory(ThePlayerState.currentScreen);
    RedrawWholeScene();
    // The old scene is redrawn and its picture kept before the new screen opens; afterwards it
    // could no longer be captured.
    KeepPictureOfWindow();
    OpenScreen(targetScreen, command.Param7() == 1 ? 1 : 0);
    ComposeAndShowScreen(targetScreen, static_cast<std::int16_t>(command.Param4()),
                         static_cast<std::int16_t>(command.Param5()), command.Param6() == 1 ? 1 : 0);
}

bool ActGotoScreen(std::int16_t commandIndex) {
    if (!HasCurrentScreen()) return false;
    const CommandRecord command = CommandListAt(commandIndex);
    const std::int16_t current = ThePlayerState.currentScreen;
    std::int16_t target = -1;
    switch (command.Param1()) {
    case kNavigateNext:
        target = NextScreenInSequence(current, CurrentScreenSequenceId());
        break;
    case kNavigatePrevious:
        target = PreviousScreenInSequence(current, CurrentScreenSequenceId());
        break;
    case kNavigateById:
        target = ScreenIndexFromId(CommandIdParameter(CommandParam2(commandIndex)));
        // Naming the screen already shown counts as no change, so it is neither closed nor
        // reopened.
        if (target == current) return false;
        break;
    default:
        return false;
    }
    if (target < 0) return false;
    ChangeScreenForCommand(commandIndex, target, true);
    return true;
}

bool ActGotoSequence(std::int16_t commandIndex) {
    if (!HasCurrentScreen()) return false;
    const CommandRecord command = CommandListAt(commandIndex);
    // Next and previous refer to the order of the sequence list, and neither end wraps around.
    const std::int16_t sequence = SequenceIndexFromId(CurrentScreenSequenceId());
    if (sequence < 0) return false;
    std::int16_t target = -1;
    switch (command.Param1()) {
    case kNavigateNext:
        if (sequence >= TheScenario.LastSequenceIndex) return false;
        target = FirstScreenOfSequence(static_cast<std::int16_t>(sequence + 1));
        break;
    case kNavigatePrevious:
        if (sequence == 0) return false;
        target = FirstScreenOfSequence(static_cast<std::int16_t>(sequence - 1));
        break;
    case kNavigateById: {
        const std::int16_t named = SequenceIndexFromId(CommandIdParameter(CommandParam2(commandIndex)));
        if (named < 0) return false;
        target = FirstScreenOfSequence(named);
        break;
    }
    default:
        return false;
    }
    // Naming the current sequence goes back to its first screen, or does nothing when that screen
    // is already showing.
    if (target < 0 || target == ThePlayerState.currentScreen) return false;
    ChangeScreenForCommand(commandIndex, target, true);
    return true;
}

void ActGoBack(std::int16_t commandIndex) {
    if (!HasCurrentScreen()) return;
    const std::int16_t target = PopScreenHistory();
    // A screen made while playing and gone since leaves a stale entry.
    if (!IsScreenIndex(target)) return;
    ChangeScreenForCommand(commandIndex, target, false);
}

}  // namespace lv6
