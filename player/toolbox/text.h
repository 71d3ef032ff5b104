#pragma once
// Text in the current port: font by number or name, size, face and mode;
// widths, drawing at the pen, truncation with an ellipsis, and wrapped text
// boxes. Texts are Windows-1252 bytes.
//
// Fonts: number 0 is the system font and 1 the application font (both
// Liberation Sans here; size 0 means 12). Other fonts have numbers from
// GetFNum. Names resolve to installed families: "Arial", "Helvetica" and
// "Geneva" to Liberation Sans, "Times" and "Times New Roman" to Liberation
// Serif, "Courier" and "Courier New" to Liberation Mono, any other
// installed family to itself, the rest to Liberation Sans. Sizes are in
// pixels (72 dots an inch); glyphs are not smoothed, so text pixels are
// the fore colour exactly. A character's width is its advance rounded to
// whole pixels; a text's width is the sum of its characters' (no kerning).
//
// Layout rules (line breaks, truncation) are those of text_layout.h.

#include <cstdint>
#include <string>
#include <string_view>

#include "player/toolbox/ports.h"
#include "player/toolbox/text_layout.h"

namespace tbx {

enum : std::int16_t { systemFont = 0, applFont = 1 };
enum : std::int16_t {
    normal = 0,
    bold = 1,
    italic = 2,
    underline = 4,
    outline = 8,
    shadow = 16,
    condense = 32,
    extend = 64,
};

struct FontInfo {
    std::int16_t ascent = 0;
    std::int16_t descent = 0;
    std::int16_t widMax = 0;
    std::int16_t leading = 0;
};

void TextFont(int font);
void TextFace(int face);
void TextSize(int size);
// srcOr (the default), srcCopy (the text's cells first erased to the back
// colour), srcXor, srcBic; other modes as the pen's.
void TextMode(int mode);

// The number of a font name (a new number for a name not seen before).
void GetFNum(std::string_view name, std::int16_t* number);
std::string GetFontName(std::int16_t number);

void GetFontInfo(FontInfo* info);
// The width of every byte in the current port's font.
CharWidths CurrentCharWidths();
std::int16_t CharWidth(char c);
std::int16_t StringWidth(std::string_view text);
std::int16_t TextWidth(const char* text, int first, int count);

// Draws at the pen (the baseline's left end) and moves the pen right by
// the text's width.
void DrawChar(char c);
void DrawString(std::string_view text);
void DrawText(const char* text, int first, int count);

enum : std::int16_t { truncEnd = 0, truncMiddle = 0x4000 };
enum : std::int16_t { notTruncated = 0, truncated = 1 };
// Cuts the text to the width with an ellipsis at its end or middle.
std::int16_t TruncString(int width, std::string& text, int truncWhere);
// The same on a buffer of *length bytes (the length is updated).
std::int16_t TruncText(int width, char* text, std::int16_t* length, int truncWhere);

enum : std::int16_t { teFlushDefault = 0, teCenter = 1, teFlushRight = -1, teFlushLeft = -2 };
// Erases the box to the back colour and draws the text wrapped inside it
// in the port's font: lines of ascent + descent + leading, the first
// baseline ascent below the top; words wider than the box are cut; the
// drawing is clipped to the box.
void TETextBox(const char* text, std::int32_t length, const Rect* box, int justification);

// Fonts asked for by this name draw with that installed family (an empty
// family removes the substitute).
void SetFontSubstitute(std::string_view name, std::string_view family);

// Every font is the given family while it lives (tests use a fixed font so
// that metrics repeat).
class ScopedTestFont {
public:
    explicit ScopedTestFont(std::string_view family = "DejaVu Sans");
    ~ScopedTestFont();
    ScopedTestFont(const ScopedTestFont&) = delete;
    ScopedTestFont& operator=(const ScopedTestFont&) = delete;

private:
    std::string saved_;
};

}  // namespace tbx
