#pragma once
// Inside the toolbox only: fonts by family, size and style, their metrics
// in whole pixels (as the toolbox counts them: each character's advance
// rounded, no kerning), and glyph runs drawn into PixMaps. Both the
// QuickDraw text calls and the window system's text calls go through it.

#include <cstdint>
#include <string>
#include <string_view>

#include "player/toolbox/raster.h"
#include "player/toolbox/text_layout.h"

namespace tbx::fonts {

struct FontSpec {
    std::string family;  // as asked; resolved by ResolveFamily
    int pixelSize = 12;  // em size in pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool antialias = true;
    int extraSpacing = 0;  // condensed −1, extended +1 per character
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

struct Metrics {
    CharWidths widths{};
    int ascent = 0;
    int descent = 0;
    int leading = 0;
    int maxWidth = 0;
};

// The installed family that stands for a name ("Arial" is Liberation Sans).
std::string ResolveFamily(std::string_view name);
// A font name as names are compared: ASCII letters in lower case.
std::string NameKey(std::string_view name);
// Cached per spec.
const Metrics& MetricsOf(const FontSpec& spec);
// The em size whose ascent + descent comes closest to a cell height.
int PixelSizeForCellHeight(const std::string& family, bool bold, bool italic, int cellHeight);

// Draws the text with its left end at x and its baseline at y (the
// PixMap's coordinates), inside the clip, in the mode (text modes: srcOr,
// srcCopy (the caller erases), srcXor, srcBic; others as the pen's) with
// the colours. The character at `underlineAt` (or none for -1) is
// underlined alone (menu prefixes).
void DrawRun(PixMap* pixels, const raster::Spans& clip, const FontSpec& spec, std::string_view text, int x, int y,
             int mode, const raster::ModeColors& colors, int underlineAt = -1);

}  // namespace tbx::fonts
