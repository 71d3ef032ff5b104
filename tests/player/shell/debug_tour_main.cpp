// player_debug_tour <scenario> <output folder> <modules folder>
// The player host run with the debug window, as a host that asks for it
// does (the program itself never asks), on a virtual X display. Twenty
// variables join the scenario and forty named events are queued to come
// due one every half second, so the queue bar shrinks while one counter
// climbs. The screen is saved (debug_0.png) with a fresh event shown, the
// X server's test input then holds the debug window's lower scroll arrow,
// and the screen is saved again (debug_1.png) with a fresh event once the
// list has scrolled. client.txt gets the debug window's content rectangle
// (left top right bottom) and the player window's (left top).
// Exits 0 when both pictures were saved and the run ended by itself; 1
// otherwise (a watchdog closes the window after 60 s).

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

struct Tour {
    std::string out;
    int stage = 0;
    bool failed = false;
    bool closing = false;
    QElapsedTimer sinceStep;
    QElapsedTimer sinceStart;
};

void Close(Tour& tour) {
    tour.closing = true;
    tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
}

// A press held on the screen point for a while, from another process.
void HoldOnScreen(int h, int v) {
    const std::string script = "xdotool mousemove " + std::to_string(h) + " " + std::to_string(v) +
                               " sleep 0.2 mousedown 1 sleep 0.6 mouseup 1 &";
    if (std::system(script.c_str()) != 0) std::fprintf(stderr, "cannot run xdotool\n");
}

void Fill() {
    for (int k = 1; k <= kVariables; ++k) lv6::AddVariableRecord("Counter " + std::to_string(k));
    for (int k = 1; k <= kQueued; ++k) lv6::PostEvent(0, lv6::kEventNamed, -1, "Timer tick", static_cast<std::int16_t>(30 * k), 0, 0, 0, nullptr);
}

void Step(Tour& tour) {
    if (tour.closing) return;
    if (tour.sinceStart.elapsed() > 60000) {
        std::fprintf(stderr, "the tour did not end in time (stage %d)\n", tour.stage);
        tour.failed = true;
        Close(tour);
        return;
    }
    if (!lv6::PlayerRunning || !lv6::DebugWindow || !lv6::ExecHostWindow ||
        !tbx::IsHostWindowVisible(lv6::DebugWindow) || !tbx::IsHostWindowVisible(lv6::ExecHostWindow))
        return;
    const tbx::Rect debug = tbx::GetHostClientScreenRect(lv6::DebugWindow);
    const std::int16_t last = lv6::TheScenario.LastVariableIndex;
    if (tour.stage > 0 && last >= 0)
        lv6::VariableListAt(last).SetCurrentValue(tour.sinceStart.elapsed() / 100);
    switch (tour.stage) {
        case 0:
            if (!lv6test::ScreenShowsContentIn(debug.left, debug.top, debug.right, debug.bottom)) return;
            Fill();
            tour.stage = 1;
            tour.sinceStep.restart();
            return;
        case 1:
        case 4:
            // A named event of the scenario's own: the event row shows it in
            // red until the next drawing, half a second on.
            if (tour.sinceStep.elapsed() < 1500) return;
            lv6::PostEvent(0, lv6::kEventNamed, -1, tour.stage == 1 ? "Door opened" : "Door closed", 600, 0, 0, 0,
                           nullptr);
            ++tour.stage;
            tour.sinceStep.restart();
            return;
        case 2:
        case 5: {
            if (tour.sinceStep.elapsed() < 150) return;
            const int shot = tour.stage == 2 ? 0 : 1;
            if (!lv6test::SaveScreenPicture(tour.out + "/debug_" + std::to_string(shot) + ".png")) tour.failed = true;
            if (shot == 0) {
                const tbx::Rect player = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
                std::ofstream(tour.out + "/client.txt") << debug.left << " " << debug.top << " " << debug.right << " "
                                                        << debug.bottom << "\n"
                                                        << player.left << " " << player.top << "\n";
                // The lower arrow: the bar's last 16 pixels at the right.
                HoldOnScreen(debug.right - 7, debug.bottom - 8);
                tour.stage = 3;
            } else {
                Close(tour);
            }
            tour.sinceStep.restart();
            return;
        }
        case 3:
            if (tour.sinceStep.elapsed() < 1500) return;
            tour.stage = 4;
            tour.sinceStep.restart();
            return;
        default: return;
    }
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
    tour.sinceStep.start();

    lv6::InstallScriptEngine();
    lv6::InstallProgramBackends();
    static DebugTourServices services;
    lv6::SetRuntimeServices(&services);
    if (!lv6::LoadMessageTableFile(modules + "/Text/messages-en.txt")) return 1;
    if (lv6::LoadInterfaceResourcesFrom(modules + "/Interface") == 0) return 1;
    lv6::PlayerMode = 1;
    if (!lv6::OpenDocumentFromCommandLine({argv[1]})) return 1;
    lv6::SetMessageLoopTurnHook([&tour] { Step(tour); });
    lv6::PlayerMainOptions options;
    options.debugWindow = 1;
    lv6::PlayerMain(options);
    std::printf("stage %d\n", tour.stage);
    return !tour.failed && tour.stage == 5 && tour.closing ? 0 : 1;
}
