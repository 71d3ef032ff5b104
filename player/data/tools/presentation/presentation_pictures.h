#pragma once
// The pictures of a presentation, drawn with the toolbox as PNG files: one
// whole screen per screen of the description (the title band, the
// paragraphs' bullets and step numbers, the drawing and the bar the
// buttons sit on; the texts are the player's text objects) and one picture
// per button. Everything is drawn at twice the size and averaged
// down, which smooths the glyphs and the slanted lines.

#include <cstdint>
#include <string>

#include "player/data/tools/presentation/presentation_description.h"
#include "player/data/tools/presentation/presentation_layout.h"
#include "player/toolbox/geometry.h"

namespace lv6present {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// Colours, 0xRRGGBB.
inline constexpr std::uint32_t kPageColor = 0xF3F5F8;
inline constexpr std::uint32_t kBandColor = 0x1F4E79;
inline constexpr std::uint32_t kAccentColor = 0xE8A33D;
inline constexpr std::uint32_t kBarColor = 0x163A5C;
inline constexpr std::uint32_t kTextColor = 0x1E2A36;
inline constexpr std::uint32_t kBandLightColor = 0xC9DCEF;  // the subtitle, the page number
inline constexpr std::uint32_t kButtonFaceColor = 0xEEF2F6;

// The title band and the bar of the buttons.
inline constexpr int kBandBottom = 84;
inline constexpr int kBarTop = 420;

enum class Button { Previous, Next, Quit };

// Where the button lies on a screen.
tbx::Rect ButtonRect(Button button);
// Its label, Windows-1252.
std::string ButtonLabel(Button button);

// Draws the screen around its laid-out texts, as a PNG file's bytes; false
// with the reason in `error` when it cannot be encoded.
bool ScreenPicture(const ScreenDescription& screen, const ScreenLayout& layout, std::string& bytes,
                   std::string& error);
bool ButtonPicture(Button button, std::string& bytes, std::string& error);

}  // namespace lv6present
