#pragma once
// The script editor: the text control over the command editor window's
// content band in which a script command's text is edited, coloured word
// by word as it is typed, undone and stored back into the script.
//
// The command editor window opens it for a command (OpenScriptEditor),
// places it over its band, tells it of each text change (EN_CHANGE) and
// stores it before another command opens and when it closes.

#include <cstdint>
#include <optional>
#include <string>

#include "player/toolbox/geometry.h"
#include "player/toolbox/ports.h"

namespace tbx {
class TextControl;
}

namespace lv6 {

// Null until the editor first opens a script.
extern tbx::TextControl* ScriptEditorControl;
// Non-zero while the control shows over its window's band: the undo and
// the Edit menu then go to the control while the author works in it
// (ScriptEditorInUse).
extern std::int16_t ScriptEditorActive;

inline constexpr tbx::RGBColor kScriptCommentColour{0xC800, 0, 0};
// What a script holds, and so the control.
inline constexpr std::int32_t kScriptEditorTextLimit = 32767;

// --- The control's operations ----------------------------------------------------
void ShowScriptEditorSelection(bool show);
void GetScriptEditorSelection(std::uint32_t* start, std::uint32_t* end);
void SetScriptEditorSelection(std::uint32_t start, std::uint32_t end);
// The selection start's line; 0 without a control.
std::int32_t GetScriptEditorLine();
// The line's text (-1 the caret's line) and its first position; none past
// the last line. Without a control every line reads as empty at 0.
std::optional<std::string> GetScriptEditorLineText(std::int32_t line, std::uint32_t* first);
// Twice the control's line count.
std::int32_t ScriptColouringLineLimit();
void RedrawScriptEditor();
// Takes back the control's latest text change (or makes the change taken
// back again) and colours the whole text.
void UndoScriptEditor();
void RedoScriptEditor();

// --- Colouring ------------------------------------------------------------------------
// The range a..b (in either order) in the colour's high bytes, not bold,
// protected; the selection kept. A beep without a control.
void ColourScriptRange(const tbx::RGBColor& colour, std::uint32_t a, std::uint32_t b);
// Undo suspended (formats are never undo steps); unless the display is
// kept, frozen inside one edit collection.
void BeginScriptColouring(bool keepDisplay);
void EndScriptColouring(bool keepDisplay);
// True when colouring is off or the line does not exist.
bool ColourScriptLine(std::int32_t line);
void ColourScriptEditor();

// --- What the command editor window calls ------------------------------------------------
// The control (made at the first use over the port, hidden, in the script
// font) filled with the text of the script that the command's p0 names,
// and coloured. False for a command index out of the list or no port.
bool OpenScriptEditor(tbx::GrafPtr port, std::int16_t commandIndex);
// Shows the control over the band (port coordinates); the editor is then
// active.
void PlaceScriptEditor(const tbx::Rect& band);
void HideScriptEditor();
// Whether the author works in the shown script: its control was shown to
// be edited (which gives it the keys), or pressed, changed or its caret
// moved, since the author last pressed or typed in another window. The
// editor's loop tells it (SetScriptEditorInUse); never true while hidden.
bool ScriptEditorInUse();
void SetScriptEditorInUse(bool inUse);
// The font and colouring settings changed: the text takes the font, and
// colouring turned on colours it whole.
void ApplyScriptEditorSettings();
// On EN_CHANGE: the caret line coloured, with the line above after a
// Return; the whole text after a change that brought lines (a paste, an
// undo).
void ScriptEditorChanged();
// The text back into the command's script when it changed since it was
// opened or last stored, as one undo step; a command naming no script gets
// a new one. True when something was stored.
bool StoreScriptEditorText();
// The script's text as the control last took it in or stored it: a
// script whose text differs was changed by something else (an undo).
const std::string& ScriptEditorStoredText();
// The control gone, nothing stored.
void DisposeScriptEditor();
// The command whose script is open, -1 for none.
std::int16_t ScriptEditorCommand();
// Back to the start: no control, nothing open.
void ResetScriptEditor();

}  // namespace lv6
