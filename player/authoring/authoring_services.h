#pragma once
// What the authoring windows give the rest of the player: the model's and
// the shell's calls into the editing windows, and the runtime's HTML
// placeholder. The program and the player library install them at start.

#include <string>

#include "player/model/seams.h"
#include "player/shell/shell_services.h"

namespace lv6 {

class EditorAuthoringServices : public AuthoringServices {
public:
    void CreateStageOffscreen() override;
    void RenderStage(std::int16_t leftOutObject) override;
    void CopyStageToSceneWindow(const tbx::Rect& viewRect) override;
    void DrawStageRulers() override;
    tbx::OSErr ReadGuides(std::int16_t refNum, std::int16_t byteOrderFlag) override;
    void ClearScreenMediaPalette() override;
    void BuildScreenMediaPalette() override;
    void UpdateScreenMediaPalette() override;
    void ScrollCallback(std::int16_t ownerKind, std::int16_t scrollerId, std::int32_t change) override;
    void DisposeIconLists() override;
    bool IsEditingPath() override;
    void EndPathEditing() override;
    void UndoPathEdit() override;
    // While a script is edited, whether its control can take a change
    // back (or make it again); while a path is edited, whether its own
    // stack holds a state.
    bool CanUndo() override;
    bool CanRedo() override;
    bool IsScriptFieldActive() override;
    bool UndoScriptEditor() override;
    void CreateToolsWindow() override;
    void ShowToolsWindow() override;
    void DrawTools(const tbx::Rect& stripRect) override;
    void InvalidateToolsRect(const tbx::Rect& rect, bool whole) override;
    void FitToolsWindowToLayout() override;
    void SetCurrentTool(std::int16_t tool) override;
    // The inspector palette and the tip window; their shown flags.
    void RedrawPaletteRect(const tbx::Rect& rect, std::uint8_t flag) override;
    void UpdatePaletteSelection() override;
    void RedrawPaletteForScreen() override;
    void ApplySceneDepth(std::uint8_t force) override;
    bool InspectorPaletteExists() override;
    bool ToolsWindowExists() override;
    bool ToolsWindowShown() override;
    void UpdateViewMenu() override;
    bool TipWindowExists() override;
    bool ImageViewWindowExists() override;
    void KeepEditingWindowsShown() override;
    // The command editor's edited command, as the shell asks of it.
    std::int16_t CommandEditorItemKind() override;
    std::int32_t CommandEditorItemId() override;
    std::int32_t CommandPanelTargetObject() override;
    void RefreshCommandEditor() override;
    void CloseEditingWindows() override;
    // The outline (page 0 the rows, 1 the screen map) and the media browser.
    void RefreshOutline(bool keepItems) override;
    void DrawOutlineRows(const tbx::Rect& contentRect) override;
    void DrawOutlineScreenMap(const tbx::Rect& contentRect) override;
    void RedrawOutlineContent(std::int32_t count, bool increased) override;
    bool IsMediaBrowserOpen() override;
    void ResetMediaBrowserScroll() override;
    void InitMediaBrowser() override;
    void DisposeMediaBrowser() override;
    void MakeMediaThumbnail(std::uint16_t mediaId) override;
    void ScrollMediaBrowser(std::int32_t count, bool increased) override;
};

class AuthoringRuntimeServices : public PlayerRuntimeServices {
public:
    void DrawHtmlPlaceholder(std::int16_t mediaIndex, std::int16_t objectIndex, const tbx::Rect& rect) override;
    // The nine-slice frame, highlighted for the scene window's screen;
    // the stand-in while the frame picture is missing.
    bool DrawScreenThumbnailFrame(const tbx::Rect& thumbnail, std::uint16_t screenId) override;
    // The thumbnails come from the stage renderer.
    void RenderScreenToWorld(const Offscreen& work, std::uint16_t screenId) override;
};

// The authoring services and the runtime services with the placeholder,
// over what InstallPlayerRuntimeServices installed; the preferences clear
// the guides from then on.
void InstallAuthoringServices();

// StartPlayer with the authoring services: what LV6Player's main and the
// player library call.
void StartPlayerWithAuthoring(const std::string& libraryFile = {});

}  // namespace lv6
