// The command editor drawn whole at 600 x 400 (a gotoScreen command to a
// chosen screen with the tall conditions box, its panel with the effect
// box in the content box and the editor's backdrop), against one BlitImage of the editor's offscreen
// to the window port in the same run.
//
//   bench-command-editor-draw [rounds]
//
// Build it with optimisation (RelWithDebInfo or Release) for figures that
// mean anything.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "goal.h"
#include "timing.h"
#include "player/authoring/commands/backdrops.h"
#include "player/authoring/commands/command_editor.h"
#include "player/authoring/commands/command_panels.h"
#include "player/model/blit.h"
#include "player/model/command_records.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"

namespace {

using bench_timing::Clock;

// Also the key main uses to check that a panel is registered for the command.
constexpr std::uint16_t kGotoScreen = 0;
constexpr std::uint16_t kScreenClicked = 1;

// Builds the smallest document the editor can show: a sequence, a screen and one command. The
// screen comes before the command because its id is both the command's owner and its target. False
// as soon as one of them cannot be made.
bool MakeDocument() {
    lv6::ResetScenarioState();
    lv6::PlayerMode = 0;
    lv6::NewScenario(false);
    lv6::TheScenario.DocumentWidth = 640;
    lv6::TheScenario.DocumentHeight = 480;
    if (!lv6::AddSequenceRecord("Main")) return false;
    lv6::ScreenRecord* screen = lv6::AddScreenRecord(tbx::Rect{}, false);
    if (!screen) return false;
    lv6::CommandRecord command;
    command.SetType(kGotoScreen);
    command.SetId(1);
    command.SetName("Next screen");
    command.SetScope(lv6::kScopeScreen);
    command.SetOwnerId(screen->Id());
    command.SetTrigger(kScreenClicked);
    command.SetEnabled(1);
    // A chosen screen: the panel's two popups, its boxes and effect box.
    command.SetP(0, 3);
    command.SetP(1, screen->Id());
    command.SetP(2, 1);
    command.SetP(3, -1);
    command.SetP(4, 40);
    if (!lv6::AppendCommandRecord(command)) return false;
    lv6::EditedCommand = command;
    // The increment comes first, so the edited index and the document's last command index both
    // point at the command just appended.
    lv6::EditedCommandIndex = ++lv6::TheScenario.LastCommandIndex;
    lv6::PlayerSettings.Set(lv6::settings::TallConditionsBox, std::uint8_t{1});
    // Must happen before the first draw, or the editor would have no standard panel to show for
    // the command.
    lv6::RegisterStandardCommandPanels();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 3 rounds, so the median and the
    // minimum always have values to work on.
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 300;
    const std::string folder = std::string(LV6_RUNTIME_DIR) + "/Modules";
    // The three loads run in this order and stop at the first that fails. The interface resources
    // need at least one loaded, the backdrops exactly two.
    if (!lv6::LoadMessageTableFile(folder + "/Text/messages-en.txt") ||
        lv6::LoadInterfaceResourcesFrom(folder + "/Interface") <= 0 ||
        lv6::LoadBackdropPicturesFrom(folder + "/Interface") != 2) {
        std::printf("the interface resources cannot be loaded from %s\n", LV6_RUNTIME_DIR);
        return 1;
    }
    if (!MakeDocument()) {
        std::printf("the document cannot be made\n");
        return 1;
    }
    const tbx::Rect bounds = tbx::MakeRect(0, 0, 600, 400);
    tbx::GrafPort window(bounds, true);
    if (!tbx::AttachPortPixels(&window, 32)) return 1;
    // The editor holds a pointer to this local port, so the port has to outlive the drawing; the
    // editor is reset at the end while the window still exists.
    lv6::CommandEditor().port = &window;
    // One draw outside the timing. It creates the offscreen that the check below and the copies
    // need, and keeps first-time work out of the figures.
    lv6::DrawCommandEditor(bounds);
    if (!lv6::CommandEditor().offscreen || !lv6::HasCommandPanel(kGotoScreen)) {
        std::printf("the editor drew no offscreen or no panel\n");
        return 1;
    }

    std::vector<double> draws, copies;
    // Draw and copy alternate within each round, so a slow spell of the machine falls on both and
    // the ratio stays comparable.
    for (int r = 0; r < rounds; ++r) {
        auto t = Clock::now();
        lv6::DrawCommandEditor(bounds);
        draws.push_back(bench_timing::Ms(t));
        t = Clock::now();
        // The same rectangle serves as source and destination, so this is a plain copy without
        // scaling.
        lv6::BlitImage(lv6::CommandEditor().offscreen.world, &window, &bounds, &bounds, lv6::kBlitCopy, 0, nullptr);
        copies.push_back(bench_timing::Ms(t));
    }
    // The copy really landed: the window shows the offscreen's last row.
    const int probe = bounds.bottom - 1;
    // The mask drops the top byte of each 32-bit pixel and compares the colour alone, at column
    // 300 of row 399.
    if ((tbx::ReadPixel(window.pixMap, 300, probe) & 0xFFFFFF) !=
        (tbx::ReadPixel(lv6::CommandEditor().offscreen.pixMap(), 300, probe) & 0xFFFFFF)) {
        std::printf("the copy did not reach the window port\n");
        return 1;
    }

    // Medians, so that a few interrupted rounds do not move the result.
    const double draw = bench_timing::Median(draws);
    const double copy = bench_timing::Median(copies);
    std::printf("command editor 600 x 400, gotoScreen with the tall conditions box, its panel and effect box; %d rounds\n",
                rounds);
    std::printf("DrawCommandEditor: median %.3f ms (min %.3f)\n", draw, *std::min_element(draws.begin(), draws.end()));
    std::printf("BlitImage of the offscreen: median %.3f ms (min %.3f)\n", copy,
                *std::min_element(copies.begin(), copies.end()));
    // The goal is a ratio to the copy, not a time, so that it means the same on fast and slow
    // machines: with a copy of 0.05 ms the draw may take 1 ms.
    bench_goal::Report(draw <= 20.0 * copy, "drawing at most 20 times the copy (%.2f)", draw / copy);

    // The editor goes first, then the resources in the reverse of the order they were loaded.
    lv6::ResetCommandEditor();
    lv6::DisposeBackdropPictures();
    lv6::UnloadInterfaceResources();
    lv6::UnloadMessageTable();
    return 0;
}
