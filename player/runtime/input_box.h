#pragma once
// The one-field text entry laid over an object, run modally until the
// person accepts or cancels it: the toolbox's edit box in the object's text
// style.

#include <cstddef>
#include <cstdint>
#include <string>

#include "player/toolbox/geometry.h"

namespace lv6 {

inline constexpr std::size_t kInputBoxTextLength = 255;

// `text` carries the initial text in and the typed text out (at most 255
// characters; unchanged on a cancel). False when cancelled, or when the
// object has no text or its text names no style (then nothing is shown).
bool RunInputBox(std::int16_t objectIndex, std::string& text);

// The edit box over the rectangle (the player window's coordinates) on the
// state RunInputBox prepared: its style and text. True when accepted, the
// typed text then in the state.
bool RunEditBox(const tbx::Rect& rect);

// Forgets the box's state (restart, stop).
void ResetInputBox();

}  // namespace lv6
