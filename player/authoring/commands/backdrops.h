#pragma once
// Backdrop pictures behind the controls of authoring windows: 0 the
// command editor's, 1 the inspector palette's.

#include <array>
#include <cstdint>

#include "player/model/offscreens.h"

namespace lv6 {

inline constexpr int kBackdropSlots = 5;
// Empty slots (null worlds) draw nothing.
extern std::array<Offscreen, kBackdropSlots> BackdropPictures;

// Stretches backdrop id over the destination in the current port, through
// the clip when one is given; false when there is nothing to draw (id -1,
// out of range, or an empty slot).
bool DrawBackdropPicture(std::int16_t id, Rect destination, const Rect* clip);

}  // namespace lv6
