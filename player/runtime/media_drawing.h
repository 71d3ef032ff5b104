#pragma once
// Drawing an object's media into the scene offscreen by its kind: images
// (placed by the media's image frame, moved, scaled, rotated and skewed by
// the instance), animated strips, movies played into an offscreen, button
// strips, sliders and dials. Every drawer copies the picture the first
// loaded-media slot of the object's media holds, with the object's ink,
// blend value, transparency keyed on its back colour and shape mask; an
// object whose media has no slot or no picture draws nothing. The drawers
// set the current port's pen, op, fore and back colours and leave the back
// colour white.

#include <cstdint>

#include "player/runtime/loaded_media.h"
#include "player/toolbox/geometry.h"
#include "player/toolbox/region.h"

namespace lv6 {

// The drawer of the media's kind; a direct-to-screen movie with a
// controller plays in the window and is never drawn here.
void DrawObjectMedia(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId, tbx::Rect rect);
void DrawImageObject(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId, tbx::Rect rect);
void DrawAnimatedImageObject(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId,
                             tbx::Rect rect);
void DrawMovieObject(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId, tbx::Rect rect);
void DrawButtonObject(std::int16_t instanceIndex, std::int16_t mediaIndex, std::uint16_t objectId, tbx::Rect rect);
// Tiles of the slot's picture (cut to even sizes) from the object's
// top-left corner until they cover it, cut by the mask. A picture under 2
// pixels wide or high is not tiled.
void TileImageObject(tbx::RgnHandle mask, std::int16_t slotIndex, std::int16_t mode, std::int16_t objectIndex);

// Where an image of the picture's size goes in the object's rectangle by
// the media's image frame: 1 stretched, 2 centred, 3 shrunk to fit and
// centred, 5 at the top-left corner, any other stretched (4 tiles and has
// no single destination; the rectangle is answered).
tbx::Rect PlaceImageInObject(std::uint16_t imageFrame, const tbx::Rect& picture, const tbx::Rect& object);
// The rectangle scaled by percent about its centre (halves away from zero).
tbx::Rect ScaleRectAboutCentre(const tbx::Rect& rect, std::int16_t percent);
// The frame an animated strip shows for its grid's current frame (counted
// back from the end when the ticks per frame are negative), and that
// frame's cell in the strip. A grid without frames shows its current frame;
// frames per row below 1 count as 1.
std::int16_t AnimationFrameShown(const FrameGrid& grid);
tbx::Rect AnimationFrameCell(const FrameGrid& grid);

}  // namespace lv6
