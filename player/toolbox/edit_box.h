#pragma once
// The edit box service of the user layer: a text entry laid over a
// rectangle of a window, run modally until the person ends it with Return
// or Tab (accepted), a press outside the rectangle (accepted), or Esc
// (cancelled). While it runs, its own loop takes the window queue's
// messages and dispatches them as the player's loop does (a press outside
// still reaches the window; sent messages are served); nothing else runs.
// Texts are Windows-1252.
//
// A backend makes the box: the Qt backend (QtEditBoxes) in the program, a
// ScriptedEditBoxes in tests. Until one is installed a headless scripted
// one answers (every box cancelled), so nothing here opens a window by
// accident.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/toolbox/geometry.h"
#include "player/toolbox/ports.h"

namespace tbx {

enum class EditBoxAlignment { Left, Centre, Right };
enum class EditBoxEnding { Return, Tab, PressOutside, Escape };

struct EditBoxRequest {
    // The port of the window the box is a child of.
    WindowRef window = nullptr;
    // In the window's coordinates; the box stands one pixel below its top,
    // as wide and as high.
    Rect rect;
    std::string text;  // the initial text, selected whole
    std::size_t maxLength = 255;
    std::string fontName;
    int pixelHeight = 16;  // the font's em size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    EditBoxAlignment alignment = EditBoxAlignment::Left;
    // The characters the box takes (Windows-1252 bytes): any other typed or
    // pasted is refused with a beep, so that what the box shows is what it
    // gives. Every character when empty.
    std::function<bool(unsigned char)> takes;
};

struct EditBoxResult {
    bool accepted = false;
    // What ended the box; none when no box could be made or its window went.
    std::optional<EditBoxEnding> ending;
    // The box's text when accepted (at most maxLength characters), else the
    // initial one.
    std::string text;
};

// One box while it is up.
class EditBoxView {
public:
    virtual ~EditBoxView() = default;
    // An ending the person gave the box itself (its keys) since the last
    // look.
    virtual std::optional<EditBoxEnding> TakeEnding() = 0;
    // How many times the keyboard focus left the box since the last look.
    virtual int TakeFocusLosses() = 0;
    virtual std::string Text() = 0;
};

class EditBoxBackend {
public:
    virtual ~EditBoxBackend() = default;
    // Shows the box with its text selected, the focus and the mouse taken;
    // null when it cannot be made. The box goes with the view.
    virtual std::unique_ptr<EditBoxView> Open(const EditBoxRequest& request) = 0;
};

EditBoxBackend& EditBoxes();
// Installs a backend; nullptr puts the headless one back (and resets it).
void SetEditBoxBackend(EditBoxBackend* backend);

// Runs the box modally. Each focus loss beeps (User().Beep()), and so does
// a text that comes back with characters the request does not take, which
// are left out.
EditBoxResult RunEditBox(const EditBoxRequest& request);
// The text without the characters the request does not take.
std::string KeptEditBoxText(const EditBoxRequest& request, std::string_view text);

// Keeps every box and answers from a script: the text typed and what ended
// it. A press outside is posted to the box's window (at the rectangle's
// bottom-right corner, outside it) and so goes through the loop as a
// person's would; without a host window it ends the box itself. With
// nothing queued a box is cancelled; with `refuse` none can be made.
class ScriptedEditBoxes final : public EditBoxBackend {
public:
    struct Answer {
        std::string typed;
        EditBoxEnding ending = EditBoxEnding::Return;
        int focusLosses = 0;
    };
    std::unique_ptr<EditBoxView> Open(const EditBoxRequest& request) override;
    void QueueAnswer(std::string typed, EditBoxEnding ending, int focusLosses = 0) {
        answers.push_back(Answer{std::move(typed), ending, focusLosses});
    }

    std::deque<Answer> answers;
    std::vector<EditBoxRequest> requests;
    bool refuse = false;
};

class ScopedEditBoxBackend {
public:
    explicit ScopedEditBoxBackend(EditBoxBackend& backend) { SetEditBoxBackend(&backend); }
    ~ScopedEditBoxBackend() { SetEditBoxBackend(nullptr); }
    ScopedEditBoxBackend(const ScopedEditBoxBackend&) = delete;
    ScopedEditBoxBackend& operator=(const ScopedEditBoxBackend&) = delete;
};

// The Qt backend: an edit child of the window's widget; it needs the
// application object (InstallQtBackends installs it).
EditBoxBackend& QtEditBoxes();

}  // namespace tbx
