#pragma once
// What the edit view shows about an object and the player never does,
// drawn into the current port (the stage, or the world a thumbnail render
// puts in its place) in stage coordinates: over the object, its dotted
// frame and a selected object's handles, the connector to its linked
// object and the lines to its children; and once every object is drawn,
// its tag under it: its name-and-layer label and the marker icons of its
// states. Each is switched by its own stage flag (settings::StageOptions).
// Indexes outside the object list draw nothing.

#include <cstdint>
#include <string>

#include "player/toolbox/geometry.h"

namespace lv6 {

// What the stage flags switch on over the object, in this order: frame and
// handles, link and child lines, command icons.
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

// "name (layer)", the layer as the layer list names it (the name alone for
// an object on the base layer, which the list does not show).
std::string ObjectLabelText(std::int16_t objectIndex);
// The tags of the screen's objects but the excluded one, drawn after
// everything else, in list order, each whole over what is under it: a row
// 12 pixels high hanging 2 pixels under the object's bottom-left corner,
// 2 pixels in (inside the object where the port ends below it), so that
// nothing of it covers what the object shows. It holds the label, cut to
// the object's width, then the marker icons of its states, 12 pixels
// each: hidden (56), owned by a sequence (54), on every screen (130),
// inactive (55), locked (53). A tag that would meet one drawn before it
// moves right past it while it still starts left of its object's right
// edge, else down under it; one pushed out of the port is not drawn.
void DrawObjectTags(std::uint16_t screenId, std::int16_t excludedObject);

}  // namespace lv6
