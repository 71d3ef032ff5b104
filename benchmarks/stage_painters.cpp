// Paints 50 image objects of a 1024 × 768 screen into the edit view's stage
// (plain, key-colour and alpha copies, 5 of them rotated) from the screen
// media palette's pictures, and draws the 45 unrotated ones into the
// runtime's scene offscreen with the player's own drawers in the same run;
// prints both, and the rotated objects' cost per megapixel drawn.
//
//   bench-stage-painters [rounds]

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench_scene.h"
#include "goal.h"
#include "timing.h"
#include "player/authoring/media/screen_media_palette.h"
#include "player/authoring/stage/edit_stage.h"
#include "player/authoring/stage/media_painters.h"
#include "player/model/media_kinds.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/preferences.h"
#include "player/runtime/loaded_media.h"
#include "player/runtime/media_drawing.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/pixels.h"

namespace {

using bench_timing::Clock;

// The screen size bounds the random positions and gives the document, the window and the picture
// comparison their common scale.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kObjects = 50;
// The rotated objects are the last ones made, so with 50 objects they are 45 to 49.
constexpr int kRotated = 5;

// One sequence with a fixed start feeds sizes, positions and colours alike. An extra call to
// Next() anywhere shifts each value drawn after it, and so the whole screen.
bench_timing::Sequence g_random(4321);
std::uint32_t Next() { return g_random.Next(); }

// What the timing loops need to know of one object. The indices are places in the record lists,
// while the ids are the numbers stored in the records: object i has id 100 + i and media id 1 + i.
// The instance stays -1 for rotated objects, which the runtime does not draw here.
struct Placed {
    std::int16_t objectIndex = 0;
    std::int16_t mediaIndex = 0;
    std::int16_t instance = -1;
    std::uint16_t objectId = 0;
    std::uint16_t mediaId = 0;
    tbx::Rect bounds{};
    bool rotated = false;
};

// The picture of one media, in the palette's entry and in the runtime's
// slot: random colours, key-green holes for keyed objects, an alpha ramp
// for alpha media.
void Paint(lv6::Offscreen& picture, int w, int h, int mode) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Drawn for each pixel even when the key colour replaces it, so a picture uses w * h
            // numbers whatever its mode.
            std::uint32_t p = 0xFF000000u | (Next() & 0xFFFFFF);
            // Cells of 16 x 16 pixels, every third one green along a row: in the top row x = 0 to
            // 15 is a hole, 16 to 47 is picture, and 48 starts the next hole.
            if (mode == 1 && ((x / 16 + y / 16) % 3 == 0)) p = 0xFF00FF00u;
            // Alpha grows from left to right: at w = 120, x = 0 gives 0, x = 60 gives 127 and x =
            // 119 gives 252. It stays below 255 because x is less than w.
            if (mode == 2) p = (p & 0xFFFFFF) | (static_cast<std::uint32_t>(x * 255 / w) << 24);
            tbx::WritePixel(picture.pixMap(), x, y, p);
        }
}

// Objects 0-44 unrotated, 45-49 turned by 30 to 150 degrees; a third each
// copied, keyed and alpha.
std::vector<Placed> MakeScreen() {
    // An empty list tells the caller that a record or an offscreen could not be made; main
    // compares the size with kObjects.
    std::vector<Placed> placed;
    lv6::ScreenMediaPaletteState& palette = lv6::ScreenMediaPalette();
    for (int i = 0; i < kObjects; ++i) {
        // Widths run from 120 to 216 and heights from 90 to 150.
        const int w = 120 + static_cast<int>(Next() % 97);
        const int h = 90 + static_cast<int>(Next() % 61);
        // 0 is a plain copy, 1 key colour, 2 alpha. Object 0 is therefore plain, which
        // SameAsPicture relies on when it takes the first object.
        const int mode = i % 3;
        Placed p;
        p.mediaId = static_cast<std::uint16_t>(1 + i);
        p.rotated = i >= kObjects - kRotated;
        // Raising the last index claims the next record, and Clear() then removes whatever it held
        // before the fields are set.
        lv6::MediaRecord& media = lv6::MediaListAt(++lv6::TheScenario.LastMediaIndex);
        media.Clear();
        media.SetId(p.mediaId);
        media.SetKind(lv6::kMediaImage);
        media.SetImageFrame(1);
        media.SetUseAlpha(mode == 2 ? 1 : 0);
        media.SetNaturalBounds(tbx::MakeRect(0, 0, w, h));
        p.mediaIndex = lv6::TheScenario.LastMediaIndex;

        // The right edge stays inside the screen: a width of 216 allows left 0 to 807, so right is
        // at most 1023. The comparison can then read each sample without clipping.
        const int left = static_cast<int>(Next() % (kWidth - w));
        const int top = static_cast<int>(Next() % (kHeight - h));
        p.bounds = tbx::MakeRect(left, top, left + w, top + h);
        lv6::ObjectRecord* object = lv6::AddObjectRecord(0, p.bounds, false, false);
        if (!object) return {};
        p.objectIndex = lv6::TheScenario.LastObjectIndex;
        p.objectId = static_cast<std::uint16_t>(100 + i);
        object->SetId(p.objectId);
        object->SetMediaId(p.mediaId);
        object->SetTransparent(mode == 1 ? 1 : 0);
        // The key colour for keyed objects; white, the default, elsewhere.
        object->SetBackColor(mode == 1 ? tbx::RGBColor{0, 65535, 0} : tbx::RGBColor{65535, 65535, 65535});
        if (p.rotated) {
            // Object 45 gets 30 * 1 = 30 degrees and object 49 gets 30 * 5 = 150.
            object->SetRotation(static_cast<std::uint16_t>(30 * (i - (kObjects - kRotated) + 1)));
            object->SetCropRect(p.bounds);
        }

        // The stage finds its picture through this entry, so the ids must match those in the
        // records.
        lv6::ScreenMediaEntry& entry = palette.entries[static_cast<std::size_t>(i)];
        entry.mediaId = static_cast<std::int16_t>(p.mediaId);
        entry.mediaKind = lv6::kMediaImage;
        entry.objectId = static_cast<std::int16_t>(p.objectId);
        if (!lv6::NewOffscreen(entry.offscreen, tbx::MakeRect(0, 0, w, h), 32)) return {};
        Paint(entry.offscreen, w, h, mode);
        // Moved on only once the entry has its picture, so the palette never counts a half-made
        // one.
        palette.lastIndex = static_cast<std::int16_t>(i);

        // Rotated objects get no media slot and no instance, so the loops over the runtime's
        // drawers must skip them.
        if (!p.rotated) {
            const std::int16_t k = ++lv6::LastLoadedMediaIndex;
            lv6::LoadedMediaSlot& slot = lv6::LoadedMediaTable[k];
            slot.mediaId = p.mediaId;
            slot.useAlpha = media.UseAlpha();
            if (!lv6::NewMediaOffscreen(slot.offscreen, tbx::MakeRect(0, 0, w, h), 32)) return {};
            // Copied from the palette's picture instead of painted afresh: a second Paint would
            // draw other random colours, and the two sides would no longer show the same picture.
            tbx::CopyBits(entry.offscreen.pixMap(), slot.offscreen.pixMap(), &entry.offscreen.world->portRect,
                          &slot.offscreen.world->portRect, tbx::srcCopy, nullptr);
            lv6::ObjectInstance instance;
            instance.objectIndex = p.objectIndex;
            instance.shown = 1;
            instance.active = 1;
            instance.mediaIndex = p.mediaIndex;
            instance.rect = p.bounds;
            lv6::AppendObjectInstance(lv6::TheInstanceList, instance);
            lv6::LastInstanceIndex = static_cast<std::int16_t>(lv6::TheInstanceList.Count() - 1);
            // DrawObjectMedia is later called with this index, so it is noted right after the
            // append.
            p.instance = lv6::LastInstanceIndex;
        }
        placed.push_back(p);
    }
    return placed;
}

// Both sides really draw: the first plain-copied object, drawn alone into a
// cleared target, shows its picture pixel for pixel.
bool SameAsPicture(const std::vector<Placed>& placed, tbx::GWorldPtr target,
                   const std::function<void(const Placed&)>& draw) {
    // Object 0 is neither keyed, alpha nor rotated, so its picture should arrive unchanged.
    const Placed& p = placed.front();
    // The target is made current first, because BackColor, EraseRect and the drawer work on the
    // current port. White paper keeps leftovers from passing for the picture.
    tbx::SetGWorld(target, nullptr);
    tbx::BackColor(tbx::whiteColor);
    tbx::EraseRect(&target->portRect);
    draw(p);
    const lv6::ScreenMediaEntry* entry = lv6::FindScreenMediaEntry(p.mediaId);
    // Every seventh pixel both ways is enough: the smallest picture, 120 x 90, still gives 18 * 13
    // = 234 samples.
    for (int y = 0; y < p.bounds.bottom - p.bounds.top; y += 7)
        for (int x = 0; x < p.bounds.right - p.bounds.left; x += 7) {
            // The top byte is masked off on both sides, as only the colour is compared.
            const std::uint32_t want = tbx::ReadPixel(entry->offscreen.pixMap(), x, y) & 0xFFFFFF;
            // The same pixel on the screen lies at the object's corner plus (x, y), which holds
            // only at zoom 1.
            const std::uint32_t got = tbx::ReadPixel(*tbx::GetGWorldPixMap(target), p.bounds.left + x, p.bounds.top + y) &
                                      0xFFFFFF;
            if (want != got) {
                std::printf("object %u not drawn at (%d, %d): %06X, picture %06X\n", p.objectId, x, y, got, want);
                return false;
            }
        }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Fewer than 3 rounds, or an argument that is not a number, becomes 3.
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 100;
    tbx::GrafPort window(tbx::MakeRect(0, 0, kWidth, kHeight), true);
    if (!lv6bench::MakeBenchScene(window)) return 1;
    lv6::TheScenario.DocumentWidth = kWidth;
    lv6::TheScenario.DocumentHeight = kHeight;
    // At zoom 1 picture pixels and stage pixels correspond one to one, as the comparison needs.
    lv6::EditZoom = 1.0f;
    const std::vector<Placed> placed = MakeScreen();
    if (placed.size() != kObjects) return 1;
    lv6::CreateStageOffscreen();
    if (!lv6::EditStage().stage) return 1;

    // The runtime's regions at the scene zoom, the stage's at the edit
    // zoom: both 1 here, built once as each side does per screen.
    for (const Placed& p : placed) lv6::BuildObjectRegion(p.objectIndex, lv6::ZoomFactor());

    // Checked before timing, so that a drawer which returns early without drawing cannot pass as a
    // fast one.
    if (!SameAsPicture(placed, lv6::EditStage().stage.world, [](const Placed& p) {
            lv6::DrawStageMedia(p.mediaId, p.objectId, lv6::StageScaleRect(p.bounds));
        }))
        return 1;
    if (!SameAsPicture(placed, lv6::SceneOffscreen.world, [](const Placed& p) {
            lv6::DrawObjectMedia(p.instance, p.mediaIndex, p.objectId, p.bounds);
        }))
        return 1;

    std::vector<double> stagePlain, stageRotated, runtime;
    std::size_t rotatedPixels = 0;
    // The area is that of the unrotated bounds, not of the larger box a turned picture spans.
    for (const Placed& p : placed)
        if (p.rotated)
            rotatedPixels += static_cast<std::size_t>(p.bounds.right - p.bounds.left) * (p.bounds.bottom - p.bounds.top);
    // The three measurements take turns within a round, so that a burst of load is less likely to
    // fall on one side only.
    for (int r = 0; r < rounds; ++r) {
        // Choosing the target stays outside the timed span. It is done each round, as the
        // runtime's drawing sets up its own target in between.
        tbx::SetGWorld(lv6::EditStage().stage.world, nullptr);
        auto t = Clock::now();
        for (const Placed& p : placed)
            if (!p.rotated) lv6::DrawStageMedia(p.mediaId, p.objectId, lv6::StageScaleRect(p.bounds));
        stagePlain.push_back(bench_timing::Ms(t));
        t = Clock::now();
        for (const Placed& p : placed)
            if (p.rotated) lv6::DrawStageMedia(p.mediaId, p.objectId, lv6::StageScaleRect(p.bounds));
        stageRotated.push_back(bench_timing::Ms(t));

        // Begin and end enclose the timed span without being part of it, so the figure is for the
        // drawers alone.
        lv6::BeginSceneDrawing(nullptr);
        t = Clock::now();
        for (const Placed& p : placed)
            if (!p.rotated) lv6::DrawObjectMedia(p.instance, p.mediaIndex, p.objectId, p.bounds);
        runtime.push_back(bench_timing::Ms(t));
        lv6::EndSceneDrawing();
    }

    // Medians, so that a few disturbed rounds do not move the result.
    const double s = bench_timing::Median(stagePlain);
    const double d = bench_timing::Median(runtime);
    const double rot = bench_timing::Median(stageRotated);
    // With bounds between 120 x 90 and 216 x 150, five objects come to between 0.054 and 0.162
    // megapixels.
    const double megapixels = static_cast<double>(rotatedPixels) / 1e6;
    std::printf("screen %d x %d, %d image objects (copy, key colour, alpha), %d of them rotated; %d rounds\n", kWidth,
                kHeight, kObjects, kRotated, rounds);
    std::printf("stage, %d unrotated objects: median %.3f ms (min %.3f)\n", kObjects - kRotated, s,
                *std::min_element(stagePlain.begin(), stagePlain.end()));
    std::printf("runtime drawers, the same objects into the scene: median %.3f ms (min %.3f)\n", d,
                *std::min_element(runtime.begin(), runtime.end()));
    std::printf("stage, %d rotated objects (%.3f megapixels): median %.3f ms, %.2f ms per megapixel\n", kRotated,
                megapixels, rot, rot / megapixels);
    // Only the unrotated objects count towards the goal, as the runtime drew no others. A runtime
    // median of 2 ms allows the stage 3 ms.
    bench_goal::Report(s <= 1.5 * d, "unrotated stage painting at most 1.5 times the runtime's drawing (%.2f)", s / d);

    // These are global and would outlive main's locals; they are emptied while the window still
    // exists.
    lv6::ResetScreenMediaPalette();
    lv6::ResetEditStage();
    lv6::ResetLoadedMedia();
    return 0;
}
