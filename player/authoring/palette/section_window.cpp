// TEMPORARY stub: replaced by the section's implementation.
#include "player/authoring/palette/section_window.h"

#include "player/authoring/palette/palette.h"

namespace lv6 {

void RedrawPaletteWindowSection() { DrawPaletteSectionHeader(5); }
bool PaletteWindowSectionMouseDown(tbx::Point) { return false; }

}  // namespace lv6
