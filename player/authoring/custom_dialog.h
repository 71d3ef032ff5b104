#pragma once
// The dialog panel a script describes, in the authoring command editor.

namespace lv6 {}  // namespace lv6
