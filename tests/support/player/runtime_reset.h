#pragma once
// Puts every module of the scene runtime back to its program-start state
// (offscreens released, lists, queue, history, timers and media tables
// emptied, player state as at program start, zoom 1), so that runtime tests
// do not depend on their order. The host binding belongs to whoever set it
// (the headless host resets its own).

namespace lv6test {

void ResetRuntime();

}  // namespace lv6test
