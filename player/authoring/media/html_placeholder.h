#pragma once
// The placeholder drawn where an HTML media cannot be shown.

namespace lv6 {

}  // namespace lv6
