/*
 * Passes questions about keys and the mouse button, and requests for the cursor and the beep, on
 * to the toolbox. Nothing is stored here, so a key's answer is the toolbox's state at the moment
 * of the call.
 */
#include "player/model/input_state.h"

#include "player/toolbox/user.h"

namespace lv6 {

bool IsMouseButtonDown() { return tbx::User().IsKeyDown(tbx::Key::MouseButton); }
bool PollMouseButton() { return IsMouseButtonDown(); }
bool IsShiftDown() { return tbx::User().IsKeyDown(tbx::Key::Shift); }
bool IsAltDown() { return tbx::User().IsKeyDown(tbx::Key::Alt); }
bool IsCtrlDown() { return tbx::User().IsKeyDown(tbx::Key::Control); }
bool IsEscapeDown() { return tbx::User().IsKeyDown(tbx::Key::Escape); }

void SetWaitCursor() { tbx::User().SetCursorShape(tbx::CursorShape::Wait); }
void SetArrowCursor() { tbx::User().SetCursorShape(tbx::CursorShape::Arrow); }

void SetCursorResource(int resourceId) {
    // A resource id with no matching shape leaves the cursor as it is.
    if (const auto shape = tbx::CursorOfResource(resourceId)) tbx::User().SetCursorShape(*shape);
}

// From a count of -3 it takes three calls to reach 0. At least one call is made, so a count of 0
// goes up to 1.
void ForceShowCursor() {
    // Each call moves the count by one, so these end; the bound is a guard.
    for (int i = 0; i < 1000 && tbx::ShowCursor(true) < 0; ++i) {
    }
}

void ForceHideCursor() {
    for (int i = 0; i < 1000 && tbx::ShowCursor(false) >= 0; ++i) {
    }
}

void SystemBeep() { tbx::User().Beep(); }

}  // namespace lv6
