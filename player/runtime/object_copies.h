#pragma once
// A copy of an object made while playing, shared by the copy action command
// and the script's DuplicateObject: the source's fields under a fresh id,
// its own empty child list, its own string and shape path, the name cut to
// 30 characters, the id listed among the objects made while playing.

#include <cstdint>
#include <string_view>

#include "player/toolbox/geometry.h"

namespace lv6 {

// The new object's index, -1 when none could be added. An empty name keeps
// the source's.
std::int16_t CopyObjectWhilePlaying(std::int16_t sourceIndex, const tbx::Rect& bounds, std::string_view name);

}  // namespace lv6
