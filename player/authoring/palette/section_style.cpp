// TEMPORARY stub: replaced by the section's implementation.
#include "player/authoring/palette/section_style.h"

#include "player/authoring/palette/palette.h"

namespace lv6 {

void DrawPaletteStyleSection() { DrawPaletteSectionHeader(1); }
void RefreshPaletteStyleSelection() {}
bool PaletteStyleSectionMouseDown(tbx::Point) { return false; }

}  // namespace lv6
