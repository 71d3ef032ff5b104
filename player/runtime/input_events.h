#pragma once
// The bodies of the host's mouse and keyboard entry points: each turns the
// input into queued events for the object under the mouse (or global named
// events for keys), and the hover cursor follows the objects.

#include <cstdint>

namespace lv6 {

void HandleMouseDown();
void HandleMouseUp();
void HandleRightMouseDown();
void HandleRightMouseUp();
void HandleMouseMove();
// 0 when Escape ended the run, else 1.
int HandleKeyboard(std::uint8_t character, std::int16_t modifierCode);
// The hovered object's cursor (resource 2000 + its number), 128 when none.
void UpdateHoverCursor();

// The last single click's time = now, its place kept (the queue's reset).
void StampSingleClickTime();
// The last single click forgotten (tests, program start).
void ResetInputEvents();

}  // namespace lv6
