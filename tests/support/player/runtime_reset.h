#pragma once
// Puts every module of the scene runtime back to its program-start state
// (offscreens released, lists emptied, zoom 1), so that runtime tests do not
// depend on their order. The host binding and the player state belong to
// whoever set them (the headless host resets its own).

namespace lv6test {

void ResetRuntime();

}  // namespace lv6test
