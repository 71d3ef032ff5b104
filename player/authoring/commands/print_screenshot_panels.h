#pragma once
// The panels of the print and screenshot commands (types 30 and 31).

#include "player/toolbox/geometry.h"

namespace lv6 {

// Registers every panel of this file with the panel framework.
void RegisterPrintScreenshotPanels();

// The named pairs: each lays out or draws its type's panel in the content
// box P.
void LayoutPrintScreenPanel(tbx::Rect P);
void DrawPrintScreenPanel(tbx::Rect P);
void LayoutScreenshotPanel(tbx::Rect P);
void DrawScreenshotPanel(tbx::Rect P);

}  // namespace lv6
