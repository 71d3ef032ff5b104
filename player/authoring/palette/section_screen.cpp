// TEMPORARY stub: replaced by the section's implementation.
#include "player/authoring/palette/section_screen.h"

#include "player/authoring/palette/palette.h"

namespace lv6 {

void DrawScreenSection() { DrawPaletteSectionHeader(3); }
void CreateLayerListBar() {}
void DisposeLayerListBar() {}
void ScrollLayerList(std::int32_t) {}
bool ScreenSectionMouseDown(tbx::Point) { return false; }

}  // namespace lv6
