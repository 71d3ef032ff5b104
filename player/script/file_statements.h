#pragma once
// The script statements that keep data files.

namespace lv6 {

void RegisterFileStatements();

}  // namespace lv6
