#pragma once
// Everything the editor's modules keep between calls, back to its start:
// each case of the editor's suites begins and ends with it, so a case never
// sees (or leaks) another's stage, thumbnails, palette or modes.

#include "player/authoring/media/screen_media_palette.h"
#include "player/authoring/palette/icon_lists.h"
#include "player/authoring/stage/command_path.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/guides_rulers.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/stage_text.h"
#include "player/model/ports_clip.h"
#include "player/runtime/screen_thumbnails.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/shell/window_skin.h"

namespace editorfix {

inline void ResetEditor() {
    lv6::ResetPathEditing();
    lv6::ResetCommandPath();
    lv6::ResetEditStage();
    lv6::ResetScreenThumbnails();
    lv6::ResetScreenMediaPalette();
    lv6::ResetStageText();
    lv6::ResetGuides();
    lv6::ResetIconLists();
    lv6::ResetSceneStrip();
    lv6::ResetWindowLayer();
    lv6::ResetScrollers();
    lv6::ResetWindowSkin();
    lv6::ClearClipStack();
}

}  // namespace editorfix
