// player_movie_tour --leave-loading <scenario> <output folder>: the player
// program in a real window on a virtual X display, playing the leaving
// scene (movie_tour_scene.h). Once the first screen shows and rests, it
// types the key that goes to the screen of the largest panorama node; some
// steps into that node's load it types the key that goes to the next
// screen, and lets the load go on once the key waits for the player (the
// load is still far from its end then). Once the next screen shows alone
// in the whole window and rests, it checks that nothing of the panorama is
// left to load, held or drawn, saves the screen (leave.png) and where the
// window's content lies on it (leave_client.txt: left top), and closes the
// window. Each state is waited for, up to a generous deadline past which
// the picture is saved as it is and the run fails. Exits 0 when every
// state came and the run ended by itself; 1 otherwise.

#include <QElapsedTimer>
#include <QImage>

#include <cstdio>
#include <fstream>
#include <string>

#include "player/model/screens.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/player_state.h"
#include "player/shell/player_host.h"
#include "player/shell/program_entry.h"
#include "player/shell/shell_services.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/movie.h"
#include "player/toolbox/panorama_file.h"
#include "player/toolbox/pausable_work.h"
#include "player/toolbox/work_steps.h"
#include "support/player/tour_support.h"
#include "tests/player/shell/movie_tour_scene.h"

namespace movie_tour_leave {
namespace {

using namespace movie_tour_scene;

// Steps into the panorama's load (its sample tables) when the key comes.
constexpr std::int64_t kKeyAfterSteps = 100;

enum class Stage { Starting, Leaving };

struct Tour {
    std::string out;
    Stage stage = Stage::Starting;
    bool failed = false;
    bool closing = false;
    bool saved = false;
    lv6test::ScreenRest rest;
    lv6test::ScreenInput toLoading;
    lv6test::ScreenInput toNext;
    QElapsedTimer sinceStep;
    // The screen current when the key to the next one came, and whether
    // it came while the load went on.
    std::int16_t screenAtKey = -1;
    bool keyCame = false;
};

void Close(Tour& tour) {
    tour.closing = true;
    tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
}

bool Fail(Tour& tour, const char* why) {
    std::fprintf(stderr, "leave.png: %s\n", why);
    tour.failed = true;
    return false;
}

// Inside the panorama's load: the key to the next screen, typed; the load
// goes on once the key waits for the player's loop.
void TypeKeyWhileLoading(Tour& tour) {
    tour.screenAtKey = lv6::ThePlayerState.currentScreen;
    if (!tour.toNext.Start(std::string("key --clearmodifiers ") + kToNext)) {
        Fail(tour, "xdotool cannot be run");
        return;
    }
    QElapsedTimer since;
    since.start();
    while (!tbx::HostInputWaiting()) {
        if (since.elapsed() > lv6test::kTourStateDeadlineMs) {
            Fail(tour, "the key did not come while the panorama loaded");
            return;
        }
        tbx::WaitForHostInput(20);
    }
    tour.keyCame = true;
}

// The window's whole content shows the colour, on a grid of points.
bool ShowsOnly(const tbx::Rect& client, QRgb rgb) {
    const QImage content = lv6test::GrabScreen(client.left, client.top, client.right, client.bottom);
    if (content.isNull()) return false;
    for (int v = 2; v < content.height(); v += 8) {
        for (int h = 2; h < content.width(); h += 8)
            if (Distance(content.pixel(h, v) & 0xFFFFFF, rgb) > 4) return false;
    }
    return true;
}

// On the next screen: nothing of the panorama loaded, left to load, held
// or drawn; its load ended long before the node's tiles were decoded.
bool NothingOfThePanoramaLeft(Tour& tour) {
    if (!tour.keyCame) return Fail(tour, "the key did not come while the panorama loaded");
    if (tour.screenAtKey != lv6::ScreenIndexFromId(kLoadingScreen))
        return Fail(tour, "the key came while another screen than the panorama's was current");
    if (tbx::PanoramaTileDecodeCount() >= kLoadingTiles) return Fail(tour, "the panorama's load went on to its end");
    if (lv6::FindMediaSlot(kLoadingMediaId) >= 0 || lv6::MediaLoadsCutShort())
        return Fail(tour, "the panorama is still loaded or waits to load");
    if (tbx::LiveMovieCount() != 0) return Fail(tour, "a movie of the panorama lives on");
    if (tbx::PausedWorkCount() != 0) return Fail(tour, "the panorama's paused load is still held");
    return true;
}

void Step(Tour& tour) {
    if (tour.closing) return;
    if (!tour.sinceStep.isValid()) tour.sinceStep.start();
    if (!lv6test::PlayerWindowShown(lv6::ExecHostWindow && tbx::IsHostWindowVisible(lv6::ExecHostWindow),
                                    tour.sinceStep))
        return;
    const tbx::Rect client = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    const bool late = tour.sinceStep.elapsed() > lv6test::kTourStateDeadlineMs;
    const auto on = [](std::uint16_t id) { return lv6::ThePlayerState.currentScreen == lv6::ScreenIndexFromId(id); };
    if (tour.stage == Stage::Starting) {
        const bool ready = on(kStartScreen) && ShowsOnly(client, kStartRgb) &&
                           tour.rest.Settled(client.left, client.top, client.right, client.bottom);
        if (!ready) {
            if (late) {
                Fail(tour, "the first screen did not show in time");
                Close(tour);
            }
            return;
        }
        tbx::CallAtWorkStep(tbx::WorkSteps() + kKeyAfterSteps, [&tour] { TypeKeyWhileLoading(tour); });
        if (!tour.toLoading.Start(std::string("key --clearmodifiers ") + kToLoading)) {
            Fail(tour, "xdotool cannot be run");
            Close(tour);
            return;
        }
        tour.stage = Stage::Leaving;
        tour.rest.Restart();
        tour.sinceStep.restart();
        return;
    }
    const bool left = on(kNextScreen) && ShowsOnly(client, kNextRgb) &&
                      tour.rest.Settled(client.left, client.top, client.right, client.bottom);
    if (!left && !late) return;
    if (!left) Fail(tour, "the next screen did not show alone in time");
    if (left) NothingOfThePanoramaLeft(tour);
    tour.saved = lv6test::SaveScreenPicture(tour.out + "/leave.png");
    std::ofstream(tour.out + "/leave_client.txt") << client.left << " " << client.top << "\n";
    Close(tour);
}

}  // namespace

int RunLeavingTour(const std::string& scenario, const std::string& out) {
    Tour tour;
    tour.out = out;
    lv6::InstallPlayerRuntimeServices();
    lv6::InstallProgramBackends();
    lv6::SetMessageLoopTurnHook([&tour] { Step(tour); }, lv6::TurnHookPace::EveryTick);
    const int status = lv6::PlayerProgramMain({scenario});
    tbx::CallAtWorkStep(-1, nullptr);
    std::printf("status %d, picture %s\n", status, tour.saved ? "saved" : "not saved");
    return status == 0 && !tour.failed && tour.saved ? 0 : 1;
}

}  // namespace movie_tour_leave
