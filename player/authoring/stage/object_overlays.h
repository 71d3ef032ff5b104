#pragma once
// What the edit view shows about an object and the player never does,
// drawn over the object into the current port (the stage, or the world a
// thumbnail render puts in its place) in stage coordinates: its dotted
// frame and a selected object's handles, the connector to its linked
// object and the lines to its children, the marker icons of its states and
// its name-and-layer label. Each is switched by its own stage flag
// (settings::StageOptions). Indexes outside the object list draw nothing.

#include <cstdint>
#include <string>

#include "player/toolbox/geometry.h"

namespace lv6 {

// Everything the stage flags switch on, in this order: frame and handles,
// link and child lines, markers, label.
void DrawObjectOverlay(std::int16_t objectIndex);

// The dotted frame of the object and of its placed shape region when
// allFrames is on or the object is selected; the eight inverted 6 × 6
// handles of a selected object that is not locked. While a path is edited
// (either mode) no object counts as selected.
void DrawObjectSelection(std::int16_t objectIndex, bool allFrames);

// The dotted connector to the linked object, on the right of both when
// their right edges lie left of the document width (unzoomed) less 10,
// else on the left; with the wedge xored onto it. Nothing without a link
// or when the link names no object.
void DrawObjectLink(std::int16_t objectIndex);

// Handle n of an object whose zoomed rectangle is z: 0 to 3 the corners
// from the top-left clockwise, 4 to 7 the middles of the top, right,
// bottom and left edges. The square DrawObjectSelection inverts.
tbx::Rect ObjectHandleRect(const tbx::Rect& z, int n);

// With the current pen: the 60-degree wedge of the circle of radius 10
// centred between a and b, opening toward a.
void PaintLinkArrow(tbx::Point a, tbx::Point b);

// Dotted lines from the object's centre to each child's. Ids that name no
// object any more are taken out of the child list on the way.
void DrawChildLinks(std::int16_t objectIndex);

// From the bottom-right corner leftwards, 16 pixels apart: hidden (56),
// owned by a sequence (54), on every screen (130), inactive (55), locked
// (53).
void DrawObjectMarkers(std::int16_t objectIndex);

// "name (layer)", the layer as the layer list names it (the name alone for
// an object on the base layer, which the list does not show).
std::string ObjectLabelText(std::int16_t objectIndex);
// The label in a box 12 pixels high hanging 2 pixels under the object's
// bottom-left corner (inside it when the port ends there), cut to the
// object's width.
void DrawObjectLabel(std::int16_t objectIndex);

}  // namespace lv6
