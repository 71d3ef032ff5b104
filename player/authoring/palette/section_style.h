#pragma once
// Section 1 of the palette: the text style of the selected text object.

#include <cstdint>

#include "player/model/ports_clip.h"

namespace lv6 {

void DrawPaletteStyleSection();
void RefreshPaletteStyleSelection();
// A press at a point of the offscreen inside the open section: true when
// one of its controls took it.
bool PaletteStyleSectionMouseDown(tbx::Point where);

}  // namespace lv6
