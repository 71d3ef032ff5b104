#pragma once
// The skinned controls, drawn into the current port from the skin pictures
// (interface_resources.h) with the transparent blit: check boxes, radio
// buttons, push buttons, captioned tool buttons, popup menus and combo
// fields, picture and tool buttons, disclosure triangles, sliders, section
// headers and icons. Controls are only drawn here.
//
// States: 0 to 3 pick a cell (0 and 1 off or up, 2 and 3 on or down); 4 is
// "dimmed" where a control supports it: the check box, tool button, marked
// tool button and tool check box draw cell 1 dimmed, the picture button
// cell 0 dimmed. Icon n is the 18 × 18 cell at column n mod 20, row n div
// 20 of the icon sheet; -1 draws nothing.

#include <cstdint>
#include <string_view>

#include "player/model/offscreens.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

using tbx::Point;
using tbx::Rect;

void DrawSkinToggle(const Rect* rect, std::int16_t state, std::string_view caption, std::uint8_t systemFont);
void DrawSkinRadioButton(const Rect* rect, std::int16_t state, std::string_view caption, std::uint8_t systemFont);
// Any width: the end slices at their size, the middle stretched.
void DrawSkinPushButton(const Rect* rect, std::int16_t state, std::string_view caption, std::uint8_t systemFont);
void DrawSkinTextToolButton(const Rect* rect, std::int16_t state, std::string_view caption, std::uint8_t systemFont);
void DrawSkinPopupMenu(const Rect* rect, std::string_view caption);
void DrawComboField(const Rect* rect, std::string_view text);
void DrawSkinIconToggle(const Rect* rect, std::int16_t state, std::int16_t icon);
void DrawSkinIconButton(const Rect* rect, std::int16_t state, std::int16_t icon);
void DrawSkinToolButton(const Rect* rect, std::int16_t state, std::int16_t icon);
void DrawSkinToolButtonMarked(const Rect* rect, std::int16_t state, std::int16_t icon, bool marked);
void DrawSkinToolToggle(const Rect* rect, std::int16_t state, std::int16_t icon);
void DrawSkinTriangle(Rect rect, std::int16_t state);
// The thumb placed linearly for value between minimum and maximum (at the
// track's left when maximum is not above minimum), and the value in a
// field at the right end.
void DrawSkinSlider(const Rect* rect, std::uint8_t alternateThumb, std::int16_t minimum, std::int16_t maximum,
                    std::int16_t value);
// The title bar of a collapsible section: entry of a message list.
void DrawSectionHeader(Point position, std::int16_t entry, std::int16_t list, bool open, std::int16_t width);

// The icon sheet's cell of icon n (sheet coordinates).
Rect SkinIconCell(std::int16_t n);
void DrawSkinIcon(std::int16_t n, Rect rect);
void DrawSkinIconCentered(std::int16_t n, Rect rect);
void DrawIconWorldAt(const Offscreen& icon, Point at);

// The width of one cell of a skin picture (its width over its cell count).
int SkinCellWidth(int kind);

}  // namespace lv6
