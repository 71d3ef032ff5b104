/*
 * Defines the program-wide values and returns them to their starting state in two separate groups.
 * ResetPlayerState covers the run and its pending transition, ResetHostBinding what the host
 * supplied; neither touches the other's values, so a full reset needs both.
 */
#include "player/runtime/player_state.h"

namespace lv6 {

PlayerState ThePlayerState;
std::uint8_t QuitRequested = 0;
PendingTransitionRecord PendingTransition;

std::string ModuleFolderPath;
std::uint8_t KeepMediaSpecs = 0;
std::uint8_t UrlMediaMode = 0;
std::uint8_t DebugMode = 0;
std::uint8_t ScreenRecording = 0;
tbx::GrafPtr PlayerPort = nullptr;
tbx::HDC PlayerDC = nullptr;
tbx::WindowRef PlayerWindow = nullptr;
tbx::WindowRef ExecWindow = nullptr;
tbx::Rect SceneRect;
std::int16_t SceneWidth = 0;
std::int16_t SceneHeight = 0;
std::int16_t SceneDepth = 32;
tbx::OSType ScenePixelFormat = tbx::k32BGRAPixelFormat;
EventRecord CurrentEvent;
std::string PlayerName;

void ResetPlayerState() {
    ThePlayerState = PlayerState{};
    QuitRequested = 0;
    PendingTransition = PendingTransitionRecord{};
}

// A depth not listed, such as 24, gets the 16-bit 555 format.
tbx::OSType ScenePixelFormatForDepth(std::int16_t depth) {
    switch (depth) {
        case 8: return tbx::k8IndexedPixelFormat;
        case 16: return k16LE565PixelFormat;
        case 32: return tbx::k32BGRAPixelFormat;
        default: return tbx::k16LE555PixelFormat;
    }
}

void ResetHostBinding() {
    ModuleFolderPath.clear();
    KeepMediaSpecs = UrlMediaMode = DebugMode = ScreenRecording = 0;
    // The handles are just forgotten here; nothing is closed or released.
    PlayerPort = nullptr;
    PlayerDC = nullptr;
    PlayerWindow = ExecWindow = nullptr;
    SceneRect = tbx::Rect{};
    SceneWidth = SceneHeight = 0;
    // Depth and pixel format are reset as a pair, matching ScenePixelFormatForDepth(32).
    SceneDepth = 32;
    ScenePixelFormat = tbx::k32BGRAPixelFormat;
    CurrentEvent = EventRecord{};
    PlayerName.clear();
}

}  // namespace lv6
