#pragma once
// Where text breaks and how it is cut, from the widths of its characters
// (Windows-1252 bytes). The drawing calls of text.h and gdi.h use these
// rules; they hold for any font.
//
// Line breaking:
// - a carriage return, a line feed or the pair CR LF ends a line;
// - a line is filled word by word and breaks before the first word that
//   would pass the width; the blanks where it breaks end the line (they are
//   not drawn at the start of the next one) and do not count in its width;
// - a word wider than the width alone: with WideWords::OwnLine it stands
//   alone on its line and overflows (the window system's rule); with
//   WideWords::Split it is cut after its last character that fits, and at
//   least one character goes on each line (the text box's rule).
//
// Truncation puts the ellipsis (byte 0x85) at the end or in the middle and
// keeps as many characters as fit with it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tbx {

using CharWidths = std::array<std::int16_t, 256>;

inline constexpr char kEllipsis = '\x85';

struct TextLine {
    std::size_t start = 0;   // first byte
    std::size_t length = 0;  // bytes drawn (trailing blanks included)
    int width = 0;           // without trailing blanks
    friend bool operator==(const TextLine&, const TextLine&) = default;
};

enum class WideWords { OwnLine, Split };

int MeasureText(std::string_view text, const CharWidths& widths);

// Lines of the text in the width; an empty text is one empty line. A width
// of 0 or less breaks at the ends of lines only.
std::vector<TextLine> BreakLines(std::string_view text, int width, const CharWidths& widths, WideWords wide);

enum class TruncPlace { End, Middle };

// The text cut to the width with an ellipsis; the same text when it fits.
// The answer tells whether it was cut. An ellipsis that does not fit alone
// leaves an empty text.
bool TruncateToWidth(std::string& text, int width, const CharWidths& widths, TruncPlace place);

}  // namespace tbx
