#pragma once
// Skinned scroll bars.

namespace lv6 {

}  // namespace lv6
