#pragma once
// The palette's controls that take input: a popup under a control, a typed
// value in an edit box over a field, and what follows a change. Rectangles
// are the offscreen's (the palette's rows); the window shows them moved up
// by PaletteScroll.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "player/model/ports_clip.h"
#include "player/toolbox/popup_menu.h"

namespace lv6 {

// An offscreen rectangle as the palette window shows it.
Rect PaletteWindowRect(const Rect& offscreen);

// The entries shown under the control: the number of the item chosen, 0
// when none (or without the palette window).
int PalettePopup(const Rect& control, const std::vector<tbx::MenuEntry>& entries);
// Items numbered 1..n from the texts.
std::vector<tbx::MenuEntry> PalettePopupItems(const std::vector<std::string>& texts);

// A value typed over the field: the number when the text is one and lies
// in [minimum, maximum]; none when the box was cancelled, or (with a beep)
// when the text is no number or lies outside.
std::optional<double> PaletteEditNumber(const Rect& field, double value, double minimum, double maximum,
                                        int decimals = 0);
// The same from the text the box starts with (empty for a mixed value).
std::optional<double> PaletteEditNumber(const Rect& field, const std::string& text, double minimum, double maximum);
// A text typed over the field; none when cancelled. A name's field takes
// only the characters a name keeps.
std::optional<std::string> PaletteEditText(const Rect& field, const std::string& text, std::size_t maxLength = 255,
                                           bool name = false);

// After a change through the palette: the scenario marked changed, the
// stage and the palette redrawn.
void PaletteChanged();

}  // namespace lv6
