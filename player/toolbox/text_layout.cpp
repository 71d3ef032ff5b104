/*
 * Breaks text into lines for a given width and shortens text to fit one, working from a table of
 * widths per byte. BreakLines splits at line ends and hands each paragraph to BreakParagraph,
 * which adds the paragraph's base to its line starts so that they are offsets into the whole text.
 * TruncateToWidth measures with the same plain sums but edits its string in place.
 */
#include "player/toolbox/text_layout.h"

namespace tbx {
namespace {

inline int W(const CharWidths& widths, char c) { return widths[static_cast<unsigned char>(c)]; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One paragraph (no line ends inside) broken into lines.
void BreakParagraph(std::string_view text, std::size_t base, int width, const CharWidths& widths, WideWords wide,
                    std::vector<TextLine>& out) {
    // Without a positive width the paragraph stays one line, and an empty one still yields a line.
    // The width here counts trailing blanks, unlike that of the lines broken below.
    if (width <= 0 || text.empty()) {
        out.push_back(TextLine{base, text.size(), MeasureText(text, widths)});
        return;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t lineStart = pos;
        int lineWidth = 0;     // up to the end of the last word taken
        std::size_t end = pos; // end of the last word taken
        std::size_t i = pos;
        bool broke = false;
        while (i < text.size()) {
            // The blanks before the next word, then the word.
            std::size_t j = i;
            int blanks = 0;
            while (j < text.size() && IsBlank(text[j])) blanks += W(widths, text[j++]);
            std::size_t k = j;
            int word = 0;
            while (k < text.size() && !IsBlank(text[k])) word += W(widths, text[k++]);
            if (k == j) {  // trailing blanks end the paragraph's last line
                end = k;
                i = k;
                break;
            }
            // No word taken yet on this line; blanks at its start do not move end.
            const bool first = end == lineStart;
            if (lineWidth + blanks + word <= width || (first && wide == WideWords::OwnLine)) {
                lineWidth += blanks + word;
                end = k;
                i = k;
                continue;
            }
            if (first) {
                // A word wider than the line, cut where it stops fitting.
                lineWidth = blanks;
                std::size_t m = j;
                while (m < k && lineWidth + W(widths, text[m]) <= width) lineWidth += W(widths, text[m++]);
                // Take one character even when it is too wide: pos has to advance, or the outer
                // loop would never end.
                if (m == j) lineWidth += W(widths, text[m++]);
                end = m;
                i = m;
                broke = true;
                break;
            }
            broke = true;
            break;
        }
        // The blanks at the break stay with this line.
        std::size_t drawn = end;
        // With characters 10 wide and a width of 25, "ab cd" gives a line of 3 characters but
        // width 20, then "cd" from offset 3. The blank counts in the length, not the width, and
        // the next line starts on a word.
        if (broke)
            while (drawn < text.size() && IsBlank(text[drawn])) ++drawn;
        out.push_back(TextLine{base + lineStart, drawn - lineStart, lineWidth});
        pos = drawn;
        if (!broke) break;
    }
}

}  // namespace

int MeasureText(std::string_view text, const CharWidths& widths) {
    int total = 0;
    for (char c : text) total += W(widths, c);
    return total;
}

std::vector<TextLine> BreakLines(std::string_view text, int width, const CharWidths& widths, WideWords wide) {
    std::vector<TextLine> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        const std::string_view paragraph = text.substr(start, end - start);
        BreakParagraph(paragraph, start, width, widths, wide, out);
        if (end >= text.size()) break;
        start = end + 1;
        // CR LF is one line end, while LF CR is two.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
        // A text that finishes with a line end has one more, empty line after it.
        if (start >= text.size()) {
            out.push_back(TextLine{start, 0, 0});
            break;
        }
    }
    return out;
}

bool TruncateToWidth(std::string& text, int width, const CharWidths& widths, TruncPlace place) {
    if (MeasureText(text, widths) <= width) return false;
    // Room for the ellipsis is set aside first. A budget of 0 still admits the ellipsis alone; a
    // negative one leaves an empty string.
    const int budget = width - W(widths, kEllipsis);
    if (budget < 0) {
        text.clear();
        return true;
    }
    if (place == TruncPlace::End) {
        int used = 0;
        std::size_t n = 0;
        while (n < text.size() && used + W(widths, text[n]) <= budget) used += W(widths, text[n++]);
        text = text.substr(0, n) + kEllipsis;
        return true;
    }
    // Middle: characters from the head and from the tail in turn.
    std::size_t head = 0;
    std::size_t tail = 0;
    int used = 0;
    bool headTurn = true;
    bool headDone = false;
    bool tailDone = false;
    // Each end stops by itself, so a narrower character at the other may still go in. With every
    // character and the ellipsis 10 wide, "abcdef" in 40 takes a, f, then b, and keeps "ab", the
    // ellipsis and "f".
    while (head + tail < text.size() && !(headDone && tailDone)) {
        if (headTurn && !headDone) {
            const int w = W(widths, text[head]);
            if (used + w <= budget) {
                used += w;
                ++head;
            } else {
                headDone = true;
            }
        } else if (!headTurn && !tailDone) {
            const int w = W(widths, text[text.size() - 1 - tail]);
            if (used + w <= budget) {
                used += w;
                ++tail;
            } else {
                tailDone = true;
            }
        }
        headTurn = !headTurn;
    }
    text = text.substr(0, head) + kEllipsis + text.substr(text.size() - tail);
    return true;
}

}  // namespace tbx
