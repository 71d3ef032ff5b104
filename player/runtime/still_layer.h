#pragma once
// The still layer: the screen's background with the objects at the bottom
// of the drawing order composed over it, kept beside the scene offscreen
// for the repaints of motion turns. Those objects stay where they are
// while others move over them, so a repaint copies them in place of
// drawing each again. The layer holds only objects whose picture follows
// from their records alone (no media, no text); it checks them at each use
// and is composed again when any of them changed in any way.

#include <cstdint>

#include "player/toolbox/region.h"

namespace lv6 {

// The number of instances from the first that the layer holds for a
// repaint, composed afresh if they changed: all below `changing` (the
// lowest instance the caller changes, -1 for none) up to the first that
// the layer cannot hold. 0 when it holds none (no scene offscreen, a
// window skin, nothing to hold, or for a while after it had to be composed
// again for several repaints in a row): the repaint draws everything
// itself.
std::int16_t PrepareStillLayer(std::int16_t changing);
// The layer into the scene offscreen, the current port, where the area
// lies; the back colour left white as an erase leaves it.
void CopyStillLayer(tbx::RgnHandle area);
// Frees the layer and what it keeps of the objects.
void ReleaseStillLayer();
// Times the layer was composed (tests).
int StillLayerCompositions();

}  // namespace lv6
