// One smoothed text object of 8,000 pixels a side in a 640 x 480 scene, at
// zoom 1: the scenario opened for editing (read from its packed file, then
// the first stage render with the screen's thumbnail), one stage redraw,
// and one player composition of the object (its slot rendered, then copied
// into the scene); against a 640 x 480 object of the same text and style
// placed where the scene shows the large one, on a screen of its own,
// drawn the same ways in the same run. The peak memory of the process is
// read before the opening and at the end.
//
//   bench-large-text [rounds]
//
// Build it with optimisation (RelWithDebInfo or Release) for figures that
// mean anything.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "goal.h"
#include "timing.h"
#include "player/authoring/authoring_services.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/stage_render.h"
#include "player/authoring/stage/stage_text.h"
#include "player/model/object_records.h"
#include "player/model/packed_reader.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_thumbnails.h"
#include "player/runtime/text_objects.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/file_spec.h"
#include "support/player/scenario_writer.h"

namespace {

constexpr int kSide = 8000;
constexpr std::uint16_t kLargeScreen = 1;
constexpr std::uint16_t kSmallScreen = 2;
constexpr std::uint16_t kLargeObject = 1;
constexpr std::uint16_t kSmallObject = 2;

lv6write::TestRect Box(int left, int top, int right, int bottom) {
    return lv6write::TestRect{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
                              static_cast<std::int16_t>(bottom), static_cast<std::int16_t>(right)};
}

// About 900 characters of words, in lines the object's width wraps.
std::string Words() {
    std::string text;
    for (int i = 0; text.size() < 900; ++i)
        text += "Sentence " + std::to_string(i + 1) + " of the large text, long enough to wrap. ";
    return text;
}

// Two screens, each with one text object in the same smoothed style: the
// large one from (0, 0), and the scene-sized one at the same place.
std::string ScenarioBytes() {
    lv6write::TestScenario s;
    s.width = 640;
    s.height = 480;
    s.depth = 32;
    s.header.startScreen = kLargeScreen;
    s.sequences = {lv6write::TestSequence{"Main", 10}};
    s.folders = {lv6write::TestFolder{1, "Media", 1}};
    s.layers = {lv6write::TestLayer{1, "Base", 1, 0, 1}};
    s.screens = {lv6write::TestScreen{"Large", kLargeScreen, 10, Box(0, 0, 640, 480), lv6write::WideColor(0x808080)},
                 lv6write::TestScreen{"Small", kSmallScreen, 10, Box(0, 0, 640, 480), lv6write::WideColor(0x808080)}};
    lv6write::TestStyle style;
    style.name = "Body";
    style.id = 1;
    style.size = 24;
    style.color = lv6write::WideColor(0x202060);
    style.objectColor = 0;
    style.antiAliased = 1;
    s.styles = {style};
    const std::string text = Words();
    for (const std::uint16_t id : {kLargeObject, kSmallObject}) {
        s.strings.push_back(lv6write::TestString{id, text, 1});
        lv6write::TestObject object;
        object.name = id == kLargeObject ? "Large" : "Small";
        object.id = id;
        object.ownerId = id == kLargeObject ? kLargeScreen : kSmallScreen;
        object.hasText = 1;
        object.textId = id;
        object.bounds = id == kLargeObject ? Box(0, 0, kSide, kSide) : Box(0, 0, 640, 480);
        object.foreColor = lv6write::WideColor(0);
        object.backColor = lv6write::WideColor(0xFFFFF0);
        object.blend = 0;
        s.objects.push_back(object);
    }
    return lv6write::PackedScenarioBytes(s);
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void RenderScreen(std::uint16_t screenId) {
    lv6::EditorScreenId = static_cast<std::int16_t>(screenId);
    lv6::RenderStage(-1);
}

// The player's composition of the object: its slot made and rendered for
// what the scene shows, then copied into the scene, as a screen's opening
// does it.
void ComposeObject(std::uint16_t objectId) {
    const std::int16_t index = lv6::ObjectIndexFromId(objectId);
    lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[0];
    lv6::LastLoadedMediaIndex = 0;
    lv6::DisposeOffscreen(slot.offscreen);
    const tbx::Rect bounds = lv6::ObjectListAt(index).Bounds();
    slot.objectIndex = index;
    slot.textWhole = tbx::MakeRect(0, 0, tbx::RectWidth(bounds), tbx::RectHeight(bounds));
    tbx::SetGWorld(lv6::SceneOffscreen.world, nullptr);
    lv6::DrawTextObject(index, bounds);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
    tbx::GrafPort window(tbx::MakeRect(0, 0, 640, 480), true);
    if (!lv6bench::MakeBenchScene(window)) return 1;
    lv6::AuthoringRuntimeServices services;
    lv6::SetRuntimeServices(&services);

    char folder[] = "/tmp/bench-large-text-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string path = std::string(folder) + "/large.lvp";
    std::ofstream(path, std::ios::binary) << ScenarioBytes();
    tbx::FSSpec spec;
    if (tbx::FSSpecFromHostPath(path, spec) != tbx::noErr) return 1;

    std::printf("one smoothed text object of %d x %d in a 640 x 480 scene, zoom 1, %d rounds\n", kSide, kSide, rounds);
    const long before = PeakKilobytes();
    auto t = bench_timing::Clock::now();
    lv6::NewScenario(false);
    if (!lv6::ReadPackedScenario(spec)) return 1;
    lv6::PlayerSettings.Set(lv6::settings::SmoothText, std::uint8_t{1});
    lv6::PlayerSettings.Set(lv6::settings::StageOptions, std::uint8_t{1}, lv6::settings::ShowMediaContent);
    lv6::EditZoom = 1.0f;
    lv6::EditorScreenId = static_cast<std::int16_t>(kLargeScreen);
    lv6::CreateStageOffscreen();
    if (!lv6::StageTarget()) return 1;
    RenderScreen(kLargeScreen);
    const double open = bench_timing::Ms(t);
    std::printf("open (read + first stage render with its thumbnail): %.1f ms\n", open);
    if (lv6::StageText().lastPictureRect == tbx::Rect{}) {
        std::printf("the large text drew nothing\n");
        return 1;
    }

    // Each round alternates the large and the small object, so that a
    // machine busy with something else weighs on both alike.
    std::vector<double> stageLarge, stageSmall, playerLarge, playerSmall;
    for (int r = 0; r < rounds; ++r) {
        t = bench_timing::Clock::now();
        RenderScreen(kLargeScreen);
        stageLarge.push_back(bench_timing::Ms(t));
        t = bench_timing::Clock::now();
        RenderScreen(kSmallScreen);
        stageSmall.push_back(bench_timing::Ms(t));
        t = bench_timing::Clock::now();
        ComposeObject(kLargeObject);
        playerLarge.push_back(bench_timing::Ms(t));
        t = bench_timing::Clock::now();
        ComposeObject(kSmallObject);
        playerSmall.push_back(bench_timing::Ms(t));
    }
    const long after = PeakKilobytes();
    const double sl = bench_timing::Median(stageLarge);
    const double ss = bench_timing::Median(stageSmall);
    const double pl = bench_timing::Median(playerLarge);
    const double ps = bench_timing::Median(playerSmall);
    std::printf("stage redraw (render with its thumbnail): large median %.1f ms, 640 x 480 median %.1f ms: %.2f times\n",
                sl, ss, sl / ss);
    std::printf("player composition: large median %.1f ms, 640 x 480 median %.1f ms: %.2f times\n", pl, ps, pl / ps);
    const double growth = static_cast<double>(after - before) / 1024.0;
    std::printf("peak memory: %.1f MB before the opening, %.1f MB at the end\n", before / 1024.0, after / 1024.0);

    bench_goal::Report(sl <= 2 * ss, "a stage redraw of the large text at most 2 times the 640 x 480 one's (%.2f)",
                       sl / ss);
    bench_goal::Report(pl <= 2 * ps, "a player composition of the large text at most 2 times the 640 x 480 one's (%.2f)",
                       pl / ps);
    bench_goal::Report(growth < 100.0, "peak memory growth under 100 MB (%.1f MB)", growth);

    lv6::DisposeOffscreen(lv6::LoadedMediaTable[0].offscreen);
    lv6::LoadedMediaTable[0] = lv6::LoadedMediaSlot{};
    lv6::ResetStageText();
    lv6::ResetScreenThumbnails();
    lv6::ResetEditStage();
    lv6::SetRuntimeServices(nullptr);
    std::remove(path.c_str());
    rmdir(folder);
    return 0;
}
