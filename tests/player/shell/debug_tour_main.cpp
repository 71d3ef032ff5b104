// player_debug_tour <scenario> <output folder> <modules folder>
// The player host run with the debug window, as a host that asks for it
// does (the program itself never asks), on a virtual X display. Twenty
// variables join the scenario and forty named events are queued to come
// due one every half second, so the queue bar shrinks while one counter
// climbs. A named event is posted and the screen saved (debug_0.png) once
// the debug window shows it fresh; the X server's test input then holds
// the debug window's lower scroll arrow, and once the list has scrolled and
// the bar has shrunk another event is posted and the screen saved
// (debug_1.png) when it shows fresh. client.txt gets the debug window's
// content rectangle (left top right bottom) and the player window's (left
// top). The press is let go only once the list has scrolled. Each state is waited for, up to a generous deadline past which the
// picture is saved as it is and the run fails. Exits 0 when both pictures
// showed their states and the run ended by itself; 1 otherwise.

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/variables.h"
#include "player/runtime/event_queue.h"
#include "player/runtime/player_state.h"
#include "player/script/engine_services.h"
#include "player/shell/debug_window.h"
#include "player/shell/player_host.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/host_windows.h"
#include "support/player/tour_support.h"
#include "tests/player/shell/debug_tour_look.h"

namespace {

// The engine's debug hooks reach the debug window; the script engine stays.
class DebugTourServices final : public lv6::ScriptRuntimeServices {
public:
    bool DebugWindowOpen() override { return lv6::IsDebugWindowActive(); }
    void ResetDebugWindowForScreen() override {
        if (lv6::DebugMode) lv6::ResetDebugWindowForScreen();
    }
    void TraceCommandInDebugWindow(std::string_view name) override {
        if (lv6::DebugMode) lv6::TraceCommandInDebugWindow(name);
    }
    void BeginIdleTiming() override { lv6::BeginIdleTiming(); }
    void EndIdleTiming() override { lv6::EndIdleTiming(); }
    void DrawDebugWindow(std::uint8_t force) override { lv6::DrawDebugWindow(force); }
    void InitDebugWindow() override { lv6::InitDebugWindow(); }
    void DisposeDebugWindow() override { lv6::DisposeDebugWindow(); }
    void DebugWindowMouseDown() override { lv6::DebugWindowMouseDown(); }
    void DebugWindowKey(char character, std::int16_t modifiers) override { lv6::DebugWindowKey(character, modifiers); }
    void RedrawDebugRect(const tbx::Rect& rect) override { lv6::RedrawDebugRect(rect); }
};

constexpr int kVariables = 20;
constexpr int kQueued = 40;

// 0 waiting for the window, 1 waiting for a fresh event, 2 waiting for
// the scroll, 3 waiting for a fresh event again, 4 done.
struct Tour {
    std::string out;
    int stage = 0;
    bool failed = false;
    bool closing = false;
    lv6test::StagedDrag hold;
    tbx::Rect debug{};
    int queued = 0;      // the queue bar's length in the first picture
    int thumbTop = -1;   // the thumb's top in the first picture
    QElapsedTimer sinceStage;
    QElapsedTimer sincePost;
    QElapsedTimer sinceLook;
    QElapsedTimer sinceStart;
};

void Close(Tour& tour) {
    tour.closing = true;
    tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
}

// The debug window as the screen shows it.
debug_tour_look::Shot LookAtDebugWindow(const tbx::Rect& debug) {
    return {lv6test::GrabScreen(), debug.left, debug.top, debug.right, debug.bottom};
}

// A press held on the screen point until the list has scrolled (the thumb
// lower).
void HoldOnScreen(Tour& tour, int h, int v) {
    tour.hold.Start(h, v, "", [] { return lv6test::PressTaken(tbx::PendingHostMessages()); },
                    [&tour] { return LookAtDebugWindow(tour.debug).ThumbTop() > tour.thumbTop; });
}

// A named event of the scenario's own: the event row shows it in red until
// the next drawing, half a second on. Posted again while it is not seen,
// in case that drawing came before the tour could look.
void PostFreshEvent(Tour& tour) {
    if (tour.sincePost.isValid() && tour.sincePost.elapsed() < 1000) return;
    tour.sincePost.start();
    lv6::PostEvent(0, lv6::kEventNamed, -1, tour.stage == 1 ? "Door opened" : "Door closed", 600, 0, 0, 0, nullptr);
}

void Fill() {
    for (int k = 1; k <= kVariables; ++k) lv6::AddVariableRecord("Counter " + std::to_string(k));
    for (int k = 1; k <= kQueued; ++k) lv6::PostEvent(0, lv6::kEventNamed, -1, "Timer tick", static_cast<std::int16_t>(30 * k), 0, 0, 0, nullptr);
}

void Step(Tour& tour) {
    if (tour.closing) return;
    if (!tour.sinceStage.isValid()) tour.sinceStage.start();
    if (!lv6test::PlayerWindowShown(lv6::PlayerRunning && lv6::DebugWindow && lv6::ExecHostWindow &&
                                        tbx::IsHostWindowVisible(lv6::DebugWindow) &&
                                        tbx::IsHostWindowVisible(lv6::ExecHostWindow),
                                    tour.sinceStage))
        return;
    if (tour.sinceLook.isValid() && tour.sinceLook.elapsed() < 20) return;
    tour.sinceLook.start();
    const tbx::Rect debug = tbx::GetHostClientScreenRect(lv6::DebugWindow);
    const std::int16_t last = lv6::TheScenario.LastVariableIndex;
    if (tour.stage > 0 && last >= 0)
        lv6::VariableListAt(last).SetCurrentValue(tour.sinceStart.elapsed() / 100);
    if (tour.stage == 0) {
        if (!lv6test::ScreenShowsContentIn(debug.left, debug.top, debug.right, debug.bottom)) return;
        Fill();
        tour.stage = 1;
        tour.sinceStage.start();
        return;
    }
    const debug_tour_look::Shot shot = LookAtDebugWindow(debug);
    bool ready = false;
    switch (tour.stage) {
        case 1:
        case 3:
            ready = shot.FreshEvent() > 10 && shot.QueueLength() > 10 && shot.ThumbTop() >= 0 &&
                    (tour.stage == 1 || shot.QueueLength() < tour.queued);
            if (!ready) PostFreshEvent(tour);
            break;
        case 2:
            ready = tour.hold.Done() && !tour.hold.Failed() && shot.ThumbTop() > tour.thumbTop &&
                    shot.QueueLength() < tour.queued;
            break;
        default: return;
    }
    if (!ready) {
        if (tour.sinceStage.elapsed() < lv6test::kTourStateDeadlineMs) return;
        std::fprintf(stderr, "stage %d: the debug window did not come to its state in time\n", tour.stage);
        tour.failed = true;
        Close(tour);
        return;
    }
    tour.sinceStage.restart();
    if (tour.stage == 2) {
        tour.sincePost.invalidate();
        PostFreshEvent(tour);
        tour.stage = 3;
        return;
    }
    const int picture = tour.stage == 1 ? 0 : 1;
    if (!lv6test::SavePicture(shot.image, tour.out + "/debug_" + std::to_string(picture) + ".png")) tour.failed = true;
    if (picture == 1) {
        tour.stage = 4;
        Close(tour);
        return;
    }
    const tbx::Rect player = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    std::ofstream(tour.out + "/client.txt") << debug.left << " " << debug.top << " " << debug.right << " "
                                            << debug.bottom << "\n"
                                            << player.left << " " << player.top << "\n";
    tour.queued = shot.QueueLength();
    tour.thumbTop = shot.ThumbTop();
    tour.debug = debug;
    // The lower arrow: the bar's last 16 pixels at the right.
    HoldOnScreen(tour, debug.right - 7, debug.bottom - 8);
    tour.stage = 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: player_debug_tour <scenario> <output folder> <modules folder>\n");
        return 2;
    }
    Tour tour;
    tour.out = argv[2];
    const std::string modules = argv[3];
    tour.sinceStart.start();

    lv6::InstallScriptEngine();
    lv6::InstallProgramBackends();
    static DebugTourServices services;
    lv6::SetRuntimeServices(&services);
    if (!lv6::LoadMessageTableFile(modules + "/Text/messages-en.txt")) return 1;
    if (lv6::LoadInterfaceResourcesFrom(modules + "/Interface") == 0) return 1;
    lv6::PlayerMode = 1;
    if (!lv6::OpenDocumentFromCommandLine({argv[1]})) return 1;
    lv6::SetMessageLoopTurnHook([&tour] { Step(tour); }, lv6::TurnHookPace::EveryTick);
    lv6::PlayerMainOptions options;
    options.debugWindow = 1;
    lv6::PlayerMain(options);
    std::printf("stage %d\n", tour.stage);
    return !tour.failed && tour.stage == 4 && tour.closing ? 0 : 1;
}
