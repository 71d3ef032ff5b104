#pragma once
// The interface's drawing primitives in the current port: saving the
// drawing state, the window background (plain or a tiled pattern), caption
// text, wrapped text boxes, value and text-area fields, group boxes, etched
// separators and the dimming and highlighting overlays. Colours come from
// the theme (interface_resources.h). Texts are Windows-1252.

#include <cstdint>
#include <string_view>

#include "player/toolbox/geometry.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"

namespace lv6 {

using tbx::GrafPtr;
using tbx::Point;
using tbx::Rect;
using tbx::RGBColor;
using tbx::RgnHandle;

// One slot (it does not nest): the pen state and the fore and back colours
// of the current port.
void SaveDrawingState();
void RestoreDrawingState();

// The area in the window background: the pattern tiled when one is loaded
// and in use, else theme colour 36. The pen and colours are kept.
void EraseToBackground(Rect area);
// Copies of the picture side by side from the rectangle's top-left corner,
// cut at its edges. A picture less than 2 pixels wide or high gives no
// tile and draws nothing.
void TilePicture(const Rect& rect, GrafPtr picture);
// The same at the edit zoom; the clip region given is the mask of every
// copy (a region of the rectangle when null).
void TilePictureZoomed(Rect rect, GrafPtr picture, RgnHandle clip);

// One line with its baseline 5 pixels above the rectangle's bottom, cut to
// its width with an ellipsis: alignment 2 right, 3 centred, others left.
// The application font at size 8 (or `size`), or the system font; bold when
// asked; colour n is theme colour n + 13, -1 the current fore colour. The
// face returns to plain and the fore colour to black; font and size stay.
void DrawTextInRect(std::int16_t size, const Rect* rect, std::int16_t alignment, std::string_view text,
                    std::uint8_t bold, std::uint8_t systemFont, std::int16_t colour);
// Wrapped text (justification 0 left, 1 centred, -1 right) in the
// application font at size 8; the port's pen, colours and text settings are
// kept.
void DrawTextBox(const Rect* rect, std::int16_t justification, std::string_view text, const RGBColor* colour);
// The same on a background colour (the box erased to it first).
void DrawTextBoxOnColor(const Rect* rect, std::int16_t justification, std::string_view text, const RGBColor* background,
                        const RGBColor* foreground);

// A sunken one-line field in the rectangle inset by 1, the value from 3
// pixels inside its left edge, and the label (or icon n) to its left.
void DrawValueField(const Rect* rect, std::string_view value, std::string_view label, std::uint8_t systemFont,
                    std::int16_t icon);
// A sunken multi-line field; the text wrapped inside it.
void DrawTextAreaField(const Rect* rect, std::string_view text, std::string_view label, std::uint8_t systemFont,
                       std::int16_t icon);
void DrawGroupBox(const Rect* rect, std::string_view title);
// Etched separators along the rectangle's left or top edge.
void DrawEtchedVLine(const Rect* rect);
void DrawEtchedHLine(const Rect* rect);
// Dim (theme 1 weighted by theme 2) or tint (theme 3) the rectangle.
void DrawDisabledOverlay(const Rect* rect);
void DrawHighlightOverlay(const Rect* rect);

void CopyPoint(Point* destination, const Point* source);

}  // namespace lv6
