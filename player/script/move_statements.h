#pragma once
// The script statements that move and resize objects of the current screen
// (their attached objects following) and set them gliding or pulsed.

namespace lv6 {

void RegisterMoveStatements();

}  // namespace lv6
