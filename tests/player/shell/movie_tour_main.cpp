// player_movie_tour <scenario> <output folder> <h> <v>: the player program
// in a real window on a virtual X display, playing a scenario with a movie
// and its controller. Once the first screen shows it saves the screen
// (movie_0.png) and writes where the window's content lies on the screen
// (client.txt: left top); then it clicks the window at (h, v) (the play
// button of the controller) the way a person does, starts the screen's
// animated strips and its movies drawn in the scene as the strip and movie
// commands do, and saves the screen twice while the movies play
// (movie_1.png, movie_2.png). Then it closes the
// window. Exits 0 when every picture was saved and the run ended by itself;
// 1 otherwise (a watchdog closes the window after 60 s).

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "player/model/media_records.h"
#include "player/model/ticks.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/movie_slots.h"
#include "player/runtime/object_instance.h"
#include "player/shell/shell_services.h"
#include "player/shell/player_host.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/host_windows.h"
#include "support/player/tour_support.h"

namespace {

constexpr int kPictures = 3;
// Time for the window to show, and between the pictures while it plays.
constexpr int kFirstWaitMs = 1000;
constexpr int kPlayWaitMs = 600;

struct Tour {
    std::string out;
    int h = 0;
    int v = 0;
    int shots = 0;
    bool clicked = false;
    bool failed = false;
    bool closing = false;
    QElapsedTimer sinceStep;
    QElapsedTimer sinceStart;
};

bool SaveScreen(Tour& tour) {
    return lv6test::SaveScreenPicture(tour.out + "/movie_" + std::to_string(tour.shots++) + ".png");
}


// What the image-strip command does to the strips it starts, which this
// player does not have yet: every strip of the screen loops from frame 0.
void StartStrips() {
    const std::uint32_t now = static_cast<std::uint32_t>(lv6::TickCount());
    for (int k = 0; k <= lv6::LastLoadedMediaIndex && k < lv6::kLoadedMediaSize; ++k) {
        lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[k];
        const std::int16_t media = lv6::MediaIndexFromId(slot.mediaId);
        if (media < 0 || lv6::MediaListAt(media).Kind() != lv6::kMediaAnimatedImage) continue;
        slot.animationStart = now;
        slot.animationRunning = 1;
        slot.animationLoops = 1;
        slot.frameGrid.currentFrame = 0;
        slot.lastFrameShown = 0;
    }
}

// What the movie command does, which this player does not have yet: each
// movie drawn in the scene starts from its beginning, looping.
void StartSceneMovies() {
    for (std::int16_t k = 0; k <= lv6::LastWalkedInstanceIndex(); ++k) {
        const lv6::ObjectInstance& instance = lv6::ObjectInstanceAt(k);
        if (instance.movie && !instance.directToScreen) lv6::StartMediaMovie(k, instance.mediaIndex, 1, 0, 1, 100);
    }
}

void Close(Tour& tour) {
    tour.closing = true;
    tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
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
    if (tour.sinceStep.elapsed() < (tour.clicked ? kPlayWaitMs : kFirstWaitMs)) return;
    tour.sinceStep.restart();
    if (tour.shots >= kPictures) {
        Close(tour);
        return;
    }
    const tbx::Rect shown = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    // Waits for the window's first paint, within the watchdog's time.
    if (!lv6test::ScreenShowsContentIn(shown.left, shown.top, shown.right, shown.bottom)) return;
    if (!SaveScreen(tour)) tour.failed = true;
    if (tour.clicked) return;
    const tbx::Rect client = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    std::ofstream(tour.out + "/client.txt") << client.left << " " << client.top << "\n";
    lv6test::ClickAt(QPoint(client.left + tour.h, client.top + tour.v));
    StartStrips();
    StartSceneMovies();
    tour.clicked = true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: player_movie_tour <scenario> <output folder> <h> <v>\n");
        return 2;
    }
    Tour tour;
    tour.out = argv[2];
    tour.h = std::atoi(argv[3]);
    tour.v = std::atoi(argv[4]);
    tour.sinceStart.start();
    tour.sinceStep.start();

    lv6::InstallPlayerRuntimeServices();
    lv6::InstallProgramBackends();
    lv6::SetMessageLoopTurnHook([&tour] { Step(tour); });
    const int status = lv6::PlayerProgramMain({argv[1]});
    std::printf("status %d, pictures %d\n", status, tour.shots);
    return status == 0 && !tour.failed && tour.shots == kPictures ? 0 : 1;
}
