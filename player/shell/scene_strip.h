#pragma once
// The scene window's tool strip, tab strips and scrolling.

namespace lv6 {

}  // namespace lv6
