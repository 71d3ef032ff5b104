#pragma once
// The panels of the screen, object and sound commands (types 0 to 11).

#include "player/toolbox/geometry.h"

namespace lv6 {

// Registers every panel of this file with the panel framework.
void RegisterScreenObjectSoundPanels();

// The named pairs: each lays out or draws its type's panel in the content
// box P.
void LayoutGotoScreenPanel(tbx::Rect P);
void DrawGotoScreenPanel(tbx::Rect P);
void LayoutGotoSequencePanel(tbx::Rect P);
void DrawGotoSequencePanel(tbx::Rect P);
void LayoutGoBackPanel(tbx::Rect P);
void DrawGoBackPanel(tbx::Rect P);
void LayoutStopScenarioPanel(tbx::Rect P);
void DrawStopScenarioPanel(tbx::Rect P);
void LayoutObjectBasicPanel(tbx::Rect P);
void DrawObjectBasicPanel(tbx::Rect P);
void LayoutGroupPanel(tbx::Rect P);
void DrawGroupPanel(tbx::Rect P);
void LayoutObjectPositionPanel(tbx::Rect P);
void DrawObjectPositionPanel(tbx::Rect P);
void LayoutObjectParameterPanel(tbx::Rect P);
void DrawObjectParameterPanel(tbx::Rect P);
void LayoutObjectLayerPanel(tbx::Rect P);
void DrawObjectLayerPanel(tbx::Rect P);
void LayoutSoundBasicPanel(tbx::Rect P);
void DrawSoundBasicPanel(tbx::Rect P);
void LayoutSoundStopPanel(tbx::Rect P);
void DrawSoundStopPanel(tbx::Rect P);
void LayoutSoundVolumePanel(tbx::Rect P);
void DrawSoundVolumePanel(tbx::Rect P);

}  // namespace lv6
