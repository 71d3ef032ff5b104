#pragma once
// The handlers of the action commands that drive the screen's media and a
// few player services: sounds, movies and panoramas, image-strip
// animation, the pointer, text input, scripts, what the media layer can do,
// and the stacking of two objects. Only the script command can change the
// screen.

#include <cstdint>
#include <string_view>

namespace lv6 {

void ActSoundBasic(std::int16_t commandIndex);
void ActSoundStop(std::int16_t commandIndex);
void ActSoundVolume(std::int16_t commandIndex);
// True when the screen changed.
bool ActScript(std::int16_t commandIndex, std::int16_t objectIndex, std::string_view eventName);
inline bool RunScriptCommand(std::int16_t commandIndex, std::int16_t objectIndex, std::string_view eventName) {
    return ActScript(commandIndex, objectIndex, eventName);
}
void ActMovieVR(std::int16_t commandIndex);
void ActCursor(std::int16_t commandIndex);
void ActMovieAdjust(std::int16_t commandIndex);
void ActInput(std::int16_t commandIndex);
void ActMovieBasic(std::int16_t commandIndex);
void ActImageStrip(std::int16_t commandIndex);
void ActQuickTimeInfo(std::int16_t commandIndex);
void ActPlaceObject(std::int16_t commandIndex);

}  // namespace lv6
