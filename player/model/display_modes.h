#pragma once
// Colour depth and full-screen play. The display's mode is a state of the
// toolbox that is never applied to the real screen; full screen is the
// player window covering the screen.

#include "player/toolbox/geometry.h"
#include "player/toolbox/ports.h"

namespace lv6 {

// The player window and the scene rectangle that full screen uses; the run
// time sets them when it starts.
void SetFullScreenTarget(tbx::WindowRef playerWindow, const tbx::Rect& sceneRect);

// Saves the current depth and asks for `bitsPerPixel`; marks that a depth
// was set (the mark stays).
void SetScreenDepth(int bitsPerPixel);
// Puts the saved depth back when a depth was ever set.
void RestoreScreenDepth();
// Asks for the scene's resolution, moves the player window to the screen's
// corner and makes it cover the screen; nothing when already on.
void EnterFullScreen();
// Puts the saved resolution and the window's place back; nothing when full
// screen is off.
void LeaveFullScreen();
bool IsFullScreen();

// Forgets the saved modes, the target and the full-screen state (tests).
void ResetDisplayModes();

}  // namespace lv6
