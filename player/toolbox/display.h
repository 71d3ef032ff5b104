#pragma once
// Display modes as a state of our own. The player asks for a resolution or
// a colour depth when it plays full screen; the real display is never
// switched (a full-screen window stands in for it), but the mode asked for
// is kept, so the player reads back what it set and puts back what it saved.

#include <optional>

namespace tbx {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

class VirtualDisplay {
public:
    // The mode in force: the real screen's until a change was asked for.
    DisplayMode Current() const;
    // Changes the fields given, keeps the others.
    void ChangeMode(std::optional<int> width, std::optional<int> height, std::optional<int> bitsPerPixel);
    // Number of changes asked for since the last reset.
    int changeCount() const { return changes_; }
    // Back to the real screen's mode.
    void Reset();

private:
    std::optional<DisplayMode> mode_;
    int changes_ = 0;
};

VirtualDisplay& Display();

}  // namespace tbx
