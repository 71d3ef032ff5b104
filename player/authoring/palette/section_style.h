#pragma once
// Section 1 of the palette: the text style of the selected text object, or
// the style last shown, with its name, font, size, faces, alignment, colour
// and flags. Its popups, fields and toggles change that style.

#include <array>
#include <cstdint>

#include "player/model/ports_clip.h"

namespace lv6 {

class StyleRecord;

inline constexpr std::int16_t kPaletteStyleSection = 1;
inline constexpr std::int16_t kPaletteStyleSectionHeight = 270;
// Captions and titles of the section; entry 8 starts a new style's name.
inline constexpr std::int16_t kPaletteStyleTextList = 11;
// The fonts the font popup offers.
inline constexpr std::array<const char*, 3> kPaletteStyleFonts{"Arial", "Times New Roman", "Courier New"};
// The size field's range.
inline constexpr std::int16_t kPaletteStyleMinSize = 1;
inline constexpr std::int16_t kPaletteStyleMaxSize = 999;

// The rectangles of the last layout (offscreen coordinates), kept for the
// presses.
struct PaletteStyleLayout {
    Rect frameBox, styleBox, newStyle, deleteStyle, styleMenu, styleMark, nameField, fontMenu;
    Rect bold, italic, underline, alignLeft, alignCentre, alignRight;
    Rect sizeField, sizeMark, antiAliasing, swatch, objectColour, toolsBox;
    std::array<Rect, 7> tools;
};

struct PaletteStyleState {
    // PaletteStyleIndex: the index in the style list of the style shown;
    // -1 none.
    std::int16_t styleIndex = 0;
    PaletteStyleLayout layout;
};

PaletteStyleState& PaletteStyle();
void ResetPaletteStyleSection();

void LayoutPaletteStyleSection(const Rect* section);
// Lays the section out in its rectangle and draws it, header last. A
// shown index that names no style gives the controls drawn empty and off.
void DrawPaletteStyleSection();
// The style of the first selected text object of the editor's screen
// becomes the one shown; only while the scene window exists.
void RefreshPaletteStyleSelection();
std::int16_t GetPaletteStyleSectionHeight();
bool CanShowPaletteStyleSection();
// The style record shown, null when the index names none.
StyleRecord* ShownPaletteStyle();
// A press at a point of the offscreen inside the open section: true when
// one of its controls took it.
bool PaletteStyleSectionMouseDown(tbx::Point where);

}  // namespace lv6
