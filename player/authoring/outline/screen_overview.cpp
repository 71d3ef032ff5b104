// TEMPORARY stub: replaced by the screen map's own code.
#include "player/authoring/outline/screen_overview.h"

namespace lv6 {

std::int32_t ScreenOverviewHeight() { return 30; }
void DrawOutlineScreenMap(Rect) {}
std::int32_t ScreenOverviewScreenAt(Point) { return -1; }

}  // namespace lv6
