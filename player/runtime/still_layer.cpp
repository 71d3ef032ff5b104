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
// The side of the cells in which the top layer tells what it hides.
constexpr int kCoveredCell = 8;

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
    // The first instance held, and those from it.
    std::int16_t from = 0;
    std::vector<HeldInstance> held;
    // The top layer's: the pixels its instances draw (null for the other),
    // and the cells of a grid over the scene that lie wholly within them.
    tbx::RgnHandle covered = nullptr;
    std::vector<std::uint8_t> coveredCells;
    int cellColumns = 0;
    int compositions = 0;
    int changedInARow = 0;
    int resting = 0;
};
// The one under the objects that change, and the one over them.
StillLayer g_still;
StillLayer g_top;
// The last PrepareTopLayer found the top layer holding instances.
bool g_topHolds = false;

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

// An instance the top layer can hold: one the still layer can, that draws
// nothing or covers whatever lies under its shape (no transparency, a
// plain copy), so that its pixels are the same over anything.
bool TopLayerCanHold(const ObjectInstance& instance) {
    if (!StillLayerCanHold(instance)) return false;
    if (!instance.shown || !IsObjectIndex(instance.objectIndex)) return true;
    const ObjectRecord& object = ObjectListAt(instance.objectIndex);
    if (!object.shapeRegion.Get() || !ObjectLayerShown(object)) return true;
    return !object.Transparent() && object.Ink() == tbx::srcCopy;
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

void ForgetHeldInstances(StillLayer& layer) {
    for (HeldInstance& held : layer.held) tbx::DisposeRgn(held.shape);
    layer.held.clear();
    tbx::DisposeRgn(layer.covered);
    layer.covered = nullptr;
    layer.coveredCells.clear();
}

bool StillLayerIsCurrent(const StillLayer& layer, std::int16_t from, std::int16_t count,
                         const tbx::RGBColor& background) {
    if (!layer.offscreen.world || layer.scene != SceneOffscreen.world ||
        !(layer.bounds == SceneOffscreen.world->portRect) || layer.screen != ThePlayerState.currentScreen ||
        !(layer.background == background) || layer.from != from ||
        layer.held.size() != static_cast<std::size_t>(count))
        return false;
    for (std::int16_t k = 0; k < count; ++k) {
        if (!HeldInstanceIsSame(layer.held[static_cast<std::size_t>(k)], TheInstanceList.At(from + k))) return false;
    }
    return true;
}

bool MakeStillOffscreen(StillLayer& layer) {
    const tbx::PixMap* scene = SceneOffscreen.pixMap();
    const tbx::Rect bounds = SceneOffscreen.world->portRect;
    if (layer.offscreen.world && layer.scene == SceneOffscreen.world && layer.bounds == bounds) return true;
    DisposeOffscreen(layer.offscreen);
    tbx::GWorldPtr world = nullptr;
    if (tbx::QTNewGWorld(&world, scene->pixelFormat, &bounds, nullptr, nullptr, 0) != 0 || !world) return false;
    layer.offscreen.world = world;
    layer.offscreen.pixels = tbx::GetGWorldPixMap(world);
    layer.scene = SceneOffscreen.world;
    layer.bounds = bounds;
    return true;
}

// The background and the count instances from `from`, drawn as a repaint
// of the whole scene draws them.
void ComposeStillLayer(StillLayer& layer, std::int16_t from, std::int16_t count, const tbx::RGBColor& background) {
    ForgetHeldInstances(layer);
    tbx::GWorldPtr savedWorld = nullptr;
    tbx::GDHandle savedDevice = nullptr;
    tbx::GetGWorld(&savedWorld, &savedDevice);
    tbx::SetGWorld(layer.offscreen.world, nullptr);
    const tbx::Rect all = layer.offscreen.world->portRect;
    tbx::RGBBackColor(&background);
    tbx::EraseRect(&all);
    tbx::BackColor(tbx::whiteColor);
    for (std::int16_t k = from; k < from + count; ++k) {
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
        layer.held.push_back(held);
    }
    tbx::SetGWorld(savedWorld, savedDevice);
    layer.from = from;
    layer.screen = ThePlayerState.currentScreen;
    layer.background = background;
    ++layer.compositions;
}

// A cell of the grid over the scene bounds (the last ones cut by them).
tbx::Rect CoveredCell(const tbx::Rect& b, int column, int row) {
    const int left = b.left + column * kCoveredCell;
    const int top = b.top + row * kCoveredCell;
    return tbx::MakeRect(left, top, std::min<int>(left + kCoveredCell, b.right),
                         std::min<int>(top + kCoveredCell, b.bottom));
}

// Where the held instances draw, within the scene, and the cells that lie
// wholly within the shape of one of them.
void FindCovered(StillLayer& layer) {
    const tbx::Rect& b = layer.bounds;
    layer.cellColumns = (tbx::RectWidth(b) + kCoveredCell - 1) / kCoveredCell;
    const int rows = (tbx::RectHeight(b) + kCoveredCell - 1) / kCoveredCell;
    layer.coveredCells.assign(static_cast<std::size_t>(layer.cellColumns * rows), 0);
    layer.covered = tbx::NewRgn();
    for (const HeldInstance& held : layer.held) {
        if (!held.shown || !held.layerShown || !held.shape) continue;
        tbx::UnionRgn(layer.covered, held.shape, layer.covered);
        tbx::Rect box{};
        if (!tbx::SectRect(tbx::RegionBounds(held.shape), b, &box)) continue;
        // A rectangle's shape holds every cell within its box.
        const bool rect = tbx::RegionIsRect(held.shape);
        for (int r = (box.top - b.top + kCoveredCell - 1) / kCoveredCell; r < rows; ++r) {
            if (CoveredCell(b, 0, r).bottom > box.bottom) break;
            for (int c = (box.left - b.left + kCoveredCell - 1) / kCoveredCell; c < layer.cellColumns; ++c) {
                const tbx::Rect cell = CoveredCell(b, c, r);
                if (cell.right > box.right) break;
                if (rect || tbx::RectWithinRgn(cell, held.shape))
                    layer.coveredCells[static_cast<std::size_t>(r * layer.cellColumns + c)] = 1;
            }
        }
    }
    tbx::SectRgnRect(layer.covered, b, layer.covered);
}

// The port as the repaint would have left it had it drawn the held
// instances: as the last of them drawn where the area lies leaves it, or
// untouched when none is.
void LeavePortAsHeldDrawing(const StillLayer& layer, tbx::RgnHandle area) {
    const tbx::Rect box = tbx::RegionBounds(area);
    for (auto held = layer.held.rbegin(); held != layer.held.rend(); ++held) {
        if (!held->shown || !held->layerShown || !IsObjectIndex(held->objectIndex)) continue;
        const ObjectRecord& object = ObjectListAt(held->objectIndex);
        tbx::Rect reach;
        if (!ObjectReachMeetsArea(object.Bounds(), held->shape, area, box, reach)) continue;
        LeavePortAsObjectDrawn(object);
        return;
    }
}

bool LayersMayHold() {
    return HasCurrentScreen() && SceneOffscreen.world && SceneOffscreen.pixMap() &&
           SceneOffscreen.pixMap()->pixelSize == 32 && !PlayerShell().HasWindowSkin();
}

// The layer holding the count instances from `from`, composed afresh when
// they changed; false when it rests or cannot be made.
bool PrepareLayer(StillLayer& layer, std::int16_t from, std::int16_t count) {
    if (layer.resting > 0) {
        --layer.resting;
        return false;
    }
    const tbx::RGBColor background = ScreenListAt(ThePlayerState.currentScreen).Background();
    if (StillLayerIsCurrent(layer, from, count, background)) {
        layer.changedInARow = 0;
        return true;
    }
    if (++layer.changedInARow > kChangedRepaintsBeforeRest) {
        layer.changedInARow = 0;
        layer.resting = kRestingRepaints;
        return false;
    }
    if (!MakeStillOffscreen(layer)) return false;
    ComposeStillLayer(layer, from, count, background);
    return true;
}

// The layer into the scene offscreen where the area (and the mask, when
// there is one) lies.
void CopyLayer(const StillLayer& layer, tbx::RgnHandle area, tbx::RgnHandle mask) {
    if (!layer.offscreen.world || !SceneOffscreen.world) return;
    const tbx::Rect all = SceneOffscreen.world->portRect;
    tbx::RgnHandle where = area;
    if (mask) {
        where = tbx::NewRgn();
        tbx::SectRgn(area, mask, where);
    }
    // A plain copy takes black and white.
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    tbx::ForeColor(tbx::blackColor);
    tbx::BackColor(tbx::whiteColor);
    tbx::CopyBits(layer.offscreen.pixMap(), SceneOffscreen.pixMap(), &all, &all, tbx::srcCopy, where);
    tbx::RGBForeColor(&fore);
    if (mask) tbx::DisposeRgn(where);
    LeavePortAsHeldDrawing(layer, area);
}

void ReleaseLayer(StillLayer& layer) {
    ForgetHeldInstances(layer);
    DisposeOffscreen(layer.offscreen);
    layer.scene = nullptr;
    layer.screen = -1;
    layer.changedInARow = 0;
    layer.resting = 0;
}

}  // namespace

std::int16_t PrepareStillLayer(std::int16_t changing) {
    if (!LayersMayHold()) return 0;
    const std::int16_t walked = static_cast<std::int16_t>(LastWalkedInstanceIndex() + 1);
    const std::int16_t limit = changing < 0 ? walked : std::min(changing, walked);
    std::int16_t count = 0;
    while (count < limit && StillLayerCanHold(TheInstanceList.At(count))) ++count;
    if (count == 0 || !PrepareLayer(g_still, 0, count)) return 0;
    return count;
}

void CopyStillLayer(tbx::RgnHandle area) { CopyLayer(g_still, area, nullptr); }

std::int16_t PrepareTopLayer(std::int16_t highestChanging) {
    g_topHolds = false;
    const std::int16_t walked = static_cast<std::int16_t>(LastWalkedInstanceIndex() + 1);
    if (highestChanging < 0 || !LayersMayHold()) return walked;
    std::int16_t from = walked;
    while (from - 1 > highestChanging && TopLayerCanHold(TheInstanceList.At(from - 1))) --from;
    if (from == walked || !PrepareLayer(g_top, from, static_cast<std::int16_t>(walked - from))) return walked;
    if (!g_top.covered) FindCovered(g_top);
    g_topHolds = true;
    return from;
}

tbx::Rect TopLayerLeavesShown(const tbx::Rect& r) {
    if (!g_topHolds || g_top.coveredCells.empty()) return r;
    const tbx::Rect& b = g_top.bounds;
    tbx::Rect in{};
    // Beyond the scene nothing shows.
    if (!tbx::SectRect(r, b, &in)) return tbx::Rect{};
    const int c0 = (in.left - b.left) / kCoveredCell;
    const int c1 = (in.right - 1 - b.left) / kCoveredCell;
    const int r0 = (in.top - b.top) / kCoveredCell;
    const int r1 = (in.bottom - 1 - b.top) / kCoveredCell;
    int left = c1 + 1, right = c0 - 1, top = r1 + 1, bottom = r0 - 1;
    for (int row = r0; row <= r1; ++row) {
        for (int c = c0; c <= c1; ++c) {
            if (g_top.coveredCells[static_cast<std::size_t>(row * g_top.cellColumns + c)]) continue;
            left = std::min(left, c);
            right = std::max(right, c);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    if (left > right) return tbx::Rect{};
    const tbx::Rect cells = tbx::MakeRect(b.left + left * kCoveredCell, b.top + top * kCoveredCell,
                                          b.left + (right + 1) * kCoveredCell, b.top + (bottom + 1) * kCoveredCell);
    tbx::Rect shown{};
    tbx::SectRect(in, cells, &shown);
    return shown;
}

void CopyTopLayer(tbx::RgnHandle area) {
    if (g_topHolds) CopyLayer(g_top, area, g_top.covered);
}

void ReleaseStillLayer() {
    ReleaseLayer(g_still);
    ReleaseLayer(g_top);
    g_topHolds = false;
}

int StillLayerCompositions() { return g_still.compositions; }

int TopLayerCompositions() { return g_top.compositions; }

}  // namespace lv6
