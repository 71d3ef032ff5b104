// The inspector palette redrawn with its six sections open, 200 selected
// objects on the edited screen, 40 layers and 300 variables (with a window
// skin loaded), against one BlitImage of the same offscreen to a window
// port in the same run.
//
//   bench-palette-redraw [rounds]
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
#include "player/authoring/authoring_services.h"
#include "player/authoring/editor_main.h"
#include "player/authoring/palette/palette.h"
#include "player/model/blit.h"
#include "player/model/interface_resources.h"
#include "player/model/layers.h"
#include "player/model/media_files.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/model/variables.h"
#include "player/shell/editor_frame.h"
#include "player/shell/window_layer.h"
#include "player/shell/window_skin.h"
#include "player/toolbox/graphics_import.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/host_windows.h"
#include "player/toolbox/mac_files.h"
#include "player/toolbox/pixels.h"

namespace {

using bench_timing::Clock;

// MakeDocument lays the objects 20 to a row, so at most 220 fit: an eleventh row would end at 760
// of the document's 768.
constexpr int kObjects = 200;
constexpr int kLayers = 40;
constexpr int kVariables = 300;

// A 320 x 240 picture media the skin is loaded from.
bool LoadSkinPicture() {
    // A relative path: the picture is written in the directory the benchmark is run from.
    const std::string path = "palette_redraw_skin.png";
    tbx::ScopedGWorld picture(tbx::MakeRect(0, 0, 320, 240), 32);
    for (int v = 0; v < 240; ++v)
        for (int h = 0; h < 320; ++h) {
            // Red grows across and blue down, with green left at 0: at h 160, v 100 the pixel is
            // 0xFF7F0064. Red stops at 254 and blue at 239, so neither spills into the byte above
            // it.
            const auto red = static_cast<std::uint32_t>(h * 255 / 320);
            tbx::WritePixel(picture.pixels(), h, v, 0xFF000000u | red << 16 | static_cast<std::uint32_t>(v));
        }
    if (tbx::WriteImageFile(picture.pixels(), tbx::MakeRect(0, 0, 320, 240), path, tbx::ImageFileFormat::Png) !=
        tbx::noErr)
        return false;
    // The index names the last record in use, so it is raised first and the record there cleared
    // before it is filled.
    const std::int16_t index = ++lv6::TheScenario.LastMediaIndex;
    lv6::MediaRecord& media = lv6::MediaListAt(index);
    media.Clear();
    media.SetId(1);
    media.SetKind(lv6::kMediaImage);
    media.SetName("Skin");
    media.SetVariableId(-1);
    tbx::FSSpec spec;
    tbx::FSSpecFromHostPath(path, spec);
    // The record's fields do not say where the picture lies; the spec does, so it is set before
    // the skin is loaded.
    lv6::SetMediaFileSpec(index, spec);
    // Both the result code and the presence of a skin are asked for, so that no figures are
    // printed for a palette without one. The file must stay on disk until this is done.
    const bool loaded = lv6::LoadWindowSkin(1) == tbx::noErr && lv6::HasWindowSkin();
    std::remove(path.c_str());
    return loaded;
}

// The order matters: the scenario is reset and made anew before records go in, the screen comes
// before the objects that take its id, and the skin's media record joins the finished scenario.
// The first step that fails ends it with false, and main then times nothing.
bool MakeDocument() {
    lv6::ResetScenarioState();
    lv6::PlayerMode = 0;
    lv6::NewScenario(false);
    // The size is held twice, in the scenario and in the settings below: change both together.
    lv6::TheScenario.DocumentWidth = 1024;
    lv6::TheScenario.DocumentHeight = 768;
    lv6::PlayerSettings.Set(lv6::settings::DocumentWidth, std::int16_t{1024});
    lv6::PlayerSettings.Set(lv6::settings::DocumentHeight, std::int16_t{768});
    lv6::PlayerSettings.Set(lv6::settings::ToolsOwnWindow, std::uint8_t{1});
    lv6::PlayerSettings.Set(lv6::settings::ShowRulers, std::uint8_t{0});
    if (!lv6::AddSequenceRecord("Main")) return false;
    lv6::ScreenRecord* screen = lv6::AddScreenRecord(tbx::Rect{}, false);
    if (!screen) return false;
    // The id is copied at once and the pointer not used again, so nothing below depends on where
    // the record lies.
    const std::uint16_t screenId = screen->Id();
    for (int i = 0; i < kLayers; ++i)
        if (lv6::AddLayer() < 0) return false;
    for (int i = 0; i < kObjects; ++i) {
        // Objects of 40 x 60 at steps of 50 and 70 never overlap: number 45 is in column 5 of row
        // 2, from (250, 140) to (290, 200).
        const int left = (i % 20) * 50;
        const int top = (i / 20) * 70;
        lv6::ObjectRecord* object =
            lv6::AddObjectRecord(screenId, tbx::MakeRect(left, top, left + 40, top + 60), false, false);
        if (!object) return false;
    }
    // The bound is the last valid index, not a count, hence the <=.
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastObjectIndex; ++i) lv6::ObjectListAt(i).SetSelected(1);
    for (int i = 0; i < kVariables; ++i)
        if (!lv6::AddVariableRecord("Variable" + std::to_string(i + 1))) return false;
    lv6::EditorScreenId = static_cast<std::int16_t>(screenId);
    lv6::DocumentOpen = 1;
    return LoadSkinPicture();
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is no number reads as 0 and is raised to 3, so the medians and minima below always
    // have samples.
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 200;
    if (!lv6::LoadMessageTableFile(std::string(LV6_RUNTIME_DIR) + "/Modules/Text/messages-en.txt") ||
        lv6::LoadInterfaceResourcesFrom(std::string(LV6_RUNTIME_DIR) + "/Modules/Interface") <= 0) {
        std::printf("the interface resources cannot be loaded from %s\n", LV6_RUNTIME_DIR);
        return 1;
    }
    if (!MakeDocument()) {
        std::printf("the document cannot be made\n");
        return 1;
    }
    // SetAuthoring is given the address of this local, so it is set back to null before main
    // returns.
    lv6::EditorAuthoringServices authoring;
    lv6::SetAuthoring(&authoring);
    lv6::EditorFrame frame;
    if (!frame.Open("Frame", tbx::MakeRect(0, 0, 1024, 768), lv6::EditorMenus(), lv6::EditorCommand)) return 1;
    lv6::SetEditorWindows(&frame);
    // Set before the window opens and before the first redraw, after which the bounds are read.
    lv6::Palette().sectionOpen = {1, 1, 1, 1, 1, 1};
    lv6::OpenPaletteWindow();
    if (!lv6::PaletteWindowIsOpen()) {
        std::printf("the palette window cannot be opened\n");
        return 1;
    }

    // The window port the copy goes to: as large as the offscreen.
    lv6::RedrawPaletteRect(tbx::Rect{}, 1);
    // Read after an untimed redraw, which also keeps the first drawing out of the figures. The
    // port, the source and the destination share this rectangle, so the copy is made without
    // scaling.
    const tbx::Rect bounds = lv6::GetPaletteOffscreenBounds();
    tbx::GrafPort window(bounds, true);
    if (!tbx::AttachPortPixels(&window, 32)) return 1;

    std::vector<double> redraws, copies;
    // Redraw and copy take turns, so a slow spell of the machine weighs on both and their ratio
    // stays meaningful.
    for (int r = 0; r < rounds; ++r) {
        auto t = Clock::now();
        lv6::RedrawPaletteRect(tbx::Rect{}, 1);
        redraws.push_back(bench_timing::Ms(t));
        t = Clock::now();
        lv6::BlitImage(lv6::Palette().offscreen.world, &window, &bounds, &bounds, lv6::kBlitCopy, 0, nullptr);
        copies.push_back(bench_timing::Ms(t));
    }
    // The copy really landed: the window shows the offscreen's last row.
    const int probe = bounds.bottom - 1;
    // Only the low 24 bits, the colour, are compared; the top byte may differ. Column 120 has to
    // lie inside the bounds.
    if ((tbx::ReadPixel(window.pixMap, 120, probe) & 0xFFFFFF) !=
        (tbx::ReadPixel(lv6::Palette().offscreen.pixMap(), 120, probe) & 0xFFFFFF)) {
        std::printf("the copy did not reach the window port\n");
        return 1;
    }

    const double redraw = bench_timing::Median(redraws);
    const double copy = bench_timing::Median(copies);
    std::printf("palette %d x %d, six sections open; %d selected objects, %d layers, %d variables, a skin; %d rounds\n",
                bounds.right - bounds.left, bounds.bottom - bounds.top, kObjects, kLayers, kVariables, rounds);
    std::printf("RedrawPaletteRect: median %.3f ms (min %.3f)\n", redraw,
                *std::min_element(redraws.begin(), redraws.end()));
    std::printf("BlitImage of the offscreen: median %.3f ms (min %.3f)\n", copy,
                *std::min_element(copies.begin(), copies.end()));
    // This goal moves with the machine's speed, the next is absolute. A copy of 0.5 ms and a
    // redraw of 9 ms meet both (18.00); 1 ms and 18 ms meet this one and miss the next.
    bench_goal::Report(redraw <= 20.0 * copy, "redraw at most 20 times the copy (%.2f)", redraw / copy);
    bench_goal::Report(redraw < 16.0, "redraw under 16 ms (%.3f ms)", redraw);

    // Taken down in the reverse of the setting up: the palette window closes while the frame is
    // still registered, and the frame is unregistered before it closes.
    lv6::ClosePaletteWindow();
    lv6::SetEditorWindows(nullptr);
    frame.Close();
    lv6::ResetPalette();
    lv6::ResetWindowSkin();
    lv6::SetAuthoring(nullptr);
    return 0;
}
