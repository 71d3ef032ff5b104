#pragma once
// The command editor window: a sub-window of the editing frame, opened on
// one command by a double-click on its outline row or on its icon on the
// stage. It shows the command through DrawCommandEditor and takes the
// person's changes to it (each one undo step), the script types through
// the script editor's control over its band.

#include <cstddef>
#include <cstdint>

#include "player/toolbox/geometry.h"
#include "player/toolbox/host_windows.h"

namespace lv6 {

// Its place and size: entry of settings::WindowRects. A stored one under
// 500 x 300 or off the screen takes the default, 600 x 400 centred.
inline constexpr std::size_t kCommandEditorWindowRect = 4;
inline constexpr const char* kCommandEditorWindowClassName = "Vantiro_Base_Command";
inline constexpr std::int16_t kCommandEditorMinWidth = 500;
inline constexpr std::int16_t kCommandEditorMinHeight = 300;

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

// A double-click on the stage at a point in stage coordinates: the command
// whose icon is drawn there, opened. False when no icon is there.
bool OpenCommandAtStagePoint(tbx::Point stagePoint);

// Forgets the window without closing it (its bars deleted).
void ResetCommandEditorWindow();

}  // namespace lv6
