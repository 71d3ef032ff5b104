/*
 * Runs the command editor's window from opening to destruction and hands its presses to the
 * panels. Opening follows aliases to a real command, leaves the one shown before, copies the
 * record into EditedCommand and sets up the script control or hides it. The copy is tied to the
 * list by command id, since the index can move: painting, presses and changes look the index up
 * again and close the window when the id is gone. Leaving stores the script while its control and
 * index are still valid, so it comes before the window is destroyed, which then clears the shared
 * state.
 */
#include "player/authoring/commands/command_editor_window.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_editor_input.h"
#include "player/authoring/commands/command_panels.h"
#include "player/authoring/commands/conditions_panel.h"
#include "player/authoring/commands/help_viewer.h"
#include "player/authoring/commands/script_editor.h"
#include "player/authoring/stage/command_icons.h"
#include "player/model/command_records.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/scenario.h"
#include "player/model/script_records.h"
#include "player/shell/editor_frame.h"
#include "player/shell/scrollers.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/text_control.h"
#include "player/toolbox/user.h"

namespace lv6 {

namespace command_editor_window_impl {
namespace {

// A sub-window of the frame's client, as the other editing windows are.
constexpr std::uint32_t kEditorExStyle = 0x350;
constexpr std::uint32_t kEditorStyle = 0x300;
constexpr tbx::WPARAM kEditorMouseShift = 0x0004;
constexpr int kEditorPaneBarWidth = 16;
constexpr int kEditorTopicRowHeight = 16;
// An alias of an alias is followed this far; past it (a ring) it is dead.
constexpr int kAliasSteps = 16;
// So much of the window must lie on the client for it to be reached.
constexpr int kScriptFontSizeMost = 255;

struct LeaveHookEntry {
    std::uint16_t type;
    CommandEditorLeaveHook hook;
};

struct OpenHookEntry {
    std::uint16_t type;
    CommandEditorOpenHook hook;
};

// Registered once by the panels that need them, so never reset.
std::vector<LeaveHookEntry> g_leaveHooks;
std::vector<OpenHookEntry> g_openHooks;

bool IsScriptEditorType(std::uint16_t type) { return type == kCommandScript || type == kCommandObjectScript; }

EditorWindow EditorWindowHandle() { return EditorFrame::WindowOf(CommandEditor().window); }

// The null test matters: with no editor open the stored handle is null, and a null window must not
// pass for it.
bool IsEditorWindow(tbx::HWND window) { return CommandEditor().window != nullptr && CommandEditor().window == window; }

// The script text as the list holds it, found through the working copy's first parameter. A script
// that does not exist reads as empty text, so it compares equal to an empty editor.
std::string ListedScriptText() {
    return GetScriptText(static_cast<std::uint16_t>(EditedCommand.P(0))).value_or(std::string());
}

// Takes the command's id and not its index, so a hook looks the record up itself if it needs it.
// Types without a hook pass through silently.
void RunLeaveHook(std::uint16_t type, std::uint16_t commandId) {
    for (const LeaveHookEntry& entry : g_leaveHooks)
        if (entry.type == type && entry.hook) entry.hook(commandId);
}

void RunOpenHook(std::uint16_t type, std::int16_t commandIndex) {
    for (const OpenHookEntry& entry : g_openHooks)
        if (entry.type == type && entry.hook) entry.hook(commandIndex);
}

// The command shown is left: its script written back, its panel told.
void LeaveEditedCommand() {
    // Closing paths set the index to -1 first when the command is gone, which turns this into a
    // no-op and keeps the typed text from being stored for it.
    if (EditedCommandIndex < 0) return;
    // Type and id are taken before the script is stored, so the lookup and the hook below work
    // from the command as it was shown.
    const std::uint16_t type = EditedCommand.Type();
    const std::uint16_t id = EditedCommand.Id();
    if (IsScriptEditorType(type) && ScriptEditorCommand() >= 0) {
        if (StoreScriptEditorText()) {
            // A command that named no script now names the new one.
            const std::int16_t index = CommandIndexFromId(id);
            if (index >= 0) EditedCommand.SetP(0, CommandListAt(index).P(0));
        }
    }
    RunLeaveHook(type, id);
}

// -1 means no bar, and the bar is set to it after deletion, so a second call on the same bar does
// nothing.
void DeleteEditorBar(std::int16_t& bar) {
    if (bar != -1) DeleteScroller(bar);
    bar = -1;
}

// The window is gone: its bars, its picture and the control over it go
// with it, and nothing is edited any more.
void ForgetEditorWindow() {
    CommandEditorState& editor = CommandEditor();
    DeleteEditorBar(editor.listBar);
    DeleteEditorBar(editor.topicBar);
    DeleteEditorBar(editor.helpTextBar);
    DisposeOffscreen(editor.offscreen);
    editor.offscreenBounds = Rect{};
    editor.offscreenFailed = false;
    DisposeOffscreen(editor.backdrop);
    editor.backdropBounds = Rect{};
    editor.backdropSource = nullptr;
    editor.window = nullptr;
    editor.port = nullptr;
    // The control's port is the window's.
    DisposeScriptEditor();
    EditedCommandIndex = -1;
}

// What closing does before the window goes: the script stored, the
// panel told, the control hidden.
void LeaveBeforeClosing() {
    // The index must still be valid here, because the leaving step returns at once on -1. Clearing
    // it afterwards means that later messages during the closing find nothing to draw or store.
    LeaveEditedCommand();
    HideScriptEditor();
    EditedCommandIndex = -1;
}

// The person moved or sized it: the next window opens there.
void KeepEditorPlace() {
    const tbx::HWND window = CommandEditor().window;
    if (!window || !tbx::IsHostWindow(window)) return;
    const Rect place = tbx::GetHostWindowRect(window);
    // An empty rectangle is not kept, so the last usable place stays in the settings.
    if (!tbx::EmptyRect(place)) PlayerSettings.Set(settings::WindowRects, place, kCommandEditorWindowRect);
}

void PlaceScriptOverBand() {
    if (EditedCommandIndex < 0 || !IsScriptEditorType(EditedCommand.Type()) || !CommandEditor().port) return;
    // The layout works from the window's port, so that port is made current for it. Laying out
    // anew here gives the control the band of the present size and pane settings, not that of the
    // last drawing.
    tbx::ScopedPort kept(CommandEditor().port);
    LayoutCommandEditor();
    PlaceScriptEditor(CommandEditorRects().scriptBand);
}

void DrawCommandEditorArea(const Rect& area) {
    if (!CommandEditor().port || EditedCommandIndex < 0) return;
    DrawCommandEditor(area);
}

// Redraws just the caption and the number of the caret's line, so typing does not repaint the
// whole window. For types without panes both rectangles are empty and nothing is drawn.
void DrawEditorCaretLine() {
    const CommandEditorLayout& r = CommandEditorRects();
    Rect caret = r.caretCaption;
    tbx::UnionRect(r.caretCaption, r.caretNumber, &caret);
    if (!tbx::EmptyRect(caret)) DrawCommandEditorArea(caret);
}

// The index found again by id, without closing anything; false when the
// command is gone.
bool FindEditedAgain() {
    if (EditedCommandIndex < 0) return false;
    const std::int16_t index = CommandIndexFromId(EditedCommand.Id());
    if (index < 0) return false;
    // Only a moved index with an open script control needs the longer way. If a command before
    // this one is deleted and index 5 becomes 4, the control still belongs to 5 and would store
    // its text to the wrong record.
    if (index != EditedCommandIndex && IsScriptEditorType(EditedCommand.Type()) && ScriptEditorCommand() >= 0 &&
        ScriptEditorControl) {
        // Commands before it went or came: the control follows the record
        // to its new index, keeping what was typed and not yet stored.
        const std::string typed = ScriptEditorControl->Text();
        // Whether the control was showing is noted before it is opened again, so that one which
        // was hidden is not put over the window.
        const bool shown = ScriptEditorActive != 0;
        OpenScriptEditor(CommandEditor().port, index);
        // Opening loads the stored script. Text typed since then differs from it and is put back,
        // and the colouring is run over it again.
        if (ScriptEditorControl && ScriptEditorControl->Text() != typed) {
            ScriptEditorControl->SetPlainText(typed);
            ColourScriptEditor();
        }
        EditedCommandIndex = index;
        if (shown) PlaceScriptOverBand();
    }
    EditedCommandIndex = index;
    return true;
}

// The command is gone: what was typed for it goes too (its script went
// with it), and the window closes.
void CloseOnCommandGone() {
    // The control goes and the index is cleared before closing, so the leaving step that closing
    // runs has nothing to store and tells no panel.
    DisposeScriptEditor();
    EditedCommandIndex = -1;
    CloseCommandEditor();
}

// Begin and end of painting run on each path, even with nothing to draw, because a paint message
// whose area is not validated is sent again.
void PaintCommandEditorWindow(tbx::HWND window) {
    tbx::PaintInfo paint;
    tbx::BeginHostPaint(window, &paint);
    bool gone = false;
    if (IsEditorWindow(window) && CommandEditor().port && EditedCommandIndex >= 0) {
        gone = !FindEditedAgain();
        if (!gone) DrawCommandEditor(GetPortBounds(CommandEditor().port));
    }
    tbx::EndHostPaint(window, paint);
    // Closing destroys the window, so it waits until the painting has ended.
    if (gone) CloseOnCommandGone();
}

void CommandEditorResized() {
    CommandEditorState& editor = CommandEditor();
    if (!editor.port) return;
    {
        // The braces end the port change before the control is placed, which sets the port for
        // itself. Types without a script need this layout, since placing returns early for them.
        tbx::ScopedPort kept(editor.port);
        LayoutCommandEditor();
    }
    PlaceScriptOverBand();
    EditorWindows().InvalidateWindowRect(EditorWindowHandle(), GetPortBounds(editor.port));
}

// The message carries x in the low word and y in the high word, while a Point takes the vertical
// part first. A press at x 30, y 12 becomes v 12, h 30.
tbx::Point CommandEditorPointOf(tbx::LPARAM lParam) {
    return tbx::Point{static_cast<std::int16_t>(tbx::HighWord(lParam)), static_cast<std::int16_t>(tbx::LowWord(lParam))};
}

void ScriptControlNotified(tbx::LPARAM lParam) {
    const auto* header = reinterpret_cast<const tbx::NotifyHeader*>(lParam);
    // Only the current script control is listened to; its address serves as its id, so a late
    // message from one already replaced is dropped.
    if (!header || !ScriptEditorControl || header->id != reinterpret_cast<std::uintptr_t>(ScriptEditorControl)) return;
    if (header->code == tbx::EN_CHANGE) {
        ScriptEditorChanged();
        DrawEditorCaretLine();
        // Undo's state follows the control's.
        UpdateMenus();
    } else if (header->code == tbx::EN_SELCHANGE) {
        // The caret moved to another line without a change.
        DrawEditorCaretLine();
    }
}

// The wheel handling asks for the port and the bars at each turn of the wheel, so it follows bars
// made again with a new window. For another window the answer is empty.
WheelBars CommandEditorWheel(tbx::HWND window) {
    if (!IsEditorWindow(window) || !CommandEditor().port) return {};
    const CommandEditorState& editor = CommandEditor();
    return {editor.port, {editor.listBar, editor.topicBar, editor.helpTextBar}};
}

tbx::LRESULT CommandEditorWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam) {
    // False while the window is still being made, since the handle is stored only after creation
    // returns. Size and move messages sent during creation therefore do not overwrite the
    // remembered place.
    const bool editor = IsEditorWindow(window) && CommandEditor().port;
    switch (message) {
        case tbx::WM_PAINT: PaintCommandEditorWindow(window); return 0;
        case tbx::WM_LBUTTONDOWN:
        // The second press of a quick pair arrives as a double click, so it is handled as a press
        // too; otherwise two fast clicks on a toggle would count as one.
        case tbx::WM_LBUTTONDBLCLK:
            if (editor) CommandEditorPress(CommandEditorPointOf(lParam), (wParam & kEditorMouseShift) != 0);
            return 0;
        case tbx::WM_SIZE:
            if (editor) {
                KeepEditorPlace();
                CommandEditorResized();
            }
            return 0;
        case tbx::WM_MOVE:
            if (editor) KeepEditorPlace();
            return 0;
        case tbx::WM_GETMINMAXINFO:
            if (auto* info = reinterpret_cast<tbx::MinMaxInfo*>(lParam))
                info->minTrackSize = tbx::Point{kCommandEditorMinHeight, kCommandEditorMinWidth};
            return 0;
        case tbx::WM_NOTIFY:
            if (editor) ScriptControlNotified(lParam);
            return 0;
        case tbx::WM_CLOSE:
            // The script is stored now, while its control still exists; destroying the window
            // sends the destroy message, which disposes of that control.
            if (editor) LeaveBeforeClosing();
            tbx::DestroyHostWindow(window);
            return 0;
        case tbx::WM_DESTROY:
            // Tested by handle alone, without the port, so that the state is cleared even when no
            // port was set.
            if (IsEditorWindow(window)) {
                ForgetEditorWindow();
                UpdateMenus();
            }
            return 0;
        default: return tbx::DefHostWindowProc(window, message, wParam, lParam);
    }
}

void RegisterEditorClass() {
    tbx::WindowClass editorClass;
    editorClass.name = kCommandEditorWindowClassName;
    editorClass.procedure = &CommandEditorWindowProc;
    // Refused when it is registered already, which is as good.
    RegisterScrolledWindowClass(editorClass, CommandEditorWheel);
}

std::string CommandEditorTitle() {
    const std::string name = EditedCommand.Name();
    return name.empty() ? std::string(kUnnamedCommandTitle) : name;
}

// The window made at its place, with its three bars, hidden; false when
// the frame gives none.
bool MakeEditorWindow() {
    CommandEditorState& editor = CommandEditor();
    // A window already open is used again for the next command, so the bars and the place stay as
    // they are.
    if (editor.window) return true;
    RegisterEditorClass();
    const Rect client = EditorClientArea();
    const Rect place = CommandEditorPlace(PlayerSettings.Get(settings::WindowRects, kCommandEditorWindowRect), client);
    // The title here still comes from the command edited before, or from none; opening sets it
    // again once the new record is copied.
    const auto [window, port] =
        CreateEditorChildWindow(kEditorExStyle, kCommandEditorWindowClassName, CommandEditorTitle(), kEditorStyle, place);
    if (!window) return false;
    editor.window = EditorFrame::HandleOf(window);
    editor.port = port;
    // Placed and ranged at each layout.
    editor.listBar = CreateScroller(0, 0, 0, Rect{}, kScrollOwnerCommandEditor, kScrollerVertical);
    editor.topicBar = CreateScroller(0, 0, 0, Rect{}, kScrollOwnerCommandEditor, kScrollerVertical);
    editor.helpTextBar = CreateScroller(0, 0, 0, Rect{}, kScrollOwnerCommandEditor, kScrollerVertical);
    // Only the help text scrolls by pixels, so its line step is set apart from the defaults of the
    // other two bars.
    SetScrollerLine(editor.helpTextBar, kScrollerPixelLine);
    return true;
}

// --- Presses ----------------------------------------------------------------------

// The part of a bar's pane it takes, as the drawing places it.
Rect PaneBarRect(const Rect& pane) {
    // The bar is the right 16 pixels of the pane: a pane from 100 to 300 gives 284 to 300. A pane
    // narrower than that is all bar, as the left edge never passes the pane's own.
    return tbx::MakeRect(std::max<int>(pane.left, pane.right - kEditorPaneBarWidth), pane.top, pane.right, pane.bottom);
}

bool EditorBarPress(tbx::Point where) {
    if (!IsScriptEditorType(EditedCommand.Type())) return false;
    const CommandEditorLayout& r = CommandEditorRects();
    CommandEditorState& editor = CommandEditor();
    std::vector<std::pair<std::int16_t, Rect>> bars;
    // Bars of hidden panes are left out by the settings, so their old rectangles cannot take a
    // press.
    if (PlayerSettings.Get(settings::ListPaneShown) != 0) bars.emplace_back(editor.listBar, r.listBar);
    if (PlayerSettings.Get(settings::HelpPanesShown) != 0) {
        bars.emplace_back(editor.topicBar, PaneBarRect(r.topicList));
        bars.emplace_back(editor.helpTextBar, PaneBarRect(r.helpTextPane));
    }
    for (const auto& [bar, rect] : bars) {
        if (bar == -1 || tbx::EmptyRect(rect) || !tbx::PtInRect(where, rect)) continue;
        // The bar gets its rectangle from the fresh layout before the press is tracked, because
        // the window may have changed since the bar was last drawn.
        SetScrollerRect(bar, rect);
        tbx::ScopedPort kept(editor.port);
        ScrollerMouseDown(bar);
        return true;
    }
    return false;
}

bool EditorHeaderPress(tbx::Point where) {
    const CommandEditorLayout& r = CommandEditorRects();
    if (tbx::PtInRect(where, r.nameField)) {
        const std::optional<std::string> typed = CommandEditorEditText(r.nameField, EditedCommand.Name(), 31);
        // An unchanged name makes no undo step and does not mark the scenario changed.
        if (typed && *typed != EditedCommand.Name()) {
            const std::string name = *typed;
            // The title is set only if the change went through and the window is still there,
            // since changing closes the editor when the command is gone.
            if (ChangeEditedCommand([&name](CommandRecord& c) { c.SetName(name); }) && CommandEditor().window)
                EditorWindows().SetWindowTitle(EditorWindowHandle(), CommandEditorTitle());
        }
        return true;
    }
    if (tbx::PtInRect(where, r.enabledToggle)) {
        // The new value is worked out once and captured. The change is applied to two records, and
        // both must end with the same flag.
        const std::uint8_t flipped = EditedCommand.Enabled() ? 0 : 1;
        ChangeEditedCommand([flipped](CommandRecord& c) { c.SetEnabled(flipped); });
        return true;
    }
    if (tbx::PtInRect(where, r.secondFlagToggle)) {
        const std::uint8_t flipped = EditedCommand.SpareFlag() ? 0 : 1;
        ChangeEditedCommand([flipped](CommandRecord& c) { c.SetSpareFlag(flipped); });
        return true;
    }
    return false;
}

template <typename Field>
void FlipScriptSetting(const Field& field) {
    PlayerSettings.Set(field, static_cast<std::uint8_t>(PlayerSettings.Get(field) != 0 ? 0 : 1));
}

// The script's settings changed: the control takes them, the panes their
// new shares, the window is drawn again.
void ScriptSettingsChanged() {
    // The control takes the settings first, then its new band, and the drawing comes last, so the
    // window is drawn around a control already in place.
    ApplyScriptEditorSettings();
    PlaceScriptOverBand();
    RedrawCommandEditor();
}

bool EditorToolRowPress(tbx::Point where) {
    if (!IsScriptEditorType(EditedCommand.Type())) return false;
    const CommandEditorLayout& r = CommandEditorRects();
    if (tbx::PtInRect(where, r.fontPopup)) {
        std::vector<std::string> names(std::begin(kScriptFontChoices), std::end(kScriptFontChoices));
        const int chosen = CommandEditorPopup(r.fontPopup, CommandEditorPopupItems(names));
        // Items are numbered from 1 and 0 means no choice, so item 1 is names[0]. A cancelled
        // popup leaves the font alone but still uses up the press.
        if (chosen >= 1 && chosen <= static_cast<int>(names.size())) {
            PlayerSettings.Set(settings::ScriptFontName, names[static_cast<std::size_t>(chosen - 1)]);
            ScriptSettingsChanged();
        }
        return true;
    }
    if (tbx::PtInRect(where, r.sizeField)) {
        const std::optional<double> size =
            CommandEditorEditNumber(r.sizeField, std::to_string(PlayerSettings.Get(settings::ScriptFontSize)));
        if (!size) return true;
        // Whole sizes from 1 to 255 pass: 12 is taken, while 0, 256 and 12.5 beep and leave the
        // setting as it was. The check comes before the cast, which would cut off the fraction.
        if (*size < 1 || *size > kScriptFontSizeMost || *size != std::floor(*size)) {
            tbx::User().Beep();
            return true;
        }
        PlayerSettings.Set(settings::ScriptFontSize, static_cast<std::int16_t>(*size));
        ScriptSettingsChanged();
        return true;
    }
    if (tbx::PtInRect(where, r.colouringToggle)) {
        FlipScriptSetting(settings::ScriptColouring);
        ScriptSettingsChanged();
        return true;
    }
    if (tbx::PtInRect(where, r.listToggle)) {
        FlipScriptSetting(settings::ListPaneShown);
        ScriptSettingsChanged();
        return true;
    }
    // Drawn only while there are topics to show.
    if (CountHelpTopics() != 0 && tbx::PtInRect(where, r.helpToggle)) {
        FlipScriptSetting(settings::HelpPanesShown);
        ScriptSettingsChanged();
        return true;
    }
    // The buttons are bound to nothing.
    for (const Rect& button : r.toolButtons)
        if (tbx::PtInRect(where, button)) return true;
    return tbx::PtInRect(where, r.rightButton);
}

// Turns a press in the topic list into a topic number from the bar's value and the row pressed,
// then redraws only the caption and the help text.
bool EditorTopicPress(tbx::Point where) {
    if (!IsScriptEditorType(EditedCommand.Type()) || !PlayerSettings.Get(settings::HelpPanesShown) != 0) return false;
    const CommandEditorLayout& r = CommandEditorRects();
    Rect rows = r.topicList;
    // The bar's strip is cut off, so a press there never chooses a topic.
    rows.right = static_cast<std::int16_t>(std::max<int>(rows.left, rows.right - kEditorPaneBarWidth));
    if (!tbx::PtInRect(where, rows)) return false;
    // The rows start one pixel below the pane's top. With top 100, a press at 116 gives 15 / 16,
    // row 0, and one at 117 gives row 1; if the bar stands at 3, that is topic 4.
    const std::int32_t row = (where.v - rows.top - 1) / kEditorTopicRowHeight;
    const std::int32_t topic = std::max<std::int32_t>(0, GetScrollerValue(CommandEditor().topicBar)) + row;
    // The top line itself belongs to no row, though the division would give 0 for it. A press
    // below the last topic is used up without a choice.
    if (where.v > rows.top && topic < CountHelpTopics()) {
        ChooseHelpTopic(topic);
        // A new topic is shown from its beginning, not at the offset left by the one before.
        SetScrollerValue(CommandEditor().helpTextBar, 0);
        Rect panes = r.topicCaptionField;
        tbx::UnionRect(panes, r.helpTextPane, &panes);
        DrawCommandEditorArea(panes);
    }
    return true;
}

}  // namespace
}  // namespace command_editor_window_impl

using namespace command_editor_window_impl;

Rect CommandEditorPlace(const Rect& stored, const Rect& client) {
    return PlaceEditorWindow(stored, client,
                             {kCommandEditorMinWidth, kCommandEditorMinHeight, kCommandEditorDefaultWidth,
                              kCommandEditorDefaultHeight});
}

// Bad indexes and dead aliases are refused before anything is left or stored, so a failed request
// of that kind keeps the present command on show.
bool OpenCommandEditor(std::int16_t commandIndex) {
    if (commandIndex < 0 || commandIndex > TheScenario.LastCommandIndex) {
        tbx::User().Beep();
        return false;
    }
    std::int16_t target = commandIndex;
    // Up to 16 steps are followed: a chain of 16 aliases still reaches its command, while a 17th
    // alias, or a ring, ends at -1 and beeps.
    for (int step = 0; target >= 0 && CommandListAt(target).Type() == kCommandAlias; ++step)
        target = step < kAliasSteps ? ResolveAliasCommand(target) : std::int16_t{-1};
    if (target < 0) {
        tbx::User().Beep();
        return false;
    }
    // The one shown before, and its script, whose index may have moved;
    // one gone took its script along.
    if (EditedCommandIndex >= 0) {
        // The index is found again before leaving, so the script is stored to the right record
        // even if the list has shifted.
        if (FindEditedAgain()) LeaveEditedCommand();
        else DisposeScriptEditor();
    }
    if (!MakeEditorWindow()) {
        EditedCommandIndex = -1;
        return false;
    }
    CommandEditorState& editor = CommandEditor();
    // Copied only after the earlier command was left: when the same command is opened again, the
    // copy then holds the script number just stored for it.
    EditedCommand = CommandListAt(target);
    EditedCommandIndex = target;
    FillTriggerDescription(EditedCommand);
    EditorWindows().SetWindowTitle(EditorWindowHandle(), CommandEditorTitle());
    if (IsScriptEditorType(EditedCommand.Type())) {
        OpenScriptEditor(editor.port, target);
        PlaceScriptOverBand();
    } else {
        HideScriptEditor();
    }
    // The hook runs once the copy, the index and the script control are set, and before the first
    // drawing, so what it prepares is already shown.
    RunOpenHook(EditedCommand.Type(), target);
    EditorWindows().ShowWindow(EditorWindowHandle(), true);
    EditorWindows().BringToFront(EditorWindowHandle());
    RedrawCommandEditor();
    UpdateMenus();
    return true;
}

bool OpenCommandEditorById(std::uint16_t commandId) {
    const std::int16_t index = CommandIndexFromId(commandId);
    if (index < 0) {
        tbx::User().Beep();
        return false;
    }
    return OpenCommandEditor(index);
}

// Works without a window too: a command may still be edited then, and its script is stored and the
// index cleared.
void CloseCommandEditor() {
    if (!CommandEditor().window) {
        LeaveBeforeClosing();
        return;
    }
    // The window's procedure stores, hides and destroys, which forgets it.
    EditorWindows().CloseWindow(EditorWindowHandle());
    // A window system that sent nothing leaves it to be done here.
    if (CommandEditor().window) {
        LeaveBeforeClosing();
        ForgetEditorWindow();
    }
    UpdateMenus();
}

bool CommandEditorIsOpen() { return CommandEditor().window != nullptr && CommandEditor().port != nullptr; }

// Redraws the whole window, but looks the command up first and may therefore close the editor
// instead of drawing.
void RedrawCommandEditor() {
    if (!CommandEditor().port || EditedCommandIndex < 0) return;
    if (!RefindEditedCommand()) return;
    DrawCommandEditor(GetPortBounds(CommandEditor().port));
}

// Unlike FindEditedAgain this closes the editor when the command is gone, so callers must stop on
// false and not use the window or the index any further.
bool RefindEditedCommand() {
    if (EditedCommandIndex < 0) return false;
    if (FindEditedAgain()) return true;
    CloseOnCommandGone();
    return false;
}

void RefreshCommandEditor() {
    if (EditedCommandIndex < 0) return;
    if (!RefindEditedCommand()) return;
    // The whole working copy is replaced by the list's record, which is the one an undo has
    // changed. The script comparison below depends on this, as it finds the script through the
    // copy's parameter.
    EditedCommand = CommandListAt(EditedCommandIndex);
    FillTriggerDescription(EditedCommand);
    if (CommandEditor().window) EditorWindows().SetWindowTitle(EditorWindowHandle(), CommandEditorTitle());
    if (IsScriptEditorType(EditedCommand.Type()) && CommandEditor().port) {
        // What was typed and not stored stays unless the undo changed the
        // script itself.
        if (ListedScriptText() != ScriptEditorStoredText()) {
            // When the stored text differs from what the control was loaded with, the control is
            // loaded anew and typed text gives way to the restored script.
            const bool shown = ScriptEditorActive != 0;
            OpenScriptEditor(CommandEditor().port, EditedCommandIndex);
            if (shown) PlaceScriptOverBand();
        }
    }
    RedrawCommandEditor();
}

void CommandEditorPress(tbx::Point where, bool /*shift*/) {
    CommandEditorState& editor = CommandEditor();
    if (!editor.port || EditedCommandIndex < 0) return;
    if (!RefindEditedCommand()) return;
    {
        // The rectangles of the window as it is now.
        tbx::ScopedPort kept(editor.port);
        LayoutCommandEditor();
    }
    // The first handler to take the press ends the search, so one press has one effect. Bars are
    // asked first because they lie inside the panes.
    if (EditorBarPress(where) || EditorHeaderPress(where) || EditorToolRowPress(where) || EditorTopicPress(where)) return;
    // The object script type has no conditions box, so its presses are not offered to that panel.
    if (EditedCommand.Type() != kCommandObjectScript && ConditionsPanelPress(where)) return;
    if (!IsScriptEditorType(EditedCommand.Type()) && EditedCommand.Type() != kCommandDefineScript) CommandPanelPress(where);
}

void SetCommandEditorLeaveHook(std::uint16_t type, CommandEditorLeaveHook hook) {
    // The old entry is removed before the new one is added, so a type has at most one hook;
    // passing null only removes it.
    std::erase_if(g_leaveHooks, [type](const LeaveHookEntry& entry) { return entry.type == type; });
    if (hook) g_leaveHooks.push_back({type, hook});
}

void SetCommandEditorOpenHook(std::uint16_t type, CommandEditorOpenHook hook) {
    std::erase_if(g_openHooks, [type](const OpenHookEntry& entry) { return entry.type == type; });
    if (hook) g_openHooks.push_back({type, hook});
}

std::int16_t CommandEditorItemKind() {
    if (EditedCommandIndex < 0) return 0;
    const std::uint16_t scope = EditedCommand.Scope();
    return scope == kScopeObject || scope == kScopeGroupMember ? static_cast<std::int16_t>(scope) : std::int16_t{0};
}

// -1 means no item: nothing is edited, or the command's scope is neither an object nor a group
// member.
std::int32_t CommandEditorItemId() {
    if (EditedCommandIndex < 0) return -1;
    if (EditedCommand.Scope() == kScopeObject) return EditedCommand.OwnerId();
    if (EditedCommand.Scope() == kScopeGroupMember) return EditedCommand.Id();
    return -1;
}

std::int32_t CommandPanelTargetObject() {
    // With nothing edited the answer is the same 65535 that a stored -1 gives after the mask, so
    // callers test a single value for no object.
    if (EditedCommandIndex < 0) return 65535;
    // An object id is 16 bits wide: a -1 there is none, as 65535 is.
    return EditedCommand.P(1) & 0xFFFF;
}

bool OpenCommandAtStagePoint(tbx::Point stagePoint) {
    const std::int16_t index = StageCommandIconAt(stagePoint);
    // A point that hits no icon returns false without a beep, as the index is tested before the
    // opening, which would beep.
    return index >= 0 && OpenCommandEditor(index);
}

// Drops the bars and the handles without sending the window a close message, so no script is
// stored and no leave hook runs. The registered hooks stay.
void ResetCommandEditorWindow() {
    CommandEditorState& editor = CommandEditor();
    DeleteEditorBar(editor.listBar);
    DeleteEditorBar(editor.topicBar);
    DeleteEditorBar(editor.helpTextBar);
    editor.window = nullptr;
    editor.port = nullptr;
    EditedCommandIndex = -1;
}

}  // namespace lv6
