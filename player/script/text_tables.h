#pragma once
// Tables kept in text files: lines ended by CR, fields split by tabs.

namespace lv6 {}  // namespace lv6
