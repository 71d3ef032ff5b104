#pragma once
// The lists scripts keep: a table of numbered lists of texts, emptied at run start and stop.

namespace lv6 {

// Registers the bodies of this part in the statement registry.
void RegisterListStatements();

}  // namespace lv6
