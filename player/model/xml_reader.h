#pragma once
// A small XML reader over a text in memory.

namespace lv6 {

}  // namespace lv6
