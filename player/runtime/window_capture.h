#pragma once
// What the player window shows, taken from the window's own pixels (the
// scene copied there, the controllers drawn over it), never from the
// window system's screen: the screenshot, the printing and the window
// recorder read it.

#include "player/toolbox/geometry.h"
#include "player/toolbox/gworld.h"

namespace lv6 {

// The window as it should look before it is taken: the scene copied over
// it, the text and HTML windows repainted, the movie controllers drawn.
void BringWindowUpToDate();
// The area of the player window (its port's coordinates) clipped to the
// port, into `captured`; false when there is no window or nothing is left.
bool ClipToPlayerWindow(const tbx::Rect& area, tbx::Rect& captured);
// A new 32-bit offscreen of the clipped area's size holding those pixels
// (the caller disposes it); null when there is nothing to take.
tbx::GWorldPtr CaptureWindowArea(const tbx::Rect& area, tbx::Rect& captured);

}  // namespace lv6
