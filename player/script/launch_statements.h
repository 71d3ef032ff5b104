#pragma once
// The script statements that start programs, documents and child players.

namespace lv6 {

void RegisterLaunchStatements();

}  // namespace lv6
