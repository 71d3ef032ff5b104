// TEMPORARY stub: replaced by the backdrops' implementation.
#include "player/authoring/commands/backdrops.h"

namespace lv6 {

std::array<Offscreen, kBackdropSlots> BackdropPictures{};

bool DrawBackdropPicture(std::int16_t, Rect, const Rect*) { return false; }

}  // namespace lv6
