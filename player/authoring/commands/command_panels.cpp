// TEMPORARY stand-in: no panel yet.
#include "player/authoring/commands/command_panels.h"

namespace lv6 {

namespace {
std::vector<LaidPanelControl> g_laidPanelControls;
}

bool DrawCommandPanel(std::uint16_t, tbx::Rect) { return false; }
bool HasCommandPanel(std::uint16_t) { return false; }
const std::vector<LaidPanelControl>& LaidPanelControls() { return g_laidPanelControls; }
bool CommandPanelPress(tbx::Point) { return false; }

}  // namespace lv6
