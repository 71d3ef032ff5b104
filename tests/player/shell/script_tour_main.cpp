// player_script_tour <scenario> <output folder> <marks file> [<h> <v>]...
// The player program in a real window on a virtual X display, playing a
// scenario that answers clicks or keys (the script statements'
// demonstration, the rich-text objects' screen, a command on each key).
// Pictures are named after the output folder without its "_tour" ending:
// "script_tour" gives script_00.png, ... Once the first screen shows what
// the marks file gives for picture 0 and has come to rest it saves the
// screen (<name>_00.png) and writes where the window's content lies
// (client.txt: left top); then, for each (h, v) pair, the X server's own
// test input clicks the window point (h, v), or for a pair "key" <keys>
// types the keys (xdotool's key names, one after the other), and once that
// input is over and the window shows the marks of the next picture and has
// come to rest the screen is saved (<name>_01.png, ...).
// A pair "front player" (under a window manager) makes each picture wait
// for the player window to be the active one too, and writes a line per
// picture to active.txt: "<picture> <1 when the player window was the
// active one, else 0>". Two steps put the player window out of the way, and
// the picture after them waits for it not to be the active one: "minimise
// player" asks the window manager to minimise it (the screen may then show
// no content at all), and "cover <rrggbb>" shows a window of another kind
// in that colour over the middle half of the scene (a quarter of its size
// in from each edge) and has the window manager make it the active one.
// A pair "around <pixels>" lets the marks reach that far outside the
// window's content (the screen there is looked at too).
// Each state is waited for, up to a generous deadline past which the
// picture is saved as it is and the run fails. Exits 0 when every picture
// showed its state and the run ended by itself; 1 otherwise.

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QPalette>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "player/shell/shell_services.h"
#include "player/shell/player_host.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/host_windows.h"
#include "support/player/tour_support.h"
#include "support/spare_keys.h"

namespace script_tour_main {
namespace {

// A click at (h, v) of the window, or keys typed when `keys` is not empty,
// or the player window put out of the way (`away`: "minimise", "cover"),
// the covering window in the colour `rgb`.
struct Click {
    int h = 0, v = 0;
    std::string keys;
    std::string away;
    QRgb rgb = 0;
};

struct Tour {
    std::string out;
    std::string prefix;
    lv6test::PictureMarks marks;
    std::vector<Click> clicks;
    int shots = 0;
    // Each picture waits for the player window to be the active one.
    bool front = false;
    // How far outside the content the marks may reach.
    int around = 0;
    // The window of another kind over the scene; deleted with the run.
    QWidget* cover = nullptr;
    bool failed = false;
    bool closing = false;
    lv6test::StagedDrag click;
    lv6test::ScreenInput input;
    lv6test::ScreenRest rest;
    QElapsedTimer sinceStep;
};

void Close(Tour& tour) {
    tour.closing = true;
    delete tour.cover;
    tour.cover = nullptr;
    tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
}

// A press at the screen point, and its release once the player has taken
// the press.
void ClickOnScreen(Tour& tour, int h, int v) {
    tour.click.Start(h, v, "", [] { return lv6test::PressTaken(tbx::PendingHostMessages()); }, nullptr);
}

// The X window of the player window; 0 while it has none shown.
unsigned long long PlayerXWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const auto host = widget->property("lv6HostWindow").toULongLong();
        if (widget->isVisible() && host == reinterpret_cast<std::uintptr_t>(lv6::ExecHostWindow))
            return static_cast<unsigned long long>(widget->winId());
    }
    return 0;
}

// Whether the window manager has the player window as the active one
// (xdotool reads it from the X server).
bool PlayerWindowActive() {
    const unsigned long long player = PlayerXWindow();
    if (!player) return false;
    FILE* pipe = popen("xdotool getactivewindow 2>/dev/null", "r");
    if (!pipe) return false;
    unsigned long long active = 0;
    const bool read = std::fscanf(pipe, "%llu", &active) == 1;
    pclose(pipe);
    return read && active == player;
}

// The words of xdotool that put the player window out of the way.
std::string PutAway(Tour& tour, const Click& step, const tbx::Rect& shown) {
    if (step.away == "minimise") return "windowminimize " + std::to_string(PlayerXWindow());
    if (!tour.cover) {
        tour.cover = new QWidget(nullptr, Qt::Window);
        tour.cover->setWindowTitle(QStringLiteral("cover"));
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(step.rgb));
        tour.cover->setPalette(palette);
        tour.cover->setAutoFillBackground(true);
    }
    const int width = shown.right - shown.left, height = shown.bottom - shown.top;
    tour.cover->setGeometry(shown.left + width / 4, shown.top + height / 4, width / 2, height / 2);
    tour.cover->show();
    return "windowactivate " + std::to_string(tour.cover->winId());
}

std::string PictureName(const Tour& tour, int n) {
    const std::string number = std::to_string(n);
    return tour.prefix + "_" + std::string(number.size() < 2 ? 2 - number.size() : 0, '0') + number + ".png";
}

void Step(Tour& tour) {
    if (tour.closing) return;
    if (!tour.sinceStep.isValid()) tour.sinceStep.start();
    if (!lv6test::PlayerWindowShown(lv6::ExecHostWindow && tbx::IsHostWindowVisible(lv6::ExecHostWindow), tour.sinceStep))
        return;
    const int pictures = static_cast<int>(tour.clicks.size()) + 1;
    if (tour.shots >= pictures) {
        Close(tour);
        return;
    }
    const tbx::Rect shown = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    if (tour.click.Failed()) tour.failed = true;
    const std::string away = tour.shots > 0 ? tour.clicks[static_cast<std::size_t>(tour.shots - 1)].away : "";
    // The content and what lies around it, on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int left = std::max(0, shown.left - tour.around), top = std::max(0, shown.top - tour.around);
    const int right = std::min(screen.width(), shown.right + tour.around);
    const int bottom = std::min(screen.height(), shown.bottom + tour.around);
    // A minimised window may leave nothing but the desktop there.
    const bool content =
        away == "minimise" || lv6test::ScreenShowsContentIn(shown.left, shown.top, shown.right, shown.bottom);
    const bool ready = tour.click.Done() && tour.input.Done() && tbx::PendingHostMessages() == 0 && content &&
                       tour.rest.Settled(left, top, right, bottom) &&
                       lv6test::Shows(tour.rest.Last(), tour.marks[tour.shots], shown.left - left, shown.top - top) &&
                       (!tour.front || PlayerWindowActive() == away.empty());
    if (!ready) {
        if (tour.sinceStep.elapsed() < lv6test::kTourStateDeadlineMs) return;
        std::fprintf(stderr, "%s: the window did not come to its state in time\n", PictureName(tour, tour.shots).c_str());
        tour.failed = true;
    }
    if (!lv6test::SaveScreenPicture(tour.out + "/" + PictureName(tour, tour.shots))) tour.failed = true;
    if (tour.shots == 0)
        std::ofstream(tour.out + "/client.txt", std::ios::trunc) << shown.left << " " << shown.top << "\n";
    if (tour.front)
        std::ofstream(tour.out + "/active.txt", tour.shots == 0 ? std::ios::trunc : std::ios::app)
            << tour.shots << " " << (PlayerWindowActive() ? 1 : 0) << "\n";
    if (tour.shots < pictures - 1 && !tour.failed) {
        const Click& c = tour.clicks[static_cast<std::size_t>(tour.shots)];
        if (!c.keys.empty()) {
            if (!tour.input.Start("key --clearmodifiers " + c.keys)) tour.failed = true;
        } else if (!c.away.empty()) {
            if (!tour.input.Start(PutAway(tour, c, shown))) tour.failed = true;
        } else {
            ClickOnScreen(tour, shown.left + c.h, shown.top + c.v);
        }
    }
    ++tour.shots;
    tour.rest.Restart();
    tour.sinceStep.restart();
    if (tour.failed) Close(tour);
}

}  // namespace
}  // namespace script_tour_main

int main(int argc, char** argv) {
    using namespace script_tour_main;
    if (argc < 4 || (argc - 4) % 2 != 0) {
        std::fprintf(stderr,
                     "usage: player_script_tour <scenario> <output folder> <marks file> "
                     "[<h> <v> | key <keys> | minimise player | cover <rrggbb> | front player | "
                     "around <pixels>]...\n");
        return 2;
    }
    Tour tour;
    tour.out = argv[2];
    std::string folder = tour.out.substr(tour.out.find_last_of('/') + 1);
    if (folder.size() > 5 && folder.compare(folder.size() - 5, 5, "_tour") == 0) folder.resize(folder.size() - 5);
    tour.prefix = folder;
    tour.marks = lv6test::ReadMarks(argv[3]);
    for (int i = 4; i + 1 < argc; i += 2) {
        const std::string word = argv[i];
        if (word == "front")
            tour.front = true;
        else if (word == "around")
            tour.around = std::atoi(argv[i + 1]);
        else if (word == "minimise")
            tour.clicks.push_back(Click{0, 0, {}, word, 0});
        else if (word == "cover")
            tour.clicks.push_back(Click{0, 0, {}, word, static_cast<QRgb>(std::stoul(argv[i + 1], nullptr, 16))});
        else if (word == "key")
            tour.clicks.push_back(Click{0, 0, argv[i + 1], {}, 0});
        else
            tour.clicks.push_back(Click{std::atoi(argv[i]), std::atoi(argv[i + 1]), {}, {}, 0});
    }

    std::vector<std::string> keys;
    for (const Click& click : tour.clicks) keys.push_back(click.keys);
    if (!testsupport::PutOnSpareKeys(keys)) std::fprintf(stderr, "not every key typed has a key of its own\n");
    lv6::InstallPlayerRuntimeServices();
    lv6::InstallProgramBackends();
    lv6::SetMessageLoopTurnHook([&tour] { Step(tour); }, lv6::TurnHookPace::EveryTick);
    const int status = lv6::PlayerProgramMain({argv[1]});
    const int pictures = static_cast<int>(tour.clicks.size()) + 1;
    std::printf("status %d, pictures %d of %d\n", status, tour.shots, pictures);
    return status == 0 && !tour.failed && tour.shots == pictures ? 0 : 1;
}
