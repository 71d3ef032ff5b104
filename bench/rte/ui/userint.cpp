// The engine's calls on panels, controls, events, mouse and screen: checks
// the arguments and hands them to the engine.

#include "bench/rte/ui/userint.h"

#include <QtCore/QDir>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cstring>

#include "bench/rte/paths.h"
#include "bench/rte/ui/engine.h"
#include "bench/rte/ui/qt_text.h"

using rte::ui::detail::Control;
using rte::ui::detail::Engine;
using rte::ui::detail::Value;

namespace {

Engine& E() { return Engine::Get(); }

// Shared path of the SetCtrlVal overloads and ResetTextBox. When no control is found, the code
// FindControl put in `error` is the result; otherwise the control's own result passes through
// unchanged.
int SetValue(int panel, int control, const Value& v) {
    int error = 0;
    Control* c = E().FindControl(panel, control, &error);
    return c ? c->SetValue(v) : error;
}

// `v` is worth reading only when the result is not negative, which Read checks before it converts.
int GetValue(int panel, int control, Value* v) {
    int error = 0;
    Control* c = E().FindControl(panel, control, &error);
    return c ? c->GetValue(v) : error;
}

int SetAttr(int panel, int control, int attribute, const Value& v) {
    int error = 0;
    Control* c = E().FindControl(panel, control, &error);
    return c ? c->SetAttribute(attribute, v) : error;
}

int GetAttr(int panel, int control, int attribute, Value* v) {
    int error = 0;
    Control* c = E().FindControl(panel, control, &error);
    return c ? c->GetAttribute(attribute, v) : error;
}

// Last step of the typed getters. The call that fills `v` is written as the first argument; since
// `v` is taken by reference, it is filled by the time this body runs, whatever order the arguments
// are evaluated in. An engine error comes before a null `out`, and that before a type mismatch.
// Results of zero or above all become 0.
template <typename Out, typename Convert>
int Read(int result, const Value& v, Out* out, Convert convert) {
    if (result < 0) return result;
    if (!out) return UIE_BAD_ARGUMENT;
    // Converts into a local first, so a failed conversion leaves the caller's variable as it was.
    Out value{};
    if (!convert(v, &value)) return UIE_TYPE_MISMATCH;
    *out = value;
    return 0;
}

// Goes through int and saturates instead of wrapping: 40000 reads as 32767 and -40000 as -32768,
// with no error reported.
bool ToShort(const Value& v, short* out) {
    int i;
    if (!rte::ui::detail::AsInt(v, &i)) return false;
    *out = static_cast<short>(std::clamp(i, -32768, 32767));
    return true;
}

}  // namespace

// ---- Panels -----------------------------------------------------------------------

int LoadPanel(int parent, const std::string& resourceFile, int panel) { return E().LoadPanel(parent, resourceFile, panel); }

int NewPanel(int parent, const std::string& title, int top, int left, int height, int width) {
    return E().NewPanel(parent, title, top, left, height, width);
}

int DisplayPanel(int panel) { return E().DisplayPanel(panel); }
int InstallPopup(int panel) { return E().InstallPopup(panel); }
int RemovePopup(int all) { return E().RemovePopup(all != 0); }
int HidePanel(int panel) { return E().HidePanel(panel); }
int DiscardPanel(int panel) { return E().DiscardPanel(panel); }
int SetPanelPos(int panel, int top, int left) { return E().SetPanelPos(panel, top, left); }
int SetActivePanel(int panel) { return E().SetActivePanel(panel); }
int GetActivePanel() { return E().ActivePanel(); }

// Asks Qt for the focus and also notes the id on the panel's root widget. Qt holds back a focus
// request while the window is inactive, so GetActiveCtrl needs the note to answer correctly before
// the window is activated.
int SetActiveCtrl(int panel, int control) {
    int error = 0;
    Control* c = E().FindControl(panel, control, &error);
    if (!c) return error;
    c->widget()->setFocus(Qt::OtherFocusReason);
    c->panel()->root->setProperty("kdxActiveCtrl", control);
    return 0;
}

// The real keyboard focus wins over the id noted by SetActiveCtrl. The note serves when the focus
// is nowhere, in another panel, or on something that belongs to none of this panel's controls.
int GetActiveCtrl(int panel) {
    auto* p = E().FindPanel(panel);
    if (!p) return UIE_BAD_PANEL_HANDLE;
    if (QWidget* focus = QApplication::focusWidget()) {
        for (auto& [id, c] : p->controls) {
            // The focus may sit on a child widget inside a control, so an ancestor of the focused
            // widget counts as a match too.
            if (c->widget() && (c->widget() == focus || c->widget()->isAncestorOf(focus))) return id;
        }
    }
    // A property that was never set gives an invalid QVariant, which becomes 0: no active control
    // known.
    const QVariant remembered = p->root->property("kdxActiveCtrl");
    return remembered.isValid() ? remembered.toInt() : 0;
}

int SetPanelAttribute(int panel, int attribute, int value) { return E().SetPanelAttribute(panel, attribute, value); }
int SetPanelAttribute(int panel, int attribute, const std::string& value) {
    return E().SetPanelAttribute(panel, attribute, value);
}
// Catches a null pointer before a std::string is built from it, which would be undefined
// behaviour. The other `const char*` overloads below do the same.
int SetPanelAttribute(int panel, int attribute, const char* value) {
    return value ? E().SetPanelAttribute(panel, attribute, std::string(value)) : UIE_BAD_ARGUMENT;
}
int GetPanelAttribute(int panel, int attribute, int* value) {
    Value v;
    return Read(E().GetPanelAttribute(panel, attribute, &v), v, value, rte::ui::detail::AsInt);
}
int GetPanelAttribute(int panel, int attribute, std::string* value) {
    Value v;
    return Read(E().GetPanelAttribute(panel, attribute, &v), v, value, rte::ui::detail::AsText);
}

// ---- Values and attributes ------------------------------------------------------------

int SetCtrlVal(int panel, int control, int value) { return SetValue(panel, control, value); }
// The argument's C++ type picks the overload and travels inside the Value: 3 arrives at the
// control as an int, 3.0 as a double.
int SetCtrlVal(int panel, int control, double value) { return SetValue(panel, control, value); }
int SetCtrlVal(int panel, int control, const std::string& value) { return SetValue(panel, control, value); }
int SetCtrlVal(int panel, int control, const char* value) {
    return value ? SetValue(panel, control, std::string(value)) : UIE_BAD_ARGUMENT;
}

int GetCtrlVal(int panel, int control, int* value) {
    Value v;
    return Read(GetValue(panel, control, &v), v, value, rte::ui::detail::AsInt);
}
int GetCtrlVal(int panel, int control, short* value) {
    Value v;
    return Read(GetValue(panel, control, &v), v, value, ToShort);
}
int GetCtrlVal(int panel, int control, double* value) {
    Value v;
    return Read(GetValue(panel, control, &v), v, value, rte::ui::detail::AsDouble);
}
int GetCtrlVal(int panel, int control, std::string* value) {
    Value v;
    return Read(GetValue(panel, control, &v), v, value, rte::ui::detail::AsText);
}

// Copies the text into a caller's buffer of `size` bytes, terminator included. Text that is too
// long is cut and still returns 0: with size 5, "Kordax" gives n = min(6, 4) = 4, so the buffer
// holds "Kord" and the terminator. On an error the buffer is not touched.
int GetCtrlValText(int panel, int control, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return UIE_BAD_ARGUMENT;
    std::string text;
    const int r = GetCtrlVal(panel, control, &text);
    if (r < 0) return r;
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 0;
}

int SetCtrlAttribute(int panel, int control, int attribute, int value) { return SetAttr(panel, control, attribute, value); }
int SetCtrlAttribute(int panel, int control, int attribute, double value) {
    return SetAttr(panel, control, attribute, value);
}
int SetCtrlAttribute(int panel, int control, int attribute, const std::string& value) {
    return SetAttr(panel, control, attribute, value);
}
int SetCtrlAttribute(int panel, int control, int attribute, const char* value) {
    return value ? SetAttr(panel, control, attribute, std::string(value)) : UIE_BAD_ARGUMENT;
}
int GetCtrlAttribute(int panel, int control, int attribute, int* value) {
    Value v;
    return Read(GetAttr(panel, control, attribute, &v), v, value, rte::ui::detail::AsInt);
}
int GetCtrlAttribute(int panel, int control, int attribute, double* value) {
    Value v;
    return Read(GetAttr(panel, control, attribute, &v), v, value, rte::ui::detail::AsDouble);
}
int GetCtrlAttribute(int panel, int control, int attribute, std::string* value) {
    Value v;
    return Read(GetAttr(panel, control, attribute, &v), v, value, rte::ui::detail::AsText);
}

// The same as SetCtrlVal with a string; the control's kind is not checked here, so any refusal
// comes from the control itself.
int ResetTextBox(int panel, int control, const std::string& text) { return SetValue(panel, control, text); }

int DisplayImageFile(int panel, int control, const std::string& fileName) {
    int error = 0;
    Control* c = E().FindControl(panel, control, &error);
    if (!c) return error;
    auto* label = qobject_cast<QLabel*>(c->widget());
    // Being drawn by a QLabel is not enough: the control's kind must be a picture as well.
    if (!label || c->Kind() != CTRL_KIND_PICTURE) return UIE_OPERATION_REFUSED;
    // An empty name removes the picture and counts as success.
    if (fileName.empty()) {
        label->clear();
        return 0;
    }
    // Loaded in full before the label is changed, so a missing or unreadable file leaves the
    // previous picture in place.
    QPixmap picture(QString::fromStdString(rte::NativePath(fileName)));
    if (picture.isNull()) return UIE_FILE_ERROR;
    label->setAlignment(Qt::AlignCenter);
    // Fits the picture inside the label's present size, enlarging small ones: in a 200 x 100
    // label, both a 400 x 400 and a 50 x 50 picture become 100 x 100, centred. The scaled copy is
    // what the label keeps, so a later resize of the label does not rescale it from the file.
    label->setPixmap(picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return 0;
}

// ---- Events -------------------------------------------------------------------------------

int GetUserEvent(int waitMode, int* panel, int* control) { return E().GetUserEvent(waitMode, panel, control); }
int RunUserInterface() { return E().RunUserInterface(); }
void QuitUserInterface(int code) { E().QuitUserInterface(code); }

int SuspendTimerCallbacks() {
    E().SetTimersSuspended(true);
    return 0;
}

int ResumeTimerCallbacks() {
    E().SetTimersSuspended(false);
    return 0;
}

void WakeEventLoopAt(double timerSeconds) { E().WakeAt(timerSeconds); }

// Lets pending repaints and other posted events through without running the user's clicks and
// keys. Qt keeps the excluded input queued, and it is delivered by a later call that accepts it,
// such as the one in GetRelativeMouseState.
void ProcessDrawEvents() {
    // Called for its effect alone: the engine is obtained before Qt's events are processed.
    E();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- Mouse and screen ---------------------------------------------------------------------

int SetWaitCursor(int on) {
    // The wait state and the chosen cursor are separate fields, so switching the wait cursor on
    // and off does not lose what SetMouseCursor set. ApplyCursor must follow a change to either.
    E().waitCursor = on != 0;
    E().ApplyCursor();
    return 0;
}

int GetWaitCursorState() { return E().waitCursor ? 1 : 0; }

int SetMouseCursor(int cursor) {
    E().mouseCursor = cursor;
    E().ApplyCursor();
    return 0;
}

int GetMouseCursor(int* cursor) {
    if (!cursor) return UIE_BAD_ARGUMENT;
    *cursor = E().mouseCursor;
    return 0;
}

// Control 0 stands for the panel itself, and positions are then relative to its root widget.
// Handles are checked before events are processed, so a bad one returns its error with the outputs
// untouched. Each output pointer may be null when the caller does not need it.
int GetRelativeMouseState(int panel, int control, int* x, int* y, int* leftButton, int* rightButton, int* keys) {
    Engine& e = E();
    QWidget* origin = nullptr;
    if (control == 0) {
        auto* p = e.FindPanel(panel);
        if (!p) return UIE_BAD_PANEL_HANDLE;
        origin = p->root;
    } else {
        int error = 0;
        Control* c = e.FindControl(panel, control, &error);
        if (!c) return error;
        origin = c->widget();
    }
    // The button state the window system holds is only as fresh as the
    // events it has processed (a callback may poll here for a long time).
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const rte::ui::MouseState m = e.backend().Mouse();
    // The mouse comes in screen coordinates. With the origin at (300, 200) on the screen, a mouse
    // at (310, 190) gives x = 10, y = -10; positions outside the widget are not clipped.
    const QPoint rel = origin->mapFromGlobal(QPoint(m.x, m.y));
    if (x) *x = rel.x();
    if (y) *y = rel.y();
    if (leftButton) *leftButton = m.left ? 1 : 0;
    if (rightButton) *rightButton = m.right ? 1 : 0;
    if (keys) *keys = m.keys;
    return 0;
}

// Height comes before width, here and in the backend call. The locals let the caller pass null for
// either one.
int GetScreenSize(int* height, int* width) {
    int h = 0, w = 0;
    E().backend().ScreenSize(&h, &w);
    if (height) *height = h;
    if (width) *width = w;
    return 0;
}

// Returns string literals, which stay valid for the whole run and must not be freed or modified.
// Codes not listed, positive ones included, give the default text, so the result is never null.
const char* GetUIErrorString(int error) {
    switch (error) {
        case UIE_NO_ERROR: return "No error.";
        case UIE_FAILURE: return "The operation failed.";
        case UIE_PANEL_NOT_FOUND: return "The panel resource or panel number does not exist.";
        case UIE_BAD_RESOURCE: return "The panel resource cannot be read.";
        case UIE_CALLBACK_NOT_FOUND: return "The panel names a callback the program does not provide.";
        case UIE_BAD_PANEL_HANDLE: return "Invalid panel handle.";
        case UIE_BAD_CONTROL_ID: return "Invalid control id.";
        case UIE_BAD_ATTRIBUTE: return "The attribute does not apply to this object.";
        case UIE_BAD_ATTRIBUTE_VALUE: return "Invalid attribute value.";
        case UIE_TYPE_MISMATCH: return "The value's type does not match the control.";
        case UIE_OPERATION_REFUSED: return "The control does not support this operation.";
        case UIE_FILE_ERROR: return "The file cannot be read or written.";
        case UIE_CANCELLED: return "Cancelled by the user.";
        case UIE_BAD_ARGUMENT: return "Invalid argument.";
        case UIE_NO_PLOT: return "No such plot.";
        default: return "Unknown error.";
    }
}
