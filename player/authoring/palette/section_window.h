#pragma once
// Section 5 of the palette: the player window's skin and size.

#include <cstdint>

#include "player/model/ports_clip.h"

namespace lv6 {

void RedrawPaletteWindowSection();
// A press at a point of the offscreen inside the open section: true when
// one of its controls took it.
bool PaletteWindowSectionMouseDown(tbx::Point where);

}  // namespace lv6
