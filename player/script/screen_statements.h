#pragma once
// The script statements that ask for another screen or scenario (carried
// out by the runner once the script has ended), keep the screen history,
// make and remove screens while playing and switch the screen refresh.

namespace lv6 {

void RegisterScreenStatements();

}  // namespace lv6
