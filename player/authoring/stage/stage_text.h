#pragma once
// Text objects on the edit view's stage: the object's string, a whole-text
// placeholder expanded for the edited screen, laid out by the player's own
// text drawer in the style's font at the edit zoom into a picture of its
// own (four times larger when the style is smoothed), then copied into the
// current world with the object's ink, blend, key colour, region and
// rotation, the way the media painters copy their pictures.

#include <cstdint>
#include <string>

#include "player/model/offscreens.h"
#include "player/toolbox/geometry.h"

namespace lv6 {

// Filled and used within one DrawStageTextObject call; the traces stay for
// tests and benchmarks.
struct StageTextState {
    tbx::Rect textRect{};  // stage coordinates
    std::string text;
    std::int16_t styleIndex = -1;
    tbx::RGBColor textColor{};
    tbx::RGBColor backColor{};
    Offscreen picture;
    bool fourTimes = false;
    GWorldPtr keptWorld = nullptr;
    tbx::GDHandle keptDevice = nullptr;
    // The picture's bounds and font height of the last call; empty and 0
    // when it drew nothing.
    tbx::Rect lastPictureRect{};
    int lastFontHeight = 0;
};

StageTextState& StageText();
void ResetStageText();

// Draws the text of the object into the current world (the stage or a
// thumbnail's world). Nothing without a string or its style, or when the
// text rectangle is empty at the zoom. The player's current screen and
// sequence become the edited screen's and stay so.
void DrawStageTextObject(std::int16_t objectIndex);
// The state's picture onto its text rectangle in the current world.
void CompositeStageText(std::int16_t objectIndex);

}  // namespace lv6
