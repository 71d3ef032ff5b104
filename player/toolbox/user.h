#pragma once
// What the player asks of the person in front of it: message boxes, the
// mouse cursor, the system beep, the pointer's place, the state of the mouse
// button and of a few keys, and the size of the screen. Texts are
// Windows-1252.
//
// A backend does the work: the Qt backend (qt_backends.h) in the program,
// a ScriptedUser in tests. Until one is installed a headless ScriptedUser
// answers, so nothing here ever opens a window by accident.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "player/toolbox/geometry.h"

namespace tbx {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };

// Answers of a message box, numbered as the window system numbers them.
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    // Shown over the player's main window rather than on its own.
    bool overMainWindow = false;
};

enum class CursorShape {
    Arrow,
    Wait,
    IBeam,
    Cross,
    PointingHand,
    OpenHand,
    ClosedHand,
    Forbidden,
    SizeAll,
    SizeHorizontal,
    SizeVertical,
    Help,
    UpArrow,
    Busy,
};

enum class Key { MouseButton, Shift, Alt, Control, Escape };

struct ScreenMetrics {
    int width = 1024;  // the whole primary screen
    int height = 768;
    int clientWidth = 1024;  // the client area of a maximised window
    int clientHeight = 740;
    int depth = 32;  // bits per pixel
    // The bottom of the screen's area left to windows, above the desktop's
    // panels; 0: the screen's height.
    int workBottom = 0;
    int WorkBottom() const { return workBottom > 0 ? workBottom : height; }
};

class UserBackend {
public:
    virtual ~UserBackend() = default;
    // Shows the box and waits for the answer (kAnswer...).
    virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
    virtual void SetCursorShape(CursorShape shape) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void Beep() = 0;
    virtual bool IsKeyDown(Key key) = 0;
    // Where the pointer is, in screen coordinates.
    virtual Point PointerPosition() = 0;
    virtual ScreenMetrics Screen() = 0;
};

UserBackend& User();
// Installs a backend; nullptr puts the headless one back (and resets it).
void SetUserBackend(UserBackend* backend);

class ScopedUserBackend {
public:
    explicit ScopedUserBackend(UserBackend& backend) { SetUserBackend(&backend); }
    ~ScopedUserBackend() { SetUserBackend(nullptr); }
    ScopedUserBackend(const ScopedUserBackend&) = delete;
    ScopedUserBackend& operator=(const ScopedUserBackend&) = delete;
};

// The pointer in the current port's coordinates (in the screen's without a
// current port).
void GetMouse(Point* pt);

// The cursor of a cursor resource of the program: 128 is the default
// arrow, 2001 to 2013 the cursors scenarios choose by number (2000 + n).
std::optional<CursorShape> CursorOfResource(int resourceId);

// Raises or lowers the cursor's display count and answers the new count;
// the cursor shows while the count is 0 or more. The count starts at 0.
int ShowCursor(bool show);
int CursorDisplayCount();

}  // namespace tbx
