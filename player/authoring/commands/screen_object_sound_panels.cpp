// TEMPORARY stand-in: no panel is registered yet.
#include "player/authoring/commands/screen_object_sound_panels.h"

#include "player/authoring/commands/command_panels.h"

namespace lv6 {

void RegisterScreenObjectSoundPanels() {}

void LayoutGotoScreenPanel(tbx::Rect P) { LayoutCommandPanel(0, P); }
void DrawGotoScreenPanel(tbx::Rect P) { DrawCommandPanel(0, P); }
void LayoutGotoSequencePanel(tbx::Rect P) { LayoutCommandPanel(1, P); }
void DrawGotoSequencePanel(tbx::Rect P) { DrawCommandPanel(1, P); }
void LayoutGoBackPanel(tbx::Rect P) { LayoutCommandPanel(2, P); }
void DrawGoBackPanel(tbx::Rect P) { DrawCommandPanel(2, P); }
void LayoutStopScenarioPanel(tbx::Rect P) { LayoutCommandPanel(3, P); }
void DrawStopScenarioPanel(tbx::Rect P) { DrawCommandPanel(3, P); }
void LayoutObjectBasicPanel(tbx::Rect P) { LayoutCommandPanel(4, P); }
void DrawObjectBasicPanel(tbx::Rect P) { DrawCommandPanel(4, P); }
void LayoutGroupPanel(tbx::Rect P) { LayoutCommandPanel(5, P); }
void DrawGroupPanel(tbx::Rect P) { DrawCommandPanel(5, P); }
void LayoutObjectPositionPanel(tbx::Rect P) { LayoutCommandPanel(6, P); }
void DrawObjectPositionPanel(tbx::Rect P) { DrawCommandPanel(6, P); }
void LayoutObjectParameterPanel(tbx::Rect P) { LayoutCommandPanel(7, P); }
void DrawObjectParameterPanel(tbx::Rect P) { DrawCommandPanel(7, P); }
void LayoutObjectLayerPanel(tbx::Rect P) { LayoutCommandPanel(8, P); }
void DrawObjectLayerPanel(tbx::Rect P) { DrawCommandPanel(8, P); }
void LayoutSoundBasicPanel(tbx::Rect P) { LayoutCommandPanel(9, P); }
void DrawSoundBasicPanel(tbx::Rect P) { DrawCommandPanel(9, P); }
void LayoutSoundStopPanel(tbx::Rect P) { LayoutCommandPanel(10, P); }
void DrawSoundStopPanel(tbx::Rect P) { DrawCommandPanel(10, P); }
void LayoutSoundVolumePanel(tbx::Rect P) { LayoutCommandPanel(11, P); }
void DrawSoundVolumePanel(tbx::Rect P) { DrawCommandPanel(11, P); }

}  // namespace lv6
