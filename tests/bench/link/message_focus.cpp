// The bench's message dialog in a real window, on a virtual X server under a
// window manager: bench_tour message-focus <panel folder> <result file>. A window over
// the desk, the active window, is left by its button as a person leaves the
// response window, and the message that follows at once (the longest the
// bench shows, naming files in a folder of 2000 characters) is read once it
// is the active window: its scroll bars, its first and last lines. Then
// Return, typed through the X server (xdotool), must answer it.
// Writes one line: "active <0|1> scroll <0|1> first-line-in <0|1>
// last-line-in <0|1> answer <n>".

#include <sys/wait.h>

#include <QtCore/QTimer>
#include <QtGui/QTextCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/link/message_panels.h"
#include "bench/rte/clock.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/ui/userint.h"
#include "support/bench/message_dialog.h"

// Last: the X headers define names (None, Bool, Status) that Qt's use.
#include "support/ui/x_windows.h"

namespace message_focus {

namespace {

namespace uisim = rte::ui::sim;

constexpr double kDeadline = 30.0;

using testsupport::StartXdotool;
using testsupport::TurnUntil;

// The visible window holding a widget of that name, and the widget.
template <typename W>
W* Shown(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            if (auto* w = window->findChild<W*>(QLatin1String(name)); w && w->isVisible()) return w;
    return nullptr;
}

testsupport::XView* g_screen = nullptr;

// Active for the program and for the window manager: input goes to it.
bool Active(QWidget* w) {
    return w && QApplication::activeWindow() == w->window() && g_screen->Active() == w->window()->winId();
}

}  // namespace

int Run(int argc, char** argv) {
    if (argc != 3 || !InitCVIRTE(0, argv, 0)) {
        std::fprintf(stderr, "usage: bench_tour message-focus <panel folder> <result file>\n");
        return 2;
    }
    rte::ui::SetPanelDirectory(argv[1]);
    std::ofstream out(argv[2]);
    testsupport::XView screen;
    g_screen = &screen;
    if (!screen.Open()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }

    const int desk = NewPanel(0, "Bureau", VAL_AUTO_CENTER, VAL_AUTO_CENTER, 500, 700);
    DisplayPanel(desk);
    if (!TurnUntil([] { return QApplication::activeWindow() != nullptr; })) {
        std::fprintf(stderr, "the desk did not come up\n");
        return 1;
    }

    // The window over the desk (dimmed meanwhile), left by its button.
    SetPanelAttribute(desk, ATTR_DIMMED, 1);
    const int window = LoadPanel(0, "FenGen.uir", 3);
    InstallPopup(window);
    if (!TurnUntil([] { return Active(Shown<QPushButton>("first")); })) {
        std::fprintf(stderr, "the window over the desk did not come up\n");
        return 1;
    }
    // Left as its button's click leaves it (the window keeps the keyboard
    // until it goes): the X server's next input is the Return under test.
    bool left = uisim::Press(window, 2) == uisim::Result::kOk;
    left = left && TurnUntil([&] {
        int panel = 0, control = 0;
        return GetUserEvent(0, &panel, &control) == EVENT_COMMIT && panel == window;
    });
    if (!left) {
        std::fprintf(stderr, "the window could not be left\n");
        return 1;
    }
    DiscardPanel(window);

    // The message, read once it shows, then answered by Return typed
    // through the X server (and only by it: past the deadline, the line
    // says it was not).
    bool active = false, scroll = true, firstIn = false, lastIn = false;
    pid_t key = 0;
    QTimer::singleShot(0, [&] {
        QPlainTextEdit* text = nullptr;
        active = TurnUntil([&] { return Active(text = Shown<QPlainTextEdit>("text")); });
        if (text) {
            scroll = text->verticalScrollBar()->isVisible() || text->horizontalScrollBar()->isVisible();
            const QRect inside = text->viewport()->rect();
            QTextCursor c(text->document());
            firstIn = inside.contains(text->cursorRect(c));
            c.movePosition(QTextCursor::End);
            lastIn = inside.contains(text->cursorRect(c));
        }
        key = StartXdotool({"key", "Return"});
        QTimer::singleShot(static_cast<int>(kDeadline * 1000), [&] {
            out << "active " << active << " scroll " << scroll << " first-line-in " << firstIn << " last-line-in "
                << lastIn << " answer 0\n";
            out.flush();
            std::_Exit(1);
        });
    });
    const int answer = GenAfficheErreur("Dernier trac\xE9 :",
                                        testsupport::LongestBenchMessage(testsupport::DeepFolder(8, 249).substr(0, 1990)), "",
                                        "__Valider", 0, "");
    if (key) waitpid(key, nullptr, 0);
    out << "active " << active << " scroll " << scroll << " first-line-in " << firstIn << " last-line-in " << lastIn
        << " answer " << answer << "\n";
    out.flush();
    return out.good() ? 0 : 1;
}

}  // namespace message_focus
