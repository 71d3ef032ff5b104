#pragma once
// The icons of the action commands that hang on the editor's screen or on
// one object, one per command in list order, in a grid of 18-pixel cells
// (9 for an area under 22 pixels high, smaller below zoom 1) from the
// area's top-left corner, 2 pixels in. When the commands' icons would not
// fit in the area 4 pixels in, none is drawn; nor when the zoom makes the
// cell vanish. A command of type 65535 leaves its cell empty.
//
// Each drawn cell is written into the command's icon rectangle. Every
// render rewrites them, the zoom-1 thumbnail render last, so they are no
// guide to where the icon shows in the window: never hit-test through them.
// StageCommandIconAt runs the same placement again at the current zoom.

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

// Over the zoomed scene, into the current port in stage coordinates;
// nothing while no screen is shown.
void DrawScreenCommandIcons();
// Inside the object's zoomed rectangle, into the current port in stage
// coordinates.
void DrawObjectCommandIcons(std::int16_t objectIndex);

// The command whose icon the stage shows at the point (stage coordinates):
// the objects' icons of the editor's screen first (shown only under their
// stage option and outside path editing), the last drawn first, then the
// screen's own; -1 when none is there.
std::int16_t StageCommandIconAt(tbx::Point stagePoint);

}  // namespace lv6
