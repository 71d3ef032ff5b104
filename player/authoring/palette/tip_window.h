#pragma once
// The tip window: one short hint about the control under the pointer or
// the editor's state, set directly or from the message table, whose frame
// can blink to draw the eye.

#include <cstdint>

#include "player/model/ports_clip.h"
#include "player/shell/window_layer.h"

namespace lv6 {

// The hints of our own windows (list 8001).
inline constexpr std::int16_t kHintList = 8001;
inline constexpr std::int16_t kHintPreviousScreen = 1;
inline constexpr std::int16_t kHintNextScreen = 2;
inline constexpr std::int16_t kHintZoomBox = 3;
// The palette's section headers: this entry + the section index.
inline constexpr std::int16_t kHintPaletteHeader = 4;

// list and entry name a message-table text, both -1 when text gives it;
// text is never null. redrawOnly repaints the tip shown without changing
// it; force repaints even the same tip. Nothing without the window.
void ShowHintText(bool blink, std::int16_t list, std::int16_t entry, const char* text, bool redrawOnly, bool force);

// Windows > Tip window: made at its place (rectangle 8) and shown, or
// closed; the window the Windows menu checks.
void OpenTipWindow();
void CloseTipWindow();
bool TipWindowIsOpen();

}  // namespace lv6
