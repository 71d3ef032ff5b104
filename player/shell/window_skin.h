#pragma once
// The window skin: its picture, drawn under every screen, and the window cut to it.

namespace lv6 {

}  // namespace lv6
