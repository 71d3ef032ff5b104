// Ctrl+A on a screen of 16,000 objects (the largest file an author met):
// every object selected, the palette and menus told, and the stage
// rendered with each one's frame and handles and copied to the scene
// window; against the stage's render of the same screen with nothing
// selected, in the same run. The handles are checked on the stage.
//
//   bench-stage-select-all [rounds]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_scene.h"
#include "goal.h"
#include "timing.h"
#include "player/authoring/authoring_services.h"
#include "player/authoring/media/screen_media_palette.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/object_overlays.h"
#include "player/authoring/stage/stage_input.h"
#include "player/authoring/stage/stage_render.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/pixels.h"

namespace {

using bench_timing::Clock;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kColumns = 160;
constexpr int kRows = 100;
constexpr int kPitch = 6;

bool MakeObjects(std::uint16_t screenId) {
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const int left = 20 + column * kPitch, top = 20 + row * kPitch;
            const tbx::Rect bounds = tbx::MakeRect(left, top, left + kPitch - 1, top + kPitch - 1);
            lv6::ObjectRecord* object = lv6::AddObjectRecord(screenId, bounds, false, false);
            if (!object) return false;
            object->SetBounds(bounds);
            object->SetSelected(0);
            object->SetBackColor(tbx::RGBColor{0x2000, 0x8000, 0xC000});
        }
    return lv6::ObjectListCount() == kColumns * kRows;
}

// A handle of the last object shows on the stage: its top-left one, in the
// colour the overlays draw it.
bool HandleShown() {
    const lv6::ObjectRecord& last = lv6::ObjectListAt(static_cast<std::int16_t>(lv6::ObjectListCount() - 1));
    const tbx::Rect handle = lv6::ObjectHandleRect(lv6::StageScaleRect(last.Bounds()), 0);
    const tbx::PixMap* stage = lv6::EditStage().stage.pixMap();
    const std::uint32_t inside = tbx::ReadPixel(stage, handle.left + 1, handle.top + 1) & 0xFFFFFF;
    const std::uint32_t object = tbx::ReadPixel(stage, last.Bounds().left + 2, last.Bounds().top + 2) & 0xFFFFFF;
    return inside != object;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 20;
    tbx::GrafPort window(tbx::MakeRect(0, 0, kWidth, kHeight), true);
    if (!lv6bench::MakeBenchScene(window)) return 1;
    lv6::PlayerMode = 0;
    lv6::TheScenario.DocumentWidth = kWidth;
    lv6::TheScenario.DocumentHeight = kHeight;
    lv6::EditZoom = 1.0f;
    const std::uint16_t screenId = lv6::ScreenListAt(0).Id();
    if (!MakeObjects(screenId)) return 1;

    lv6::EditorAuthoringServices authoring;
    lv6::SetAuthoring(&authoring);
    lv6::AuthoringRuntimeServices runtime;
    lv6::SetRuntimeServices(&runtime);
    tbx::GrafPort sceneWindow(tbx::MakeRect(0, 0, kWidth, kHeight), true);
    if (!tbx::AttachPortPixels(&sceneWindow, 32)) return 1;
    lv6::WindowLayer.scenePort = &sceneWindow;
    lv6::WindowLayer.sceneWindowShown = 1;
    lv6::EditorScreenId = static_cast<std::int16_t>(screenId);
    lv6::CreateStageOffscreen();
    if (!lv6::EditStage().stage) return 1;
    tbx::SetPort(&sceneWindow);
    lv6::RefreshScreenObjectRegions();

    std::vector<double> plain, selectAll;
    for (int r = 0; r < rounds; ++r) {
        lv6::ClearObjectSelection();
        auto t = Clock::now();
        lv6::RenderStage(-1);
        plain.push_back(bench_timing::Ms(t));
        if (r == 0 && HandleShown()) {
            std::printf("a handle shows with nothing selected\n");
            return 1;
        }
        t = Clock::now();
        if (!lv6::SelectAllStageObjects()) {
            std::printf("Select All selected nothing\n");
            return 1;
        }
        selectAll.push_back(bench_timing::Ms(t));
        if (r == 0 && !HandleShown()) {
            std::printf("the last object shows no handle once everything is selected\n");
            return 1;
        }
    }
    // Where the time goes: the render with every handle, the palette and
    // the menus.
    std::vector<double> handles, palette, menus;
    for (int r = 0; r < rounds; ++r) {
        auto t = Clock::now();
        lv6::RenderStage(-1);
        handles.push_back(bench_timing::Ms(t));
        t = Clock::now();
        authoring.UpdatePaletteSelection();
        palette.push_back(bench_timing::Ms(t));
        t = Clock::now();
        lv6::UpdateMenus();
        menus.push_back(bench_timing::Ms(t));
    }
    const double p = bench_timing::Median(plain);
    const double s = bench_timing::Median(selectAll);
    std::printf("screen %d x %d, %d objects; %d rounds\n", kWidth, kHeight, kColumns * kRows, rounds);
    std::printf("stage render, nothing selected: median %.2f ms\n", p);
    std::printf("Select All with its render of every handle: median %.2f ms\n", s);
    std::printf("  the stage rendered with every handle %.2f ms, the palette told %.2f ms, the menus %.2f ms\n",
                bench_timing::Median(handles), bench_timing::Median(palette), bench_timing::Median(menus));
    // Each object's eight handles hold more pixels than these small objects
    // do themselves.
    bench_goal::Report(s <= 5.0 * p, "Select All of 16,000 objects at most 5 times the plain render (%.2f)", s / p);

    lv6::SetRuntimeServices(nullptr);
    lv6::SetAuthoring(nullptr);
    lv6::WindowLayer.scenePort = nullptr;
    lv6::ResetEditStage();
    return 0;
}
