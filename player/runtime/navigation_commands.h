#pragma once
// The handlers of the commands that move between screens, and the screen
// lookups they use. A sequence's screens need not be contiguous in the
// screen list.

#include <cstdint>

namespace lv6 {

// True when the screen changed.
bool ActGotoScreen(std::int16_t commandIndex);
bool ActGotoSequence(std::int16_t commandIndex);
// Never reports a change: the next command of the event still runs.
void ActGoBack(std::int16_t commandIndex);

std::int16_t NextScreenInSequence(std::int16_t screenIndex, std::uint16_t sequenceId);
std::int16_t PreviousScreenInSequence(std::int16_t screenIndex, std::uint16_t sequenceId);
std::int16_t FirstScreenOfSequence(std::int16_t sequenceIndex);

// The change shared by the three: "Close screen", the history push when
// asked, the old picture kept, the screen opened and composed with the
// command's effect.
void ChangeScreenForCommand(std::int16_t commandIndex, std::int16_t targetScreen, bool mayPush);

}  // namespace lv6
