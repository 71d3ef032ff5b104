#pragma once
// Writes scenarios in the plain (unpacked) file layout of each version.

namespace lv6write {

}  // namespace lv6write
