/*
 * Connects the script runtime to the shell: calls about the window skin and the debug window are
 * passed on to the shell's free functions of the same or a similar name. Screen resets and command
 * traces are dropped here while DebugMode is off; the other debug calls pass straight through.
 */
#include "player/shell/shell_services.h"

#include "player/runtime/player_state.h"
#include "player/script/system_statements.h"
#include "player/shell/debug_window.h"
#include "player/shell/load_progress.h"
#include "player/shell/window_skin.h"
#include "player/toolbox/gworld.h"

namespace lv6 {

namespace {

// SetRuntimeServices is given this object's address, so it needs static storage rather than a
// place on the stack.
PlayerRuntimeServices g_playerRuntimeServices;

}  // namespace

// The caller picks the target by making it the current world; the skin covers that world's whole
// portRect.
void PlayerRuntimeServices::DrawWindowSkin() {
    tbx::GWorldPtr world = nullptr;
    tbx::GDHandle device = nullptr;
    tbx::GetGWorld(&world, &device);
    if (world) lv6::DrawWindowSkin(world, world->portRect);
}

bool PlayerRuntimeServices::DebugWindowOpen() { return IsDebugWindowActive(); }
// The composer and the executor call these whatever the debug flag.
void PlayerRuntimeServices::ResetDebugWindowForScreen() {
    if (DebugMode) lv6::ResetDebugWindowForScreen();
}
void PlayerRuntimeServices::TraceCommandInDebugWindow(std::string_view name) {
    if (DebugMode) lv6::TraceCommandInDebugWindow(name);
}
// The lv6:: prefix is needed: the bare name would find this member and call itself without end.
void PlayerRuntimeServices::BeginIdleTiming() { lv6::BeginIdleTiming(); }
void PlayerRuntimeServices::EndIdleTiming() { lv6::EndIdleTiming(); }
void PlayerRuntimeServices::DrawDebugWindow(std::uint8_t flag) { lv6::DrawDebugWindow(flag); }
void PlayerRuntimeServices::InitDebugWindow() { lv6::InitDebugWindow(); }
void PlayerRuntimeServices::DisposeDebugWindow() { lv6::DisposeDebugWindow(); }
void PlayerRuntimeServices::DebugWindowMouseDown() { lv6::DebugWindowMouseDown(); }
void PlayerRuntimeServices::DebugWindowKey(char character, std::int16_t modifiers) {
    lv6::DebugWindowKey(character, modifiers);
}
void PlayerRuntimeServices::RedrawDebugRect(const tbx::Rect& rect) { lv6::RedrawDebugRect(rect); }

void InstallPlayerRuntimeServices() {
    InstallScriptEngine();
    SetRuntimeServices(&g_playerRuntimeServices);
    // The skin statements change the shell's own skin.
    SystemWindowSkinHooks() = {[](std::uint16_t id) { return LoadWindowSkin(id); },
                               [] { return GetWindowSkinOffscreen(); }, BuildRegionFromPicture};
}

}  // namespace lv6
