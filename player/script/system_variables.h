#pragma once
// Names whose values the player computes when a script reads them: the
// scene and screen, the mouse, time, what this system can play, error
// codes, names of what runs now, and folders. Names match exactly but for
// ASCII letter case; nothing is trimmed.

#include <cstdint>
#include <string>
#include <string_view>

namespace lv6 {

// Kept by the media download statements and the file statements.
inline std::int16_t URLError = 0;
inline std::int16_t FileError = 0;

// True and the value for a numeric system variable; false and 0 otherwise.
bool NumericSystemVariable(std::string_view name, double& value);
// False when no numeric system variable has a name of that length and
// first letter: NumericSystemVariable then answers false.
bool MayBeNumericSystemVariable(std::string_view name);
// True when the text named a string system variable (or name.MediaName);
// the text then holds its value. False leaves it unchanged.
bool StringSystemVariable(std::string& text);

}  // namespace lv6
