#pragma once
// Section 5 of the palette: the player window's skin and size. The skin
// popup, the shaped-window box and the title-bar box change the scenario's
// window skin; the size fields and the scene button only show.

#include <cstdint>

#include "player/model/ports_clip.h"

namespace lv6 {

// Offscreen rectangles of the last layout, kept for the presses.
struct PaletteWindowSectionLayout {
    Rect header, frameBox, skinBox, skinMenu, previewArea, preview, keyBox, keySwatch, shapedBox, windowBox,
        widthField, heightField, titleBarBox, sceneButton;
};

const PaletteWindowSectionLayout& PaletteWindowSectionRects();
void ResetPaletteWindowSection();

void RedrawPaletteWindowSection();
void LayoutPaletteWindowSection(const Rect* section);
// Lays out again at the section's rectangle and draws into the current
// port; a skin whose media is gone is cleared on the way.
void DrawPaletteWindowSection();
std::int16_t GetPaletteWindowSectionHeight();
bool CanShowPaletteWindowSection();

// The picture's size fitted into the area keeping its proportions and
// centred; the area itself for a picture 0 wide or high.
Rect FitSkinPreview(const Rect& area, const Rect& picture);

// A press at a point of the offscreen inside the open section: true when
// one of its controls took it.
bool PaletteWindowSectionMouseDown(tbx::Point where);

}  // namespace lv6
