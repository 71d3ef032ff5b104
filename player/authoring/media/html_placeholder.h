#pragma once
// The placeholder drawn where an HTML media cannot be shown: on the stage,
// in the screen thumbnails and in the player's own redraw.

#include <cstdint>

#include "player/toolbox/geometry.h"

namespace lv6 {

// Into the current port, `rect` being the object's rectangle in its
// coordinates: with plain placeholders on, the rectangle erased; else,
// for valid indices, the rectangle inset by the object's frame framed and
// crossed by both diagonals, the media's name written bold near its
// bottom. The foreground colour is black afterwards.
void DrawHtmlPlaceholder(std::int16_t mediaIndex, std::int16_t objectIndex, const tbx::Rect& rect);

}  // namespace lv6
