#include "player/runtime/object_regions.h"

#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/runtime/path_geometry.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/scene_offscreens.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace {

bool ObjectRegionIndexValid(std::int16_t objectIndex) { return objectIndex >= 0 && objectIndex < ObjectListCount(); }

}  // namespace

void BuildObjectRegion(std::int16_t objectIndex) {
    if (!ObjectRegionIndexValid(objectIndex)) return;
    ObjectRecord& object = ObjectListAt(objectIndex);
    // The record owns its region: a rebuild disposes the one held, which
    // nothing else frees.
    tbx::RgnHandle region = tbx::NewRgn();
    object.shapeRegion.Reset(region);
    const tbx::Rect zoomed = ZoomedRect(object.Bounds());
    const std::uint16_t pathId = object.VertexPathId();
    const std::int16_t pathIndex = pathId == 65535 ? -1 : PathIndexFromId(pathId);
    if (pathIndex >= 0) {
        const double s = SceneScale();
        ClipToRect(zoomed);
        tbx::OpenRgn();
        tbx::PenNormal();
        tbx::PenMode(tbx::srcXor);
        DrawPathRecordScaled(PathListAt(pathIndex), tbx::Point{zoomed.top, zoomed.left}, s, s);
        tbx::PenNormal();
        tbx::CloseRgn(region);
        ClipToMaxRect();
    } else {
        tbx::RectRgn(region, zoomed);
    }
    const tbx::Rect bounds = tbx::RegionBounds(region);
    object.SetRegionOffsetH(static_cast<std::int16_t>(zoomed.left - bounds.left));
    object.SetRegionOffsetV(static_cast<std::int16_t>(zoomed.top - bounds.top));
}

void PlaceObjectRegion(tbx::RgnHandle region, std::int16_t objectIndex) {
    if (!region || !ObjectRegionIndexValid(objectIndex)) return;
    const ObjectRecord& object = ObjectListAt(objectIndex);
    const tbx::Rect bounds = tbx::RegionBounds(region);
    tbx::OffsetRgn(region, -bounds.left, -bounds.top);
    tbx::OffsetRgn(region, ZoomCoordinate(object.Bounds().left) - object.RegionOffsetH(),
                   ZoomCoordinate(object.Bounds().top) - object.RegionOffsetV());
}

void DisposeObjectRegion(std::int16_t objectIndex) {
    if (!ObjectRegionIndexValid(objectIndex)) return;
    ObjectListAt(objectIndex).shapeRegion.Reset();
}

}  // namespace lv6
