#pragma once
// Recorded pictures. A picture keeps what was drawn into the current port
// between OpenPicture and ClosePicture as pixels of its frame (not as a
// list of drawing operations); pixels nothing was drawn on stay out when
// it is drawn again. DrawPicture draws it scaled (smoothly) into any
// rectangle of the current port.

#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"

namespace tbx {

struct Picture;
using PicHandle = Picture*;

// Starts recording the current port's drawing inside the frame (port
// coordinates); while it records, drawing reaches the picture only. Null
// without a current port, for an empty frame or when one is already open.
PicHandle OpenPicture(const Rect* frame);
void ClosePicture();
void DrawPicture(PicHandle picture, const Rect* dstRect);
void KillPicture(PicHandle picture);
Rect PictureFrame(PicHandle picture);
// A picture holding a rectangle of a PixMap as it is now.
PicHandle PictureFromPixels(const PixMap* pixels, const Rect& area);
// The picture's pixels (32 bits; alpha 0 where nothing was drawn).
const PixMap* PicturePixels(PicHandle picture);

}  // namespace tbx
