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
// The characters the host hands the keyboard entry for the named keys,
// which type none: the Mac's own codes for Home, End, Help (our Insert),
// Page up, Page down and the forward Delete, and one each for F1 to F12
// among the control codes no key types. Each posts its key's name.
inline constexpr std::uint8_t kHomeKeyCharacter = 1;
inline constexpr std::uint8_t kEndKeyCharacter = 4;
inline constexpr std::uint8_t kInsertKeyCharacter = 5;
inline constexpr std::uint8_t kPageUpKeyCharacter = 11;
inline constexpr std::uint8_t kPageDownKeyCharacter = 12;
inline constexpr std::uint8_t kDeleteKeyCharacter = 127;
inline constexpr std::uint8_t kF1KeyCharacter = 14;
inline constexpr int kFunctionKeyCharacters = 12;
// 0 when Escape ended the run, else 1.
int HandleKeyboard(std::uint8_t character, std::int16_t modifierCode);
// The hovered object's cursor (resource 2000 + its number), 128 when none.
void UpdateHoverCursor();

// The last single click's time = now, its place kept (the queue's reset).
void StampSingleClickTime();
// The last single click forgotten (tests, program start).
void ResetInputEvents();

}  // namespace lv6
