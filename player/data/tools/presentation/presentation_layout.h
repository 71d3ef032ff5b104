#pragma once
// Where a presentation's texts lie on each screen. The player draws them as
// text objects, so they are measured the way it renders them: Arial in the
// height it gives a style's size at 96 dots an inch, broken into lines by
// the toolbox's DrawTextA, and, for smoothed styles, also at four times the
// size, as the player renders those before it reduces them. The bullets
// and step numbers beside the paragraphs are drawn in the screen picture
// from the same layout.

#include <cstdint>
#include <string>
#include <vector>

#include "player/data/tools/presentation/presentation_description.h"
#include "player/toolbox/geometry.h"

namespace lv6present {

enum class TextRole { Title, Subtitle, Body, Page };

// A text style of the scenario.
struct PresentationStyle {
    std::uint16_t id = 0;
    const char* name = "";
    std::uint16_t size = 12;  // points; the player draws size × 96 / 72 pixels
    bool bold = false;
    std::int16_t alignment = 0;  // 0 left, 1 centred
    std::uint32_t color = 0;     // 0xRRGGBB
};
const PresentationStyle& StyleOf(TextRole role);
// The four styles, in id order from 1.
std::vector<PresentationStyle> PresentationStyles();
// Whether the player renders the texts at four times their size first. It
// reduces that rendering by taking the nearest pixel, which only thins the
// strokes; at their own size the glyphs keep the font's own shapes.
inline constexpr bool kSmoothText = false;

struct PlacedText {
    TextRole role = TextRole::Body;
    std::string objectName;  // Windows-1252
    std::string text;        // Windows-1252
    tbx::Rect rect{};
    std::uint32_t background = 0;  // the colour under it, 0xRRGGBB
};

struct PlacedMark {
    Mark mark = Mark::None;
    int number = 0;  // of a step, from 1
    double centreX = 0, centreY = 0;
};

struct ScreenLayout {
    std::vector<PlacedText> texts;  // title, subtitle, paragraphs, page number
    std::vector<PlacedMark> marks;
};

// Screen `index` (from 0) of `count`; false with the reason in `error`
// when a text does not fit its place or is one the player would not draw
// as written (a placeholder, a media reference, an "&").
bool LayOutScreen(const ScreenDescription& screen, int index, int count, ScreenLayout& out, std::string& error);

// The height the player's rendering of the text takes in a box of that
// width, and the width of its widest line (at its own size, or at four
// times over four when that is larger).
struct TextExtent {
    int height = 0, width = 0;
};
TextExtent MeasureText(const std::string& text, TextRole role, int boxWidth);

}  // namespace lv6present
