#pragma once
// The handlers of the action commands that act on the objects of the
// screen, on the screen itself, on variables and messages, and on media
// slots: show and hide, activation, check marks, position, stacking order,
// the screen's clock, display mode and layers, messages, variables, the
// alpha channel, Flash variables and preloading. Each reads its command
// from the list (a copy) and does nothing when its target is missing.

#include <cstdint>

namespace lv6 {

void ActObjectBasic(std::int16_t commandIndex);
void ActObjectPosition(std::int16_t commandIndex);
void ActObjectLayer(std::int16_t commandIndex);
void ActScreen(std::int16_t commandIndex);
inline void RunScreenCommand(std::int16_t commandIndex) { ActScreen(commandIndex); }
// The screen command's reset: every object back to its run-start state,
// the scene redrawn and the window invalidated.
void ResetScreenObjects();
void ActMessage(std::int16_t commandIndex);
void ActVariables(std::int16_t commandIndex);
void ActAlphaChannel(std::int16_t commandIndex);
void ActFlash(std::int16_t commandIndex);
void ActPreloadMedia(std::int16_t commandIndex);

}  // namespace lv6
