#pragma once
// Where the model calls the rest of the player: the scene runtime, the
// player shell, the script engine and the authoring windows, and the model
// files that keep the command, media and script lists and the undo file.
// Each is an interface whose default implementation does nothing (or, for
// the blocks a reader must step over, reads them and keeps nothing); the
// subsystem that provides the service installs its own. The program-wide
// values these subsystems own and the model reads live here too.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

class MemoryStream;

// --- Values owned by the player shell ------------------------------------

// 1 in the player program; 0 and 2 are editing modes, 1 and 3 playing modes.
inline std::int16_t PlayerMode = 0;
// The start screen given on the command line, -1 for none (the readers use
// its low 16 bits).
inline std::int32_t StartScreenOverride = -1;
// The shell found and loaded the scenario file to play.
inline std::uint8_t DocumentOpen = 0;
// The message loop runs.
inline std::uint8_t PlayerRunning = 0;
// The scenario header's option code, copied at start.
inline std::uint8_t DocumentModeByte = 0;
// One flag per optional media component file, 1 when it loaded.
inline std::array<std::uint8_t, 8> ComponentPresent{};

// --- Values owned by the authoring windows ---------------------------------

// The variable palette's selected row.
inline std::int16_t VariablePaletteRow = 0;
// Handed to the outline's refresh: keep its item list.
inline std::uint8_t OutlineKeepsItems = 0;

// --- Values owned by the script engine -------------------------------------

// Decimals written when a number becomes text.
inline std::int16_t DecimalCount = 2;

// --- Scene runtime ----------------------------------------------------------

class SceneRuntimeServices {
public:
    virtual ~SceneRuntimeServices() = default;
    // Screen thumbnails of the editing windows.
    virtual void ClearThumbnailCache() {}
    virtual void RefreshScreenThumbnail(std::uint16_t /*screenId*/) {}
    virtual void RemoveScreenThumbnail(std::uint16_t /*screenId*/) {}
    // Whether a media file can be read as a still picture, as a movie.
    virtual bool CanImportAsPicture(const tbx::FSSpec& /*spec*/) { return false; }
    virtual bool CanImportAsMovie(const tbx::FSSpec& /*spec*/) { return false; }
    // The size of an HTML media (128 x 128 at 0, 0).
    virtual tbx::Rect GetHtmlMediaBounds(std::int16_t /*mediaIndex*/) { return tbx::Rect{0, 0, 128, 128}; }
};

// --- Player shell -----------------------------------------------------------

class PlayerShellServices {
public:
    virtual ~PlayerShellServices() = default;
    virtual void UpdateMenus() {}
    virtual void CloseSceneWindow() {}
    virtual void ClearSceneAuxList() {}
    virtual void InvalidateSceneRect(const tbx::Rect& /*rect*/) {}
    // The rectangle in the outline window's port; nothing without the window.
    virtual void InvalidateOutlineRect(const tbx::Rect& /*rect*/) {}
    // Mask bits: 1 title, 2 media palette, 4 stage, 8 stage to window.
    virtual void UpdateSceneWindow(std::int16_t /*mask*/) {}

    // The window-skin block of a scenario: u8 title-bar flag, u8 has-skin
    // flag, then with a skin u8 enabled flag, three u16 key colour words
    // and a u16 media id (the words reversed when the byte-order flag is 1
    // or 2). The defaults keep it in the model's WindowSkin settings
    // (window_skin_settings.h); the file reader answers the failed read's
    // code.
    virtual bool ReadWindowSkinSettingsPacked(MemoryStream& stream, std::int16_t byteOrderFlag);
    virtual tbx::OSErr ReadWindowSkinSettings(std::int16_t refNum, std::int16_t byteOrderFlag);
    virtual bool HasWindowSkin() { return false; }
    virtual std::uint16_t GetWindowSkinMediaId();
    virtual void ReloadWindowSkin() {}
    // The default clears the settings (the title bar stays).
    virtual void ClearWindowSkin();

    // The load progress dialog of the plain reader.
    virtual void OpenLoadProgress(std::int16_t /*steps*/) {}
    virtual void AdvanceLoadProgress(std::int16_t /*steps*/, std::string_view /*stepText*/, std::string_view /*title*/) {}
    virtual void CloseLoadProgress() {}
    // The progress window of the packed reader.
    virtual void ShowProgressWindow() {}
    virtual void DrawProgressWindow() {}
    virtual void DestroyProgressWindow() {}
    virtual void ReleaseProgressPictures() {}
};

// --- Script engine ----------------------------------------------------------

class ScriptEngineServices {
public:
    virtual ~ScriptEngineServices() = default;
    // Blanks, tabs, line feeds and code 3 off both ends.
    virtual void TrimWhiteSpace(std::string& text);
    // The list of "#DEFINE" lines; the defaults are the model's own
    // (define_lines.h).
    virtual void ClearDefineLines();
    virtual void SplitDefineText(std::string_view text);
    virtual std::int32_t CountDefineLines();
    virtual std::string GetDefineLine(std::int32_t n);
};

// --- Authoring windows -------------------------------------------------------

class AuthoringServices {
public:
    virtual ~AuthoringServices() = default;
    virtual void RefreshOutline(bool /*keepItems*/) {}
    virtual void DisposeIconLists() {}
    // Closing a scenario: the one editing window closed whatever happens,
    // then (when asked) the shown flags kept in the settings and every
    // editing window closed.
    virtual void CloseFrontEditingWindow() {}
    virtual void KeepEditingWindowsShown() {}
    virtual void CloseEditingWindows() {}
    virtual void ApplySceneDepth(std::uint8_t /*force*/) {}
    // The 404-byte guides block of a plain scenario file; the default reads
    // it and keeps nothing.
    virtual tbx::OSErr ReadGuides(std::int16_t refNum, std::int16_t byteOrderFlag);
    virtual void RedrawPaletteRect(const tbx::Rect& /*rect*/, std::uint8_t /*flag*/) {}
    // The media browser.
    virtual bool IsMediaBrowserOpen() { return false; }
    virtual void ResetMediaBrowserScroll() {}
    virtual void InitMediaBrowser() {}
    virtual void DisposeMediaBrowser() {}
    virtual void MakeMediaThumbnail(std::uint16_t /*mediaId*/) {}

    // The scene window's stage, rulers and screen media palette.
    virtual void CreateStageOffscreen() {}
    // The object index left out of the picture, -1 for none.
    virtual void RenderStage(std::int16_t /*leftOutObject*/) {}
    virtual void CopyStageToSceneWindow(const tbx::Rect& /*viewRect*/) {}
    virtual void DrawStageRulers() {}
    virtual void ClearScreenMediaPalette() {}
    virtual void BuildScreenMediaPalette() {}
    virtual void UpdateScreenMediaPalette() {}
    // The tools, docked in the scene window's strip or in their own window.
    virtual void CreateToolsWindow() {}
    // The scene window came back: the tools window with it.
    virtual void ShowToolsWindow() {}
    virtual void DrawTools(const tbx::Rect& /*stripRect*/) {}
    virtual void InvalidateToolsRect(const tbx::Rect& /*rect*/, bool /*whole*/) {}
    // The tools window's height for the layout the editing state asks, and
    // the chosen tool (the tools window keeps both).
    virtual void FitToolsWindowToLayout() {}
    virtual void SetCurrentTool(std::int16_t /*tool*/) {}
    // The inspector palette.
    virtual void UpdatePaletteSelection() {}
    virtual void RedrawPaletteForScreen() {}
    // Motion path editing in the scene window.
    virtual bool IsEditingPath() { return false; }
    virtual void EndPathEditing() {}
    // The undo while path editing: a step back through the path's changes.
    virtual void UndoPathEdit() {}
    // The undo while a script is edited: the text control's own step back.
    // False when no script editor is active (the undo file's turn).
    virtual bool UndoScriptEditor() { return false; }
    // The outline's two pages, drawn into the current port.
    virtual void DrawOutlineRows(const tbx::Rect& /*contentRect*/) {}
    virtual void DrawOutlineScreenMap(const tbx::Rect& /*contentRect*/) {}
    // What the Edit and Object menus ask of the editing state.
    virtual bool IsScriptFieldActive() { return false; }
    virtual bool ClipboardHoldsObject() { return false; }
    // The model's undo file by default.
    virtual bool CanUndo();
    virtual bool CanRedo();
    virtual bool HasObjectWithText() { return false; }
    // Windows whose existence the Windows menu checks.
    virtual bool InspectorPaletteExists() { return false; }
    virtual bool TipWindowExists() { return false; }
    virtual bool ImageViewWindowExists() { return false; }
    // The tools stand in a window of their own (it may be hidden), and it
    // is shown.
    virtual bool ToolsWindowExists() { return false; }
    virtual bool ToolsWindowShown() { return false; }
    // The View menu's zoom items and checked aids, with the other menus.
    virtual void UpdateViewMenu() {}
    // The command editor's edited item: kind 1 object, 5 command, 0 none;
    // and the object its panel targets (65535 none).
    virtual std::int16_t CommandEditorItemKind() { return 0; }
    virtual std::int32_t CommandEditorItemId() { return -1; }
    virtual std::int32_t CommandPanelTargetObject() { return 65535; }
    // Records came back from the undo file: the command editor reads its
    // command again.
    virtual void RefreshCommandEditor() {}
    // The outline's and the media browser cells' scroll bars: the size of
    // the change and whether the value went up.
    virtual void RedrawOutlineContent(std::int32_t /*count*/, bool /*increased*/) {}
    virtual void ScrollMediaBrowser(std::int32_t /*count*/, bool /*increased*/) {}
    // The skinned scroll bars of the editing windows: owner kinds 6, 14 and
    // 22 take the scroller id, 8, 9, 11, 12 and 13 the change alone (old
    // value minus new value).
    virtual void ScrollCallback(std::int16_t /*ownerKind*/, std::int16_t /*scrollerId*/, std::int32_t /*change*/) {}
};

// --- Model lists ------------------------------------------------------------

// The command, media and script lists and the undo file, as the record
// lists need them: emptying them with the scenario, and the cascades of
// deleting and duplicating objects and screens. The defaults are the
// model's own lists (model_lists.cpp) and undo file.
class ModelListServices {
public:
    virtual ~ModelListServices() = default;
    virtual void InitMediaList();
    virtual void DisposeMediaList();
    virtual void InitCommandList();
    virtual void DisposeCommandList();
    virtual void InitScriptList();
    virtual void DisposeScriptList();

    // Ids, in list order, of the commands of a scope (1 object, 3 screen,
    // 4 sequence, 5 group member) owned by ownerId.
    virtual std::vector<std::uint16_t> CommandIdsOwnedBy(std::uint16_t scope, std::uint16_t ownerId);
    // A copy of a command with what it owns; its id, 65535 when none.
    virtual std::uint16_t DuplicateCommandRecord(std::uint16_t commandId);
    // 65535 for an id that names no command.
    virtual std::uint16_t CommandTrigger(std::uint16_t commandId);
    virtual void PlaceCommand(std::uint16_t commandId, std::uint16_t scope, std::uint16_t ownerId, std::uint16_t trigger);
    virtual void DeleteObjectCommands(std::uint16_t objectId);
    virtual void DeleteScreenCommands(std::uint16_t screenId);
    virtual void CopyObjectCommands(std::uint16_t fromObjectId, std::uint16_t toObjectId);

    // The natural size of a media by its kind (the per-kind media handlers).
    virtual void GetMediaNaturalBounds(std::int16_t mediaIndex, tbx::Rect& bounds);

    // The defaults are the model's undo file (snapshot_files.h).
    virtual void CreateUndoFile();
    virtual void DeleteUndoFile();
    // Mask bits name the lists (0x20 strings, 0x200 paths, ...).
    virtual void SaveUndoSnapshot(std::uint32_t mask, std::uint16_t id);
};

// The installed implementations (the defaults until one is installed).
SceneRuntimeServices& SceneRuntime();
PlayerShellServices& PlayerShell();
ScriptEngineServices& ScriptEngine();
AuthoringServices& Authoring();
ModelListServices& ModelLists();

// Null puts the default back.
void SetSceneRuntime(SceneRuntimeServices* services);
void SetPlayerShell(PlayerShellServices* services);
void SetScriptEngine(ScriptEngineServices* services);
void SetAuthoring(AuthoringServices* services);
void SetModelLists(ModelListServices* services);

}  // namespace lv6
