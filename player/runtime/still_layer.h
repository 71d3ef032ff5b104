#pragma once
// The still layer: the screen's background with the objects at the bottom
// of the drawing order composed over it, kept beside the scene offscreen
// for the repaints of motion turns. Those objects stay where they are
// while others move over them, so a repaint copies them in place of
// drawing each again. The layer holds only objects whose picture follows
// from their records alone (no media, no text); it checks them at each use
// and is composed again when any of them changed in any way. A second
// layer, the top layer, holds in the same way the objects at the top of
// the order, above those that move, when each hides what lies under it.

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
// The top layer: the instances at the top of the drawing order, above
// `highestChanging` (the highest instance the caller changes; -1: it
// holds none), that draw the same pixels over anything (no media, no
// text, no transparency, a plain copy), composed afresh if they changed.
// The first instance it holds; one past the last when it holds none.
std::int16_t PrepareTopLayer(std::int16_t highestChanging);
// The part of the rectangle (scene coordinates) that may show under the
// top layer, when PrepareTopLayer last found it holding: the rest lies
// where its instances draw, which hides whatever is drawn there under them
// (and beyond the scene nothing shows). Empty when it hides all of it; the
// rectangle itself when the layer holds none.
tbx::Rect TopLayerLeavesShown(const tbx::Rect& r);
// The top layer into the scene offscreen where the area meets what it
// covers, when PrepareTopLayer last found it holding; the port as drawing
// its instances there would leave it.
void CopyTopLayer(tbx::RgnHandle area);
// Frees both layers and what they keep of the objects.
void ReleaseStillLayer();
// Times each layer was composed (tests).
int StillLayerCompositions();
int TopLayerCompositions();

}  // namespace lv6
