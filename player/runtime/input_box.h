#pragma once
// The one-field text entry laid over an object, run modally until the
// person accepts or cancels it. Until the player has an entry box of its
// own, the user layer's text entry stands in for it: the same answers, the
// object's rectangle and text, without the style's font and alignment.

#include <cstddef>
#include <cstdint>
#include <string>

namespace lv6 {

inline constexpr std::size_t kInputBoxTextLength = 255;

// `text` carries the initial text in and the typed text out (at most 255
// characters; unchanged on a cancel). False when cancelled, or when the
// object has no text or its text names no style (then nothing is shown).
bool RunInputBox(std::int16_t objectIndex, std::string& text);

}  // namespace lv6
