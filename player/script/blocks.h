#pragma once
// The block statements: If, Else, End, For, EndFor, Switch and their kin, over the block tables the runner builds before a script's first line.

namespace lv6 {

// Registers the bodies of this part in the statement registry.
void RegisterBlockStatements();

}  // namespace lv6
