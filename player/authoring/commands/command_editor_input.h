#pragma once
// The command editor's controls that take input: a popup under a control,
// a text or number typed in an edit box over a field, and the change of
// the edited command that follows (one undo step).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "player/model/command_records.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/popup_menu.h"

namespace lv6 {

// The entries shown under the control (port coordinates): the number of
// the item chosen, 0 when none or without the window.
int CommandEditorPopup(const tbx::Rect& control, const std::vector<tbx::MenuEntry>& entries);
// Items numbered first, first + 1, ... from the texts.
std::vector<tbx::MenuEntry> CommandEditorPopupItems(const std::vector<std::string>& texts, int first = 1);
// A text typed over the field; none when the box was cancelled.
std::optional<std::string> CommandEditorEditText(const tbx::Rect& field, const std::string& text,
                                                 std::size_t maxLength = 255);
// A number typed over the field; none when cancelled, or (with a beep)
// when the text is not a number.
std::optional<double> CommandEditorEditNumber(const tbx::Rect& field, const std::string& text);

// A change by the person: the command's undo snapshot, then the change
// applied to EditedCommand and to the list's record (so only what it
// touches changes there), the scenario marked changed, the editor and
// the outline redrawn. False, with nothing changed, when the command is
// gone (the editor is then closed).
bool ChangeEditedCommand(const std::function<void(CommandRecord&)>& change);
// The same for a change that also writes lists beside the command (a
// string it names ...): their blocks (alsoMask) join the snapshot, and
// `others` runs once, after it and before `change`.
bool ChangeEditedCommand(std::uint32_t alsoMask, const std::function<void()>& others,
                         const std::function<void(CommandRecord&)>& change);

}  // namespace lv6
