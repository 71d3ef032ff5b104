#pragma once
// What the editing windows' fields share: an edit box over a field, and
// a number as a person types it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "player/toolbox/edit_box.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/popup_menu.h"
#include "player/toolbox/ports.h"

namespace lv6 {

// Blanks around it allowed, a comma for the point; none for anything else
// or a value that is not finite.
std::optional<double> TypedNumber(std::string text);
// The text typed in an edit box over the field (the port's coordinates);
// none when the box was cancelled or without a port. With `nameCharacters`
// the box takes only the characters a name keeps (IsNameCharacter).
std::optional<std::string> TypeInField(tbx::GrafPtr port, const tbx::Rect& field, const std::string& text,
                                       std::size_t maxLength, tbx::EditBoxAlignment alignment,
                                       bool nameCharacters = false);

// The entries shown under the control (the port's coordinates): the
// number of the item chosen, 0 when none, without a port or entries.
int PopupUnderControl(tbx::GrafPtr port, const tbx::Rect& control, const std::vector<tbx::MenuEntry>& entries);
// Items numbered first, first + 1, ... from the texts.
std::vector<tbx::MenuEntry> NumberedMenuItems(const std::vector<std::string>& texts, int first = 1);

}  // namespace lv6
