#pragma once
// Inside the toolbox only: how a printer's device paints a picture, shared
// by the system's printers and the PDF printers of the tests.

#include <QPainter>

#include "player/toolbox/geometry.h"
#include "player/toolbox/pixels.h"

namespace tbx {

// The pixels of `source` inside `sourceRect` scaled smoothly into
// `pageRect`, opaque. Nothing for an empty rectangle or one outside the
// source.
void PaintPicture(QPainter& painter, const PixMap* source, const Rect& sourceRect, const Rect& pageRect);

}  // namespace tbx
