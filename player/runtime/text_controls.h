#pragma once
// The rich-edit text controls of text objects.

namespace lv6 {

}  // namespace lv6
