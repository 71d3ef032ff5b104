// TEMPORARY stub: replaced by the section's implementation.
#include "player/authoring/palette/section_variables.h"

#include "player/authoring/palette/palette.h"

namespace lv6 {

void DrawVariablesSection() { DrawPaletteSectionHeader(4); }
void CreateVariablesListBar() {}
void DisposeVariablesListBar() {}
void ScrollVariablesList(std::int32_t) {}
bool VariablesSectionMouseDown(tbx::Point) { return false; }

}  // namespace lv6
