#pragma once
// The text, style and rich-edit statements, and the string files.

namespace lv6 {

void RegisterTextStatements();

}  // namespace lv6
