#pragma once
// The parameter panels of the command editor's content box: one per
// command type, each a table of control rows laid out from the content
// box, drawn from EditedCommand and changed by the person's presses.
// Every panel goes through the same layout, drawing and press routines;
// the named pairs (DrawGotoScreenPanel ...) are thin wrappers over them,
// registered by type.
//
// (Shared draft: the panels' developer completes the control rows, the
// recurring controls and the effect box here.)

#include <cstdint>
#include <string>
#include <vector>

#include "player/toolbox/geometry.h"

namespace lv6 {

// A laid-out control of the panel drawn last: where it is, what it is and
// what it shows, kept for the window's presses and for tests.
struct LaidPanelControl {
    std::int16_t kind = 0;
    tbx::Rect rect;
    std::int16_t state = 0;
    std::string text;
};

// The panel of the type drawn into the current port in the content box;
// false (nothing drawn) for a type without a panel.
bool DrawCommandPanel(std::uint16_t type, tbx::Rect contentBox);
bool HasCommandPanel(std::uint16_t type);
// The controls of the last panel drawn.
const std::vector<LaidPanelControl>& LaidPanelControls();
// A press at a point of the window's port on a control of the last panel
// drawn: true when a control took it (and changed the command, or not).
bool CommandPanelPress(tbx::Point where);

}  // namespace lv6
