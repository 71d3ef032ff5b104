#pragma once
// What the parameter panels' tests share: the content box they lay panels
// in, a message table whose texts name their list and entry ("L2101E4"),
// so that what a control shows is read without glyphs, and a person whose
// button stays down while pointer positions are queued.

#include <deque>
#include <initializer_list>
#include <string>

#include "player/toolbox/geometry.h"
#include "player/toolbox/user.h"

namespace panelfix {

// l 10, t 20, r 590, b 380.
inline const tbx::Rect kBox = tbx::MakeRect(10, 20, 590, 380);

inline std::string Text(int list, int entry) { return "L" + std::to_string(list) + "E" + std::to_string(entry); }

// Entries 1 to `entries` of each list.
inline std::string FixtureMessages(std::initializer_list<int> lists, int entries = 20) {
    std::string text;
    for (const int list : lists) {
        text += "@ " + std::to_string(list) + "\n";
        for (int entry = 1; entry <= entries; ++entry) text += std::to_string(entry) + ": " + Text(list, entry) + "\n";
    }
    return text;
}

// Beeps counted; each read of the button moves the pointer to the next
// queued position, the button up once they are used.
class PanelUser final : public tbx::UserBackend {
public:
    int ShowMessageBox(const tbx::MessageBoxRequest&) override { return 1; }
    void SetCursorShape(tbx::CursorShape) override {}
    void SetCursorVisible(bool) override {}
    void Beep() override { ++beeps; }
    bool IsKeyDown(tbx::Key key) override {
        if (key != tbx::Key::MouseButton || path.empty()) return false;
        pointer = path.front();
        path.pop_front();
        return true;
    }
    tbx::Point PointerPosition() override { return pointer; }
    tbx::ScreenMetrics Screen() override { return {}; }

    std::deque<tbx::Point> path;
    tbx::Point pointer;
    int beeps = 0;
};

}  // namespace panelfix
