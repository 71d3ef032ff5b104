#include "player/runtime/object_commands.h"

namespace lv6 {

void ActObjectBasic(std::int16_t) {}
void ActObjectPosition(std::int16_t) {}
void ActObjectLayer(std::int16_t) {}
void ActScreen(std::int16_t) {}
void ActMessage(std::int16_t) {}
void ActVariables(std::int16_t) {}
void ActAlphaChannel(std::int16_t) {}
void ActFlash(std::int16_t) {}
void ActPreloadMedia(std::int16_t) {}

}  // namespace lv6
