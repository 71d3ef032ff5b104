#include "player/runtime/navigation_commands.h"

// Placeholder bodies until this file is written.
namespace lv6 {

bool ActGotoScreen(std::int16_t /*commandIndex*/) { return false; }
bool ActGotoSequence(std::int16_t /*commandIndex*/) { return false; }
void ActGoBack(std::int16_t /*commandIndex*/) {}
std::int16_t NextScreenInSequence(std::int16_t /*screenIndex*/, std::uint16_t /*sequenceId*/) { return -1; }
std::int16_t PreviousScreenInSequence(std::int16_t /*screenIndex*/, std::uint16_t /*sequenceId*/) { return -1; }
std::int16_t FirstScreenOfSequence(std::int16_t /*sequenceIndex*/) { return -1; }
void ChangeScreenForCommand(std::int16_t /*commandIndex*/, std::int16_t /*targetScreen*/, bool /*mayPush*/) {}

}  // namespace lv6
