#pragma once
// Backdrop pictures behind the controls of authoring windows: 0 the
// command editor's, 1 the inspector palette's. The editor loads those two
// from its interface folder.

#include <array>
#include <cstdint>
#include <string_view>

#include "player/model/offscreens.h"

namespace lv6 {

inline constexpr int kBackdropSlots = 5;
// Empty slots (null worlds) draw nothing.
extern std::array<Offscreen, kBackdropSlots> BackdropPictures;

// Stretches backdrop id over the destination in the current port, through
// the clip when one is given (true even when the clip misses it); false
// when there is nothing to draw (id -1, any id past the slots, or an empty
// slot).
bool DrawBackdropPicture(std::int16_t id, Rect destination, const Rect* clip);

// "TeskBackdrop0.pct" and "TeskBackdrop1.pct" of the folder (a native
// path) into slots 0 and 1: the number loaded. A missing file leaves its
// slot as it was.
int LoadBackdropPicturesFrom(std::string_view folder);
// From "Modules/Interface" in the program's folder.
int LoadBackdropPictures();
// Every slot disposed and empty.
void DisposeBackdropPictures();

}  // namespace lv6
