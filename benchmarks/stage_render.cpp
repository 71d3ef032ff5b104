// One step of a drag on the edit view: the whole 1024 × 768 screen of 50
// image objects (plain, key-colour and alpha copies, some framed, one
// selected) rendered into the stage with its thumbnail refreshed, then the
// stage copied into the scene window; against the runtime's repaint of the
// same screen into its scene offscreen in the same run.
//
//   bench-stage-render [rounds]

#include <algorithm>
#include <chrono>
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
#include "player/authoring/stage/stage_render.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/runtime_services.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"
#include "player/runtime/screen_thumbnails.h"
#include "player/shell/scene_strip.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/pixels.h"

namespace {

using bench_timing::Clock;

// Document, window, scene window and random positions all use this size, so at zoom 1 one
// coordinate means the same place in each.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kObjects = 50;

// The fixed start repeats the same layout from run to run. Paint and MakeScreen draw from the one
// sequence, so the order of their calls decides where each object lands.
bench_timing::Sequence g_random(2468);
std::uint32_t Next() { return g_random.Next(); }

// Random colours; key-green holes for keyed objects, an alpha ramp for
// alpha media.
void Paint(lv6::Offscreen& picture, int w, int h, int mode) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The number is drawn before the mode is looked at, so keyed pictures use up as many
            // numbers as plain ones.
            std::uint32_t p = 0xFF000000u | (Next() & 0xFFFFFF);
            // A cell is a hole when its column and row numbers add up to a multiple of 3, so the
            // holes run in diagonals: cells (0, 0), (1, 2) and (2, 1) are green.
            if (mode == 1 && ((x / 16 + y / 16) % 3 == 0)) p = 0xFF00FF00u;
            // The ramp depends on the width: at w = 200, x = 100 gives 127 and x = 199 gives 253.
            if (mode == 2) p = (p & 0xFFFFFF) | (static_cast<std::uint32_t>(x * 255 / w) << 24);
            tbx::WritePixel(picture.pixMap(), x, y, p);
        }
}

// Each object in the screen media palette (for the stage) and in the
// runtime's loaded media and instances (for the scene); a third each
// copied, keyed and alpha, every fifth framed, the last selected. The
// plain-copied object drawn last, whose pixels both sides must show.
std::int16_t MakeScreen(std::uint16_t screenId) {
    // Returns the index of the last plain object, or -1 when a record or an offscreen could not be
    // made. With 50 objects that is the one made at i = 48, so only the object of i = 49 can lie
    // over it.
    lv6::ScreenMediaPaletteState& palette = lv6::ScreenMediaPalette();
    std::int16_t lastPlain = -1;
    for (int i = 0; i < kObjects; ++i) {
        const int w = 120 + static_cast<int>(Next() % 97);
        const int h = 90 + static_cast<int>(Next() % 61);
        // 0 plain, 1 key colour, 2 alpha; Paint and the record's fields below must agree on it.
        const int mode = i % 3;
        const auto mediaId = static_cast<std::uint16_t>(1 + i);
        // The last index is raised first, so the reference is to a newly claimed record; it is
        // read again below for the slot's alpha setting.
        lv6::MediaRecord& media = lv6::MediaListAt(++lv6::TheScenario.LastMediaIndex);
        media.Clear();
        media.SetId(mediaId);
        media.SetKind(lv6::kMediaImage);
        media.SetImageFrame(1);
        media.SetUseAlpha(mode == 2 ? 1 : 0);
        media.SetNaturalBounds(tbx::MakeRect(0, 0, w, h));

        // Keeps each object wholly on the screen, so ShowsPicture samples no place outside the
        // pixels, as long as the window is not scrolled.
        const int left = static_cast<int>(Next() % (kWidth - w));
        const int top = static_cast<int>(Next() % (kHeight - h));
        const tbx::Rect bounds = tbx::MakeRect(left, top, left + w, top + h);
        lv6::ObjectRecord* object = lv6::AddObjectRecord(screenId, bounds, false, false);
        if (!object) return -1;
        object->SetBounds(bounds);
        object->SetId(static_cast<std::uint16_t>(100 + i));
        object->SetMediaId(mediaId);
        object->SetTransparent(mode == 1 ? 1 : 0);
        object->SetBackColor(mode == 1 ? tbx::RGBColor{0, 65535, 0} : tbx::RGBColor{65535, 65535, 65535});
        object->SetForeColor(tbx::RGBColor{0, 0, 0});
        // i = 0, 5, ... 45 makes 10 framed objects, the number printed at the end. 48 is not among
        // them, so no frame lies over the picture that is compared.
        object->SetFrame(i % 5 == 0 ? 2 : 0);
        // The selected object is the one after the last plain one, so its marks belong to an
        // object that the comparison steers around.
        object->SetSelected(i == kObjects - 1 ? 1 : 0);
        object->SetLayer(0);
        // Overwritten at each plain object, so the last one remains.
        if (mode == 0) lastPlain = lv6::TheScenario.LastObjectIndex;

        lv6::ScreenMediaEntry& entry = palette.entries[static_cast<std::size_t>(i)];
        entry.mediaId = static_cast<std::int16_t>(mediaId);
        entry.mediaKind = lv6::kMediaImage;
        entry.objectId = static_cast<std::int16_t>(object->Id());
        if (!lv6::NewOffscreen(entry.offscreen, tbx::MakeRect(0, 0, w, h), 32)) return -1;
        Paint(entry.offscreen, w, h, mode);
        // Follows the painting, so the palette counts an entry only when its picture is there.
        palette.lastIndex = static_cast<std::int16_t>(i);

        const std::int16_t k = ++lv6::LastLoadedMediaIndex;
        lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[k];
        slot.mediaId = mediaId;
        slot.useAlpha = media.UseAlpha();
        if (!lv6::NewMediaOffscreen(slot.offscreen, tbx::MakeRect(0, 0, w, h), 32)) return -1;
        // Both sides get the same pixels; painting twice would give two different random pictures,
        // and the comparison could not hold for both.
        tbx::CopyBits(entry.offscreen.pixMap(), slot.offscreen.pixMap(), &entry.offscreen.world->portRect,
                      &slot.offscreen.world->portRect, tbx::srcCopy, nullptr);
        lv6::ObjectInstance instance;
        instance.objectIndex = lv6::TheScenario.LastObjectIndex;
        instance.shown = 1;
        instance.active = 1;
        // Still this object's media: the index was raised once in this pass.
        instance.mediaIndex = lv6::TheScenario.LastMediaIndex;
        instance.rect = bounds;
        lv6::AppendObjectInstance(lv6::TheInstanceList, instance);
        lv6::LastInstanceIndex = static_cast<std::int16_t>(lv6::TheInstanceList.Count() - 1);
    }
    return lastPlain;
}

// Both sides really draw: where no later object covers it, the last plain
// object shows its picture in the pixels given, seen from (dh, dv) (the
// window's scroll position).
bool ShowsPicture(const char* side, const tbx::PixMap* pixels, std::int16_t objectIndex, int dh = 0, int dv = 0) {
    // Samples the object's picture on a grid and passes over places that a later object may cover.
    // The picture in the media palette is the reference for all three targets.
    const lv6::ObjectRecord& object = lv6::ObjectListAt(objectIndex);
    const tbx::Rect b = object.Bounds();
    const lv6::ScreenMediaEntry* entry = lv6::FindScreenMediaEntry(object.MediaId());
    int compared = 0;
    // Starting 3 pixels inside the edge and stepping by 5, the smallest object of 120 x 90 gives
    // 23 * 17 = 391 places.
    for (int v = b.top + 3; v < b.bottom - 3; v += 5)
        for (int h = b.left + 3; h < b.right - 3; h += 5) {
            bool covered = false;
            // Earlier objects lie underneath and need no test, so the search starts after this one
            // and stops at the first that covers the place.
            for (std::int16_t i = objectIndex + 1; i <= lv6::TheScenario.LastObjectIndex && !covered; ++i) {
                const tbx::Rect c = lv6::ObjectListAt(i).Bounds();
                // The 8 pixels around the bounds leave room for frames and selection marks drawn
                // outside them: a later object from 200 to 300 rules out h = 192 to 307.
                covered = h >= c.left - 8 && h < c.right + 8 && v >= c.top - 8 && v < c.bottom + 8;
            }
            if (covered) continue;
            // h and v are screen coordinates; taking off the object's corner gives the place in
            // its picture.
            const std::uint32_t want = tbx::ReadPixel(entry->offscreen.pixMap(), h - b.left, v - b.top) & 0xFFFFFF;
            // With the window scrolled by dh = 10, screen column 200 is read at window column 190.
            const std::uint32_t got = tbx::ReadPixel(pixels, h - dh, v - dv) & 0xFFFFFF;
            if (want != got) {
                std::printf("%s: object %u not drawn at (%d, %d): %06X, picture %06X\n", side, object.Id(), h, v, got,
                            want);
                return false;
            }
            ++compared;
        }
    // Without this count, an object hidden everywhere would pass with nothing compared.
    if (compared == 0) std::printf("%s: object %u is covered everywhere\n", side, object.Id());
    return compared > 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 50;
    tbx::GrafPort window(tbx::MakeRect(0, 0, kWidth, kHeight), true);
    if (!lv6bench::MakeBenchScene(window)) return 1;
    lv6::TheScenario.DocumentWidth = kWidth;
    lv6::TheScenario.DocumentHeight = kHeight;
    lv6::EditZoom = 1.0f;
    // All six flags are cleared first and media content is switched on afterwards; the other way
    // round, the loop could clear it again.
    for (std::size_t i = 0; i < 6; ++i) lv6::PlayerSettings.Set(lv6::settings::StageOptions, std::uint8_t{0}, i);
    lv6::PlayerSettings.Set(lv6::settings::StageOptions, std::uint8_t{1}, lv6::settings::ShowMediaContent);

    // The objects are put on the scene's first screen, and the same id later selects the screen in
    // the editor and for the thumbnail.
    const std::uint16_t screenId = lv6::ScreenListAt(0).Id();
    const std::int16_t probe = MakeScreen(screenId);
    if (probe < 0) return 1;
    // The regions at the scene zoom and the edit zoom, both 1: built once,
    // as each side does when a screen opens.
    for (std::int16_t i = 0; i <= lv6::TheScenario.LastObjectIndex; ++i) lv6::BuildObjectRegion(i, 1.0);

    // The editor: the screen shown in a scene window of the screen's size,
    // thumbnails from the stage renderer.
    lv6::AuthoringRuntimeServices runtime;
    lv6::SetRuntimeServices(&runtime);
    tbx::GrafPort sceneWindow(tbx::MakeRect(0, 0, kWidth, kHeight), true);
    // The port needs pixels of its own, as ShowsPicture reads them back through
    // sceneWindow.pixMap.
    if (!tbx::AttachPortPixels(&sceneWindow, 32)) return 1;
    lv6::WindowLayer.scenePort = &sceneWindow;
    lv6::EditorScreenId = static_cast<std::int16_t>(screenId);
    lv6::CreateStageOffscreen();
    if (!lv6::EditStage().stage) return 1;
    const tbx::Rect view = sceneWindow.portRect;

    // One untimed pass of each drawing gives the checks something to read and keeps first-use
    // costs out of the rounds.
    lv6::RenderStage(-1);
    lv6::CopyStageToSceneWindow(view);
    lv6::RedrawWholeScene();
    // Only the scroll positions are wanted. They shift what the window shows, while the stage and
    // the runtime's scene are compared unshifted.
    std::int16_t scrollH = 0;
    std::int16_t scrollV = 0;
    lv6::GetSceneHScroll(nullptr, nullptr, &scrollH);
    lv6::GetSceneVScroll(nullptr, nullptr, &scrollV);
    // A count of exactly one thumbnail shows that the rendering made it, so the timed steps
    // include that work as well.
    if (!ShowsPicture("stage", lv6::EditStage().stage.pixMap(), probe) ||
        !ShowsPicture("scene window", sceneWindow.pixMap, probe, scrollH, scrollV) ||
        !ShowsPicture("runtime scene", lv6::SceneOffscreen.pixMap(), probe) || lv6::ScreenThumbnailCount() != 1)
        return 1;

    std::vector<double> steps, renders, copies, thumbnails, runtimeRedraws;
    for (int r = 0; r < rounds; ++r) {
        // t spans the whole step and c only the copy. If rendering takes 4 ms and copying 1 ms,
        // steps gets about 5, renders 4 and copies 1.
        auto t = Clock::now();
        lv6::RenderStage(-1);
        const double render = bench_timing::Ms(t);
        const auto c = Clock::now();
        lv6::CopyStageToSceneWindow(view);
        copies.push_back(bench_timing::Ms(c));
        steps.push_back(bench_timing::Ms(t));
        renders.push_back(render);

        // This work is already part of RenderStage; it is repeated alone to show its share and
        // must not be added to the step.
        t = Clock::now();
        lv6::RefreshScreenThumbnail(screenId);
        thumbnails.push_back(bench_timing::Ms(t));

        // Measured in the same round as the step, so that both meet much the same load on the
        // machine.
        t = Clock::now();
        lv6::RedrawWholeScene();
        runtimeRedraws.push_back(bench_timing::Ms(t));
    }

    // The goal compares these two medians. Those printed below are taken one by one, so render and
    // copy need not add up exactly to the step.
    const double step = bench_timing::Median(steps);
    const double runtimeRedraw = bench_timing::Median(runtimeRedraws);
    std::printf("screen %d x %d, %d image objects (copy, key colour, alpha; 10 framed, 1 selected); %d rounds\n",
                kWidth, kHeight, kObjects, rounds);
    std::printf("drag step (render with thumbnail, copy to the window): median %.3f ms (min %.3f)\n", step,
                *std::min_element(steps.begin(), steps.end()));
    std::printf("  of which RenderStage %.3f ms (its thumbnail alone %.3f ms), copy %.3f ms\n", bench_timing::Median(renders),
                bench_timing::Median(thumbnails), bench_timing::Median(copies));
    std::printf("runtime RedrawWholeScene of the same screen: median %.3f ms (min %.3f)\n", runtimeRedraw,
                *std::min_element(runtimeRedraws.begin(), runtimeRedraws.end()));
    // A runtime redraw of 2 ms allows the drag step 6 ms.
    bench_goal::Report(step <= 3.0 * runtimeRedraw, "drag step at most 3 times the runtime's whole redraw (%.2f)",
                       step / runtimeRedraw);

    // The services and the scene window are locals of main, so the global pointers to them are
    // dropped before they go out of scope.
    lv6::SetRuntimeServices(nullptr);
    lv6::WindowLayer.scenePort = nullptr;
    // The global stores are emptied last, once the measurements have been printed and nothing
    // draws from them any more.
    lv6::ResetScreenThumbnails();
    lv6::ResetScreenMediaPalette();
    lv6::ResetEditStage();
    lv6::ResetLoadedMedia();
    return 0;
}
