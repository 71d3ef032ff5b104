#include "player/runtime/still_layer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "player/model/object_records.h"
#include "player/model/offscreens.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/model/seams.h"
#include "player/runtime/object_display.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

constexpr std::uint16_t kStillNoId = 65535;
// A layer composed again for several repaints in a row costs more than it
// saves: so many repaints then draw everything themselves.
constexpr int kChangedRepaintsBeforeRest = 3;
constexpr int kRestingRepaints = 16;

// What the drawing of one held instance reads, as it was when the layer
// was composed.
struct HeldInstance {
    std::int16_t objectIndex = -1;
    std::int16_t mediaIndex = -1;
    std::uint8_t shown = 0;
    bool layerShown = false;
    std::array<std::uint8_t, ObjectRecord::kSize> record{};
    // A copy of the shape (null for none).
    tbx::RgnHandle shape = nullptr;
};

struct StillLayer {
    Offscreen offscreen;
    // The scene offscreen and screen it was composed for.
    tbx::GWorldPtr scene = nullptr;
    tbx::Rect bounds{};
    std::int16_t screen = -1;
    tbx::RGBColor background{};
    std::vector<HeldInstance> held;
    int compositions = 0;
    int changedInARow = 0;
    int resting = 0;
};
StillLayer g_still;

// An instance the scene draws nothing for, or one drawn from its records
// alone: media and text have pictures of their own that change apart from
// them.
bool StillLayerCanHold(const ObjectInstance& instance) {
    if (!instance.shown || !IsObjectIndex(instance.objectIndex)) return true;
    const ObjectRecord& object = ObjectListAt(instance.objectIndex);
    if (object.MediaId() != kStillNoId) return false;
    if (object.HasText() && object.TextId() != kStillNoId) return false;
    return instance.mediaIndex < 0 || instance.mediaIndex > TheScenario.LastMediaIndex;
}

bool HeldInstanceIsSame(const HeldInstance& held, const ObjectInstance& instance) {
    if (held.objectIndex != instance.objectIndex || held.shown != instance.shown ||
        held.mediaIndex != instance.mediaIndex)
        return false;
    if (!instance.shown || !IsObjectIndex(instance.objectIndex)) return true;
    const ObjectRecord& object = ObjectListAt(instance.objectIndex);
    const tbx::RgnHandle shape = object.shapeRegion.Get();
    return held.layerShown == ObjectLayerShown(object) && held.record == object.bytes &&
           (shape ? held.shape && tbx::EqualRgn(held.shape, shape) : !held.shape);
}

void ForgetHeldInstances() {
    for (HeldInstance& held : g_still.held) tbx::DisposeRgn(held.shape);
    g_still.held.clear();
}

bool StillLayerIsCurrent(std::int16_t count, const tbx::RGBColor& background) {
    if (!g_still.offscreen.world || g_still.scene != SceneOffscreen.world ||
        !(g_still.bounds == SceneOffscreen.world->portRect) ||
        g_still.screen != ThePlayerState.currentScreen || !(g_still.background == background) ||
        g_still.held.size() != static_cast<std::size_t>(count))
        return false;
    for (std::int16_t k = 0; k < count; ++k) {
        if (!HeldInstanceIsSame(g_still.held[static_cast<std::size_t>(k)], TheInstanceList.At(k))) return false;
    }
    return true;
}

bool MakeStillOffscreen() {
    const tbx::PixMap* scene = SceneOffscreen.pixMap();
    const tbx::Rect bounds = SceneOffscreen.world->portRect;
    if (g_still.offscreen.world && g_still.scene == SceneOffscreen.world && g_still.bounds == bounds)
        return true;
    DisposeOffscreen(g_still.offscreen);
    tbx::GWorldPtr world = nullptr;
    if (tbx::QTNewGWorld(&world, scene->pixelFormat, &bounds, nullptr, nullptr, 0) != 0 || !world) return false;
    g_still.offscreen.world = world;
    g_still.offscreen.pixels = tbx::GetGWorldPixMap(world);
    g_still.scene = SceneOffscreen.world;
    g_still.bounds = bounds;
    return true;
}

// The background and the instances below count, drawn as a repaint of
// the whole scene draws them.
void ComposeStillLayer(std::int16_t count, const tbx::RGBColor& background) {
    ForgetHeldInstances();
    tbx::GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    tbx::GetGWorld(&savedWorld, &savedDevice);
    tbx::SetGWorld(g_still.offscreen.world, nullptr);
    const tbx::Rect all = g_still.offscreen.world->portRect;
    tbx::RGBBackColor(&background);
    tbx::EraseRect(&all);
    tbx::BackColor(tbx::whiteColor);
    for (std::int16_t k = 0; k < count; ++k) {
        const ObjectInstance& instance = TheInstanceList.At(k);
        HeldInstance held;
        held.objectIndex = instance.objectIndex;
        held.mediaIndex = instance.mediaIndex;
        held.shown = instance.shown;
        if (instance.shown && IsObjectIndex(instance.objectIndex)) {
            const ObjectRecord& object = ObjectListAt(instance.objectIndex);
            held.layerShown = ObjectLayerShown(object);
            held.record = object.bytes;
            if (const tbx::RgnHandle shape = object.shapeRegion.Get()) {
                held.shape = tbx::NewRgn();
                tbx::CopyRgn(shape, held.shape);
            }
            DrawInstance(k, all, instance.objectIndex);
        }
        g_still.held.push_back(held);
    }
    tbx::SetGWorld(savedWorld, savedDevice);
    g_still.screen = ThePlayerState.currentScreen;
    g_still.background = background;
    ++g_still.compositions;
}

// The port as the repaint would have left it had it drawn the held
// instances: as the last of them drawn where the area lies leaves it, or
// untouched when none is.
void LeavePortAsHeldDrawing(tbx::RgnHandle area) {
    const tbx::Rect box = tbx::RegionBounds(area);
    for (auto held = g_still.held.rbegin(); held != g_still.held.rend(); ++held) {
        if (!held->shown || !held->layerShown || !IsObjectIndex(held->objectIndex)) continue;
        const ObjectRecord& object = ObjectListAt(held->objectIndex);
        tbx::Rect reach;
        if (!ObjectReachMeetsArea(object.Bounds(), held->shape, area, box, reach)) continue;
        LeavePortAsObjectDrawn(object);
        return;
    }
}

}  // namespace

std::int16_t PrepareStillLayer(std::int16_t changing) {
    if (!HasCurrentScreen() || !SceneOffscreen.world || !SceneOffscreen.pixMap() ||
        SceneOffscreen.pixMap()->pixelSize != 32 || PlayerShell().HasWindowSkin())
        return 0;
    const std::int16_t walked = static_cast<std::int16_t>(LastWalkedInstanceIndex() + 1);
    const std::int16_t limit = changing < 0 ? walked : std::min(changing, walked);
    std::int16_t count = 0;
    while (count < limit && StillLayerCanHold(TheInstanceList.At(count))) ++count;
    if (count == 0) return 0;
    if (g_still.resting > 0) {
        --g_still.resting;
        return 0;
    }
    const tbx::RGBColor background = ScreenListAt(ThePlayerState.currentScreen).Background();
    if (StillLayerIsCurrent(count, background)) {
        g_still.changedInARow = 0;
        return count;
    }
    if (++g_still.changedInARow > kChangedRepaintsBeforeRest) {
        g_still.changedInARow = 0;
        g_still.resting = kRestingRepaints;
        return 0;
    }
    if (!MakeStillOffscreen()) return 0;
    ComposeStillLayer(count, background);
    return count;
}

void CopyStillLayer(tbx::RgnHandle area) {
    if (!g_still.offscreen.world || !SceneOffscreen.world) return;
    const tbx::Rect all = SceneOffscreen.world->portRect;
    // A plain copy takes black and white.
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    tbx::ForeColor(tbx::blackColor);
    tbx::BackColor(tbx::whiteColor);
    tbx::CopyBits(g_still.offscreen.pixMap(), SceneOffscreen.pixMap(), &all, &all, tbx::srcCopy, area);
    tbx::RGBForeColor(&fore);
    LeavePortAsHeldDrawing(area);
}

void ReleaseStillLayer() {
    ForgetHeldInstances();
    DisposeOffscreen(g_still.offscreen);
    g_still.scene = nullptr;
    g_still.screen = -1;
    g_still.changedInARow = 0;
    g_still.resting = 0;
}

int StillLayerCompositions() { return g_still.compositions; }

}  // namespace lv6
