#pragma once
// Where objects show: on which screens, through their owner, their
// sequence and their layer, where commands act, and the editor's tests of
// the selection on a screen. Apart from the object list, which needs no
// screen.

#include <cstdint>

namespace lv6 {

// On the screen: global, owned by the screen's sequence or by the screen,
// and on a visible layer. False for 65535 or a screen (or its sequence)
// that does not exist.
bool IsObjectOnScreen(std::int16_t index, std::uint16_t screenId);
// The same without the layer test.
bool ObjectBelongsToScreen(std::int16_t index, std::uint16_t screenId);
// The screens a command acts on: a screen's command on its screen, a
// sequence's on the sequence's screens, an object's where the object
// belongs, a group's member where its group does. False for an index that
// names no command, or a screen that does not exist.
bool CommandBelongsToScreen(std::int16_t commandIndex, std::uint16_t screenId);
// On the current screen.
bool HasMultipleSelection();
bool HasSelectedObjectWithRef();
bool HasSelectedObjectOnScreen(std::uint16_t screenId);
// -1 when none, and for 65535.
std::int16_t FirstSelectedObjectOnScreen(std::uint16_t screenId);

}  // namespace lv6
