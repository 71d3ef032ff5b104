#pragma once
// The state of the mouse button and of a few keys, the cursor, and the
// system beep.

namespace lv6 {

// True while the (left) mouse button is down. The idle turn polls
// PollMouseButton, the drag loops IsMouseButtonDown.
bool IsMouseButtonDown();
bool PollMouseButton();
bool IsShiftDown();
bool IsAltDown();
bool IsCtrlDown();
// True while Escape is down; a script stops when it is.
bool IsEscapeDown();

void SetWaitCursor();
void SetArrowCursor();
// The program's cursor of that number (128, 2001 to 2013); another number
// leaves the cursor as it is.
void SetCursorResource(int resourceId);
// Shows (hides) the cursor by raising (lowering) its display count until it
// is 0 or more (below 0).
void ForceShowCursor();
void ForceHideCursor();
void SystemBeep();

}  // namespace lv6
