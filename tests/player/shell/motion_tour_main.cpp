// player_motion_tour <scenario> <output folder>
// The player program in a real window on a virtual X display, playing the
// motion tour's scene (motion_tour_scene.h), whose screen sets objects
// moving when it opens. It saves the screen once the straight, path and
// pulse objects have all left their places, the leftward one wholly
// (motion_0.png), and again once each has moved on, the leftward one
// wholly off its place in the first picture and the straight ones still
// short of their targets (motion_1.png), and writes where the window's
// content lies (client.txt: left top). Then the X server's own test input presses the mouse on the
// dragged object, moves it by the drag's travel once the player follows
// the button (in its drag's loop), and lets go once the object shows at its
// new place; the screen is saved then (motion_2.png). Then the same on the
// handle by the window's travel, which drags the window, and the screen is
// saved once the window has moved and the straight motion has arrived
// (motion_3.png), the window's new place on client.txt's second line. Each state is waited
// for, up to a generous deadline past which the picture is saved as it is
// and the run fails. At every look between the program's turns, the scene
// the player composed turn by turn and its window's pixels are compared
// with a fresh composition of the same state (a shaped object reaching
// past its rectangle moves over a keyed picture and a shaped one with
// alpha): any pixel unlike it fails the run. Exits 0 when every picture
// showed its state, every look matched and the run ended by itself; 1
// otherwise.

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "player/runtime/player_state.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"
#include "player/shell/shell_services.h"
#include "player/shell/player_host.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/pixels.h"
#include "support/player/tour_support.h"
#include "tests/player/shell/motion_tour_scene.h"

namespace {

using namespace motion_tour_scene;

constexpr int kPictures = 4;

// The motions run on every turn of the program's loop and on every turn of
// a drag's own loop; between two turns of the program's loop (when the tour
// looks) only a drag runs them more than once.
int g_motionsSinceTurn = 0;

class MotionTourServices final : public lv6::PlayerRuntimeServices {
public:
    void RunMotions() override {
        lv6::PlayerRuntimeServices::RunMotions();
        ++g_motionsSinceTurn;
    }
};

// The player follows the button in a drag's loop: the press taken, and
// its grab of the pointer made before the pointer moves.
bool InDrag() { return lv6test::PressTaken(tbx::PendingHostMessages()) && g_motionsSinceTurn >= 3; }

struct Tour {
    std::string out;
    int shots = 0;
    // Looks compared with a fresh composition.
    int looks = 0;
    bool failed = false;
    bool closing = false;
    lv6test::StagedDrag drag;
    tbx::Rect firstClient{};
    // Where the moving objects showed in the last picture.
    lv6test::Found straight, path, pulse, back;
    QElapsedTimer sinceStep;
    QElapsedTimer sinceLook;
};

void Close(Tour& tour) {
    tour.closing = true;
    tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
}

lv6test::Found Where(const QImage& content, QRgb rgb) {
    return lv6test::FindColour(content, rgb, 0, 0, kSceneWidth, kSceneHeight);
}
lv6test::Found Start(const lv6write::TestRect& r) { return {r.left, r.top, r.right, r.bottom}; }

bool At(const QImage& content, const lv6write::TestRect& r, int dh, int dv, QRgb rgb) {
    return lv6test::Shows(content, {{CentreH(r) + dh, CentreV(r) + dv, rgb, 4}});
}

bool ObjectDragged(const tbx::Rect& client) {
    const QImage content = lv6test::GrabScreen(client.left, client.top, client.right, client.bottom);
    return At(content, kDrag, kDragDh, kDragDv, kDragRgb) && !At(content, kDrag, 0, 0, kDragRgb);
}

bool WindowDragged(const Tour& tour) {
    const tbx::Rect client = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    return client.left - tour.firstClient.left == kWindowDh && client.top - tour.firstClient.top == kWindowDv;
}

// A press at the screen point, a move in small steps by (dh, dv) once the
// player follows the button, and a release once `arrived` holds.
void DragOnScreen(Tour& tour, int h, int v, int dh, int dv, std::function<bool()> arrived) {
    std::string moves;
    constexpr int kSteps = 6;
    for (int i = 1; i <= kSteps; ++i)
        moves += "mousemove " + std::to_string(h + dh * i / kSteps) + " " + std::to_string(v + dv * i / kSteps) + " ";
    tour.drag.Start(h, v, moves, InDrag, std::move(arrived));
}

// Pixels of the scene, then of the player window, unlike a fresh
// composition of the same state, which the scene then holds.
std::pair<int, int> UnlikeAFreshComposition() {
    const tbx::PixMap* scene = lv6::SceneOffscreen.pixMap();
    const tbx::PixMap* window = lv6::PlayerPort ? lv6::PlayerPort->pixMap : nullptr;
    if (!scene || !window) return {-1, -1};
    const int width = lv6::SceneRect.right - lv6::SceneRect.left;
    const int height = lv6::SceneRect.bottom - lv6::SceneRect.top;
    std::vector<std::uint32_t> turned;
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) turned.push_back(tbx::ReadPixel(scene, h, v) & 0xFFFFFF);
    lv6::RedrawWholeScene();
    std::pair<int, int> unlike{0, 0};
    for (int v = 0, k = 0; v < height; ++v)
        for (int h = 0; h < width; ++h, ++k) {
            const std::uint32_t fresh = tbx::ReadPixel(scene, h, v) & 0xFFFFFF;
            unlike.first += turned[static_cast<std::size_t>(k)] != fresh;
            unlike.second += (tbx::ReadPixel(window, h, v) & 0xFFFFFF) != fresh;
        }
    return unlike;
}

// Whether the window's content shows the state of the next picture.
bool ShowsNextState(Tour& tour, const QImage& content, const tbx::Rect& client) {
    const lv6test::Found straight = Where(content, kStraightRgb);
    switch (tour.shots) {
        case 0:
        case 1: {
            const lv6test::Found path = Where(content, kPathRgb), pulse = Where(content, kPulseRgb);
            const lv6test::Found& lastStraight = tour.shots == 0 ? Start(kStraight) : tour.straight;
            // The leftward one wholly off its start, and then off the
            // place of the first picture too.
            const lv6test::Found back = Where(content, kBackRgb);
            const lv6test::Found& lastBack = tour.shots == 0 ? Start(kBack) : tour.back;
            const bool moved = straight.left > lastStraight.left && straight.left < kStraightTargetLeft &&
                               straight.top == kStraight.top && path.left >= 0 && pulse.left >= 0 &&
                               path != (tour.shots == 0 ? Start(kPath) : tour.path) &&
                               pulse != (tour.shots == 0 ? Start(kPulse) : tour.pulse) && back.left >= 0 &&
                               back.right <= lastBack.left && back.left > kBackTargetLeft;
            if (moved) tour.straight = straight, tour.path = path, tour.pulse = pulse, tour.back = back;
            return moved;
        }
        case 2:
            return tour.drag.Done() && At(content, kDrag, kDragDh, kDragDv, kDragRgb) &&
                   !At(content, kDrag, 0, 0, kDragRgb);
        default:
            return tour.drag.Done() && client.left - tour.firstClient.left == kWindowDh &&
                   client.top - tour.firstClient.top == kWindowDv &&
                   lv6test::Shows(content, {{kStraightTargetLeft + 20, kStraight.top + 20, kStraightRgb, 4},
                                            {CentreH(kHandle), CentreV(kHandle), kHandleRgb, 4}});
    }
}

void WriteClient(Tour& tour, const tbx::Rect& client, bool append) {
    std::ofstream(tour.out + "/client.txt", append ? std::ios::app : std::ios::trunc)
        << client.left << " " << client.top << "\n";
}

void Step(Tour& tour) {
    g_motionsSinceTurn = 0;
    if (tour.closing) return;
    if (!tour.sinceStep.isValid()) tour.sinceStep.start();
    if (!lv6test::PlayerWindowShown(lv6::ExecHostWindow && tbx::IsHostWindowVisible(lv6::ExecHostWindow), tour.sinceStep))
        return;
    if (tour.shots >= kPictures) {
        Close(tour);
        return;
    }
    // A look costs a grab of the window: a few a second leave the player
    // its time.
    if (tour.sinceLook.isValid() && tour.sinceLook.elapsed() < 20) return;
    tour.sinceLook.start();
    const auto [scene, window] = UnlikeAFreshComposition();
    ++tour.looks;
    if (scene != 0 || window != 0) {
        std::fprintf(stderr, "look %d: %d pixels of the scene and %d of the window unlike a fresh composition\n",
                     tour.looks, scene, window);
        tour.failed = true;
        lv6test::SaveScreenPicture(tour.out + "/motion_unlike.png");
        Close(tour);
        return;
    }
    const tbx::Rect client = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    const QImage content = lv6test::GrabScreen(client.left, client.top, client.right, client.bottom);
    const bool late = tour.sinceStep.elapsed() > lv6test::kTourStateDeadlineMs;
    if (!ShowsNextState(tour, content, client)) {
        if (!late) return;
        std::fprintf(stderr, "motion_%d.png: the screen did not come to its state in time\n", tour.shots);
        tour.failed = true;
    }
    tour.sinceStep.restart();
    // A drag given up fails the tour.
    if (tour.drag.Failed()) tour.failed = true;
    if (!lv6test::SaveScreenPicture(tour.out + "/motion_" + std::to_string(tour.shots++) + ".png")) tour.failed = true;
    if (tour.shots == 1) {
        tour.firstClient = client;
        WriteClient(tour, client, false);
    }
    if (tour.shots == 2)
        DragOnScreen(tour, client.left + CentreH(kDrag), client.top + CentreV(kDrag), kDragDh, kDragDv,
                     [client] { return ObjectDragged(client); });
    if (tour.shots == 3)
        DragOnScreen(tour, client.left + CentreH(kHandle), client.top + CentreV(kHandle), kWindowDh, kWindowDv,
                     [&tour] { return WindowDragged(tour); });
    if (tour.shots == 4) WriteClient(tour, client, true);
    if (tour.failed) Close(tour);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: player_motion_tour <scenario> <output folder>\n");
        return 2;
    }
    Tour tour;
    tour.out = argv[2];

    lv6::InstallPlayerRuntimeServices();
    MotionTourServices services;
    lv6::SetRuntimeServices(&services);
    lv6::InstallProgramBackends();
    lv6::SetMessageLoopTurnHook([&tour] { Step(tour); }, lv6::TurnHookPace::EveryTick);
    const int status = lv6::PlayerProgramMain({argv[1]});
    lv6::SetMessageLoopTurnHook(nullptr);
    lv6::SetRuntimeServices(nullptr);
    std::printf("status %d, pictures %d, looks like a fresh composition %d\n", status, tour.shots, tour.looks);
    return status == 0 && !tour.failed && tour.shots == kPictures ? 0 : 1;
}
