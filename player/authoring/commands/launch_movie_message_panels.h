#pragma once
// The panels of the launch, movie, cursor, message and variable commands
// and of the later types (15, 17-21, 25, 27-29, 35-37, 180-186).

#include "player/toolbox/geometry.h"

namespace lv6 {

// Registers every panel of this file with the panel framework.
void RegisterLaunchMovieMessagePanels();

// The named pairs: each lays out or draws its type's panel in the content
// box P.
void LayoutLaunchPanel(tbx::Rect P);
void DrawLaunchPanel(tbx::Rect P);
void LayoutMovieVRPanel(tbx::Rect P);
void DrawMovieVRPanel(tbx::Rect P);
void LayoutCursorPanel(tbx::Rect P);
void DrawCursorPanel(tbx::Rect P);
void LayoutInternetPanel(tbx::Rect P);
void DrawInternetPanel(tbx::Rect P);
void LayoutScreenPanel(tbx::Rect P);
void DrawScreenPanel(tbx::Rect P);
void LayoutMessagePanel(tbx::Rect P);
void DrawMessagePanel(tbx::Rect P);
void LayoutMovieAdjustPanel(tbx::Rect P);
void DrawMovieAdjustPanel(tbx::Rect P);
void LayoutInputPanel(tbx::Rect P);
void DrawInputPanel(tbx::Rect P);
void LayoutMovieBasicPanel(tbx::Rect P);
void DrawMovieBasicPanel(tbx::Rect P);
void LayoutVariablesPanel(tbx::Rect P);
void DrawVariablesPanel(tbx::Rect P);
void LayoutReloadMediaPanel(tbx::Rect P);
void DrawReloadMediaPanel(tbx::Rect P);
void LayoutType36Panel(tbx::Rect P);
void DrawType36Panel(tbx::Rect P);
void LayoutDuplicateObjectPanel(tbx::Rect P);
void DrawDuplicateObjectPanel(tbx::Rect P);
void LayoutAlphaChannelPanel(tbx::Rect P);
void DrawAlphaChannelPanel(tbx::Rect P);
void LayoutQuickTimeInfoPanel(tbx::Rect P);
void DrawQuickTimeInfoPanel(tbx::Rect P);
void LayoutMailPanel(tbx::Rect P);
void DrawMailPanel(tbx::Rect P);
void LayoutStackingOrderPanel(tbx::Rect P);
void DrawStackingOrderPanel(tbx::Rect P);
void LayoutType184Panel(tbx::Rect P);
void DrawType184Panel(tbx::Rect P);
void LayoutPreloadMediaPanel(tbx::Rect P);
void DrawPreloadMediaPanel(tbx::Rect P);
void LayoutOpenDocumentPanel(tbx::Rect P);
void DrawOpenDocumentPanel(tbx::Rect P);

}  // namespace lv6
