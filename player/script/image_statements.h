#pragma once
// The image, pixel and rectangle statements.

namespace lv6 {

void RegisterImageStatements();

}  // namespace lv6
