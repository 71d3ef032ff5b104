// TEMPORARY stub: replaced by the section's implementation.
#include "player/authoring/palette/section_media.h"

#include "player/authoring/palette/palette.h"

namespace lv6 {

void DrawPaletteMediaSection() { DrawPaletteSectionHeader(2); }
bool PaletteMediaSectionMouseDown(tbx::Point) { return false; }

}  // namespace lv6
