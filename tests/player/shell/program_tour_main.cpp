// player_program_tour <scenario or program> <output folder> [object name]...:
// the player program in real windows on a virtual X display. Given a
// ".lvp" it plays it from the command line; given a program file it poses
// as that program with no command line, so the scenario named after it
// beside it plays. It saves the screen once the first screen shows
// (player_0.png), then clicks each named object of the screen in turn the
// way a person does (the pointer placed over it, a press and a release on
// the window) and saves the screen after each (player_1.png, ...). A
// message box the run shows is saved with the screen under it
// (player_box_N.png, its text in player_box_N.txt) and answered "No" (else
// its default button). After the last picture the window is closed. Exits 0
// when every object was found and clicked and the run then ended by
// itself; 1 otherwise (a watchdog closes the window after 60 s).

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
    // The middle of a transition: its first refresh, and whether the click
    // it follows has had its picture.
    QElapsedTimer sinceFirstFrame;
    std::size_t duringShotOf = 0;
    std::vector<std::string> names;  // Windows-1252
    std::size_t next = 0;            // the next object to click
    int shots = 0;
    bool failed = false;
    QElapsedTimer sinceStep;
    QElapsedTimer sinceStart;
    bool closing = false;
    int boxes = 0;
};

// Saves and answers the message box the player shows, once it has shown
// for a moment.
void WatchForBoxes(Tour& tour) {
    auto* timer = new QTimer(qApp);
    auto shownFor = std::make_shared<QElapsedTimer>();
    QObject::connect(timer, &QTimer::timeout, [&tour, shownFor] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            shownFor->invalidate();
            return;
        }
        if (!shownFor->isValid()) shownFor->start();
        if (shownFor->elapsed() < 500) return;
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
        shownFor->invalidate();
    });
    timer->start(100);
}

// About a third of a half-second effect: far from both screens.
constexpr qint64 kDuringShotAfterMs = 170;

// Between two frames of a transition, the frame just shown in the window.
class TransitionShots : public lv6::ScriptRuntimeServices {
public:
    explicit TransitionShots(Tour& tour) : tour_(tour) {}
    bool DebugWindowOpen() override { return true; }
    void DrawDebugWindow(std::uint8_t flag) override {
        // 1 is an event's line; 0 a refresh between frames.
        if (flag != 0 || tour_.next == 0 || tour_.duringShotOf == tour_.next) return;
        if (!tour_.sinceFirstFrame.isValid() || firstFrameOf_ != tour_.next) {
            tour_.sinceFirstFrame.start();
            firstFrameOf_ = tour_.next;
        }
        if (tour_.sinceFirstFrame.elapsed() < kDuringShotAfterMs) return;
        tour_.duringShotOf = tour_.next;
        if (!lv6test::SaveScreenPicture(tour_.out + "/player_during_" + std::to_string(tour_.next) + ".png"))
            tour_.failed = true;
    }

private:
    Tour& tour_;
    std::size_t firstFrameOf_ = 0;
};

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
    if (tour.sinceStart.elapsed() > 60000) {
        std::fprintf(stderr, "the tour did not end in time (at object %zu)\n", tour.next);
        tour.failed = tour.closing = true;
        tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
        return;
    }
    if (!lv6::ExecHostWindow || !tbx::IsHostWindowVisible(lv6::ExecHostWindow)) return;
    // Lets the window be mapped and painted before each picture and click.
    if (tour.sinceStep.elapsed() < 700) return;
    tour.sinceStep.restart();
    // A picture of the first screen, then of what each click gave.
    if (tour.shots == static_cast<int>(tour.next)) {
        const tbx::Rect shown = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
        // Waits for the window's first paint, within the watchdog's time.
        if (!lv6test::ScreenShowsContentIn(shown.left, shown.top, shown.right, shown.bottom)) return;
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
    const tbx::Rect client = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    lv6test::ClickAt(QPoint(client.left + centre.x(), client.top + centre.y()));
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
    tour.sinceStart.start();
    tour.sinceStep.start();

    lv6::InstallPlayerRuntimeServices();
    TransitionShots shots(tour);
    lv6::SetRuntimeServices(&shots);
    lv6::InstallProgramBackends();
    WatchForBoxes(tour);
    lv6::SetMessageLoopTurnHook([&tour] { Step(tour); });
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
