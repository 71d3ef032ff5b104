#pragma once
// The player's exported entry points as the headless host calls them. Each
// body does what the player program's export does: the caller's port is
// kept, the player port made current, the engine's handler run, the
// caller's port made current again. The idle one also redraws the debug
// window in debug mode. The host fills CurrentEvent itself before each
// call, as the idle export copies the host's event there.

#include "support/player/headless_host.h"

namespace lv6test {

int PlayerIdleEntry();
void MouseDownEntry();
void MouseUpEntry();
void RightMouseDownEntry();
void RightMouseUpEntry();
void MouseMoveEntry();
// False when the key ended the run.
bool KeyboardEntry(char character, short modifierCode);

// Sets every input hook and the idle hook of the host to the entry points.
void BindPlayerEntryPoints(HeadlessHost& host);

}  // namespace lv6test
