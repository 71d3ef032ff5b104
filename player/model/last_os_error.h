#pragma once
// The last toolbox result code (0 none) that file, offscreen and blit
// operations leave for their callers.

#include <cstdint>

namespace lv6 {

inline std::int16_t LastOSError = 0;

}  // namespace lv6
