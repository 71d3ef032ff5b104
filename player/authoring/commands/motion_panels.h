#pragma once
// The panels of the motion commands (types 12, 13, 14, 22, 23, 24), and the
// motion path command's path edited on the stage while it is open.

#include "player/toolbox/geometry.h"

namespace lv6 {

// Registers every panel of this file with the panel framework.
void RegisterMotionPanels();

// The named pairs: each lays out or draws its type's panel in the content
// box P.
void LayoutMotionBasicPanel(tbx::Rect P);
void DrawMotionBasicPanel(tbx::Rect P);
void LayoutMotionMousePanel(tbx::Rect P);
void DrawMotionMousePanel(tbx::Rect P);
void LayoutMotionStopPanel(tbx::Rect P);
void DrawMotionStopPanel(tbx::Rect P);
void LayoutMotionScreenPanel(tbx::Rect P);
void DrawMotionScreenPanel(tbx::Rect P);
void LayoutMotionPathPanel(tbx::Rect P);
void DrawMotionPathPanel(tbx::Rect P);
void LayoutMotionPulsePanel(tbx::Rect P);
void DrawMotionPulsePanel(tbx::Rect P);

}  // namespace lv6
