// player_skin_tour <scenario> <output folder> <marks file> <made|recut>
// The player program in a real window on a virtual X display, playing a
// scenario with a window skin.
// "made": the program as it stands, its window made frameless and cut for
// the skin loaded with the scenario; "recut": the shell hides the skin
// while the window is made with its title bar, and the skin is applied to
// it on the loop's first turn, as a script changing the skin does.
// Saves the empty desktop first (desktop.png), then, once the window shows
// the marks file's marks of picture 0 and has come to rest, the screen
// (skin_<mode>.png) and where the window's content lies
// (client_<mode>.txt: left top); past a generous deadline the picture is
// saved as it is and the run fails. Exits 0 when both pictures were saved
// and the run ended by itself; 1 otherwise.

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "player/model/seams.h"
#include "player/script/engine_services.h"
#include "player/shell/player_host.h"
#include "player/shell/program_entry.h"
#include "player/shell/shell_services.h"
#include "player/shell/window_skin.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "support/player/tour_support.h"

namespace skin_tour_main {
namespace {

struct Tour {
    std::string out;
    std::string mode;
    std::vector<lv6test::Mark> marks;
    bool cut = false;
    bool saved = false;
    bool failed = false;
    bool closing = false;
    lv6test::ScreenRest rest;
    QElapsedTimer sinceStart;
    QElapsedTimer sinceCut;
};

Tour* g_tour = nullptr;

class SkinShell final : public lv6::PlayerShellServices {
public:
    // "recut": no skin is seen while the window is made.
    bool HasWindowSkin() override { return lv6::HasWindowSkin() && (g_tour->mode != "recut" || g_tour->cut); }
    void ReloadWindowSkin() override { lv6::ReloadWindowSkin(); }
    void ClearWindowSkin() override { lv6::ClearWindowSkin(); }
};

class SkinRuntime final : public lv6::ScriptRuntimeServices {
public:
    void DrawWindowSkin() override {
        tbx::GWorldPtr world = nullptr;
        tbx::GDHandle device = nullptr;
        tbx::GetGWorld(&world, &device);
        if (world) lv6::DrawWindowSkin(world, world->portRect);
    }
};

void Close(Tour& tour) {
    tour.closing = true;
    tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
}

void Step(Tour& tour) {
    if (tour.closing) return;
    if (!tour.sinceStart.isValid()) tour.sinceStart.start();
    if (!lv6test::PlayerWindowShown(lv6::ExecHostWindow && tbx::IsHostWindowVisible(lv6::ExecHostWindow), tour.sinceStart))
        return;
    if (!tour.cut && tour.mode == "made") {
        tour.cut = true;
        tour.sinceCut.start();
        return;
    }
    if (!tour.cut) {
        if (!lv6::CutWindowToSkin(lv6::ExecHostWindow)) {
            std::fprintf(stderr, "the window was not cut to the skin\n");
            tour.failed = true;
            Close(tour);
            return;
        }
        tour.cut = true;
        tour.sinceCut.start();
        return;
    }
    if (tour.saved) {
        Close(tour);
        return;
    }
    const tbx::Rect shown = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    if (!lv6test::ScreenShowsContentIn(shown.left, shown.top, shown.right, shown.bottom) ||
        !tour.rest.Settled(shown.left, shown.top, shown.right, shown.bottom) ||
        !lv6test::Shows(tour.rest.Last(), tour.marks)) {
        if (tour.sinceCut.elapsed() < lv6test::kTourStateDeadlineMs) return;
        std::fprintf(stderr, "the window did not come to its state in time\n");
        tour.failed = true;
    }
    if (!lv6test::SaveScreenPicture(tour.out + "/skin_" + tour.mode + ".png")) tour.failed = true;
    std::ofstream(tour.out + "/client_" + tour.mode + ".txt", std::ios::trunc) << shown.left << " " << shown.top << "\n";
    tour.saved = true;
}

}  // namespace
}  // namespace skin_tour_main

int main(int argc, char** argv) {
    using namespace skin_tour_main;
    if (argc != 5) {
        std::fprintf(stderr, "usage: player_skin_tour <scenario> <output folder> <marks file> <made|recut>\n");
        return 2;
    }
    Tour tour;
    tour.out = argv[2];
    tour.marks = lv6test::ReadMarks(argv[3])[0];
    tour.mode = argv[4];
    g_tour = &tour;

    lv6::InstallProgramBackends();
    lv6::InstallPlayerRuntimeServices();
    SkinRuntime runtime;
    SkinShell shell;
    if (tour.mode == "recut") {
        lv6::SetRuntimeServices(&runtime);
        lv6::SetPlayerShell(&shell);
    }
    if (!lv6test::SaveScreenPicture(tour.out + "/desktop.png")) return 1;

    lv6::SetMessageLoopTurnHook([&tour] { Step(tour); }, lv6::TurnHookPace::EveryTick);
    const int status = lv6::PlayerProgramMain({argv[1]});
    lv6::SetMessageLoopTurnHook(nullptr);
    lv6::SetPlayerShell(nullptr);
    lv6::SetRuntimeServices(nullptr);
    std::printf("status %d, cut %d, saved %d\n", status, tour.cut ? 1 : 0, tour.saved ? 1 : 0);
    return status == 0 && !tour.failed && tour.saved ? 0 : 1;
}
