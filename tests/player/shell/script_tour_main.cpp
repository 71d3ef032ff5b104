// player_script_tour <scenario> <output folder> <wait ms> [<h> <v> <wait ms>]...
// The player program in a real window on a virtual X display, playing a
// scenario that answers clicks (the script statements' demonstration, the
// rich-text objects' screen). Pictures are named after the output folder
// without its "_tour" ending: "script_tour" gives script_00.png, ... Once
// the first screen shows and the first wait has passed it saves the screen
// (<name>_00.png) and writes where the window's content lies (client.txt:
// left top); then, for each (h, v, wait) triple, the X server's own test
// input clicks the window point (h, v), and once the wait has passed the
// screen is saved (<name>_01.png, ...). Exits 0 when every picture was
// saved and the run ended by itself; 1 otherwise (a watchdog closes the
// window after 90 s).

#include <QApplication>
#include <QElapsedTimer>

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

namespace script_tour_main {
namespace {

struct Click {
    int h = 0, v = 0, waitMs = 0;
};

struct Tour {
    std::string out;
    std::string prefix;
    int firstWaitMs = 0;
    std::vector<Click> clicks;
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

// From another process, so that the press and release come from the X
// server as a person's would.
void ClickOnScreen(int h, int v) {
    const std::string script = "xdotool mousemove " + std::to_string(h) + " " + std::to_string(v) +
                               " sleep 0.15 mousedown 1 sleep 0.1 mouseup 1 &";
    if (std::system(script.c_str()) != 0) std::fprintf(stderr, "cannot run xdotool\n");
}

std::string PictureName(const Tour& tour, int n) {
    const std::string number = std::to_string(n);
    return tour.prefix + "_" + std::string(number.size() < 2 ? 2 - number.size() : 0, '0') + number + ".png";
}

void Step(Tour& tour) {
    if (tour.closing) return;
    if (tour.sinceStart.elapsed() > 90000) {
        std::fprintf(stderr, "the tour did not end in time (%d pictures)\n", tour.shots);
        tour.failed = true;
        Close(tour);
        return;
    }
    if (!lv6::ExecHostWindow || !tbx::IsHostWindowVisible(lv6::ExecHostWindow)) return;
    const int pictures = static_cast<int>(tour.clicks.size()) + 1;
    if (tour.shots >= pictures) {
        Close(tour);
        return;
    }
    const int wait = tour.shots == 0 ? tour.firstWaitMs : tour.clicks[static_cast<std::size_t>(tour.shots - 1)].waitMs;
    if (tour.sinceStep.elapsed() < wait) return;
    const tbx::Rect shown = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    if (!lv6test::ScreenShowsContentIn(shown.left, shown.top, shown.right, shown.bottom)) return;
    if (!lv6test::SaveScreenPicture(tour.out + "/" + PictureName(tour, tour.shots))) tour.failed = true;
    if (tour.shots == 0)
        std::ofstream(tour.out + "/client.txt", std::ios::trunc) << shown.left << " " << shown.top << "\n";
    if (tour.shots < pictures - 1) {
        const Click& c = tour.clicks[static_cast<std::size_t>(tour.shots)];
        ClickOnScreen(shown.left + c.h, shown.top + c.v);
    }
    ++tour.shots;
    tour.sinceStep.restart();
}

}  // namespace
}  // namespace script_tour_main

int main(int argc, char** argv) {
    using namespace script_tour_main;
    if (argc < 4 || (argc - 4) % 3 != 0) {
        std::fprintf(stderr, "usage: player_script_tour <scenario> <output folder> <wait ms> [<h> <v> <wait ms>]...\n");
        return 2;
    }
    Tour tour;
    tour.out = argv[2];
    std::string folder = tour.out.substr(tour.out.find_last_of('/') + 1);
    if (folder.size() > 5 && folder.compare(folder.size() - 5, 5, "_tour") == 0) folder.resize(folder.size() - 5);
    tour.prefix = folder;
    tour.firstWaitMs = std::atoi(argv[3]);
    for (int i = 4; i + 2 < argc; i += 3)
        tour.clicks.push_back(Click{std::atoi(argv[i]), std::atoi(argv[i + 1]), std::atoi(argv[i + 2])});
    tour.sinceStart.start();
    tour.sinceStep.start();

    lv6::InstallPlayerRuntimeServices();
    lv6::InstallProgramBackends();
    lv6::SetMessageLoopTurnHook([&tour] { Step(tour); });
    const int status = lv6::PlayerProgramMain({argv[1]});
    const int pictures = static_cast<int>(tour.clicks.size()) + 1;
    std::printf("status %d, pictures %d of %d\n", status, tour.shots, pictures);
    return status == 0 && !tour.failed && tour.shots == pictures ? 0 : 1;
}
