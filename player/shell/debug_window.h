#pragma once
// The debug window's live trace.

namespace lv6 {

}  // namespace lv6
