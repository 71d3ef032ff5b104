// player_menu_tour <scenario> <menu file> <output folder>
// The player program in a real window on a virtual X display, playing a
// scenario whose screen holds a text object. Once the screen shows and has
// come to rest, the tour opens the popup menu the menu file describes at the window point
// (60, 40); the X server's test input (xdotool) walks it down to the
// submenu, opens it, the screen is saved once it has come to rest
// (menu.png) and Return chooses. Then the input box runs over the text
// object; xdotool types "Bruno", the screen is saved once the box holds it
// and has come to rest (input.png) and Return accepts. results.txt gives
// where the window's content, the menus and the box lay on the screen,
// the chosen item and the typed text. Exits 0 when both pictures were
// saved and the run ended by itself; 1 otherwise (watchdogs close the
// menu, the box and the window).

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "player/model/object_records.h"
#include "player/runtime/input_box.h"
#include "player/runtime/popup_menus.h"
#include "player/shell/player_host.h"
#include "player/shell/shell_services.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/file_spec.h"
#include "player/toolbox/host_windows.h"
#include "support/player/tour_support.h"

namespace menu_tour_main {
namespace {

constexpr std::uint16_t kFieldId = 1;

struct Tour {
    std::string menuFile;
    std::string out;
    int phase = 0;  // 0 waiting for the screen, 1 menu, 2 input box, 3 done
    bool failed = false;
    bool closing = false;
    bool menuSaved = false;
    bool inputSaved = false;
    std::ostringstream results;
    lv6test::ScreenRest rest;
    QElapsedTimer sinceStart;
};

void Close(Tour& tour) {
    tour.closing = true;
    tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
}

// From another process, so that the keys come from the X server as a
// person's would.
void Xdotool(const std::string& arguments) {
    if (std::system(("xdotool " + arguments).c_str()) != 0) std::fprintf(stderr, "cannot run xdotool %s\n", arguments.c_str());
}

std::string Geometry(const QWidget* w) {
    const QRect g(w->mapToGlobal(QPoint(0, 0)), w->size());
    return std::to_string(g.left()) + " " + std::to_string(g.top()) + " " + std::to_string(g.right() + 1) + " " +
           std::to_string(g.bottom() + 1);
}

bool Painted(const QWidget* w) {
    const QRect g(w->mapToGlobal(QPoint(0, 0)), w->size());
    return w->isVisible() && lv6test::ScreenShowsContentIn(g.left(), g.top(), g.right(), g.bottom());
}

// Drives the menu while its own loop runs: down to the submenu's title,
// open it, save the screen, choose.
void RunMenu(Tour& tour) {
    QMenu* top = nullptr;
    int step = 0;
    QElapsedTimer since;
    since.start();
    lv6test::ScreenRest rest;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (since.elapsed() > lv6test::kTourStateDeadlineMs) {
            std::fprintf(stderr, "the menu tour did not end in time (step %d)\n", step);
            tour.failed = true;
            while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            return;
        }
        if (step == 0 && open && Painted(open)) {
            top = open;
            Xdotool("key --delay 0 Down Down Right");
            step = 1;
            since.restart();
        } else if (step == 1 && open && open != top && Painted(open)) {
            step = 2;
            since.restart();
        } else if (step == 2 && open && rest.Settled()) {
            tour.results << "menu " << Geometry(top) << "\n";
            tour.results << "submenu " << Geometry(open) << "\n";
            tour.menuSaved = lv6test::SaveScreenPicture(tour.out + "/menu.png");
            Xdotool("key Return");
            step = 3;
        }
    });
    driver.start(100);
    tbx::FSSpec spec;
    tbx::FSSpecFromHostPath(tour.menuFile, spec);
    std::int16_t item = -1;
    lv6::ShowPopupMenuFromFile(tbx::Point{40, 60}, spec, item);
    tour.results << "item " << item << "\n";
}

QTextEdit* EditBox() {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("lv6EditBox") && w->isVisible()) return qobject_cast<QTextEdit*>(w);
    return nullptr;
}

// Drives the input box while its loop runs: type, save the screen, accept.
void RunInput(Tour& tour) {
    int step = 0;
    QElapsedTimer since;
    since.start();
    lv6test::ScreenRest rest;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QTextEdit* box = EditBox();
        if (since.elapsed() > lv6test::kTourStateDeadlineMs) {
            std::fprintf(stderr, "the input tour did not end in time (step %d)\n", step);
            tour.failed = true;
            if (box) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &esc);
            }
            return;
        }
        if (!box) return;
        if (step == 0 && QApplication::focusWidget() == box && Painted(box)) {
            Xdotool("type --delay 0 Bruno");
            step = 1;
            since.restart();
        } else if (step == 1 && box->toPlainText() == QLatin1String("Bruno")) {
            step = 2;
            since.restart();
        } else if (step == 2 && rest.Settled()) {
            tour.results << "box " << Geometry(box) << "\n";
            tour.inputSaved = lv6test::SaveScreenPicture(tour.out + "/input.png");
            Xdotool("key Return");
            step = 3;
        }
    });
    driver.start(100);
    std::string text = "Anne";
    const bool accepted = lv6::RunInputBox(lv6::ObjectIndexFromId(kFieldId), text);
    tour.results << "input " << (accepted ? 1 : 0) << " " << text << "\n";
}

void Step(Tour& tour) {
    if (tour.closing) return;
    if (tour.sinceStart.elapsed() > 90000) {
        std::fprintf(stderr, "the tour did not end in time\n");
        tour.failed = true;
        Close(tour);
        return;
    }
    if (!lv6::ExecHostWindow || !tbx::IsHostWindowVisible(lv6::ExecHostWindow)) return;
    const tbx::Rect shown = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    if (tour.phase == 0) {
        if (!lv6test::ScreenShowsContentIn(shown.left, shown.top, shown.right, shown.bottom)) return;
        if (!tour.rest.Settled(shown.left, shown.top, shown.right, shown.bottom)) return;
        tour.results << "client " << shown.left << " " << shown.top << "\n";
        tour.phase = 1;
        return;
    }
    if (tour.phase == 1) {
        RunMenu(tour);
        tour.phase = 2;
        return;
    }
    if (tour.phase == 2) {
        RunInput(tour);
        tour.phase = 3;
        return;
    }
    std::ofstream(tour.out + "/results.txt", std::ios::trunc) << tour.results.str();
    Close(tour);
}

}  // namespace
}  // namespace menu_tour_main

int main(int argc, char** argv) {
    using namespace menu_tour_main;
    if (argc != 4) {
        std::fprintf(stderr, "usage: player_menu_tour <scenario> <menu file> <output folder>\n");
        return 2;
    }
    Tour tour;
    tour.menuFile = argv[2];
    tour.out = argv[3];
    tour.sinceStart.start();

    lv6::InstallPlayerRuntimeServices();
    lv6::InstallProgramBackends();
    lv6::SetMessageLoopTurnHook([&tour] { Step(tour); }, lv6::TurnHookPace::EveryTick);
    const int status = lv6::PlayerProgramMain({argv[1]});
    lv6::SetMessageLoopTurnHook(nullptr);
    std::printf("status %d, menu %d, input %d\n", status, tour.menuSaved ? 1 : 0, tour.inputSaved ? 1 : 0);
    return status == 0 && !tour.failed && tour.menuSaved && tour.inputSaved ? 0 : 1;
}
