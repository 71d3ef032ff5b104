// player_window_tour <scenario> <output folder> [title]
// The player program in a real window on a virtual X display, its window
// commanded by script statements run between two turns of its loop:
// moved off the screen's left edge, centred, dragged with the pointer,
// asked for an alert (answered OK by a click on its button), shown full
// screen and back, and given a skin from a picture media. With "title"
// (under a window manager, which draws title bars) its title bar is taken
// away, left away and given back instead.
// Saves the empty desktop first (desktop.png), then a picture of the
// screen after each step, once the step's messages are taken and both the
// screen and the window's place as the X server has it have come to rest
// (<step>.png), and lines in steps.txt:
// "<step> <client left> <client top>" as the host placed the window, then
// "x_<step> <x> <y> <width> <height>" as the X server has it (xdotool); the
// alert adds "box <left> <top> <right> <bottom>" (the box's frame on the
// screen, its picture alert.png) and "answer <value>". Exits 0 when every
// picture was saved and the run ended by itself; 1 otherwise (a step that
// does not come to rest within a generous deadline fails the run).

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "player/model/variables.h"
#include "player/runtime/player_state.h"
#include "player/runtime/runtime_services.h"
#include "player/script/engine_services.h"
#include "player/script/system_statements.h"
#include "player/script/variables.h"
#include "player/shell/load_progress.h"
#include "player/shell/player_host.h"
#include "player/shell/program_entry.h"
#include "player/shell/shell_services.h"
#include "player/shell/window_skin.h"
#include "player/toolbox/host_windows.h"
#include "support/player/tour_support.h"

namespace window_tour_main {
namespace {

struct Step {
    std::string name;
    std::function<void()> act;
};

struct Tour {
    std::string out;
    std::vector<Step> steps;
    std::size_t next = 0;
    bool acted = false;
    bool failed = false;
    bool closing = false;
    std::ofstream lines;
    lv6test::ScreenRest rest;
    std::string geometry;  // the X server's last answer
    int sameGeometry = 0;
    QElapsedTimer sinceAct;
};

void Run(const std::string& statement) { lv6::Services().ExecuteStatement(statement); }

void Close(Tour& tour) {
    tour.closing = true;
    tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
}

// While the box waits for its answer: once it has shown for a few looks and
// been painted its picture is saved and its OK button clicked, as a person
// would. A box that never shows is given up after 30 s.
void AnswerAlertWhenShown(Tour& tour, int looks) {
    QTimer::singleShot(100, [&tour, looks] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        const bool shown = box && box->isVisible();
        const QRect frame = shown ? box->frameGeometry() : QRect();
        if (!shown || looks < 3 ||
            !lv6test::ScreenShowsContentIn(frame.left(), frame.top(), frame.right(), frame.bottom())) {
            if (looks < 300) {
                AnswerAlertWhenShown(tour, shown ? looks + 1 : looks);
                return;
            }
            std::fprintf(stderr, "the alert did not show\n");
            tour.failed = true;
            if (box) box->done(QMessageBox::Cancel);
            return;
        }
        if (!lv6test::SaveScreenPicture(tour.out + "/alert.png")) tour.failed = true;
        tour.lines << "box " << frame.left() << " " << frame.top() << " " << frame.right() + 1 << " "
                   << frame.bottom() + 1 << "\n";
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->done(QMessageBox::Ok);
    });
}

// The player window's place and size as the X server has them (xdotool),
// "-" when they cannot be read.
std::string XGeometry() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const auto host = widget->property("lv6HostWindow").toULongLong();
        if (!widget->isVisible() || host != reinterpret_cast<std::uintptr_t>(lv6::ExecHostWindow)) continue;
        const std::string command = "xdotool getwindowgeometry --shell " + std::to_string(widget->winId());
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) break;
        std::map<std::string, std::string> values;
        char line[256];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string text(line);
            const std::size_t equals = text.find('=');
            if (equals != std::string::npos) values[text.substr(0, equals)] = text.substr(equals + 1, text.find('\n') - equals - 1);
        }
        pclose(pipe);
        if (values.count("X") && values.count("WIDTH"))
            return values["X"] + " " + values["Y"] + " " + values["WIDTH"] + " " + values["HEIGHT"];
    }
    return "-";
}

void TakeStep(Tour& tour) {
    if (tour.closing) return;
    if (!lv6::ExecHostWindow || !tbx::IsHostWindowVisible(lv6::ExecHostWindow)) return;
    if (tour.next >= tour.steps.size()) {
        Close(tour);
        return;
    }
    Step& step = tour.steps[tour.next];
    if (!tour.acted) {
        if (step.act) step.act();
        tour.acted = true;
        tour.sinceAct.restart();
        return;
    }
    const tbx::Rect shown = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    // Only the part on the screen can show what was painted; a move or a
    // change of size may reach the X server after the picture has rested.
    bool ready = tbx::PendingHostMessages() == 0 &&
                 lv6test::ScreenShowsContentIn(std::max<int>(shown.left, 0), std::max<int>(shown.top, 0), shown.right,
                                               shown.bottom);
    if (ready && tour.rest.Settled()) {
        const std::string geometry = XGeometry();
        tour.sameGeometry = geometry == tour.geometry ? tour.sameGeometry + 1 : 0;
        tour.geometry = geometry;
        ready = tour.sameGeometry >= 2;
    } else {
        ready = false;
    }
    if (!ready) {
        if (tour.sinceAct.elapsed() < lv6test::kTourStateDeadlineMs) return;
        std::fprintf(stderr, "%s: the window did not come to rest in time\n", step.name.c_str());
        tour.failed = true;
    }
    tour.rest.Restart();
    tour.geometry.clear();
    tour.sameGeometry = 0;
    if (!lv6test::SaveScreenPicture(tour.out + "/" + step.name + ".png")) tour.failed = true;
    tour.lines << step.name << " " << shown.left << " " << shown.top << "\n";
    tour.lines << "x_" << step.name << " " << XGeometry() << "\n";
    if (tour.failed) Close(tour);
    tour.lines.flush();
    ++tour.next;
    tour.acted = false;
}

double VariableValue(const char* name) {
    const std::int32_t index = lv6::FindVariableIndex(name);
    return index >= 0 ? lv6::VariableListAt(static_cast<std::int16_t>(index)).CurrentValue() : -1;
}

}  // namespace
}  // namespace window_tour_main

int main(int argc, char** argv) {
    using namespace window_tour_main;
    if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "title")) {
        std::fprintf(stderr, "usage: player_window_tour <scenario> <output folder> [title]\n");
        return 2;
    }
    Tour tour;
    tour.out = argv[2];
    tour.lines.open(tour.out + "/steps.txt", std::ios::trunc);

    if (argc == 4) {
        // Under a window manager, which draws the title bars.
        tour.steps = {
            {"titled", nullptr},
            {"untitled", [] { Run("SetPlayerTitleVisible 0"); }},
            {"untitled_again", [] { Run("SetPlayerTitleVisible 256"); }},
            {"retitled", [] { Run("SetPlayerTitleVisible 1"); }},
        };
    } else {
        tour.steps = {
            {"start", nullptr},
            {"moved", [] { Run("MoveScene -40, 30"); }},
            {"centred", [] { Run("CenterScreen"); }},
            {"dragged",
             [] {
                 // The pointer grabs the content 10 pixels in from its corner.
                 const tbx::Rect shown = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
                 QCursor::setPos(shown.left + 10, shown.top + 10);
                 QApplication::processEvents();
                 Run("BeginDragScene");
                 Run("MoveScene 610, 410");
                 Run("EndDragScene");
             }},
            {"answered",
             [&tour] {
                 AnswerAlertWhenShown(tour, 0);
                 Run("Alert \"Window tour\", \"The script waits for this box\", 2, answer");
                 tour.lines << "answer " << VariableValue("answer") << "\n";
             }},
            {"fullscreen", [] { Run("BeginFullScreen"); }},
            {"restored", [] { Run("EndFullScreen"); }},
            {"skin", [] { Run("ChangeSkinFromMedia Skin"); }},
        };
    }

    lv6::InstallPlayerRuntimeServices();
    lv6::InstallProgramBackends();
    if (!lv6test::SaveScreenPicture(tour.out + "/desktop.png")) return 1;

    lv6::SetMessageLoopTurnHook([&tour] { TakeStep(tour); }, lv6::TurnHookPace::EveryTick);
    const int status = lv6::PlayerProgramMain({argv[1]});
    lv6::SetMessageLoopTurnHook(nullptr);
    std::printf("status %d, pictures %zu of %zu\n", status, tour.next, tour.steps.size());
    return status == 0 && !tour.failed && tour.next == tour.steps.size() ? 0 : 1;
}
