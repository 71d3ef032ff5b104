// TEMPORARY stand-in: no panel is registered yet.
#include "player/authoring/commands/motion_panels.h"

#include "player/authoring/commands/command_panels.h"

namespace lv6 {

void RegisterMotionPanels() {}

void LayoutMotionBasicPanel(tbx::Rect P) { LayoutCommandPanel(12, P); }
void DrawMotionBasicPanel(tbx::Rect P) { DrawCommandPanel(12, P); }
void LayoutMotionMousePanel(tbx::Rect P) { LayoutCommandPanel(13, P); }
void DrawMotionMousePanel(tbx::Rect P) { DrawCommandPanel(13, P); }
void LayoutMotionStopPanel(tbx::Rect P) { LayoutCommandPanel(14, P); }
void DrawMotionStopPanel(tbx::Rect P) { DrawCommandPanel(14, P); }
void LayoutMotionScreenPanel(tbx::Rect P) { LayoutCommandPanel(22, P); }
void DrawMotionScreenPanel(tbx::Rect P) { DrawCommandPanel(22, P); }
void LayoutMotionPathPanel(tbx::Rect P) { LayoutCommandPanel(23, P); }
void DrawMotionPathPanel(tbx::Rect P) { DrawCommandPanel(23, P); }
void LayoutMotionPulsePanel(tbx::Rect P) { LayoutCommandPanel(24, P); }
void DrawMotionPulsePanel(tbx::Rect P) { DrawCommandPanel(24, P); }

}  // namespace lv6
