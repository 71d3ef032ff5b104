#pragma once
// The argument conventions every statement body follows, and the assignment commands built on them.

namespace lv6 {

// Registers the bodies of this part in the statement registry.
void RegisterCommandStatements();

}  // namespace lv6
