#pragma once
// Section 0 of the palette: what the selected objects of the editor's screen share.

#include <cstdint>

#include "player/model/ports_clip.h"

namespace lv6 {

void RedrawPaletteObjectSection();
void RefreshPaletteObjectValues();
// A press at a point of the offscreen inside the open section: true when
// one of its controls took it.
bool PaletteObjectSectionMouseDown(tbx::Point where);

}  // namespace lv6
