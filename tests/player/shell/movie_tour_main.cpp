// player_movie_tour <scenario> <output folder>: the player program in a
// real window on a virtual X display, playing the movie tour's scene
// (movie_tour_scene.h): a movie with its controller beside pictures, a
// strip, a movie drawn in the scene and a panorama under its controller.
// Once the first screen shows and has come to rest it saves the screen
// (movie_0.png) and writes where the window's content lies on the screen
// (client.txt: left top); then it clicks the controller's play button the
// way a person does, starts the screen's animated strips and its movies
// drawn in the scene as the strip and movie commands do, and saves the
// screen once both movies show a later frame (movie_1.png) and again once
// both have moved on from there and the strip has left its first cell in
// one of the two (movie_2.png). Then it drags in the panorama with the X
// server's test input (a press at its centre, a move to the left, held
// until the centre shows the first node's sector at pan 90 and the linking
// hot spot is in view, a release) and saves the screen once the panorama
// rests (movie_3.png); then it clicks the linking hot spot and saves the
// screen once the panorama is at the next node and shows its default view
// (movie_4.png). Each state is
// waited for, up to a generous deadline past which the picture is saved
// as it is and the run fails. Then it closes the window. Exits 0 when
// every picture showed its state and the run ended by itself; 1 otherwise.
// With --leave-loading first, it plays the leaving scene instead
// (movie_tour_leave.cpp).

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
#include "player/runtime/panoramas.h"
#include "player/shell/shell_services.h"
#include "player/shell/player_host.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/panorama.h"
#include "support/player/tour_support.h"
#include "tests/player/shell/movie_tour_scene.h"

namespace {

using namespace movie_tour_scene;

// The movies' pictures, then the panorama's.
constexpr int kMoviePictures = 3;
constexpr int kPictures = 5;
// How far left of the press the drag holds the pointer: the view turns at
// a speed growing with it, so a short way keeps it slow enough to stop in
// the sector wanted.
constexpr int kDragReach = 30;

enum class PanoramaStage { Waiting, Dragging, Clicking };

struct Tour {
    std::string out;
    int shots = 0;
    bool clicked = false;
    bool failed = false;
    bool closing = false;
    lv6test::ScreenRest rest;
    PanoramaStage panorama = PanoramaStage::Waiting;
    lv6test::StagedDrag drag;
    lv6test::ScreenInput input;
    lv6test::ScreenRest panoramaRest;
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

// The panorama's box on the screen.
QImage GrabPanorama(const tbx::Rect& client) {
    return lv6test::GrabScreen(client.left + kPanorama.left, client.top + kPanorama.top,
                               client.left + kPanorama.right, client.top + kPanorama.bottom);
}

bool CentreShows(const tbx::Rect& client, std::uint32_t node, float pan) {
    const QImage box = GrabPanorama(client);
    const int h = CentreH(kPanorama) - kPanorama.left, v = CentreV(kPanorama) - kPanorama.top;
    return box.valid(h, v) && ShowsPanoramaColour(box.pixel(h, v) & 0xFFFFFF, node, pan);
}

// The node the panorama's view is in, as the view service reads it.
std::int32_t PanoramaNode() {
    std::int32_t node = 0;
    float pan = 0, tilt = 0, field = 0;
    lv6::GetVRView(lv6::MediaIndexFromId(kPanoramaMediaId), node, pan, tilt, field);
    return node;
}

// A point of the window over the linking hot spot in the current view,
// the one nearest the middle of the points over it; false when the view
// does not show it.
bool LinkSpotPoint(QPoint* at) {
    const std::int16_t k = lv6::FindMediaSlot(kPanoramaMediaId);
    if (k < 0) return false;
    const lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[k];
    tbx::QTVRInstance instance = nullptr;
    if (!slot.panoramaTrack || tbx::QTVRGetQTVRInstance(&instance, slot.panoramaTrack, slot.controller) != tbx::noErr)
        return false;
    std::vector<QPoint> over;
    for (int v = kPanorama.top + 2; v < kPanorama.bottom - 2; v += 3) {
        for (int h = kPanorama.left + 2; h < kPanorama.right - 2; h += 3) {
            std::uint32_t id = 0;
            const tbx::Point pt{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)};
            if (tbx::QTVRPtToHotSpotID(instance, pt, &id) == tbx::noErr && id == kLinkSpot) over.emplace_back(h, v);
        }
    }
    // A sliver at the box's edge is no place to click.
    if (over.size() < 9) return false;
    QPoint middle;
    for (const QPoint& p : over) middle += p;
    middle /= static_cast<int>(over.size());
    *at = over.front();
    for (const QPoint& p : over)
        if ((p - middle).manhattanLength() < (*at - middle).manhattanLength()) *at = p;
    return true;
}

// Turned far enough: the centre shows the first node's sector where the
// linking hot spot is, and the spot is in view.
bool PanoramaTurned(const tbx::Rect& client) {
    QPoint spot;
    return CentreShows(client, kFirstNode, kTurnedPan) && LinkSpotPoint(&spot);
}

void StartPanoramaDrag(Tour& tour, const tbx::Rect& client) {
    const int h = client.left + CentreH(kPanorama), v = client.top + CentreV(kPanorama);
    // Pan grows to the left: held left of the press, the view turns
    // towards the linking hot spot.
    const std::string moves = "mousemove " + std::to_string(h - kDragReach / 2) + " " + std::to_string(v) +
                              " mousemove " + std::to_string(h - kDragReach) + " " + std::to_string(v);
    tour.drag.Start(h, v, moves, [] { return lv6test::PressTaken(tbx::PendingHostMessages()); },
                    [client] { return PanoramaTurned(client); });
    tour.panorama = PanoramaStage::Dragging;
    tour.panoramaRest.Restart();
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

// The panorama's two pictures: once the drag is over and the view rests,
// then once the click on the linking hot spot shows the next node.
void PanoramaStep(Tour& tour, const tbx::Rect& client) {
    const bool late = tour.sinceStep.elapsed() > lv6test::kTourStateDeadlineMs;
    if (tour.panorama == PanoramaStage::Dragging) {
        const bool rests = tour.drag.Done() &&
                           tour.panoramaRest.Settled(client.left + kPanorama.left, client.top + kPanorama.top,
                                                     client.left + kPanorama.right, client.top + kPanorama.bottom);
        if (!rests && !late) return;
        if (late || tour.drag.Failed()) {
            std::fprintf(stderr, "movie_3.png: the panorama did not turn in time\n");
            tour.failed = true;
        }
        QPoint spot;
        if (!tour.failed && !LinkSpotPoint(&spot)) {
            std::fprintf(stderr, "movie_3.png: the linking hot spot is not in view\n");
            tour.failed = true;
        }
        if (!SaveScreen(tour)) tour.failed = true;
        if (tour.failed) {
            Close(tour);
            return;
        }
        const std::string at = std::to_string(client.left + spot.x()) + " " + std::to_string(client.top + spot.y());
        if (!tour.input.Start("mousemove " + at + " click 1")) tour.failed = true;
        tour.panorama = PanoramaStage::Clicking;
        tour.sinceStep.restart();
        return;
    }
    // Arrived in its default view.
    const bool arrived = tour.input.Done() && PanoramaNode() == static_cast<std::int32_t>(kNextNode) &&
                         CentreShows(client, kNextNode, 0);
    if (!arrived && !late) return;
    if (!arrived) {
        std::fprintf(stderr, "movie_4.png: the panorama did not go to its next node in time\n");
        tour.failed = true;
    }
    if (!SaveScreen(tour)) tour.failed = true;
    Close(tour);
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
    if (tour.shots >= kMoviePictures) {
        PanoramaStep(tour, client);
        return;
    }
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
    if (tour.shots == kMoviePictures) StartPanoramaDrag(tour, client);
    if (tour.clicked) return;
    std::ofstream(tour.out + "/client.txt") << client.left << " " << client.top << "\n";
    tour.last = FramesShown(lv6test::GrabScreen(client.left, client.top, client.right, client.bottom));
    lv6test::ClickAt(QPoint(client.left + kPlayH, client.top + kPlayV));
    StartStrips();
    StartSceneMovies();
    tour.clicked = true;
}

}  // namespace

namespace movie_tour_leave {
int RunLeavingTour(const std::string& scenario, const std::string& out);
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--leave-loading") return movie_tour_leave::RunLeavingTour(argv[2], argv[3]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: player_movie_tour [--leave-loading] <scenario> <output folder>\n");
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
