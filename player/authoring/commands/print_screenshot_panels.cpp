// TEMPORARY stand-in: no panel is registered yet.
#include "player/authoring/commands/print_screenshot_panels.h"

#include "player/authoring/commands/command_panels.h"

namespace lv6 {

void RegisterPrintScreenshotPanels() {}

void LayoutPrintScreenPanel(tbx::Rect P) { LayoutCommandPanel(30, P); }
void DrawPrintScreenPanel(tbx::Rect P) { DrawCommandPanel(30, P); }
void LayoutScreenshotPanel(tbx::Rect P) { LayoutCommandPanel(31, P); }
void DrawScreenshotPanel(tbx::Rect P) { DrawCommandPanel(31, P); }

}  // namespace lv6
