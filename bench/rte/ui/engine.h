#pragma once
// Private to the user-interface layer (it holds Qt): bench code includes
// userint.h and the other Qt-free headers of this folder, never this one.
// Inside of the user-interface layer: the panels, their controls, the queue
// of what the user did, the modal popups and the event loops.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "bench/rte/ui/callbacks.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/ui_constants.h"
#include "bench/rte/ui/user_backend.h"

class QAction;
class QMenuBar;
class QTimer;

namespace rte::ui::detail {

using Value = std::variant<int, double, std::string>;
// Reads a value as the type a control or attribute takes; false on a mismatch.
bool AsInt(const Value& v, int* out);
bool AsDouble(const Value& v, double* out);
bool AsText(const Value& v, std::string* out);

class Panel;
class PanelHost;

// One control of a panel: maps the engine's values and attributes onto its widget.
class Control {
public:
    Control(Panel* panel, int id, QWidget* widget) : panel_(panel), id_(id), widget_(widget) {}
    virtual ~Control() = default;

    virtual int Kind() const = 0;
    virtual int SetValue(const Value& value);
    virtual int GetValue(Value* value) const;
    // Attributes common to every control are handled here; kinds add theirs.
    virtual int SetAttribute(int attribute, const Value& value);
    virtual int GetAttribute(int attribute, Value* value) const;
    // Operable by the user (not an indicator).
    virtual bool Hot() const { return false; }

    // What a person can do to it.
    virtual sim::Result SimPress(bool release);
    virtual sim::Result SimEnter(const Value& value);
    // Queues an event of this control as the user's doing.
    void Emit(int event, int data1 = 0, int data2 = 0);
    // A user's change: the value changed, then the commit.
    void EmitChangeAndCommit();

    int id() const { return id_; }
    Panel* panel() const { return panel_; }
    QWidget* widget() const { return widget_; }
    void setLabelWidget(QLabel* label) { label_ = label; }
    // Takes the label the resource gives (the label widget's text, or the control's own).
    virtual void InitLabel();
    QLabel* labelWidget() const { return label_; }

    std::string callbackName;
    CtrlCallbackPtr callback;
    void* callbackData = nullptr;

protected:
    // Shows the label (text and visibility) on the label widget or the control itself.
    virtual void ApplyLabel();
    virtual int SetHot(bool hot);
    // Takes the label as the resource shows it.
    void TakeLabel(const QString& shown);
    // The label for Qt: the resource's own text while the program has not
    // changed it (it may hold characters the program's code page has not,
    // as "−1°"), else the program's text.
    QString QtLabel() const;
    std::string label_text_;
    QString resource_label_;
    bool label_visible_ = true;

    Panel* panel_;
    int id_;
    QPointer<QWidget> widget_;
    QPointer<QLabel> label_;
};

// The functions registered under a callback name (null when none).
CtrlCallbackPtr FindCtrlCallback(const std::string& name);
PanelCallbackPtr FindPanelCallback(const std::string& name);
MenuCallbackPtr FindMenuCallback(const std::string& name);

// Asks before a save replaces the files named (the system's names, one at
// least), in the print dialog's words; true to replace them.
bool MayReplace(const std::string& title, const std::vector<std::string>& files);

// Makes the control adapter for a widget of a loaded panel.
std::unique_ptr<Control> MakeControl(Panel* panel, int id, QWidget* widget);

struct MenuItem {
    QPointer<QAction> action;
    std::string callbackName;
    MenuCallbackPtr callback;
};

class Panel {
public:
    int handle = 0;
    int parent = 0;
    std::string resource;
    int number = 0;
    QPointer<PanelHost> host;    // the window, or the frame inside the parent
    QPointer<QWidget> root;      // the client area, as loaded
    bool displayed = false;
    std::map<int, std::unique_ptr<Control>> controls;
    std::vector<int> children;
    std::string callbackName;
    PanelCallbackPtr callback;
    void* callbackData = nullptr;
    int menuBar = 0;
    std::map<int, MenuItem> menuItems;
    int backColor = -1;          // -1: the style's own
    int closeItem = -1;          // close box: 1 shown, 0 not, -1 shown when a panel callback is set

    bool CloseBoxWanted() const { return closeItem < 0 ? bool(callback) : closeItem != 0; }

    Control* FindControl(int id) const {
        auto it = controls.find(id);
        return it == controls.end() ? nullptr : it->second.get();
    }
};

// The window of a top-level panel or the frame of a child panel: holds the
// client area and the frames of its child panels, draws the title strip of
// a child panel, and hands every request to close it (the window manager's,
// or the drawn close box of a frame) to the engine: Qt never hides a panel.
class PanelHost : public QWidget {
    Q_OBJECT

public:
    PanelHost(int handle, QWidget* parentHost);
    int handle() const { return handle_; }
    bool child() const { return child_; }
    // Turns a child frame into a window of its own (popups are windows).
    void MakeWindow();
    // The window this one belongs to as its dialog: kept above it by the
    // window manager (transient for it) and modal to it; nullptr makes it a
    // window of its own again. Applied when the window is next shown.
    void SetOwner(QWidget* ownerWindow);
    QWidget* Owner() const { return owner_; }

    void SetTitle(const QString& title);
    QString Title() const { return title_; }
    void SetTitleBarVisible(bool visible);
    bool TitleBarVisible() const { return titleBar_; }
    void SetFrameVisible(bool visible);
    bool FrameVisible() const { return frame_; }
    // Whether the panel offers a close box: the window manager's button on a
    // window, a box drawn in the title strip of a frame.
    void SetClosable(bool closable);
    bool Closable() const { return closable_; }
    // The drawn close box of a frame, in host coordinates; empty when none.
    QRect CloseBox() const;
    // Where the client area sits inside the host.
    QPoint ClientOffset() const;
    void FitClient(QWidget* root);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyWindowFlags();

    int handle_;
    bool child_;
    QString title_;
    bool titleBar_ = true;
    bool frame_ = true;
    bool closable_ = false;
    QPoint dragFrom_;
    bool dragging_ = false;
    QPointer<QWidget> owner_;
};

struct RawEvent {
    enum class Source { kControl, kPanel, kMenu };
    Source source = Source::kControl;
    int panel = 0;
    int control = 0;     // control id, or menu item id
    int event = 0;
    int data1 = 0;
    int data2 = 0;
};

class Engine : public QObject {
    Q_OBJECT

public:
    static Engine& Get();

    UserBackend& backend();

    Panel* FindPanel(int handle) const;
    // The control, or null with the error in *error.
    Control* FindControl(int panel, int control, int* error) const;
    const std::map<int, std::unique_ptr<Panel>>& panels() const { return panels_; }

    int LoadPanel(int parent, const std::string& resource, int number);
    int NewPanel(int parent, const std::string& title, int top, int left, int height, int width);
    int DisplayPanel(int panel);
    int InstallPopup(int panel);
    int RemovePopup(bool all);
    int HidePanel(int panel);
    int DiscardPanel(int panel);
    int SetPanelPos(int panel, int top, int left);
    int SetActivePanel(int panel);
    int ActivePanel();
    int SetPanelAttribute(int panel, int attribute, const Value& value);
    int GetPanelAttribute(int panel, int attribute, Value* value);

    // Whether the user may act on the panel now (the topmost popup, or one of its children).
    bool AllowedByPopups(int panel) const;
    // The window a dialog shown now belongs to: the topmost popup's, else
    // the active panel's (never the window of panel `except`); null when
    // none is on the screen.
    QWidget* DialogOwner(int except = 0);
    // The modal window in front of the panels (the layer's dialog asking
    // now, else the topmost popup) is raised and made active: a window
    // behind it was clicked. False when there is none.
    bool BringModalForward();
    // Shows one of the layer's own dialogs (popups, file and print dialogs)
    // as the dialog of the window it belongs to: kept above it and modal to
    // it; while it shows, what the user does to any panel brings it forward.
    // DialogEnded when it has been answered.
    void ShowDialog(QWidget* dialog);
    void DialogEnded(QWidget* dialog);
    int TopPopup() const { return popups_.empty() ? 0 : popups_.back(); }
    bool Shown(int panel) const;

    void Enqueue(const RawEvent& event);
    // The user asked to close the panel (window manager, Alt-F4, close box,
    // Escape on a dialog): EVENT_CLOSE is queued for it, unless a modal popup
    // or dialog is in the way (then the one in the way comes forward) or the
    // panel is dimmed. False when the request was dropped.
    bool RequestClose(int panel);
    // Applies the panel's close box setting to its window or frame.
    void ApplyCloseBox(Panel* p);
    // The user did something to a panel: it becomes the active panel.
    void Touched(int panel);
    int GetUserEvent(int waitMode, int* panel, int* control);
    int RunUserInterface();
    void QuitUserInterface(int code);
    void SetTimersSuspended(bool suspended) { timersSuspended_ = suspended; }
    bool TimersSuspended() const { return timersSuspended_; }
    void ProcessWindowEvents();
    // A turn of the loop is wanted at that instant of Timer().
    void WakeAt(double timerSeconds);
    // Processes window events until the user acts (input to a panel or a
    // dialog), another event is queued for the program, or `seconds` have
    // passed.
    void WaitForActivity(double seconds);
    // Changes whenever the user's input comes in and whenever a loop ends a
    // rest: the mouse pointer cannot have moved for the program while it
    // stays the same.
    std::uint64_t PointerEpoch() const { return activity_ + restsEnded_; }
    // Runs the window system and the timer callbacks until done() (the modal
    // loop of a dialog shown by the layer).
    void RunModalLoop(const std::function<bool()>& done);
    // Held while one of the layer's own dialogs (popups, file and print
    // dialogs) asks the user: being modal, it keeps close requests from the panels.
    struct DialogUp {
        DialogUp() { ++Get().dialogsUp_; }
        ~DialogUp() { --Get().dialogsUp_; }
        DialogUp(const DialogUp&) = delete;
        DialogUp& operator=(const DialogUp&) = delete;
    };

    void ApplyCursor();
    int mouseCursor = CURSOR_DEFAULT;
    bool waitCursor = false;

    void Reset();
    void StartTimers(Panel* panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Engine();
    int PanelOfWidget(QWidget* widget) const;
    // No modal window (popup or layer dialog) stands in front of the panel.
    bool InFront(int panel) const;
    // Runs the callback of one event; the event for the caller of
    // GetUserEvent (a commit or a close that no callback swallowed), else 0.
    int Deliver(const RawEvent& event);
    // A dialog-type panel root never hides itself: its Escape and its own
    // ending become close requests.
    void GuardDialogRoot(Panel* p);
    void RemoveFromPopups(int panel);
    // After a turn that found nothing to deliver: lets the backend rest as
    // long as nothing is due (see WakeEventLoopAt).
    void Rest();
    void Forget(int panel);
    void Place(Panel* p, int top, int left);
    int BindCallbacks(Panel* p);
    void Wire(Panel* p);

    std::map<int, std::unique_ptr<Panel>> panels_;
    int nextHandle_ = 1;
    std::deque<RawEvent> queue_;
    std::vector<int> popups_;
    std::vector<int> activation_;   // most recent last
    bool timersSuspended_ = false;
    int dialogsUp_ = 0;             // the layer's own dialogs asking the user now
    std::vector<QPointer<QWidget>> dialogs_;   // those the Qt backend shows, the front one last
    std::vector<std::pair<bool, int>> quit_;   // per RunUserInterface level: requested, code
    std::set<double> wakes_;          // instants of Timer() a turn is wanted at
    double lastRestEnd_ = 0;          // when the turn now running began
    std::uint64_t linkWritesSeen_ = 0;
    std::uint64_t activity_ = 0;      // the user's input, as the event filter saw it
    std::uint64_t restsEnded_ = 0;
    QTimer* restTimer_ = nullptr;
};

}  // namespace rte::ui::detail
