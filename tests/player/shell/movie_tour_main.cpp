// player_movie_tour <scenario> <output folder>: the player program in a
// real window on a virtual X display, playing the movie tour's scene
// (movie_tour_scene.h): a movie with its controller beside pictures, a
// strip and a movie drawn in the scene. Once the first screen shows and has
// come to rest it saves the screen (movie_0.png) and writes where the
// window's content lies on the screen (client.txt: left top); then it
// clicks the controller's play button the way a person does, starts the
// screen's animated strips and its movies drawn in the scene as the strip
// and movie commands do, and saves the screen once both movies show a later
// frame (movie_1.png) and again once both have moved on from there and the
// strip has left its first cell in one of the two (movie_2.png). Each state
// is waited for, up to a generous deadline past which the picture is saved
// as it is and the run fails. Then it closes the window. Exits 0 when every
// picture showed its state and the run ended by itself; 1 otherwise.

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
#include "tests/player/shell/movie_tour_scene.h"

namespace {

using namespace movie_tour_scene;

constexpr int kPictures = 3;

struct Tour {
    std::string out;
    int shots = 0;
    bool clicked = false;
    bool failed = false;
    bool closing = false;
    lv6test::ScreenRest rest;
    movie_tour_scene::Frames last;
    QElapsedTimer sinceStep;
    QElapsedTimer sinceLook;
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

// Whether the window's content shows the state of the next picture.
bool ShowsNextState(Tour& tour, const tbx::Rect& client) {
    if (tour.shots == 0) return tour.rest.Settled(client.left, client.top, client.right, client.bottom);
    const Frames now = FramesShown(lv6test::GrabScreen(client.left, client.top, client.right, client.bottom));
    if (now.film <= tour.last.film || now.scene <= tour.last.scene) return false;
    if (tour.shots == 2 && tour.last.strip == 0 && now.strip == 0) return false;
    tour.last = now;
    return true;
}

void Step(Tour& tour) {
    if (tour.closing) return;
    if (!tour.sinceStep.isValid()) tour.sinceStep.start();
    if (!lv6test::PlayerWindowShown(lv6::ExecHostWindow && tbx::IsHostWindowVisible(lv6::ExecHostWindow), tour.sinceStep))
        return;
    if (tour.shots >= kPictures) {
        Close(tour);
        return;
    }
    if (tour.sinceLook.isValid() && tour.sinceLook.elapsed() < 20) return;
    tour.sinceLook.start();
    const tbx::Rect client = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    if (!ShowsNextState(tour, client)) {
        if (tour.sinceStep.elapsed() < lv6test::kTourStateDeadlineMs) return;
        std::fprintf(stderr, "movie_%d.png: the screen did not come to its state in time\n", tour.shots);
        tour.failed = true;
    }
    tour.sinceStep.restart();
    if (!SaveScreen(tour)) tour.failed = true;
    if (tour.failed) {
        Close(tour);
        return;
    }
    if (tour.clicked) return;
    std::ofstream(tour.out + "/client.txt") << client.left << " " << client.top << "\n";
    tour.last = FramesShown(lv6test::GrabScreen(client.left, client.top, client.right, client.bottom));
    lv6test::ClickAt(QPoint(client.left + kPlayH, client.top + kPlayV));
    StartStrips();
    StartSceneMovies();
    tour.clicked = true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: player_movie_tour <scenario> <output folder>\n");
        return 2;
    }
    Tour tour;
    tour.out = argv[2];

    lv6::InstallPlayerRuntimeServices();
    lv6::InstallProgramBackends();
    lv6::SetMessageLoopTurnHook([&tour] { Step(tour); }, lv6::TurnHookPace::EveryTick);
    const int status = lv6::PlayerProgramMain({argv[1]});
    std::printf("status %d, pictures %d\n", status, tour.shots);
    return status == 0 && !tour.failed && tour.shots == kPictures ? 0 : 1;
}
