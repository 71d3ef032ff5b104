#pragma once
// The width of a text in the current port's font, face and size, as the
// toolbox measures it (at most 255 characters are counted).

#include <cstdint>
#include <string_view>

namespace lv6 {

std::int16_t MeasureTextWidth(std::string_view text);

}  // namespace lv6
