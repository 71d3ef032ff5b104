#pragma once
// The command editor window: a sub-window of the editing frame, opened on
// one command by a double-click on its outline row or on its icon on the
// stage. It shows the command through DrawCommandEditor and takes the
// person's changes to it (each one undo step), the script types through
// the script editor's control over its band.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "player/toolbox/geometry.h"
#include "player/toolbox/host_windows.h"

namespace lv6 {

// Its place and size: entry of settings::WindowRects. A stored one under
// 500 x 300 or off the screen takes the default, 600 x 400 centred.
inline constexpr std::size_t kCommandEditorWindowRect = 4;
inline constexpr const char* kCommandEditorWindowClassName = "Vantiro_Base_Command";
inline constexpr std::int16_t kCommandEditorMinWidth = 500;
inline constexpr std::int16_t kCommandEditorMinHeight = 300;
inline constexpr std::int16_t kCommandEditorDefaultWidth = 600;
inline constexpr std::int16_t kCommandEditorDefaultHeight = 400;
// The title of a command without a name.
inline constexpr std::string_view kUnnamedCommandTitle = "Command";
// The tool row's font popup, item n the name n.
inline constexpr std::string_view kScriptFontChoices[] = {"Arial", "Times New Roman", "Courier New"};

// The command at the index in the window, made or brought to the front:
// an alias opens the command it stands for; an alias of nothing, or an
// index out of the list, beeps and opens nothing. The script of the
// command shown before is stored first.
bool OpenCommandEditor(std::int16_t commandIndex);
bool OpenCommandEditorById(std::uint16_t commandId);
// Stores the script, closes the window; nothing is edited then.
void CloseCommandEditor();
bool CommandEditorIsOpen();
// The whole window drawn now (its port rectangle).
void RedrawCommandEditor();
// The index found again by the command's id; a command gone closes the
// editor. False when nothing is edited any more.
bool RefindEditedCommand();
// After the model's undo put records back: the edited command read again
// from the list and drawn (closed when it is gone).
void RefreshCommandEditor();
// A press at a point of the window's port.
void CommandEditorPress(tbx::Point where, bool shift);

// What a type's panel does when its command stops being edited (another
// command opens, or the window closes): called after the script's text
// is stored, with the command's id. Null takes the hook away.
using CommandEditorLeaveHook = void (*)(std::uint16_t commandId);
void SetCommandEditorLeaveHook(std::uint16_t type, CommandEditorLeaveHook hook);
// What a type's panel does when its command is opened (after the leave
// hook of the one before, before the first drawing), with its index.
using CommandEditorOpenHook = void (*)(std::int16_t commandIndex);
void SetCommandEditorOpenHook(std::uint16_t type, CommandEditorOpenHook hook);

// What the shell asks of the edited item: kind 1 (the command of an
// object) or 5 (a group member), else 0; the object (scope 1) or the
// command (scope 5) it names, else -1; the object its panel acts on
// (p1's low 16 bits: -1 is none). 0, -1 and 65535 while nothing is
// edited.
std::int16_t CommandEditorItemKind();
std::int32_t CommandEditorItemId();
std::int32_t CommandPanelTargetObject();

// Where the window opens: the stored rectangle, or the default centred
// on the frame's client when that one is under the least size or off the
// client (client: the client's size, at 0, 0).
tbx::Rect CommandEditorPlace(const tbx::Rect& stored, const tbx::Rect& client);

// A double-click on the stage at a point in stage coordinates: the command
// whose icon is drawn there, opened. False when no icon is there.
bool OpenCommandAtStagePoint(tbx::Point stagePoint);

// Forgets the window without closing it (its bars deleted).
void ResetCommandEditorWindow();

}  // namespace lv6
