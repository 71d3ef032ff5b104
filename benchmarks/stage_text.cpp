// Twenty smoothed text objects (14 points, 200 × 60) drawn on the edit
// view's stage by DrawStageTextObject at zoom 1 and 2, against the
// runtime's RenderTextObject into each object's slot and DrawTextObject
// into the scene, for the same objects in the same run.
//
//   bench-stage-text [rounds]
//
// Build it with optimisation (RelWithDebInfo or Release) for figures that
// mean anything.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "benchmarks/timing.h"
#include "goal.h"
#include "timing.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/stage_text.h"
#include "player/model/object_records.h"
#include "player/model/offscreens.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/string_records.h"
#include "player/model/text_styles.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/text_objects.h"
#include "player/shell/window_layer.h"

namespace {

// Times two ways of drawing the same text objects and prints how their medians compare.
// MakeTextObjects appends the objects to the first screen and records each one's index in the
// slots of LoadedMediaTable from 0 up. RuntimeTexts and StageTexts both walk those slots, so they
// draw the same objects in the same order. main sets up the scene and settings, makes the objects
// once, then builds a stage for each zoom and times the two functions in turn. Only the ratio at
// zoom 1 is held to a goal.
constexpr int kObjects = 20;
constexpr int kWidth = 200;
constexpr int kHeight = 60;

// The objects in a grid of four columns on the screen, each with its slot.
bool MakeTextObjects() {
    std::string name = "Body";
    // One style serves all the strings, which take its id below, so the objects differ only in
    // their number and place.
    lv6::StyleRecord* style = lv6::NewStyle(name);
    if (!style) return false;
    style->SetSize(14);
    style->SetAntiAliased(1);
    style->SetObjectColor(0);
    style->SetColor(tbx::RGBColor{0x2000, 0x2000, 0x6000});
    const std::uint16_t screenId = lv6::ScreenListAt(0).Id();
    for (int i = 0; i < kObjects; ++i) {
        lv6::StringRecord* string = lv6::AddStringRecord();
        if (!string) return false;
        string->SetText("Text object " + std::to_string(i + 1) + ": a few words that wrap onto a second line");
        string->SetStyleId(style->Id());
        // Object 5 falls in column 1 of row 1, with left 20 + 220 = 240 and top 20 + 80 = 100. The
        // last, 19, ends at 880 across and 400 down, inside the 1024 x 768 document, so no object
        // overlaps another or leaves the screen.
        const int left = 20 + (i % 4) * (kWidth + 20);
        const int top = 20 + (i / 4) * (kHeight + 20);
        const tbx::Rect bounds = tbx::MakeRect(left, top, left + kWidth, top + kHeight);
        lv6::ObjectRecord* object = lv6::AddObjectRecord(screenId, bounds, false, false);
        if (!object) return false;
        object->SetBounds(bounds);
        object->SetCropRect(bounds);
        object->SetHasText(1);
        object->SetTextId(string->Id());
        object->SetForeColor(tbx::RGBColor{0, 0, 0});
        object->SetBackColor(tbx::RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
        object->SetInk(0);
        object->SetBlend(0);
        object->SetTransparent(0);
        object->SetRotation(0);

        // Read straight after the add, while the last index is still that of this object; the next
        // pass moves it on.
        const std::int16_t index = lv6::TheScenario.LastObjectIndex;
        lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[i];
        slot.objectIndex = index;
        slot.contentKind = -1;
        // The slot's picture has the object's size but starts at 0, 0, whatever the object's place
        // on the screen.
        if (!lv6::NewOffscreen(slot.offscreen, tbx::MakeRect(0, 0, kWidth, kHeight), 32)) return false;
    }
    // An index and not a count: with 20 objects the last slot in use is 19.
    lv6::LastLoadedMediaIndex = kObjects - 1;
    return true;
}

// The runtime's refresh of a text object: its slot rendered, then copied.
void RuntimeTexts() {
    for (int i = 0; i < kObjects; ++i) {
        const lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[i];
        // The port changes twice for each object, because its text is rendered into its own slot
        // and then drawn into the scene; these switches are part of the time measured.
        tbx::SetGWorld(slot.offscreen.world, nullptr);
        lv6::RenderTextObject(slot.objectIndex);
        tbx::SetGWorld(lv6::SceneOffscreen.world, nullptr);
        lv6::DrawTextObject(slot.objectIndex, lv6::ObjectListAt(slot.objectIndex).Bounds());
    }
}

void StageTexts() {
    // All the objects go to one stage, so the port is set once. The target is asked for on each
    // call because main makes the stage anew for each zoom.
    tbx::SetGWorld(lv6::StageTarget(), nullptr);
    for (int i = 0; i < kObjects; ++i) lv6::DrawStageTextObject(lv6::LoadedMediaTable[i].objectIndex);
}

}  // namespace

int main(int argc, char** argv) {
    // An argument that is no number reads as 0 and is raised to 3, so the medians and minimums
    // below always have samples.
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 100;
    tbx::GrafPort window(tbx::MakeRect(0, 0, 1024, 768), true);
    if (!lv6bench::MakeBenchScene(window)) return 1;
    lv6::TheScenario.DocumentWidth = 1024;
    lv6::TheScenario.DocumentHeight = 768;
    lv6::TheScenario.DocumentDepth = 32;
    lv6::PlayerSettings.Set(lv6::settings::SmoothText, std::uint8_t{1});
    lv6::EditorScreenId = static_cast<std::int16_t>(lv6::ScreenListAt(0).Id());
    if (!MakeTextObjects()) return 1;

    std::printf("%d smoothed text objects of 14 points, %d x %d, %d rounds\n", kObjects, kWidth, kHeight, rounds);
    // Each zoom's rounds alternate with the runtime's, so that a machine
    // busy with something else weighs on both alike.
    double ratio[2] = {0, 0};
    for (int zoom = 1; zoom <= 2; ++zoom) {
        // The zoom is set before the stage is made, so that the stage is created for the zoom
        // about to be timed.
        lv6::EditZoom = static_cast<float>(zoom);
        lv6::CreateStageOffscreen();
        if (!lv6::StageTarget()) return 1;
        // Fresh for each zoom: the runtime is timed again beside each stage, and a ratio never
        // mixes figures from two passes.
        std::vector<double> runtime, stage;
        for (int r = 0; r < rounds; ++r) {
            auto t = bench_timing::Clock::now();
            RuntimeTexts();
            runtime.push_back(bench_timing::Ms(t));
            t = bench_timing::Clock::now();
            StageTexts();
            stage.push_back(bench_timing::Ms(t));
        }
        const double r = bench_timing::Median(runtime);
        const double s = bench_timing::Median(stage);
        // A stage median of 3 ms against 2 ms for the runtime gives 1.5, the most that the goal
        // below accepts.
        ratio[zoom - 1] = s / r;
        std::printf("zoom %d: stage DrawStageTextObject median %.3f ms (min %.3f), runtime RenderTextObject + "
                    "DrawTextObject median %.3f ms (min %.3f): %.2f times\n",
                    zoom, s, *std::min_element(stage.begin(), stage.end()), r,
                    *std::min_element(runtime.begin(), runtime.end()), s / r);
    }
    std::printf("zoom 2 has four times the stage pixels of zoom 1, sixteen in the smoothed pictures\n");
    bench_goal::Report(ratio[0] <= 1.5, "the stage's texts at zoom 1 at most 1.5 times the runtime's (%.2f)", ratio[0]);

    lv6::ResetStageText();
    lv6::ResetEditStage();
    // Releases the pictures that MakeTextObjects made, one for each slot it filled.
    for (int i = 0; i < kObjects; ++i) lv6::DisposeOffscreen(lv6::LoadedMediaTable[i].offscreen);
    return 0;
}
