#include "player/runtime/object_moves.h"

#include <algorithm>
#include <vector>

#include "player/model/object_records.h"
#include "player/runtime/object_instance.h"
#include "player/runtime/object_regions.h"
#include "player/runtime/player_state.h"
#include "player/runtime/scene_copy.h"
#include "player/runtime/screen_opening.h"
#include "player/toolbox/gworld.h"

namespace lv6 {

namespace {

bool IsWalkedInstance(std::int32_t index) { return index >= 0 && index <= LastWalkedInstanceIndex(); }

// `moved` holds the objects this call has moved already: a child list that
// leads back to one of them (the files do not forbid it) ends there.
void MoveOnce(std::int16_t instanceIndex, const tbx::Rect& oldRect, const tbx::Rect& newRect,
              std::vector<std::int16_t>& moved) {
    if (!IsWalkedInstance(instanceIndex)) return;
    const std::int16_t objectIndex = TheInstanceList.Items()[instanceIndex].objectIndex;
    if (!IsObjectIndex(objectIndex)) return;
    if (std::find(moved.begin(), moved.end(), objectIndex) != moved.end()) return;
    moved.push_back(objectIndex);

    // The old place is repainted as if the object were gone; a shape may
    // reach past the rectangle, so both places are where the drawing
    // reaches.
    const tbx::Rect oldReach = DrawingReach(oldRect, ObjectListAt(objectIndex).shapeRegion.Get());
    const std::uint8_t shown = TheInstanceList.Items()[instanceIndex].shown;
    TheInstanceList.Items()[instanceIndex].shown = 0;
    RedrawScreenRect(oldReach);
    TheInstanceList.Items()[instanceIndex].shown = shown;

    ObjectListAt(objectIndex).SetBounds(newRect);
    DisposeObjectRegion(objectIndex);
    BuildObjectRegion(objectIndex);
    PlaceObjectRegion(ObjectListAt(objectIndex).shapeRegion.Get(), objectIndex);

    if (ThePlayerState.screenRefresh) {
        const tbx::Rect newReach = ObjectDrawingReach(objectIndex);
        RedrawScreenRect(newReach);
        if (PlayerPort) {
            tbx::ScopedPort keep(PlayerPort);
            ClipToRect(SceneRect);
            BlitSceneToWindow(newReach, tbx::Point{newReach.top, newReach.left});
            BlitSceneToWindow(oldReach, tbx::Point{oldReach.top, oldReach.left});
        }
    }

    // A change of width is a resize: the children stay where they are.
    if (newRect.right - newRect.left != oldRect.right - oldRect.left) return;
    const int dh = newRect.left - oldRect.left;
    const int dv = newRect.top - oldRect.top;
    // A copy: the moves below rebuild records of the object list.
    const IdList& held = ObjectListAt(objectIndex).children;
    const std::vector<std::uint16_t> children(held.ids.begin(), held.ids.begin() + std::clamp<std::ptrdiff_t>(IdListCount(held), 0, static_cast<std::ptrdiff_t>(held.ids.size())));
    for (const std::uint16_t childId : children) {
        std::int16_t childObject = -1;
        const std::int16_t childInstance = FindInstanceByObjectId(childId, &childObject);
        if (childInstance < 0) continue;
        const tbx::Rect from = ObjectListAt(childObject).Bounds();
        const tbx::Rect to = tbx::MakeRect(from.left + dh, from.top + dv, from.right + dh, from.bottom + dv);
        MoveOnce(childInstance, from, to, moved);
    }
}

}  // namespace

void MoveObjectAndAttached(std::int16_t instanceIndex, const tbx::Rect& oldRect, const tbx::Rect& newRect) {
    ObjectMoveBatch().Move(instanceIndex, oldRect, newRect);
}

void ObjectMoveBatch::Move(std::int16_t instanceIndex, const tbx::Rect& oldRect, const tbx::Rect& newRect) {
    MoveOnce(instanceIndex, oldRect, newRect, moved_);
}

std::int16_t FindInstanceByObjectId(std::uint16_t objectId, std::int16_t* objectIndex) {
    const std::int32_t last = LastWalkedInstanceIndex();
    for (std::int32_t i = 0; i <= last; ++i) {
        const std::int16_t object = TheInstanceList.Items()[i].objectIndex;
        if (!IsObjectIndex(object) || ObjectListAt(object).Id() != objectId) continue;
        if (objectIndex) *objectIndex = object;
        return static_cast<std::int16_t>(i);
    }
    return -1;
}

}  // namespace lv6
