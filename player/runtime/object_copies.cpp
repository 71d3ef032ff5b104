#include "player/runtime/object_copies.h"

#include <string>

#include "player/model/motion_paths.h"
#include "player/model/object_records.h"
#include "player/model/record_list.h"
#include "player/model/scenario.h"

namespace lv6 {

namespace {

constexpr std::size_t kCopyNameLength = 30;
constexpr std::int16_t kRuntimeIdGrowth = 10;

tbx::Rect Shifted(const tbx::Rect& r, std::int32_t dh, std::int32_t dv) {
    return tbx::Rect{static_cast<std::int16_t>(r.top + dv), static_cast<std::int16_t>(r.left + dh),
                     static_cast<std::int16_t>(r.bottom + dv), static_cast<std::int16_t>(r.right + dh)};
}

}  // namespace

std::int16_t CopyObjectWhilePlaying(std::int16_t sourceIndex, const tbx::Rect& bounds, std::string_view name) {
    if (sourceIndex < 0 || sourceIndex > TheScenario.LastObjectIndex || !IsObjectIndex(sourceIndex)) return -1;
    // By value: appending may move the list's storage.
    const ObjectRecord source = ObjectListAt(sourceIndex);
    ObjectRecord* made = AddObjectRecord(source.OwnerId(), bounds, false, false);
    if (!made) return -1;
    const std::int16_t index = TheScenario.LastObjectIndex;
    const std::uint16_t id = made->Id();
    *made = source;
    // A child has one parent: the copy carries none of the source's.
    ResetIdList(made->children);
    made->SetStoredChildCount(0);
    made->SetId(id);
    made->SetBounds(bounds);
    // The crop keeps its place within the object.
    const tbx::Rect from = source.Bounds();
    made->SetCropRect(Shifted(source.CropRect(), bounds.left - from.left, bounds.top - from.top));
    AppendIdListEntry(TheScenario.RuntimeObjectIds, id, kRuntimeIdGrowth);
    if (!name.empty()) made->SetName(std::string(name.substr(0, kCopyNameLength)));

    if (source.HasText()) {
        CopyObjectString(sourceIndex, index);
        // Without a string of its own the copy would show, and delete with
        // itself, the source's.
        ObjectRecord& copy = ObjectListAt(index);
        if (copy.TextId() == source.TextId()) {
            copy.SetHasText(0);
            copy.SetTextId(kNoId);
        }
    }
    if (source.VertexPathId() != kNoId) ObjectListAt(index).SetVertexPathId(DuplicatePathRecord(source.VertexPathId()));
    return index;
}

}  // namespace lv6
