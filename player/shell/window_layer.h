#pragma once
// The authoring window layer: the scene window, its menus and the screen order.

namespace lv6 {

}  // namespace lv6
