#pragma once
// Section 2 of the palette: the media selected in the media browser.

#include <cstdint>

#include "player/model/ports_clip.h"

namespace lv6 {

void DrawPaletteMediaSection();
// A press at a point of the offscreen inside the open section: true when
// one of its controls took it.
bool PaletteMediaSectionMouseDown(tbx::Point where);

}  // namespace lv6
