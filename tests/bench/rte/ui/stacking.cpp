// The layer's popups and dialogs over the window they belong to, on a
// virtual X server with a window manager: bench_tour ui-stacking <panel folder>
// <result file>. For each kind of dialog the window behind it is clicked
// through the X server's test input (xdotool), as a person would click it,
// and the stacking order the window manager keeps is read back. Each case
// writes one line: "<case> transient <0|1> modal <0|1> front <0|1>", front
// meaning that once the click reached the program the dialog was, on three
// looks in a row, above the window and the active one.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/rte/clock.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/engine.h"
#include "bench/rte/ui/userint.h"

// Last: the X headers define names (None, Bool, Status) that Qt's use.
#include <xcb/xcb.h>

#include "support/ui/x_windows.h"

namespace ui_stacking {

namespace {

using testsupport::StartXdotool;
using testsupport::TurnUntil;
using testsupport::XView;

// Counts the mouse button presses the X server hands the program for one
// window, before Qt (whose modality drops them) sees them.
class PressWatch : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const auto* bytes = static_cast<const unsigned char*>(message);
        if ((e->response_type & 0x7F) == XCB_BUTTON_PRESS &&
            reinterpret_cast<const xcb_button_press_event_t*>(e)->event == window)
            ++presses;
        // The X input extension's press (the one Qt asks for): its type at
        // byte 8, the window it is reported to at byte 24.
        if ((e->response_type & 0x7F) == XCB_GE_GENERIC && bytes[1] == inputOpcode) {
            std::uint16_t type = 0;
            std::uint32_t to = 0;
            std::memcpy(&type, bytes + 8, sizeof type);
            std::memcpy(&to, bytes + 24, sizeof to);
            if (type == kInputButtonPress && to == window) ++presses;
        }
        return false;
    }
    static constexpr std::uint16_t kInputButtonPress = 4;
    int inputOpcode = -1;
    xcb_window_t window = 0;
    int presses = 0;
};

PressWatch* g_presses = nullptr;

// Runs xdotool with these words in a process of its own, as the engine's
// loop goes on; false when it cannot be started or fails.
bool Xdotool(const std::vector<std::string>& words) {
    const pid_t pid = StartXdotool(words);
    if (pid == 0) return false;
    int status = -1;
    TurnUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QWidget* WindowOf(int panel) {
    rte::ui::detail::Panel* p = rte::ui::detail::Engine::Get().FindPanel(panel);
    return p && p->host ? p->host->window() : nullptr;
}

// The window is on the screen and the window manager has it.
bool Managed(XView& screen, QWidget* w) {
    const std::vector<Window> s = screen.Stacking();
    return w && w->isVisible() && std::find(s.begin(), s.end(), w->winId()) != s.end();
}

// Clicks `behind` at a place the dialog does not cover, then waits for the
// click to reach the program and the dialog to stand above `behind` as the
// active window on three looks in a row. The line of the case.
std::string CheckFront(XView& screen, const std::string& name, QWidget* dialog, QWidget* behind, QPoint at) {
    const Window d = dialog->winId(), b = behind->winId();
    const bool transient = screen.TransientFor(d) == b;
    const bool modal = screen.Modal(d);
    g_presses->window = static_cast<xcb_window_t>(b);
    g_presses->presses = 0;
    const QPoint click = behind->mapToGlobal(at);
    bool front = Xdotool({"mousemove", std::to_string(click.x()), std::to_string(click.y()), "click", "1"});
    if (!front) std::fprintf(stderr, "%s: xdotool failed\n", name.c_str());
    front = front && TurnUntil([] { return g_presses->presses > 0; });
    int looks = 0;
    double last = 0;
    front = front && TurnUntil([&] {
                if (Timer() - last < 0.1) return false;
                last = Timer();
                looks = screen.StackedOver(d, b) && screen.Active() == d ? looks + 1 : 0;
                return looks >= 3;
            });
    if (!front) {
        std::fprintf(stderr, "%s: %d presses on the window behind; dialog 0x%lx, window 0x%lx, active 0x%lx; stacking",
                     name.c_str(), g_presses->presses, d, b, screen.Active());
        for (const Window s : screen.Stacking()) std::fprintf(stderr, " 0x%lx", s);
        std::fprintf(stderr, "\n");
    }
    g_presses->window = 0;
    return name + " transient " + std::to_string(transient) + " modal " + std::to_string(modal) + " front " +
           std::to_string(front);
}

}  // namespace

int Run(int argc, char** argv) {
    if (argc != 3 || !InitCVIRTE(0, argv, 0)) {
        std::fprintf(stderr, "usage: bench_tour ui-stacking <panel folder> <result file>\n");
        return 2;
    }
    rte::ui::SetPanelDirectory(argv[1]);
    for (const char* name : {"UiTestSwitch", "UiTestTick", "UiTestGraph", "UiTestButton"})
        rte::ui::RegisterCallback(name, [](int, int, int, void*, int, int) { return 0; });
    XView screen;
    if (!screen.Open()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    PressWatch presses;
    presses.inputOpcode = screen.InputOpcode();
    g_presses = &presses;
    std::ofstream out(argv[2]);

    const int window = LoadPanel(0, "UiTest.uir", 1);
    if (window <= 0) {
        std::fprintf(stderr, "the sample panel does not load: %s\n", GetUIErrorString(window));
        return 1;
    }
    // The layer has started the application by now.
    qApp->installNativeEventFilter(&presses);
    DisplayPanel(window);
    QWidget* w = WindowOf(window);
    if (!TurnUntil([&] { return Managed(screen, w) && screen.Active() == w->winId(); })) {
        std::fprintf(stderr, "the sample panel's window did not come up\n");
        return 1;
    }
    // Far from where the dialogs stand, on the window's own ground.
    const QPoint away(w->width() - 20, w->height() - 12);

    // A child panel made a popup over its parent, dimmed meanwhile (the
    // arm's positioning in an exercise).
    const int child = LoadPanel(window, "UiTest.uir", 2);
    SetPanelAttribute(window, ATTR_DIMMED, 1);
    InstallPopup(child);
    QWidget* c = WindowOf(child);
    if (TurnUntil([&] { return Managed(screen, c) && screen.Active() == c->winId(); }))
        out << CheckFront(screen, "child-popup", c, w, away) << "\n";
    DiscardPanel(child);
    SetPanelAttribute(window, ATTR_DIMMED, 0);
    SetActivePanel(window);
    TurnUntil([&] { return screen.Active() == w->winId(); });

    // A panel of its own made a popup while the window is the active one
    // (the bench's message panel).
    const int message = LoadPanel(0, "UiTest.uir", 2);
    InstallPopup(message);
    QWidget* m = WindowOf(message);
    if (TurnUntil([&] { return Managed(screen, m) && screen.Active() == m->winId(); }))
        out << CheckFront(screen, "message-popup", m, w, away) << "\n";
    DiscardPanel(message);
    SetActivePanel(window);
    TurnUntil([&] { return screen.Active() == w->winId(); });

    // The layer's own message box: checked while it waits for its answer,
    // then answered.
    QTimer::singleShot(0, [&] {
        QWidget* box = nullptr;
        TurnUntil([&] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (qobject_cast<QMessageBox*>(t) && Managed(screen, t) && screen.Active() == t->winId()) box = t;
            return box != nullptr;
        });
        if (!box) {
            std::fprintf(stderr, "the message box did not come up\n");
            out.flush();
            std::_Exit(1);
        }
        out << CheckFront(screen, "message-box", box, w, away) << "\n";
        if (auto* button = box->findChild<QAbstractButton*>()) button->click();
    });
    MessagePopup("Mesure", "La mesure est termin\xE9" "e.");
    out.flush();
    return out.good() ? 0 : 1;
}

}  // namespace ui_stacking
