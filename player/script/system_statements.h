#pragma once
// The script statements of the player window and the system: message
// boxes, the busy pause, the cursor, whether Escape quits, full screen,
// dragging, moving and centring the window, its title bar and skin, the
// power commands, and Reset (the screen command's reset option).

#include <cstdint>
#include <functional>

#include "player/toolbox/geometry.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/region.h"

namespace lv6 {

void RegisterSystemStatements();

// The player shell's window skin, which the engine cannot reach by itself;
// the shell installs these. Without a loader ChangeSkinFromMedia stops
// after its checks, as after a load that failed.
struct WindowSkinHooks {
    // LoadWindowSkin: 0 when loaded.
    std::function<std::int16_t(std::uint16_t mediaId)> load;
    // The loaded skin picture; null when none.
    std::function<tbx::GWorldPtr()> picture;
    // BuildRegionFromPicture.
    std::function<bool(tbx::GWorldPtr picture, tbx::RGBColor key, int leaveOutRows, tbx::RgnHandle out)> buildRegion;
};
WindowSkinHooks& SystemWindowSkinHooks();

// The drag of the player window (BeginDragScene to EndDragScene).
struct SceneDrag {
    std::int32_t offsetH = -1;
    std::int32_t offsetV = -1;
    std::uint8_t dragging = 0;
};
const SceneDrag& CurrentSceneDrag();
// No drag (the hooks are kept).
void ResetSystemStatements();

}  // namespace lv6
