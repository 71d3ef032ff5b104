#pragma once
// Reads an unpacked scenario file of any version.

namespace lv6 {

}  // namespace lv6
