#pragma once
// Dial controls: a round control turned with the mouse, its value kept in
// a scenario variable; its look follows the mouse, and it is drawn as an
// unrotated face under a knob turned to the value's angle.

namespace lv6 {}  // namespace lv6
