// player_program_tour <scenario or program> <output folder> [object name]...:
// the player program in real windows on a virtual X display. Given a
// ".lvp" it plays it from the command line; given a program file it poses
// as that program with no command line, so the scenario named after it
// beside it plays. It saves the screen once the first screen shows and has
// come to rest (player_0.png), then clicks each named object of the screen
// in turn the way a person does (the pointer placed over it, a press and a
// release on the window) and saves the screen once the click has been
// taken and the window has come to rest again (player_1.png, ...). A
// change of screen drawn in frames leaves its middle frame as it was on the
// screen (player_during_N.png, N the click). A message box the run shows is
// saved with the screen under it once painted (player_box_N.png, its text
// in player_box_N.txt) and answered "No" (else its default button). After
// the last picture the window is closed. Each state is waited for, up to a
// generous deadline past which the run fails. Exits 0 when every object
// was found and clicked and the run then ended by itself; 1 otherwise.

#include <QApplication>
#include <QElapsedTimer>
#include <QAbstractButton>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "player/model/object_records.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/object_instance.h"
#include "player/shell/shell_services.h"
#include "player/shell/player_host.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/host_windows.h"
#include "support/player/tour_support.h"
#include "player/toolbox/system_folders.h"
#include "player/toolbox/text_encoding.h"

namespace {

struct Tour {
    std::string out;
    // The frames of the change of screen the last click started, as the
    // screen showed them.
    std::vector<QImage> frames;
    std::size_t framesOf = 0;
    std::vector<std::string> names;  // Windows-1252
    std::size_t next = 0;            // the next object to click
    int shots = 0;
    bool failed = false;
    lv6test::ScreenRest rest;
    QElapsedTimer sinceStep;
    bool closing = false;
    int boxes = 0;
};

// Saves and answers the message box the player shows, once it has been
// painted and come to rest.
void WatchForBoxes(Tour& tour) {
    lv6test::WatchMessageBoxes([&tour](QMessageBox* box) {
        const std::string base = tour.out + "/player_box_" + std::to_string(tour.boxes++);
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || !screen->grabWindow(0).save(QString::fromStdString(base + ".png"))) tour.failed = true;
        std::ofstream(base + ".txt") << box->text().toStdString();
        QAbstractButton* answer = box->button(QMessageBox::No);
        if (!answer) answer = box->defaultButton();
        if (answer) {
            answer->click();
        } else {
            box->reject();
        }
    });
}

// Each frame of a change of screen as the window shows it: the refresh
// between two frames comes once the frame is on the screen.
class TransitionShots : public lv6::ScriptRuntimeServices {
public:
    explicit TransitionShots(Tour& tour) : tour_(tour) {}
    bool DebugWindowOpen() override { return true; }
    void DrawDebugWindow(std::uint8_t flag) override {
        // 1 is an event's line; 0 a refresh between frames.
        if (flag != 0 || tour_.next == 0) return;
        if (tour_.framesOf != tour_.next) {
            tour_.frames.clear();
            tour_.framesOf = tour_.next;
        }
        tour_.frames.push_back(lv6test::GrabScreen());
    }

private:
    Tour& tour_;
};

// Once a change of screen is over, its middle frame: the frames step
// evenly through the change, however slowly they came.
void SaveMiddleFrame(Tour& tour) {
    if (tour.frames.empty()) return;
    if (!lv6test::SavePicture(tour.frames[tour.frames.size() / 2],
                              tour.out + "/player_during_" + std::to_string(tour.framesOf) + ".png"))
        tour.failed = true;
    tour.frames.clear();
}

bool SaveScreen(Tour& tour) {
    return lv6test::SaveScreenPicture(tour.out + "/player_" + std::to_string(tour.shots++) + ".png");
}

// The centre of the shown instance of the named object, in window
// coordinates; false when the current screen shows none.
bool FindObjectCentre(const std::string& name, QPoint* centre) {
    for (std::int32_t i = 0; i < lv6::TheInstanceList.Count(); ++i) {
        const lv6::ObjectInstance& instance = lv6::ObjectInstanceAt(i);
        if (!instance.shown) continue;
        if (!tbx::EqualIgnoringCaseCp1252(lv6::ObjectListAt(instance.objectIndex).Name(), name)) continue;
        *centre = QPoint((instance.rect.left + instance.rect.right) / 2, (instance.rect.top + instance.rect.bottom) / 2);
        return true;
    }
    return false;
}


void Step(Tour& tour) {
    if (tour.closing) return;
    if (!tour.sinceStep.isValid()) tour.sinceStep.start();
    if (!lv6test::PlayerWindowShown(lv6::ExecHostWindow && tbx::IsHostWindowVisible(lv6::ExecHostWindow), tour.sinceStep))
        return;
    SaveMiddleFrame(tour);
    // The window at rest, every message of the last click taken and no box
    // over it (the boxes' watcher answers those).
    const tbx::Rect shown = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    const bool atRest = tbx::PendingHostMessages() == 0 && !QApplication::activeModalWidget() &&
                        lv6test::ScreenShowsContentIn(shown.left, shown.top, shown.right, shown.bottom) &&
                        tour.rest.Settled(shown.left, shown.top, shown.right, shown.bottom);
    if (!atRest) {
        if (tour.sinceStep.elapsed() < lv6test::kTourStateDeadlineMs) return;
        std::fprintf(stderr, "the window did not come to rest in time (at object %zu)\n", tour.next);
        tour.failed = tour.closing = true;
        tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
        return;
    }
    tour.rest.Restart();
    tour.sinceStep.restart();
    // A picture of the first screen, then of what each click gave.
    if (tour.shots == static_cast<int>(tour.next)) {
        if (!SaveScreen(tour)) tour.failed = true;
        return;
    }
    if (tour.next >= tour.names.size()) {
        // Every click made and its picture saved: the tour ends the run.
        tour.closing = true;
        tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
        return;
    }
    QPoint centre;
    if (!FindObjectCentre(tour.names[tour.next], &centre)) {
        std::fprintf(stderr, "no object \"%s\" on the screen\n", tbx::Cp1252ToUtf8(tour.names[tour.next]).c_str());
        tour.failed = tour.closing = true;
        tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
        return;
    }
    lv6test::ClickAt(QPoint(shown.left + centre.x(), shown.top + centre.y()));
    ++tour.next;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: player_program_tour <scenario> <output folder> [object name]...\n");
        return 2;
    }
    Tour tour;
    tour.out = argv[2];
    for (int i = 3; i < argc; ++i) tour.names.push_back(tbx::Utf8ToCp1252(argv[i]));

    lv6::InstallPlayerRuntimeServices();
    TransitionShots shots(tour);
    lv6::SetRuntimeServices(&shots);
    lv6::InstallProgramBackends();
    WatchForBoxes(tour);
    lv6::SetMessageLoopTurnHook([&tour] { Step(tour); }, lv6::TurnHookPace::EveryTick);
    const std::string target = argv[1];
    std::vector<std::string> arguments;
    if (target.size() > 4 && target.compare(target.size() - 4, 4, ".lvp") == 0) {
        arguments.push_back(target);
    } else {
        tbx::SetProgramFileOverride(target);
    }
    const int status = lv6::PlayerProgramMain(arguments);
    const bool allClicked = tour.next == tour.names.size();
    lv6::SetRuntimeServices(nullptr);
    std::printf("status %d, clicked %zu of %zu, pictures %d, boxes %d\n", status, tour.next, tour.names.size(),
                tour.shots, tour.boxes);
    return status == 0 && allClicked && !tour.failed && tour.shots >= 1 ? 0 : 1;
}
