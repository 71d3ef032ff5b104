#include "player/runtime/object_regions.h"

#include <algorithm>

#include "player/model/number_utils.h"
#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/scenario.h"
#include "player/runtime/path_geometry.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

bool ObjectRegionIndexValid(std::int16_t objectIndex) { return objectIndex >= 0 && objectIndex < ObjectListCount(); }

// Held to 16 bits, never wrapped: an edge zoomed past the stage's last
// coordinate stays beyond it, so what lies on the stage is drawn.
std::int16_t Scaled(int c, double scale) { return TruncToInt16(c * scale); }

tbx::Rect ScaledRect(const tbx::Rect& r, double scale) {
    return tbx::Rect{Scaled(r.top, scale), Scaled(r.left, scale), Scaled(r.bottom, scale), Scaled(r.right, scale)};
}

// Where a region is looked at: the scene, at the zoom.
tbx::Rect ZoomedScene(double scale) {
    tbx::Rect scene = tbx::MakeRect(0, 0, TheScenario.DocumentWidth, TheScenario.DocumentHeight);
    if (!tbx::EmptyRect(SceneRect)) tbx::UnionRect(scene, SceneRect, &scene);
    return ScaledRect(scene, scale);
}

// A path figure is kept over the scene and a scene's width and height
// around it: a figure reaching thousands of pixels past the scene costs
// no more than that, and an object moved less than a scene keeps it whole.
tbx::Rect RegionLimit(double scale) {
    const tbx::Rect scene = ZoomedScene(scale);
    const int w = scene.right - scene.left;
    const int h = scene.bottom - scene.top;
    return tbx::Rect{HeldToInt16(scene.top - h), HeldToInt16(scene.left - w), HeldToInt16(scene.bottom + h), HeldToInt16(scene.right + w)};
}

// The figures are recorded in a port of their own, never in the caller's:
// the editor's loop leaves no port current between two messages, and a
// figure recorded with none (from a palette field, a menu's Undo) would
// come out empty, its object neither drawn nor hit. The caller's pen
// stays as it was.
tbx::GrafPtr FigurePort() {
    static tbx::GrafPort port(tbx::Rect{});
    return &port;
}

// The port that was current when the figure began.
tbx::GrafPtr g_figureCaller = nullptr;

// The figure of the path, drawn from the object's zoomed corner, into the
// region.
void RecordPathRegion(std::int16_t pathIndex, tbx::RgnHandle region, const tbx::Rect& zoomed, double s) {
    BeginFigureRegion();
    DrawPathRecordScaled(PathListAt(pathIndex), tbx::Point{zoomed.top, zoomed.left}, s, s);
    EndFigureRegion(region, s);
}

// The object's zoomed corner minus the region's, in the record.
void KeepRegionOffset(ObjectRecord& object, tbx::RgnHandle region, const tbx::Rect& zoomed) {
    const tbx::Rect bounds = tbx::RegionBounds(region);
    object.SetRegionOffsetH(static_cast<std::int16_t>(zoomed.left - bounds.left));
    object.SetRegionOffsetV(static_cast<std::int16_t>(zoomed.top - bounds.top));
}

std::int16_t VertexPathIndex(const ObjectRecord& object) {
    const std::uint16_t pathId = object.VertexPathId();
    return pathId == 65535 ? -1 : PathIndexFromId(pathId);
}

}  // namespace

void BuildObjectRegion(std::int16_t objectIndex) { BuildObjectRegion(objectIndex, SceneScale()); }

void BuildObjectRegion(std::int16_t objectIndex, double scale) {
    if (!ObjectRegionIndexValid(objectIndex)) return;
    ObjectRecord& object = ObjectListAt(objectIndex);
    // The record owns its region: a rebuild disposes the one held, which
    // nothing else frees.
    tbx::RgnHandle region = tbx::NewRgn();
    object.shapeRegion.Reset(region);
    const tbx::Rect zoomed = ScaledRect(object.Bounds(), scale);
    const std::int16_t pathIndex = VertexPathIndex(object);
    if (pathIndex >= 0) {
        ClipToRect(zoomed);
        RecordPathRegion(pathIndex, region, zoomed, scale);
        ClipToMaxRect();
    } else {
        tbx::RectRgn(region, zoomed);
    }
    KeepRegionOffset(object, region, zoomed);
}

void PlaceObjectRegion(tbx::RgnHandle region, std::int16_t objectIndex) {
    PlaceObjectRegion(region, objectIndex, SceneScale());
}

void PlaceObjectRegion(tbx::RgnHandle region, std::int16_t objectIndex, double scale) {
    if (!region || !ObjectRegionIndexValid(objectIndex)) return;
    ObjectRecord& object = ObjectListAt(objectIndex);
    const tbx::Rect bounds = tbx::RegionBounds(region);
    tbx::OffsetRgn(region, -bounds.left, -bounds.top);
    tbx::OffsetRgn(region, Scaled(object.Bounds().left, scale) - object.RegionOffsetH(),
                   Scaled(object.Bounds().top, scale) - object.RegionOffsetV());
    // Moved so far that part of the scene lies past what was kept of the
    // figure: the figure is recorded again where the object now is, with
    // the pen and clip of the current port left as they are.
    if (tbx::RegionWholeOver(region, ZoomedScene(scale))) return;
    const std::int16_t pathIndex = VertexPathIndex(object);
    if (pathIndex < 0) return;
    const tbx::Rect zoomed = ScaledRect(object.Bounds(), scale);
    RecordPathRegion(pathIndex, region, zoomed, scale);
    KeepRegionOffset(object, region, zoomed);
}

void BeginFigureRegion() {
    g_figureCaller = tbx::GetPort();
    tbx::SetPort(FigurePort());
    tbx::OpenRgn();
    tbx::PenNormal();
    tbx::PenMode(tbx::srcXor);
}

void EndFigureRegion(tbx::RgnHandle region, double scale) {
    tbx::PenNormal();
    // A scene of no size gives no limit to keep the figure in.
    if (tbx::EmptyRect(ZoomedScene(scale)))
        tbx::CloseRgn(region);
    else
        tbx::CloseRgnWithin(region, RegionLimit(scale));
    tbx::SetPort(g_figureCaller);
}

tbx::Rect DrawingReach(const tbx::Rect& bounds, tbx::RgnHandle shape) {
    tbx::Rect reach = bounds;
    if (!shape) return reach;
    // An empty figure reaches nowhere; its box is no place.
    const tbx::Rect box = tbx::RegionBounds(shape);
    if (!tbx::EmptyRect(box)) tbx::UnionRect(reach, box, &reach);
    return reach;
}

tbx::Rect ObjectDrawingReach(std::int16_t objectIndex) {
    if (!ObjectRegionIndexValid(objectIndex)) return tbx::Rect{};
    const ObjectRecord& object = ObjectListAt(objectIndex);
    return DrawingReach(object.Bounds(), object.shapeRegion.Get());
}

bool ObjectReachMeetsArea(const tbx::Rect& bounds, tbx::RgnHandle shape, tbx::RgnHandle area, const tbx::Rect& box,
                          tbx::Rect& reach) {
    reach = DrawingReach(bounds, shape);
    if (!tbx::SectRect(reach, box, nullptr)) return false;
    // The shape lies within its reach: where it meets the area, the piece
    // of the area it is drawn in is not empty.
    return shape ? tbx::RgnsMeet(shape, area) : tbx::RectInRgn(reach, area);
}

void DisposeObjectRegion(std::int16_t objectIndex) {
    if (!ObjectRegionIndexValid(objectIndex)) return;
    ObjectListAt(objectIndex).shapeRegion.Reset();
}

}  // namespace lv6
