#pragma once
// The numbers of the script language's built-in word lists, which the
// runtime reads through its vocabulary seam and the script engine answers.

#include <cstdint>

namespace lv6 {

inline constexpr std::int16_t kEventNameList = 105;
inline constexpr std::int16_t kMediaEventList = 106;
// The text placeholders and their six entries.
inline constexpr std::int16_t kPlaceholderList = 136;

}  // namespace lv6
