#pragma once
// Moving an object of the screen to a new rectangle, with the objects
// attached to it (its child objects, recursively): shared by the position
// command and the script's move, size and layer statements.

#include <cstdint>
#include <vector>

#include "player/toolbox/geometry.h"

namespace lv6 {

// Repaints where it was and where it goes; the children follow when the
// width is unchanged. Each object moves at most once per call.
void MoveObjectAndAttached(std::int16_t instanceIndex, const tbx::Rect& oldRect, const tbx::Rect& newRect);
// Several moves made as one: an object that an earlier move of the batch
// has moved already (as a child of the object it moved) stays where that
// move put it.
class ObjectMoveBatch {
public:
    void Move(std::int16_t instanceIndex, const tbx::Rect& oldRect, const tbx::Rect& newRect);

private:
    std::vector<std::int16_t> moved_;
};
// The first instance whose object has the id, with its object index; -1
// when none (objectIndex then left as it was).
std::int16_t FindInstanceByObjectId(std::uint16_t objectId, std::int16_t* objectIndex);

}  // namespace lv6
