// player_motion_tour <scenario> <output folder> <drag h> <drag v> <dh> <dv>
//                    <handle h> <handle v> <wh> <wv>
// The player program in a real window on a virtual X display, playing a
// scenario whose screen sets objects moving when it opens. Once the screen
// shows it saves it twice while they move (motion_0.png, motion_1.png) and
// writes where the window's content lies (client.txt: left top). Then the
// X server's own test input presses the mouse at window point (drag h,
// drag v), moves it by (dh, dv) and lets go, and the screen is saved
// (motion_2.png); then the same at (handle h, handle v) by (wh, wv), which
// drags the window, and the screen is saved once the motions are over
// (motion_3.png) with the window's new place on client.txt's second line.
// Exits 0 when every picture was saved and the run ended by itself; 1
// otherwise (a watchdog closes the window after 60 s).

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "player/shell/shell_services.h"
#include "player/shell/player_host.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/host_windows.h"
#include "support/player/tour_support.h"

namespace {

constexpr int kPictures = 4;
constexpr int kFirstWaitMs = 1000;
// Between the two pictures of the motions, for the drags to be done, and
// for every motion to be over.
constexpr int kWaitsMs[kPictures] = {kFirstWaitMs, 600, 2500, 5000};

struct Tour {
    std::string out;
    int args[8] = {};
    int shots = 0;
    bool failed = false;
    bool closing = false;
    QElapsedTimer sinceStep;
    QElapsedTimer sinceStart;
};

void Close(Tour& tour) {
    tour.closing = true;
    tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
}

// A press at the screen point, a move in small steps by (dh, dv) and a
// release, from another process: the events come from the X server as a
// person's would, while the player sits in its drag loop.
void DragOnScreen(int h, int v, int dh, int dv) {
    std::string script = "xdotool mousemove " + std::to_string(h) + " " + std::to_string(v) +
                         " sleep 0.2 mousedown 1 sleep 0.3";
    constexpr int kSteps = 6;
    for (int i = 1; i <= kSteps; ++i)
        script += " mousemove " + std::to_string(h + dh * i / kSteps) + " " + std::to_string(v + dv * i / kSteps) +
                  " sleep 0.1";
    script += " sleep 0.2 mouseup 1 &";
    if (std::system(script.c_str()) != 0) std::fprintf(stderr, "cannot run xdotool\n");
}

void WriteClient(Tour& tour, bool append) {
    const tbx::Rect client = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    std::ofstream(tour.out + "/client.txt", append ? std::ios::app : std::ios::trunc)
        << client.left << " " << client.top << "\n";
}

void Step(Tour& tour) {
    if (tour.closing) return;
    if (tour.sinceStart.elapsed() > 60000) {
        std::fprintf(stderr, "the tour did not end in time (%d pictures)\n", tour.shots);
        tour.failed = true;
        Close(tour);
        return;
    }
    if (!lv6::ExecHostWindow || !tbx::IsHostWindowVisible(lv6::ExecHostWindow)) return;
    if (tour.shots >= kPictures) {
        Close(tour);
        return;
    }
    if (tour.sinceStep.elapsed() < kWaitsMs[tour.shots]) return;
    const tbx::Rect shown = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    if (!lv6test::ScreenShowsContentIn(shown.left, shown.top, shown.right, shown.bottom)) return;
    tour.sinceStep.restart();
    if (!lv6test::SaveScreenPicture(tour.out + "/motion_" + std::to_string(tour.shots++) + ".png"))
        tour.failed = true;
    if (tour.shots == 1) WriteClient(tour, false);
    if (tour.shots == 2) DragOnScreen(shown.left + tour.args[0], shown.top + tour.args[1], tour.args[2], tour.args[3]);
    if (tour.shots == 3) DragOnScreen(shown.left + tour.args[4], shown.top + tour.args[5], tour.args[6], tour.args[7]);
    if (tour.shots == 4) WriteClient(tour, true);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 11) {
        std::fprintf(stderr,
                     "usage: player_motion_tour <scenario> <output folder> <drag h> <drag v> <dh> <dv> "
                     "<handle h> <handle v> <wh> <wv>\n");
        return 2;
    }
    Tour tour;
    tour.out = argv[2];
    for (int i = 0; i < 8; ++i) tour.args[i] = std::atoi(argv[3 + i]);
    tour.sinceStart.start();
    tour.sinceStep.start();

    lv6::InstallPlayerRuntimeServices();
    lv6::InstallProgramBackends();
    lv6::SetMessageLoopTurnHook([&tour] { Step(tour); });
    const int status = lv6::PlayerProgramMain({argv[1]});
    std::printf("status %d, pictures %d\n", status, tour.shots);
    return status == 0 && !tour.failed && tour.shots == kPictures ? 0 : 1;
}
