#pragma once
// The command editor's drawing: one action command's working copy
// (EditedCommand) laid out in the window's port as its type icon, name,
// two flags, the conditions box and the content box, whose panel depends
// on the type. The two script types hold the script editor's control in
// the content box, under a tool row, between an optional list pane and
// the help panes, with the caret's line below.
//
// The window itself (opening a command, input, write-back) is
// command_editor_window.h.

#include <array>
#include <cstdint>
#include <string>

#include "player/model/command_records.h"
#include "player/model/offscreens.h"
#include "player/model/record_list.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/ports.h"

namespace lv6 {

using tbx::Rect;

inline constexpr std::uint16_t kCommandScript = 16;
inline constexpr std::uint16_t kCommandObjectScript = 26;
// The window's texts: entry 1 the conditions box's title, 2 the content
// box's.
inline constexpr std::int16_t kCommandEditorList = 2000;
// Where the tool row's captions come from (entries 3 and 5).
inline constexpr std::int16_t kScriptToolCaptionList = 11;
inline constexpr int kScriptToolButtons = 9;
// Rows of the list pane: every record whose row starts inside the pane is
// drawn, from the list bar's value.
inline constexpr int kEditorListRowHeight = 28;

struct EditorListRecord {
    std::int32_t value = 0;
    char text[2000] = {};
    std::uint8_t marked = 0;
};

// Every rectangle of the window's last layout, in port coordinates; the
// tool row's and the panes' only for types 16 and 26 (empty otherwise),
// the conditions box empty for type 26, which has none. Hidden panes have
// no height.
struct CommandEditorLayout {
    Rect window;
    Rect typeIcon;
    Rect nameField;
    Rect enabledToggle;
    Rect secondFlagToggle;
    Rect conditionsBox;
    Rect contentBox;
    // Tool row: the nine buttons from the left, their icons.
    std::array<Rect, kScriptToolButtons> toolButtons{};
    Rect fontPopup;
    Rect fontCaption;
    Rect sizeField;
    Rect sizeCaption;
    Rect sizeIcon;
    Rect listToggle;
    Rect helpToggle;
    Rect rightButton;
    Rect colouringToggle;
    // Panes.
    Rect listPane;
    Rect listBar;
    Rect firstSeparator;
    Rect helpTextPane;
    Rect topicCaptionField;
    Rect topicList;
    Rect secondSeparator;
    Rect caretCaption;
    Rect caretNumber;
    // The band the script editor's control covers (y1+5 .. y2-5 over the
    // content box's width; no height when the panes overlap).
    Rect scriptBand;
};

inline constexpr std::array<std::int16_t, kScriptToolButtons> kScriptToolIcons{145, 146, 160, 161, 162, 177, 51, 176, 172};

struct CommandEditorState {
    tbx::HWND window = 0;
    tbx::GrafPtr port = nullptr;
    Offscreen offscreen;
    // The size the offscreen was last made (or tried) at: a new window size
    // makes it again, and a failed creation, after which the window is
    // drawn straight into, is not tried again until the size changes.
    Rect offscreenBounds;
    bool offscreenFailed = false;
    // Backdrop 0 stretched over the window, made again at a new size or
    // for another picture: each drawing copies its pieces unscaled.
    Offscreen backdrop;
    Rect backdropBounds;
    tbx::GWorldPtr backdropSource = nullptr;
    std::int16_t listBar = -1;
    std::int16_t topicBar = -1;
    std::int16_t helpTextBar = -1;
    RecordList<EditorListRecord> list;
    std::string topicCaption;
    CommandEditorLayout layout;
    // The tool row's bottom as last laid out (0 before the first layout).
    std::int16_t toolRowBottom = 0;
};

CommandEditorState& CommandEditor();
// The working copy and its index in the command list (-1: nothing edited).
extern CommandRecord EditedCommand;
extern std::int16_t EditedCommandIndex;

// The pane shares as the layout uses them: a stored share that is not
// above 0 and at most 1 (not a number, negative, zero as in a block never
// written, or past 1) takes its default (0.1 list, 0.4 help).
float ListPaneShareSetting();
float HelpPaneShareSetting();

// Every rectangle from the window's port rectangle, and the three bars'
// ranges (maxima at least 0; 0 for types without panes).
void LayoutCommandEditor();
const CommandEditorLayout& CommandEditorRects();
// The window, clipped to area (port coordinates); nothing while
// EditedCommandIndex is -1.
void DrawCommandEditor(Rect area);
// The callback of the bars of owner kind 6: the part of the window the bar
// scrolls drawn again; another id, nothing.
void ScrollCommandEditor(std::int16_t scrollerId);
// The content box's panel by the edited type, into the current port: the
// script editor's control for 16 and 26, the dialog controls for 254, the
// type's parameter panel otherwise (none: the box stays empty).
void DrawCommandContent(const Rect& contentBox);

// Past the count, the last record.
EditorListRecord& EditorListAt(std::int32_t i);
EditorListRecord& LastEditorListRecord();
std::int32_t CountListRecords();

// Back to nothing edited: no window, no offscreen, no bars, empty list.
void ResetCommandEditor();

}  // namespace lv6
