/*
 * Keeps the display mode last asked for, falling back to the user layer's screen while there is
 * none.
 */
#include "player/toolbox/display.h"

#include "player/toolbox/user.h"

namespace tbx {

DisplayMode VirtualDisplay::Current() const {
    if (mode_) return *mode_;
    const ScreenMetrics screen = User().Screen();
    return DisplayMode{screen.width, screen.height, screen.depth};
}

void VirtualDisplay::ChangeMode(std::optional<int> width, std::optional<int> height, std::optional<int> bitsPerPixel) {
    // Starting from the mode in force fixes the fields not given too: asking only for 16 bits on
    // 1920x1080 stores 1920x1080x16.
    DisplayMode next = Current();
    if (width) next.width = *width;
    if (height) next.height = *height;
    if (bitsPerPixel) next.bitsPerPixel = *bitsPerPixel;
    mode_ = next;
    ++changes_;
}

void VirtualDisplay::Reset() {
    mode_.reset();
    changes_ = 0;
}

VirtualDisplay& Display() {
    static VirtualDisplay display;
    return display;
}

}  // namespace tbx
