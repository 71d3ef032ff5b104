#pragma once
// One block of word-wrapped text in the current port: an Arial of the given
// size laid from the rectangle's top left, wrapping at its width, on a
// coloured box when asked. The help viewer builds its pages from such
// blocks, measuring each before it places the next.

#include <cstdint>
#include <string_view>

#include "player/toolbox/geometry.h"

namespace lv6 {

// How far a block's box reaches above and below its text.
inline constexpr int kWrappedTextBoxMargin = 2;

// Draws the text (up to its first NUL) clipped to `clip`; on true, r is the
// rectangle the text took (same top and left, bottom under the last line,
// right at the widest line). The box, with a back colour, reaches 10 pixels
// left of the text and right of r, kWrappedTextBoxMargin above and below.
// False, with r, the port and its clip as they were, for an empty text or no
// current port.
bool DrawWrappedText(tbx::Rect& r, std::string_view text, bool bold, bool italic, bool underline,
                     const tbx::RGBColor& fore, const tbx::RGBColor* back, std::int16_t size,
                     const tbx::Rect& clip);

// On true, r is the rectangle the text needs; nothing is drawn.
bool MeasureWrappedText(tbx::Rect& r, std::string_view text, bool bold, bool italic, bool underline,
                        std::int16_t size);

// The same in 32-bit coordinates, for pages taller than a Rect can hold.
bool DrawWrappedText(tbx::WinRect& r, std::string_view text, bool bold, bool italic, bool underline,
                     const tbx::RGBColor& fore, const tbx::RGBColor* back, std::int16_t size,
                     const tbx::Rect& clip);
bool MeasureWrappedText(tbx::WinRect& r, std::string_view text, bool bold, bool italic, bool underline,
                        std::int16_t size);

}  // namespace lv6
