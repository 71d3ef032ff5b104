#pragma once
// The stretchable frame around screen thumbnails: a picture six slices wide
// and three high, the plain frame on its left half and the highlighted one
// on its right, each cut 3 × 3; the centre slice is never drawn.

#include <string_view>

#include "player/model/offscreens.h"

namespace lv6 {

// Null until loaded; nothing is drawn then.
extern Offscreen FramePicture;

// Into the current graphics world, key colour left out. Outside r by one
// slice unless inside, where the frame takes r's border.
void DrawNineSliceFrame(Rect r, bool inside, bool highlighted);

// "TeskThumbFrame.pct" of the folder (a native path): true when loaded. A
// missing file leaves the picture as it was.
bool LoadFramePictureFrom(std::string_view folder);
// From "Modules/Interface" in the program's folder.
bool LoadFramePicture();
void DisposeFramePicture();

}  // namespace lv6
