/*
 * Connects the rest of the player to the editor: calls on two service objects are passed on to the
 * lv6 functions behind the stage, outline, palette, media and command windows.
 * StartPlayerWithAuthoring installs both objects at start, before the backends. Many methods only
 * forward; others choose, such as the undo questions, which ask the script field, the path being
 * edited or the scenario's own history, and the scroll callback, which picks a window by the
 * scroller's owner. What they decide on is the editor's shared state, such as which windows are
 * open and whether the script field is in use.
 */
#include "player/authoring/authoring_services.h"

#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_window.h"
#include "player/authoring/commands/script_editor.h"
#include "player/authoring/custom_dialog.h"
#include "player/authoring/media/html_placeholder.h"
#include "player/authoring/media/icon_list_window.h"
#include "player/authoring/media/image_view.h"
#include "player/authoring/media/media_browser.h"
#include "player/authoring/media/media_browser_window.h"
#include "player/authoring/media/picture_view.h"
#include "player/authoring/media/screen_media_palette.h"
#include "player/authoring/media/table_view.h"
#include "player/authoring/outline/nine_slice_frame.h"
#include "player/authoring/outline/outline.h"
#include "player/authoring/outline/screen_overview.h"
#include "player/authoring/palette/icon_lists.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/section_screen.h"
#include "player/authoring/palette/section_variables.h"
#include "player/authoring/palette/tip_window.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/guides_rulers.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/stage_render.h"
#include "player/authoring/stage/stage_view.h"
#include "player/authoring/stage/tools_window.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/snapshot_files.h"
#include "player/runtime/runtime_services.h"
#include "player/shell/player_startup.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/text_control.h"

namespace lv6 {

namespace {

// The installers below hand out the addresses of these two, so they live as long as the process.
// The player library starts the player from an initialiser of its own, which is why this unit has
// to be linked before player_library_start.cpp: the objects must be made by then.
EditorAuthoringServices g_authoring;
AuthoringRuntimeServices g_runtime;

}  // namespace

// The lv6:: in this and the other forwarders is needed: inside a member, the bare name finds the
// member itself first, and the call would recurse without end.
void EditorAuthoringServices::CreateStageOffscreen() { lv6::CreateStageOffscreen(); }

void EditorAuthoringServices::RenderStage(std::int16_t leftOutObject) { lv6::RenderStage(leftOutObject); }

void EditorAuthoringServices::CopyStageToSceneWindow(const tbx::Rect& viewRect) {
    lv6::CopyStageToSceneWindow(viewRect);
}

void EditorAuthoringServices::DrawStageRulers() { lv6::DrawStageRulers(); }

tbx::OSErr EditorAuthoringServices::ReadGuides(std::int16_t refNum, std::int16_t byteOrderFlag) {
    return lv6::ReadGuides(refNum, byteOrderFlag);
}

void EditorAuthoringServices::ClearScreenMediaPalette() { lv6::ClearScreenMediaPalette(); }
void EditorAuthoringServices::BuildScreenMediaPalette() { lv6::BuildScreenMediaPalette(); }
void EditorAuthoringServices::UpdateScreenMediaPalette() { lv6::UpdateScreenMediaPalette(); }

// An owner kind that matches no line scrolls nothing, so a new kind of scroller needs its line
// here. The command editor gets the scroller's id without the change, the script dialog gets both,
// and the others get the change alone.
void EditorAuthoringServices::ScrollCallback(std::int16_t ownerKind, std::int16_t scrollerId, std::int32_t change) {
    if (ownerKind == kScrollOwnerCommandEditor) ScrollCommandEditor(scrollerId);
    if (ownerKind == kScrollOwnerScriptDialog) ScrollCustomDialogControls(scrollerId, change);
    if (ownerKind == kScrollOwnerPalette) ScrollPalette(change);
    if (ownerKind == kScrollOwnerPaletteScreen) ScrollLayerList(change);
    if (ownerKind == kScrollOwnerPaletteList) ScrollVariablesList(change);
    if (ownerKind == kScrollOwnerTableView) ScrollTableViewWindow(change);
    if (ownerKind == kScrollOwnerIconList) ScrollIconListWindow(change);
    if (ownerKind == kScrollOwnerPicture) ScrollPictureWindow(change);
    if (ownerKind == kScrollOwnerImageView) ScrollImageViewWindow(change);
}

void EditorAuthoringServices::DisposeIconLists() { lv6::DisposeIconLists(); }

bool EditorAuthoringServices::IsEditingPath() { return lv6::IsEditingPath(); }
void EditorAuthoringServices::EndPathEditing() { lv6::EndPathEditing(); }

void EditorAuthoringServices::UndoPathEdit() {
    lv6::UndoPathEdit();
    // Undo greys once the stack is empty.
    UpdateMenus();
}

// The first history that applies answers alone: with the script field active and nothing typed to
// undo, the answer is false even if the path or the scenario has steps left.
bool EditorAuthoringServices::CanUndo() {
    if (IsScriptFieldActive()) return ScriptEditorControl->CanUndo();
    // The path's changes sit on its own stack, not in the undo file.
    if (lv6::IsEditingPath()) return CountPathEditStates() > 0;
    return lv6::CanUndo();
}

// Asks in the same order as CanUndo, so that undo and redo always speak of one history; a change
// to one order belongs in both.
bool EditorAuthoringServices::CanRedo() {
    if (IsScriptFieldActive()) return ScriptEditorControl->CanRedo();
    if (lv6::IsEditingPath()) return CountPathRedoStates() > 0;
    return lv6::CanRedo();
}

// The pointer test also serves CanUndo and CanRedo, which use ScriptEditorControl without a check
// of their own once this has answered true.
bool EditorAuthoringServices::IsScriptFieldActive() {
    return ScriptEditorActive != 0 && ScriptEditorControl && ScriptEditorInUse();
}

// True means that the script field was active and took the request, not that its text changed;
// false means that nothing was done here.
bool EditorAuthoringServices::UndoScriptEditor() {
    if (!IsScriptFieldActive()) return false;
    lv6::UndoScriptEditor();
    UpdateMenus();
    return true;
}

void EditorAuthoringServices::CreateToolsWindow() { lv6::CreateToolsWindow(); }
void EditorAuthoringServices::ShowToolsWindow() { lv6::ShowToolsWindow(); }
void EditorAuthoringServices::DrawTools(const tbx::Rect& stripRect) { lv6::DrawTools(stripRect); }
void EditorAuthoringServices::InvalidateToolsRect(const tbx::Rect& rect, bool whole) {
    lv6::InvalidateToolsRect(rect, whole);
}
void EditorAuthoringServices::FitToolsWindowToLayout() { lv6::FitToolsWindowToLayout(); }
void EditorAuthoringServices::SetCurrentTool(std::int16_t tool) { lv6::SetCurrentTool(tool); }
void EditorAuthoringServices::RedrawPaletteRect(const tbx::Rect& rect, std::uint8_t flag) {
    lv6::RedrawPaletteRect(rect, flag);
}
void EditorAuthoringServices::UpdatePaletteSelection() { lv6::UpdatePaletteSelection(); }
void EditorAuthoringServices::RedrawPaletteForScreen() { lv6::RedrawPaletteForScreen(); }
void EditorAuthoringServices::ApplySceneDepth(std::uint8_t force) { lv6::ApplySceneDepth(force != 0); }
bool EditorAuthoringServices::InspectorPaletteExists() { return PaletteWindowIsOpen(); }
bool EditorAuthoringServices::ToolsWindowExists() { return Tools().created != 0 && Tools().window != 0; }
// Existence is tested first, so IsToolsWindowShown is not asked about a window that was never
// made.
bool EditorAuthoringServices::ToolsWindowShown() { return ToolsWindowExists() && IsToolsWindowShown(); }
void EditorAuthoringServices::UpdateViewMenu() { lv6::UpdateViewMenu(); }
bool EditorAuthoringServices::TipWindowExists() { return TipWindowIsOpen(); }
bool EditorAuthoringServices::ImageViewWindowExists() { return ImageViewWindowIsOpen(); }

// Outline, media browser and palette share one setting, told apart by the flag in the third
// argument; the tip and image windows have a setting each. The values are the windows' state at
// this moment, so this has to run before CloseEditingWindows, or they would be stored as closed.
void EditorAuthoringServices::KeepEditingWindowsShown() {
    PlayerSettings.Set(settings::EditWindowsShown, static_cast<std::uint8_t>(OutlineWindowIsOpen()), kOutlineShownFlag);
    PlayerSettings.Set(settings::EditWindowsShown, static_cast<std::uint8_t>(MediaBrowserWindowIsOpen()),
                       kMediaBrowserShownFlag);
    PlayerSettings.Set(settings::EditWindowsShown, static_cast<std::uint8_t>(PaletteWindowIsOpen()), kPaletteShownFlag);
    PlayerSettings.Set(settings::EditWindowShown120, static_cast<std::uint8_t>(TipWindowIsOpen()));
    PlayerSettings.Set(settings::EditWindowShown122, static_cast<std::uint8_t>(ImageViewWindowIsOpen()));
}

std::int16_t EditorAuthoringServices::CommandEditorItemKind() { return lv6::CommandEditorItemKind(); }
std::int32_t EditorAuthoringServices::CommandEditorItemId() { return lv6::CommandEditorItemId(); }
std::int32_t EditorAuthoringServices::CommandPanelTargetObject() { return lv6::CommandPanelTargetObject(); }
void EditorAuthoringServices::RefreshCommandEditor() { lv6::RefreshCommandEditor(); }

// The tools window is not among those closed here.
void EditorAuthoringServices::CloseEditingWindows() {
    CloseCommandEditor();
    CloseOutlineWindow();
    CloseMediaBrowserWindow();
    CloseTableView();
    // Both show the closed scenario's media.
    ClosePictureView();
    CloseIconListWindow();
    ClosePaletteWindow();
    CloseTipWindow();
    CloseImageViewWindow();
}

// The model hands over whether the items are kept; that is the page shown.
void EditorAuthoringServices::RefreshOutline(bool keepItems) { lv6::RefreshOutline(keepItems ? 1 : 0); }
void EditorAuthoringServices::DrawOutlineRows(const tbx::Rect& contentRect) { lv6::DrawOutlineRows(contentRect); }
void EditorAuthoringServices::DrawOutlineScreenMap(const tbx::Rect& contentRect) {
    lv6::DrawOutlineScreenMap(contentRect);
}
// Both arguments are ignored: whatever the caller passes, the same redraw runs.
void EditorAuthoringServices::RedrawOutlineContent(std::int32_t, bool) { lv6::RedrawOutlineContent(); }
bool EditorAuthoringServices::IsMediaBrowserOpen() { return MediaBrowserWindowIsOpen(); }
void EditorAuthoringServices::ResetMediaBrowserScroll() { lv6::ResetMediaBrowserScroll(); }
void EditorAuthoringServices::InitMediaBrowser() { lv6::InitMediaBrowser(); }
void EditorAuthoringServices::DisposeMediaBrowser() { lv6::DisposeMediaBrowser(); }
// The plain player gets these services too: without a browser window a
// media's cell is rendered at its first drawing, never when it is added.
void EditorAuthoringServices::MakeMediaThumbnail(std::uint16_t mediaId) {
    if (MediaBrowserWindowIsOpen()) lv6::MakeMediaThumbnail(mediaId);
    else lv6::ForgetMediaThumbnail(mediaId);
}
void EditorAuthoringServices::ScrollMediaBrowser(std::int32_t count, bool increased) {
    lv6::ScrollMediaBrowser(count, increased);
}

void AuthoringRuntimeServices::DrawHtmlPlaceholder(std::int16_t mediaIndex, std::int16_t objectIndex,
                                                   const tbx::Rect& rect) {
    lv6::DrawHtmlPlaceholder(mediaIndex, objectIndex, rect);
}

// False tells the caller that no frame was drawn, for want of the frame picture. The id is widened
// without a sign, so 65535 stays 65535 and cannot match an EditorScreenId of -1.
bool AuthoringRuntimeServices::DrawScreenThumbnailFrame(const tbx::Rect& thumbnail, std::uint16_t screenId) {
    if (!FramePicture) return false;
    DrawNineSliceFrame(thumbnail, false, static_cast<std::int32_t>(screenId) == EditorScreenId);
    return true;
}

void AuthoringRuntimeServices::RenderScreenToWorld(const Offscreen& work, std::uint16_t screenId) {
    lv6::RenderScreenToWorld(work, screenId);
}

void InstallAuthoringServices() {
    SetAuthoring(&g_authoring);
    SetRuntimeServices(&g_runtime);
    SetClearGuidesHandler(ClearGuides);
}

// The order matters: the editing services are set after the player's runtime services, so where
// both set the same one, the editing one stays. The backends come last, when the services are
// already in place. The program's main passes no file, while the player library passes its own
// path, which goes on to the backends unchanged.
void StartPlayerWithAuthoring(const std::string& libraryFile) {
    InstallPlayerRuntimeServices();
    InstallAuthoringServices();
    InstallPlayerBackends(libraryFile);
}

}  // namespace lv6
