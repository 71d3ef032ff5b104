#pragma once
// The player program's host: the backdrop, the player window ("Exec
// Window") and the debug window, the child-player channel, the message loop
// that drives the engine through the exported interface, and the take-down.

#include <cstdint>
#include <functional>

#include "player/toolbox/geometry.h"
#include "player/toolbox/host_windows.h"

namespace lv6 {

extern tbx::HWND BackdropWindow;
extern tbx::HWND ExecHostWindow;  // the player window's host handle
extern tbx::HWND DebugWindow;
extern std::uint8_t PlayerEnded;
extern std::uint8_t StopAfterDispatch;
// Set by a launch that quits after its program started (launch_commands.h).
extern std::uint8_t QuitAfterLaunch;

struct PlayerMainOptions {
    std::uint8_t debugWindow = 0;
    std::uint8_t urlMediaMode = 1;
    std::uint8_t backdrop = 0;
    tbx::RGBColor windowColor{0, 0, 0};
    std::uint8_t screenDepthFlag = 0;
    std::uint8_t screenRecording = 0;
};
void PlayerMain(const PlayerMainOptions& options);

// Notes which optional media components are present (ComponentPresent).
void ProbeMediaComponents();

// The virtual key of a key-down message as the engine wants it: the
// character and the modifier code. A named key (the message's mark) gives
// the arrows' characters 28 to 31 or the named keys' own (input_events.h);
// any other key is the character it typed.
struct MappedKey {
    char character = 0;
    std::int16_t modifiers = 0;
};
MappedKey MapVirtualKey(int virtualKey, bool named);

// The player window's frame for a document size: where it goes and its
// outer size, from the style.
tbx::Rect PlayerWindowFrame(int documentWidth, int documentHeight, std::uint32_t style);

// One turn of the message loop; false when the loop is to end. The loop
// keeps its event record between turns.
bool RunMessageLoopTurn();
void RunMessageLoop();

// A hook run at the start of every loop turn (tests and tours drive the
// player through it); empty for none. A hook that watches what the window
// system does, rather than the player, asks for a turn at least every tick.
enum class TurnHookPace { AsThePlayerSleeps, EveryTick };
void SetMessageLoopTurnHook(std::function<void()> hook, TurnHookPace pace = TurnHookPace::AsThePlayerSleeps);

tbx::LRESULT ExecWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam);
tbx::LRESULT DebugWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam);
tbx::LRESULT BackdropWindowProc(tbx::HWND window, std::uint32_t message, tbx::WPARAM wParam, tbx::LPARAM lParam);

void ResetPlayerHost();

}  // namespace lv6
