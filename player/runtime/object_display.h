#pragma once
// Showing and hiding an object on the current screen (through its own show
// or hide effect), drawing one object into the scene offscreen, rendering a
// text object again, and finding the object under a point. Show, hide and
// refresh do nothing at all while the screen-refresh switch is off.

#include <cstdint>

#include "player/toolbox/geometry.h"
#include "player/toolbox/region.h"

namespace lv6 {

class ObjectRecord;

void ShowObjectInstance(std::int16_t instanceIndex, std::uint8_t effectOption, std::uint8_t postEvent,
                        std::uint8_t keepPicture);
void HideObjectInstance(std::int16_t instanceIndex, std::uint8_t effectOption, std::uint8_t postEvent,
                        std::uint8_t keepPicture);
// The object's layer is visible: DrawInstance draws nothing otherwise.
bool ObjectLayerShown(const ObjectRecord& object);
// Layer, background unless transparent or alpha, content by media kind,
// frame; into the current port (the scene offscreen), clipped.
void DrawInstance(std::int16_t instanceIndex, const tbx::Rect& clip, std::int16_t objectIndex);
// The same clipped to a region.
void DrawInstanceInRegion(std::int16_t instanceIndex, tbx::RgnHandle clip, std::int16_t objectIndex);
// The port as every drawing of the object leaves it, whatever it drew:
// its blend as op colour, black on white, the pen normal, the clip wide
// open. A repaint that copies the object's picture from elsewhere (the
// still layer) leaves the port so too, as if it had drawn it.
void LeavePortAsObjectDrawn(const ObjectRecord& object);
inline void DrawObjectInstance(std::int16_t instanceIndex, const tbx::Rect& clip, std::int16_t objectIndex) {
    DrawInstance(instanceIndex, clip, objectIndex);
}
void RefreshTextObject(std::int16_t instanceIndex);
// The object's shape made again after its path changed in place, and the
// object shown again (a text object rendered again, another shown without
// an event): where the new shape reaches and where the old one reached,
// which the new may no longer cover.
void RebuildAndShowObjectShape(std::int16_t instanceIndex);
// The frontmost active object whose shape region holds the point (hidden
// ones too), -1 when none or outside the scene; a slider or dial under a
// pressed mouse follows it.
std::int16_t ObjectAtPoint(tbx::Point point);

}  // namespace lv6
