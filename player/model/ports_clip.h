#pragma once
// Ports and windows as the player reaches them (on this platform a window
// and its drawing port are one pointer), and the stack of saved clip
// regions that drawing operations push and pop in pairs.

#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"

namespace lv6 {

using tbx::CGrafPtr;
using tbx::GrafPtr;
using tbx::PixMap;
using tbx::PixMapHandle;
using tbx::Rect;
using tbx::RgnHandle;
using tbx::WindowRef;

CGrafPtr GetWindowPort(WindowRef window);
WindowRef GetWindowFromPort(CGrafPtr port);
// The port's pixels in the form the copy operations take; null for a null port.
const PixMap* GetPortBitMapForCopyBits(CGrafPtr port);
PixMapHandle GetPortPixMap(CGrafPtr port);
// All zero for a null port.
Rect GetPortBounds(CGrafPtr port);
Rect GetWindowPortBounds(WindowRef window);
void GetPortVisibleRegion(CGrafPtr port, RgnHandle region);
void GetRegionBounds(RgnHandle region, Rect* bounds);
void SetPortWindowPort(WindowRef window);
// Marks a rectangle of the window as needing redraw / as drawn.
void InvalWindowRect(WindowRef window, const Rect& rect);
void ValidWindowRect(WindowRef window, const Rect& rect);

inline constexpr int kClipStackSlots = 100;

// Saves a copy of the current port's clip region (an empty one when no
// port is current). False, with nothing saved, when the 100 slots are
// full; the PopClip paired with such a push then restores nothing.
bool PushClip();
// Gives the current port back the last saved clip region; nothing when the
// stack is empty.
void PopClip();
// Clips the current port to -32000..32000 on both axes: no clipping.
void ResetClip();
// Saved regions on the stack (0 when empty).
int ClipStackDepth();
// Frees every saved region (tests, and the end of a run).
void ClearClipStack();

}  // namespace lv6
