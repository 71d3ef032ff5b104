#include "player/runtime/media_commands.h"

namespace lv6 {

void ActSoundBasic(std::int16_t) {}
void ActSoundStop(std::int16_t) {}
void ActSoundVolume(std::int16_t) {}
bool ActScript(std::int16_t, std::int16_t, std::string_view) { return false; }
void ActMovieVR(std::int16_t) {}
void ActCursor(std::int16_t) {}
void ActMovieAdjust(std::int16_t) {}
void ActInput(std::int16_t) {}
void ActMovieBasic(std::int16_t) {}
void ActImageStrip(std::int16_t) {}
void ActQuickTimeInfo(std::int16_t) {}
void ActPlaceObject(std::int16_t) {}

}  // namespace lv6
