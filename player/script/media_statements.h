#pragma once
// The script statements that preload, load, swap and locate media.

namespace lv6 {

void RegisterMediaStatements();

}  // namespace lv6
