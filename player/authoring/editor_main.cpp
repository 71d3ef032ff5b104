#include "player/authoring/editor_main.h"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "player/authoring/commands/command_panels.h"
#include "player/authoring/commands/backdrops.h"
#include "player/authoring/commands/command_editor_window.h"
#include "player/authoring/commands/help_viewer.h"
#include "player/authoring/commands/script_editor.h"
#include "player/authoring/media/icon_list_window.h"
#include "player/authoring/media/image_view.h"
#include "player/authoring/media/picture_view.h"
#include "player/authoring/media/table_view.h"
#include "player/authoring/media/media_browser_window.h"
#include "player/authoring/outline/outline.h"
#include "player/authoring/outline/nine_slice_frame.h"
#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/tip_window.h"
#include "player/authoring/stage/path_editing.h"
#include "player/authoring/stage/scene_window.h"
#include "player/authoring/stage/stage_input.h"
#include "player/authoring/stage/stage_view.h"
#include "player/authoring/stage/tools_window.h"
#include "player/model/charsets.h"
#include "player/model/data_folder.h"
#include "player/model/file_dialogs.h"
#include "player/model/file_paths.h"
#include "player/model/input_state.h"
#include "player/model/last_os_error.h"
#include "player/model/message_table.h"
#include "player/model/packed_reader.h"
#include "player/model/plain_reader.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/snapshot_files.h"
#include "player/model/text_ops.h"
#include "player/script/script_vocabulary.h"
#include "player/shell/editor_frame.h"
#include "player/shell/program_entry.h"
#include "player/shell/scene_strip.h"
#include "player/shell/shell_services.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/dialogs.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/text_control.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace editor_main_impl {
namespace {

constexpr std::int16_t kMenuTitleList = 128;
constexpr const char* kFrameTitle = "LV6Player";
// How long the loop sleeps when nothing waits, while something is left to
// do; any event ends the wait.
constexpr int kBusyWaitMilliseconds = 50;
// The same for an editor left alone: what the window system brings (a stop
// request included) ends it at once.
constexpr int kIdleWaitMilliseconds = 1000;
// List 7003: a plain scenario kept for playing only.
constexpr std::int16_t kPlayerDocumentEntry = 18;

std::function<void()> g_turnHook;

// What the menus were last refreshed for: the window in front and where the
// author works (the Edit menu's items act there).
struct MenusFollow {
    EditorWindow frame = 0;
    EditorWindow front = 0;
    bool inScript = false;
    bool operator==(const MenusFollow&) const = default;
} g_menusFollow;

tbx::MenuEntry Menu(std::int16_t menu, std::initializer_list<std::int16_t> items) {
    tbx::MenuEntry entry{tbx::MenuEntryKind::Submenu, GetMessageText(static_cast<std::int16_t>(menu - kMenuTitleList),
                                                                      kMenuTitleList),
                         0, {}};
    for (std::int16_t item : items)
        entry.entries.push_back({tbx::MenuEntryKind::Item, GetMessageText(item, menu), menu * 100 + item, {}});
    return entry;
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && EqualTextNoCase(text.substr(text.size() - tail.size()), tail);
}

// The screen the editor opens on: the scenario's current one, else the
// first in screen order; -1 for none.
std::int16_t FirstEditorScreen() {
    if (ScreenIndexFromId(TheScenario.CurrentScreenId) >= 0) return static_cast<std::int16_t>(TheScenario.CurrentScreenId);
    BuildScreenOrderTable();
    const std::int16_t index = ScreenOrderTable[0];
    if (index < 0) return -1;
    return static_cast<std::int16_t>(ScreenListAt(index).Id());
}

// Any file chosen is tried: one the editor cannot read says why. The
// first filter, which the dialog starts on, shows every kind it opens.
void ChooseAndOpen() {
    tbx::FSSpec spec;
    if (ChooseTextFile(tbx::FilterList("All scenarios (*.lv6, *.lv5, *.lv4, *.lvp)\0*.LV6;*.LV5;*.LV4;*.LVP\0"
                                       "Scenario (*.lv6)\0*.LV6\0"
                                       "Scenario of an earlier version (*.lv5, *.lv4)\0*.LV5;*.LV4\0"
                                       "Lumivo player document (*.lvp)\0*.LVP\0"
                                       "All Files (*.*)\0*.*\0"),
                       spec))
        OpenEditorDocument(spec);
}

// The plain reader leaves a file whose player-document flag does not fit
// the editor unexplained; a player's own document is told apart from bytes
// that only happen to have the flag.
void ReportRefusedForTheEditor(const std::string& name) {
    const std::uint8_t flag = TheScenario.Header[8];
    const std::int16_t version = ScenarioFormatVersion();
    if (flag == 1 && version > 0 && version <= kLastPlainVersion)
        ReportScenarioProblem(name, GetMessageText(kPlayerDocumentEntry, 7003));
    else
        ReportNotAScenario(name);
}

// The editing windows the settings (of the scenario read, for a plain one)
// say were shown.
void ReopenShownWindows() {
    if (PlayerSettings.Get(settings::EditWindowsShown, kOutlineShownFlag) && !OutlineWindowIsOpen())
        OpenOutlineWindow();
    if (PlayerSettings.Get(settings::EditWindowsShown, kMediaBrowserShownFlag) && !MediaBrowserWindowIsOpen())
        OpenMediaBrowserWindow();
    if (PlayerSettings.Get(settings::EditWindowsShown, kPaletteShownFlag) && !PaletteWindowIsOpen())
        OpenPaletteWindow();
    if (PlayerSettings.Get(settings::EditWindowShown120) && !TipWindowIsOpen()) OpenTipWindow();
}

// After an Open, whether it read a scenario or left none: the windows that
// list the scenario show the one open from their top, and those of one
// media of the scenario before are closed.
void ShowTheOpenScenario() {
    ClosePictureView();
    CloseTableView();
    CloseIconListWindow();
    if (ImageViewWindowIsOpen()) FillImageViewSources();
    if (OutlineWindowIsOpen()) {
        BuildOutlineItems();
        SetOutlineScroll(kScrollKeep, kScrollKeep, 0);
        RefreshOutline(SceneStrip.outlinePage);
    }
    RefreshMediaBrowser();
    RefreshPalette();
    UpdateMenus();
}

void Undo() {
    if (!Authoring().CanUndo()) return;
    RestoreUndoSnapshot();
    UpdateSceneWindow(12);
}

// As Undo: the script being edited, the path being edited, else the lists.
void Redo() {
    AuthoringServices& authoring = Authoring();
    if (!authoring.CanRedo()) return;
    if (authoring.IsScriptFieldActive()) {
        RedoScriptEditor();
    } else if (IsEditingPath()) {
        RedoPathEdit();
    } else {
        RestoreRedoSnapshot();
        UpdateSceneWindow(12);
    }
}

void SelectAll() {
    if (Authoring().IsScriptFieldActive()) {
        if (ScriptEditorControl) ScriptEditorControl->SelectAll();
    } else if (IsSceneWindowFront()) {
        SelectAllStageObjects();
    } else if (IsMediaBrowserFront()) {
        SelectAllBrowserMedia();
    } else if (IsOutlineRowsFront()) {
        SelectAllOutlineRows();
    }
}

// The person's press or key in a window, or the script control's news of a
// press, a change or a caret move in it, tells where the author works.
void NoteWhereTheAuthorWorks(const tbx::MSG& message) {
    switch (message.message) {
        case tbx::WM_LBUTTONDOWN:
        case tbx::WM_LBUTTONDBLCLK:
        case tbx::WM_RBUTTONDOWN:
        case tbx::WM_KEYDOWN: SetScriptEditorInUse(false); return;
        case tbx::WM_NOTIFY: {
            const auto* note = reinterpret_cast<const tbx::NotifyMessage*>(message.lParam);
            if (!note || !ScriptEditorControl || note->header.id != reinterpret_cast<std::uintptr_t>(ScriptEditorControl))
                return;
            const std::uint32_t code = note->header.code;
            if (code == tbx::EN_CHANGE || code == tbx::EN_SELCHANGE ||
                (code == tbx::EN_MSGFILTER && note->message == tbx::WM_LBUTTONDOWN))
                SetScriptEditorInUse(true);
            return;
        }
        default: return;
    }
}

// The menus refreshed once the window in front or the place the author
// works in changed (a press may bring a window to the front without a
// command of ours).
void MenusFollowTheAuthor() {
    EditorWindowSystem& windows = EditorWindows();
    const MenusFollow now{windows.FrameClient(), windows.TopChild(windows.FrameClient()), ScriptEditorInUse()};
    if (now == g_menusFollow) return;
    g_menusFollow = now;
    UpdateMenus();
}

}  // namespace
}  // namespace editor_main_impl

using namespace editor_main_impl;

std::vector<tbx::MenuEntry> EditorMenus() {
    std::vector<tbx::MenuEntry> menus = {Menu(129, {2, 10}), Menu(130, {1, 2, 8})};
    for (tbx::MenuEntry& view : ViewMenuEntries()) menus.push_back(std::move(view));
    for (const tbx::MenuEntry& menu : {Menu(132, {14}), Menu(133, {7, 8, 9}), Menu(134, {1, 2, 4, 3, 5, 6, 8})})
        menus.push_back(menu);
    return menus;
}

void EditorCommand(std::int32_t itemId) {
    if (ViewMenuCommand(itemId)) return;
    switch (itemId) {
        case kMenuOpen: ChooseAndOpen(); break;
        case kMenuQuit: tbx::PostThreadMessage(tbx::WM_QUIT, 0, 0); break;
        case kMenuUndo: Undo(); break;
        case kMenuRedo: Redo(); break;
        case kMenuSelectAll: SelectAll(); break;
        case kMenuEditPath: ToggleObjectPathEditing(); break;
        case kMenuScene:
            // A shown scene window hides, wherever it stands in the stack.
            if (IsSceneWindowShown())
                CloseSceneWindow();
            else if (EditorScreenId != -1)
                ShowScreenInSceneWindow(EditorScreenId, true);
            break;
        case kMenuTools:
            if (IsToolsWindowShown())
                HideToolsWindow();
            else
                ShowToolsWindow();
            break;
        case kMenuOutline:
            if (OutlineWindowIsOpen())
                CloseOutlineWindow();
            else
                OpenOutlineWindow();
            break;
        case kMenuMediaBrowser:
            if (MediaBrowserWindowIsOpen())
                CloseMediaBrowserWindow();
            else
                OpenMediaBrowserWindow();
            break;
        case kMenuPalette:
            if (PaletteWindowIsOpen())
                ClosePaletteWindow();
            else
                OpenPaletteWindow();
            break;
        case kMenuTipWindow:
            if (TipWindowIsOpen())
                CloseTipWindow();
            else
                OpenTipWindow();
            break;
        case kMenuImages:
            if (ImageViewWindowIsOpen())
                CloseImageViewWindow();
            else
                OpenImageViewWindow();
            break;
        case kMenuShowPicture: ShowPictureView(); break;
        case kMenuShowTable: ShowTableView(); break;
        case kMenuShowUses: ShowMediaUses(); break;
        default: break;
    }
    UpdateMenus();
}

bool EditorKeyDown(const tbx::HostKey& key, std::int16_t modifiers) {
    if (key.named) return false;
    if (key.virtualKey == tbx::VK_ESCAPE && modifiers == 0) {
        if (!IsEditingPath()) return false;
        EndPathEditing();
        return true;
    }
    if ((modifiers & kStageControlKey) == 0) return false;
    const bool shift = (modifiers & kStageShiftKey) != 0;
    std::int32_t item = 0;
    bool enabled = false;
    switch (key.virtualKey) {
        case 'Z':
            item = shift ? kMenuRedo : kMenuUndo;
            enabled = shift ? Authoring().CanRedo() : Authoring().CanUndo();
            break;
        case 'Y':
            item = kMenuRedo;
            enabled = Authoring().CanRedo();
            break;
        case 'A':
            item = kMenuSelectAll;
            enabled = CanSelectAll();
            break;
        default: return false;
    }
    // A greyed item's key does nothing, as its item; it is still the
    // editor's, not the window's.
    if (DocumentOpen && enabled) EditorCommand(item);
    return true;
}

void DispatchEditorMessage(const tbx::MSG& message) {
    NoteWhereTheAuthorWorks(message);
    MenusFollowTheAuthor();
    if (message.message == tbx::WM_KEYDOWN) {
        const tbx::HostKey key{static_cast<int>(message.wParam), tbx::IsNamedKey(message.lParam)};
        if (EditorKeyDown(key, KeyboardModifiers(message.lParam))) return;
    }
    tbx::DispatchHostMessage(message);
    MenusFollowTheAuthor();
}

bool OpenEditorDocument(const tbx::FSSpec& spec) {
    std::string path;
    FileSpecToPath(path, spec);
    const bool plain = EndsWithNoCase(path, ".lv6") || EndsWithNoCase(path, ".lv5") || EndsWithNoCase(path, ".lv4");
    const bool packed = EndsWithNoCase(path, ".lvp");
    if (!plain && !packed) {
        // What is open stays open.
        if (tbx::FSpIsFolder(spec))
            ReportUnopenableFile(spec, tbx::permErr);
        else
            ReportNotAScenario(tbx::SpecName(spec));
        return false;
    }
    // The new scenario replaces the one open: its window waits hidden.
    if (DocumentOpen) {
        if (Authoring().IsEditingPath()) Authoring().EndPathEditing();
        // Its command is the old scenario's.
        CloseCommandEditor();
        DisposeScriptEditor();
        if (IsSceneWindowShown()) CloseSceneWindow();
        EditorScreenId = -1;
        DocumentOpen = DocumentHasFile = 0;
    }
    NewScenario(false);
    const bool read = plain ? ReadPlainScenario(spec) : ReadPackedScenario(spec);
    if (!read) {
        if (plain && PlainReadRefusedForTheMode()) ReportRefusedForTheEditor(tbx::SpecName(spec));
        DisposeScenario(false);
        DocumentOpen = DocumentHasFile = 0;
        ShowTheOpenScenario();
        return false;
    }
    DocumentOpen = DocumentHasFile = 1;
    DocumentModeByte = TheScenario.Header[6];
    if (packed) RelinkMediaToDataFolder();
    // The readers take the skin's settings; its picture is loaded here.
    PlayerShell().ReloadWindowSkin();
    // A scene window made for an earlier scenario gets bars and a stage of
    // this one's size.
    if (WindowLayer.sceneWindowMade) MakeSceneWindowCurrent(WindowLayer.scenePort);
    // The windows the file says were shown come first, at their places;
    // the small tools window then finds a place beside them.
    ReopenShownWindows();
    const std::int16_t screen = FirstEditorScreen();
    if (screen != -1) ShowScreenInSceneWindow(screen, false);
    ShowTheOpenScenario();
    return true;
}

void SetEditorTurnHook(std::function<void()> hook) { g_turnHook = std::move(hook); }

bool EditorLoopTurn(tbx::HWND frame) {
    tbx::MSG message;
    if (tbx::PeekHostMessage(&message, true)) {
        tbx::NoteHostRest(false);
        if (!message.hwnd && message.message == tbx::WM_QUIT) return false;
        DispatchEditorMessage(message);
        return true;
    }
    MenusFollowTheAuthor();
    if (g_turnHook) g_turnHook();
    ImageViewIdle();
    if (!tbx::IsHostWindow(frame)) return false;
    // Left alone, the editor sleeps until something comes: a tour watching
    // it, or previews still to make, turn it sooner.
    const bool busy = g_turnHook || ImageViewHasIdleWork();
    tbx::NoteHostRest(!busy);
    tbx::WaitForHostEvent(busy ? kBusyWaitMilliseconds : kIdleWaitMilliseconds);
    return true;
}

int EditorMain(const std::vector<std::string>& arguments) {
    struct StopWatch {
        StopWatch() { tbx::WatchStopRequests(true); }
        ~StopWatch() { tbx::WatchStopRequests(false); }
    } stopWatch;
    BuildCharsetTables();
    if (!ScratchRegion) ScratchRegion = tbx::NewRgn();
    tbx::SetEmptyRgn(ScratchRegion);
    LocateProgramFolder();
    // The editor's own backdrops and thumbnail frame, beside the interface
    // pictures.
    LoadBackdropPictures();
    LoadFramePicture();
    LoadHelpFile();
    CreateSnapshotFile();
    PlayerMode = 0;
    LoadPreferences();
    // The script editor colours keywords from the tables a run would fill.
    InitScriptVocabulary();
    RegisterStandardCommandPanels();
    RegisterSceneWindowClass();

    const tbx::ScreenMetrics screen = tbx::User().Screen();
    EditorFrame frame;
    if (!frame.Open(kFrameTitle, tbx::MakeRect(0, 0, screen.width, screen.height), EditorMenus(), EditorCommand)) {
        DeleteSnapshotFile();
        DisposeBackdropPictures();
        DisposeFramePicture();
        FreeHelpFile();
        return 1;
    }
    SetEditorWindows(&frame);
    tbx::PostCloseOnTerminationRequest(frame.Frame());
    SetArrowCursor();
    UpdateMenus();

    const CommandLineOptions options = ParseCommandLine(arguments);
    if (!options.documentPath.empty()) {
        tbx::FSSpec spec;
        LastOSError = tbx::FSSpecFromHostPath(tbx::HostPathFromArgument(options.documentPath), spec);
        OpenEditorDocument(spec);
    }

    while (EditorLoopTurn(frame.Frame())) {
    }

    tbx::PostCloseOnTerminationRequest(nullptr);
    if (Authoring().IsEditingPath()) Authoring().EndPathEditing();
    DisposeScriptEditor();
    SetEditorWindows(nullptr);
    frame.Close();
    ResetCommandEditorWindow();
    ResetWindowLayer();
    DisposeScenario(false);
    DocumentOpen = DocumentHasFile = 0;
    DisposeUndoFile();
    DeleteSnapshotFile();
    DisposeBackdropPictures();
    DisposeFramePicture();
    FreeHelpFile();
    return 0;
}

int ProgramMainWithEditing(std::vector<std::string> arguments) {
    if (TakeEditArgument(arguments)) return EditorMain(arguments);
    return PlayerProgramMain(arguments);
}

}  // namespace lv6
