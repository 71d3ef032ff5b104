// TEMPORARY stand-in: no panel is registered yet.
#include "player/authoring/commands/launch_movie_message_panels.h"

#include "player/authoring/commands/command_panels.h"

namespace lv6 {

void RegisterLaunchMovieMessagePanels() {}

void LayoutLaunchPanel(tbx::Rect P) { LayoutCommandPanel(15, P); }
void DrawLaunchPanel(tbx::Rect P) { DrawCommandPanel(15, P); }
void LayoutMovieVRPanel(tbx::Rect P) { LayoutCommandPanel(17, P); }
void DrawMovieVRPanel(tbx::Rect P) { DrawCommandPanel(17, P); }
void LayoutCursorPanel(tbx::Rect P) { LayoutCommandPanel(18, P); }
void DrawCursorPanel(tbx::Rect P) { DrawCommandPanel(18, P); }
void LayoutInternetPanel(tbx::Rect P) { LayoutCommandPanel(19, P); }
void DrawInternetPanel(tbx::Rect P) { DrawCommandPanel(19, P); }
void LayoutScreenPanel(tbx::Rect P) { LayoutCommandPanel(20, P); }
void DrawScreenPanel(tbx::Rect P) { DrawCommandPanel(20, P); }
void LayoutMessagePanel(tbx::Rect P) { LayoutCommandPanel(21, P); }
void DrawMessagePanel(tbx::Rect P) { DrawCommandPanel(21, P); }
void LayoutMovieAdjustPanel(tbx::Rect P) { LayoutCommandPanel(25, P); }
void DrawMovieAdjustPanel(tbx::Rect P) { DrawCommandPanel(25, P); }
void LayoutInputPanel(tbx::Rect P) { LayoutCommandPanel(27, P); }
void DrawInputPanel(tbx::Rect P) { DrawCommandPanel(27, P); }
void LayoutMovieBasicPanel(tbx::Rect P) { LayoutCommandPanel(28, P); }
void DrawMovieBasicPanel(tbx::Rect P) { DrawCommandPanel(28, P); }
void LayoutVariablesPanel(tbx::Rect P) { LayoutCommandPanel(29, P); }
void DrawVariablesPanel(tbx::Rect P) { DrawCommandPanel(29, P); }
void LayoutReloadMediaPanel(tbx::Rect P) { LayoutCommandPanel(35, P); }
void DrawReloadMediaPanel(tbx::Rect P) { DrawCommandPanel(35, P); }
void LayoutType36Panel(tbx::Rect P) { LayoutCommandPanel(36, P); }
void DrawType36Panel(tbx::Rect P) { DrawCommandPanel(36, P); }
void LayoutDuplicateObjectPanel(tbx::Rect P) { LayoutCommandPanel(37, P); }
void DrawDuplicateObjectPanel(tbx::Rect P) { DrawCommandPanel(37, P); }
void LayoutAlphaChannelPanel(tbx::Rect P) { LayoutCommandPanel(180, P); }
void DrawAlphaChannelPanel(tbx::Rect P) { DrawCommandPanel(180, P); }
void LayoutQuickTimeInfoPanel(tbx::Rect P) { LayoutCommandPanel(181, P); }
void DrawQuickTimeInfoPanel(tbx::Rect P) { DrawCommandPanel(181, P); }
void LayoutMailPanel(tbx::Rect P) { LayoutCommandPanel(182, P); }
void DrawMailPanel(tbx::Rect P) { DrawCommandPanel(182, P); }
void LayoutStackingOrderPanel(tbx::Rect P) { LayoutCommandPanel(183, P); }
void DrawStackingOrderPanel(tbx::Rect P) { DrawCommandPanel(183, P); }
void LayoutType184Panel(tbx::Rect P) { LayoutCommandPanel(184, P); }
void DrawType184Panel(tbx::Rect P) { DrawCommandPanel(184, P); }
void LayoutPreloadMediaPanel(tbx::Rect P) { LayoutCommandPanel(185, P); }
void DrawPreloadMediaPanel(tbx::Rect P) { DrawCommandPanel(185, P); }
void LayoutOpenDocumentPanel(tbx::Rect P) { LayoutCommandPanel(186, P); }
void DrawOpenDocumentPanel(tbx::Rect P) { DrawCommandPanel(186, P); }

}  // namespace lv6
