// TEMPORARY stub: replaced by the section's implementation.
#include "player/authoring/palette/section_objects.h"

#include "player/authoring/palette/palette.h"

namespace lv6 {

void RedrawPaletteObjectSection() { DrawPaletteSectionHeader(0); }
void RefreshPaletteObjectValues() {}
bool PaletteObjectSectionMouseDown(tbx::Point) { return false; }

}  // namespace lv6
