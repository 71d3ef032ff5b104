#pragma once
// Everything the editor's modules keep between calls, back to its start:
// each case of the editor's suites begins and ends with it, so a case never
// sees (or leaks) another's stage, thumbnails, palette or modes.

#include <cstdint>
#include <string>

#include "player/authoring/commands/backdrops.h"
#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_window.h"
#include "player/authoring/commands/command_panels.h"
#include "player/authoring/commands/conditions_panel.h"
#include "player/authoring/commands/help_viewer.h"
#include "player/authoring/commands/script_editor.h"
#include "player/authoring/media/icon_list_window.h"
#include "player/authoring/media/image_view.h"
#include "player/authoring/media/media_browser.h"
#include "player/authoring/media/media_browser_window.h"
#include "player/authoring/media/picture_view.h"
#include "player/authoring/media/screen_media_palette.h"
#include "player/authoring/media/table_view.h"
#include "player/authoring/outline/outline.h"
#include "player/authoring/palette/icon_lists.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/section_style.h"
#include "player/authoring/palette/section_variables.h"
#include "player/authoring/palette/section_media.h"
#include "player/authoring/palette/section_screen.h"
#include "player/authoring/palette/section_window.h"
#include "player/authoring/palette/section_objects.h"
#include "player/authoring/palette/tip_window.h"
#include "player/authoring/stage/command_path.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/guides_rulers.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/stage_text.h"
#include "player/authoring/stage/tools_window.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/snapshot_files.h"
#include "player/runtime/screen_thumbnails.h"
#include "player/shell/scene_strip.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/shell/window_skin.h"
#include "player/toolbox/system_folders.h"

namespace editorfix {

inline void ResetEditor() {
    lv6::ResetCommandEditorWindow();
    lv6::ResetCommandEditor();
    lv6::ResetScriptEditor();
    lv6::ResetCommandPanels();
    lv6::ResetConditionsPanel();
    lv6::ResetPathEditing();
    lv6::ResetCommandPath();
    lv6::ResetEditStage();
    lv6::ResetScreenThumbnails();
    lv6::ResetScreenMediaPalette();
    lv6::ResetMediaBrowser();
    lv6::ResetStageText();
    lv6::ResetToolsWindow();
    lv6::ResetGuides();
    lv6::ResetIconLists();
    lv6::ResetPalette();
    lv6::ResetPaletteStyleSection();
    lv6::ResetVariablesSection();
    lv6::ResetPaletteMediaSection();
    lv6::ResetScreenSection();
    lv6::ResetPaletteWindowSection();
    lv6::ResetPaletteObjectSection();
    lv6::ResetTipWindow();
    lv6::DisposeBackdropPictures();
    lv6::FreeHelpFile();
    lv6::ResetOutline();
    lv6::ResetTableView();
    lv6::ResetMediaBrowserWindow();
    lv6::ResetPictureView();
    lv6::ResetIconListWindow();
    lv6::ResetImageView();
    lv6::ResetSceneStrip();
    lv6::ResetWindowLayer();
    lv6::ResetScrollers();
    lv6::ResetWindowSkin();
    lv6::ClearClipStack();
}

// The model's own undo file, switched on, in a preferences folder of the
// test's.
inline void UseModelUndoFile(const std::string& preferencesFolder) {
    tbx::SetPreferencesFolderOverride(preferencesFolder);
    lv6::ResetSnapshotFiles();
    lv6::PlayerSettings.Set(lv6::settings::UndoOption, std::uint8_t{1});
    lv6::PlayerSettings.Set(lv6::settings::SnapshotSwitch, std::int16_t{1});
    lv6::PlayerSettings.Set(lv6::settings::UndoCapMegabytes, std::uint32_t{10});
    lv6::CreateUndoFile();
}

// A 640 × 480 document in editing mode, the tools in their own window and
// the rulers off, with one screen in a sequence "Main" (of that colour, or
// a new screen's own): the screen's id, -1 when it could not be made.
inline std::int16_t MakeEditedDocument(const tbx::RGBColor* colour = nullptr) {
    lv6::PlayerMode = 0;
    lv6::TheScenario.DocumentWidth = 640;
    lv6::TheScenario.DocumentHeight = 480;
    lv6::PlayerSettings.Set(lv6::settings::ToolsOwnWindow, std::uint8_t{1});
    lv6::PlayerSettings.Set(lv6::settings::ShowRulers, std::uint8_t{0});
    if (!lv6::AddSequenceRecord("Main")) return -1;
    lv6::ScreenRecord* screen = lv6::AddScreenRecord(tbx::Rect{}, false);
    if (!screen) return -1;
    if (colour) screen->SetBackground(*colour);
    return static_cast<std::int16_t>(screen->Id());
}

}  // namespace editorfix
