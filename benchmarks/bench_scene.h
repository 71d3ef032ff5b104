#pragma once
// The scene the runtime benchmarks draw into: a fresh scenario played in a
// window port of the given size, bound as the player window, with the scene
// offscreens and one grey screen made current and running.

#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/ports.h"

namespace lv6bench {

// False when the window's pixels or the scene offscreens cannot be made.
inline bool MakeBenchScene(tbx::GrafPort& window) {
    lv6::ResetScenarioState();
    lv6::PlayerMode = 1;
    lv6::LoadMessageTableText("@ 999\n1: Object\n2: Screen\n");
    lv6::NewScenario(false);
    if (!tbx::AttachPortPixels(&window, 32)) return false;
    lv6::PlayerPort = &window;
    lv6::PlayerWindow = &window;
    lv6::PlayerDC = tbx::GetPortHDC(&window);
    lv6::SceneRect = window.portRect;
    lv6::SceneWidth = static_cast<std::int16_t>(window.portRect.right - window.portRect.left);
    lv6::SceneHeight = static_cast<std::int16_t>(window.portRect.bottom - window.portRect.top);
    lv6::SceneDepth = 32;
    lv6::ScenePixelFormat = lv6::ScenePixelFormatForDepth(32);
    tbx::SetPort(&window);
    if (!lv6::CreateSceneOffscreens() || !lv6::AddSequenceRecord("Main")) return false;
    lv6::ScreenRecord* screen = lv6::AddScreenRecord(lv6::SceneRect, false);
    if (!screen) return false;
    screen->SetBackground(tbx::RGBColor{0x8080, 0x8080, 0x8080});
    lv6::ThePlayerState.currentScreen = 0;
    lv6::ThePlayerState.running = 1;
    return true;
}

}  // namespace lv6bench
