#pragma once
// The user of the tests: records every box, cursor change and beep, answers
// message boxes from a script (then with the box's first button), and
// reports the pointer, key states and screen that the test sets.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "player/toolbox/user.h"

namespace tbx {

class ScriptedUser final : public UserBackend {
public:
    int ShowMessageBox(const MessageBoxRequest& request) override;
    void SetCursorShape(CursorShape shape) override { cursors.push_back(shape); }
    void SetCursorVisible(bool visible) override { visibility.push_back(visible); }
    void Beep() override { ++beeps; }
    bool IsKeyDown(Key key) override;
    Point PointerPosition() override { return pointer; }
    ScreenMetrics Screen() override { return screen; }

    // The next boxes answer these, in order.
    void QueueAnswer(int answer) { answers.push_back(answer); }
    void SetKeyDown(Key key, bool down) { keys[key] = down; }

    std::deque<int> answers;
    std::vector<MessageBoxRequest> boxes;
    std::vector<CursorShape> cursors;
    std::vector<bool> visibility;
    int beeps = 0;
    std::map<Key, bool> keys;
    Point pointer;  // screen coordinates
    ScreenMetrics screen;
};

}  // namespace tbx
