#pragma once
// The browser windows of HTML media objects.

namespace lv6 {

}  // namespace lv6
