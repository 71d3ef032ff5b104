#pragma once
// Popup menus described by menu files.

namespace lv6 {}  // namespace lv6
