#pragma once
// The editing mode (LV6Player --edit [FILE]): the editing frame with its
// menus, the scenario named or chosen by File > Open read into it, and its
// screen shown in the scene window. Nothing is saved.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "player/toolbox/file_spec.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/popup_menu.h"

namespace lv6 {

// The menu items that do something, as ids menu x 100 + item.
inline constexpr std::int32_t kMenuOpen = 12902;
inline constexpr std::int32_t kMenuQuit = 12910;
inline constexpr std::int32_t kMenuUndo = 13001;
inline constexpr std::int32_t kMenuRedo = 13002;
inline constexpr std::int32_t kMenuSelectAll = 13008;
inline constexpr std::int32_t kMenuEditPath = 13214;
inline constexpr std::int32_t kMenuOutline = 13401;
inline constexpr std::int32_t kMenuScene = 13402;
inline constexpr std::int32_t kMenuTools = 13404;
inline constexpr std::int32_t kMenuMediaBrowser = 13403;
inline constexpr std::int32_t kMenuPalette = 13405;
inline constexpr std::int32_t kMenuTipWindow = 13406;
inline constexpr std::int32_t kMenuImages = 13408;
inline constexpr std::int32_t kMenuShowPicture = 13307;
inline constexpr std::int32_t kMenuShowTable = 13308;
inline constexpr std::int32_t kMenuShowUses = 13309;

// The editor's menu bar: titles from list 128 (entry = menu - 128), items
// from the menu's own list (entry = item).
std::vector<tbx::MenuEntry> EditorMenus();
// Does what the item says, then refreshes the menus' states.
void EditorCommand(std::int32_t itemId);
// The keys the whole editor answers, whichever of its windows has the
// keyboard (its loop asks before a key goes to that window, and the stage's
// windows ask first): Escape ends path editing; Ctrl+Z, Ctrl+Y (or
// Ctrl+Shift+Z) and Ctrl+A are Edit's Undo, Redo and Select All, when the
// item is enabled. True when taken.
bool EditorKeyDown(const tbx::HostKey& key, std::int16_t modifiers);
// A message of the editor's loop: an editor's key taken, anything else
// dispatched to its window.
void DispatchEditorMessage(const tbx::MSG& message);
// Reads a plain (".lv6", ".lv5", ".lv4") or packed (".lvp") scenario, in
// any case, into a new scenario and shows its current screen, else the
// first in screen order; false when it is of no such kind or could not be
// read (the reader has said why), with nothing left open.
bool OpenEditorDocument(const tbx::FSSpec& spec);

// Called on every turn of the editor's loop that found no message (tours),
// which then turns at least every 50 ms; null for none.
void SetEditorTurnHook(std::function<void()> hook);
// One turn of the editor's loop: the next message dispatched, else the idle
// work and a wait for what comes next (at most a second when nothing is
// left to do). False once the loop is to end: WM_QUIT, or the frame gone.
bool EditorLoopTurn(tbx::HWND frame);

// The editing mode's program, its arguments without "--edit": answers the
// exit status (0). Runs on the installed backends, like PlayerProgramMain.
int EditorMain(const std::vector<std::string>& arguments);
// LV6Player: the editing mode when a first "--edit" is given, else the
// player.
int ProgramMainWithEditing(std::vector<std::string> arguments);

}  // namespace lv6
