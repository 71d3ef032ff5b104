#pragma once
// Text objects on the edit view's stage: the object's string, a whole-text
// placeholder expanded for the edited screen, laid out by the player's own
// text drawer in the style's font at the edit zoom over its whole
// rectangle, rasterised into a picture of its own (four times larger when
// the style is smoothed) made only for the part the copy can reach in the
// current world, a band of rows at a time, each copied there with the
// object's ink, blend, key colour, region and rotation, the way the media
// painters copy their pictures. A large object costs what shows of it.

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
    // A band of rows of the part of the whole picture being drawn: its
    // bounds are in the whole picture's coordinates, which start at (0, 0).
    Offscreen picture;
    tbx::Rect wholePicture{};
    bool fourTimes = false;
    GWorldPtr keptWorld = nullptr;
    tbx::GDHandle keptDevice = nullptr;
    // The part of the picture made (band by band) and the font height of
    // the last call; empty and 0 when it drew nothing.
    tbx::Rect lastPictureRect{};
    int lastFontHeight = 0;
};

StageTextState& StageText();
void ResetStageText();

// Draws the text of the object into the current world (the stage or a
// thumbnail's world), within its port rectangle and clip. Nothing without a
// string or its style, or when the text rectangle is empty at the zoom or
// out of reach. The player's current screen and sequence become the edited
// screen's and stay so. When the picture cannot be made the object shows
// the placeholder box, and message 12 comes once for the object.
void DrawStageTextObject(std::int16_t objectIndex);
// The state's picture onto its text rectangle in the current world.
void CompositeStageText(std::int16_t objectIndex);

}  // namespace lv6
