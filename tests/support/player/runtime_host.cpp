/*
 * Runs the engine's input and idle handlers for the headless host with the player's port current.
 * A scope object at the top of each handler call saves the caller's port and its destructor brings
 * it back, also on an early return. BindPlayerEntryPoints hands these functions to the host, so it
 * must run before the host delivers input.
 */
#include "support/player/runtime_host.h"

#include "player/runtime/event_queue.h"
#include "player/runtime/input_events.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/ports.h"

namespace lv6test {

namespace {

// One saved port for the call, as the exports keep the caller's.
class PlayerPortScope {
public:
    PlayerPortScope() {
        if (lv6::PlayerPort) tbx::SetPort(lv6::PlayerPort);
    }

private:
    // As a member it is constructed before the constructor body runs, so it saves the caller's
    // port before SetPort changes it.
    tbx::ScopedPort saved_;
};

}  // namespace

int PlayerIdleEntry() {
    int answer = 0;
    {
        // The inner block ends the scope before the debug window is drawn, so that drawing happens
        // with the caller's port current.
        PlayerPortScope scope;
        answer = lv6::PlayerIdle();
    }
    if (lv6::DebugMode) lv6::Services().DrawDebugWindow(0);
    return answer;
}

void MouseDownEntry() {
    PlayerPortScope scope;
    lv6::HandleMouseDown();
}

void MouseUpEntry() {
    PlayerPortScope scope;
    lv6::HandleMouseUp();
}

void RightMouseDownEntry() {
    PlayerPortScope scope;
    lv6::HandleRightMouseDown();
}

void RightMouseUpEntry() {
    PlayerPortScope scope;
    lv6::HandleRightMouseUp();
}

void MouseMoveEntry() {
    PlayerPortScope scope;
    lv6::HandleMouseMove();
}

bool KeyboardEntry(char character, short modifierCode) {
    PlayerPortScope scope;
    // The cast keeps characters above 127 positive: where char is signed, byte 0xE9 would
    // otherwise arrive as -23 instead of 233.
    return lv6::HandleKeyboard(static_cast<std::uint8_t>(character), modifierCode) != 0;
}

void BindPlayerEntryPoints(HeadlessHost& host) {
    host.onIdle = PlayerIdleEntry;
    host.onMouseDown = MouseDownEntry;
    host.onMouseUp = MouseUpEntry;
    host.onRightMouseDown = RightMouseDownEntry;
    host.onRightMouseUp = RightMouseUpEntry;
    host.onMouseMove = MouseMoveEntry;
    host.onKey = KeyboardEntry;
}

}  // namespace lv6test
