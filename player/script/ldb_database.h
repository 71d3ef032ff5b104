#pragma once
// The scenario database: one table read from a ".ldb" file, and its queries.

namespace lv6 {}  // namespace lv6
