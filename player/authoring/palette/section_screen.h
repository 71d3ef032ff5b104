#pragma once
// Section 3 of the palette: the current screen and its layers. It only
// draws; the layer list's bar is its one control that takes a press.

#include <array>
#include <cstdint>
#include <string>

#include "player/model/ports_clip.h"

namespace lv6 {

inline constexpr std::int16_t kScreenSectionHeight = 315;
inline constexpr std::int16_t kLayerRowHeight = 22;
// Captions: 1 the start-screen box, 2 the colour, 3 the layers group.
inline constexpr std::int16_t kScreenSectionTextList = 13;
inline constexpr int kLayerButtonCount = 12;

struct ScreenSectionState {
    // Offscreen rectangles of the last layout.
    Rect section;
    Rect outerGroup;
    Rect nameField;
    Rect colourSwatch;
    Rect colourCaption;
    Rect startScreenBox;
    Rect layersGroup;
    Rect layerList;
    Rect layerBarRect;
    std::array<Rect, kLayerButtonCount> buttons{};
    // What the last drawing showed.
    std::string screenName;
    tbx::RGBColor screenColour{};
    std::uint8_t startScreen = 0;
    // The layer list's bar (owner kind 13); -1 none.
    std::int16_t layerBar = -1;
};

ScreenSectionState& ScreenSection();
// Disposes the bar and puts every value back to its start (tests).
void ResetScreenSection();

std::int16_t GetScreenSectionHeight();
bool CanShowScreenSection();
// Keeps the rectangles for `r` (the whole section) and turns it into the
// inner rectangle.
void LayoutScreenSection(Rect& r);
bool LoadScreenSectionValues();
void DrawScreenSection();
void DrawScreenSectionContent(Rect inner);
// Row k shows layer value + 1 + k, so layer 0 is listed only without a
// bar (value -1).
void DrawLayerList();

// The layer list's bar (owner kind 13), made and disposed with the palette
// window, and its callback.
void CreateLayerListBar();
void DisposeLayerListBar();
void ScrollLayerList(std::int32_t change);
// A press at a point of the offscreen inside the open section: true when
// one of its controls took it.
bool ScreenSectionMouseDown(tbx::Point where);

}  // namespace lv6
