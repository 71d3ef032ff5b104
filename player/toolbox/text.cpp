/*
 * Keeps the text settings of the current port and turns them into measured and drawn bytes. The
 * setters store plain numbers in the port; SpecOf makes a font description of them at each use, so
 * that measuring and drawing agree on one font. DrawString and TETextBox both end in DrawBytes,
 * which clips, lays the back colour for srcCopy and hands the run to the font engine. Font numbers
 * come from one table shared by the whole process, which GetFNum fills.
 */
#include "player/toolbox/text.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "player/toolbox/font_engine.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace tbx {
namespace {

// Numbers 0 and 1 have an empty name, so SpecOf gives them the same empty family as a number that
// is not in the table.
struct FontNames {
    std::map<std::int16_t, std::string> byNumber{{0, ""},        {1, ""},           {2, "New York"},
                                                 {3, "Geneva"},  {4, "Monaco"},     {20, "Times"},
                                                 {21, "Helvetica"}, {22, "Courier"}};
    // The first unknown name gets 1024, the one after it 1025.
    std::int16_t next = 1024;
};

FontNames& Names() {
    static FontNames names;
    return names;
}

// A null port gives the default spec, so the measuring calls still answer when no port is set.
fonts::FontSpec SpecOf(const GrafPort* port) {
    fonts::FontSpec spec;
    if (!port) return spec;
    auto& names = Names().byNumber;
    const auto it = names.find(port->txFont);
    spec.family = it != names.end() ? it->second : std::string();
    spec.pixelSize = port->txSize > 0 ? port->txSize : 12;
    spec.bold = port->txFace & bold;
    spec.italic = port->txFace & italic;
    spec.underline = port->txFace & underline;
    // Extend wins when both bits are set: 96 (32 + 64) gives +1, and 32 alone gives -1.
    spec.extraSpacing = (port->txFace & extend) ? 1 : ((port->txFace & condense) ? -1 : 0);
    // Interface text is drawn crisp: whole pixels in the fore colour.
    spec.antialias = false;
    return spec;
}

// Draws one run without moving the pen; DrawString does that itself. A pen hidden by a negative
// pnVis draws nothing here, yet DrawString still advances it.
void DrawBytes(std::string_view text, int x, int baseline, const QRegion* extraClip) {
    GrafPtr port = GetPort();
    if (!port || port->pnVis < 0 || text.empty()) return;
    raster::Target t = raster::CurrentTarget();
    if (!t.pixels) return;
    QRegion clip = t.clip;
    if (extraClip) clip = clip.intersected(*extraClip);
    const fonts::FontSpec spec = SpecOf(port);
    const fonts::Metrics& m = fonts::MetricsOf(spec);
    // Only the clip's rows the text can reach: a line on a tall port costs
    // its own rows, not the port's.
    QRect rows = raster::QRectOf(t.pixels->bounds);
    // With the baseline at 100, an ascent of 12 and a descent of 3, rows 86 to 105 are kept: two
    // spare rows on either side.
    rows.setTop(std::max(rows.top(), baseline - m.ascent - 2));
    rows.setBottom(std::min(rows.bottom(), baseline + m.descent + 2));
    if (rows.isEmpty()) return;
    const raster::Spans spans = raster::SpansOfRegion(clip, rows);
    const raster::ModeColors colors = raster::CurrentColors();
    if (port->txMode == srcCopy) {
        // The cell is as wide as the pen's advance, so strings drawn one after the other in
        // srcCopy erase adjoining cells with no gap.
        const QRect cell(x, baseline - m.ascent, MeasureText(text, m.widths), m.ascent + m.descent);
        raster::PaintSpans(t.pixels, raster::Intersect(spans, cell), patCopy, kWhitePattern, colors);
    }
    // The back colour of srcCopy is already laid by now, so the glyphs themselves go over it with
    // srcOr.
    fonts::DrawRun(t.pixels, spans, spec, text, x, baseline, port->txMode == srcCopy ? static_cast<int>(srcOr) : port->txMode, colors);
}

}  // namespace

void TextFont(int font) {
    if (GrafPtr p = GetPort()) p->txFont = static_cast<std::int16_t>(font);
}

void TextFace(int face) {
    if (GrafPtr p = GetPort()) p->txFace = static_cast<std::int16_t>(face);
}

void TextSize(int size) {
    if (GrafPtr p = GetPort()) p->txSize = static_cast<std::int16_t>(size);
}

void TextMode(int mode) {
    if (GrafPtr p = GetPort()) p->txMode = static_cast<std::int16_t>(mode);
}

void GetFNum(std::string_view name, std::int16_t* number) {
    if (!number) return;
    FontNames& names = Names();
    const std::string key = fonts::NameKey(name);
    // Names are compared by their keys in rising order of number. Numbers 0 and 1 are passed over;
    // an empty name is answered with systemFont below and takes no new number.
    for (const auto& [n, known] : names.byNumber)
        if (n > 1 && fonts::NameKey(known) == key) {
            *number = n;
            return;
        }
    if (key.empty()) {
        *number = systemFont;
        return;
    }
    *number = names.next++;
    names.byNumber[*number] = std::string(name);
}

std::string GetFontName(std::int16_t number) {
    const auto& names = Names().byNumber;
    const auto it = names.find(number);
    return it != names.end() ? it->second : std::string();
}

void GetFontInfo(FontInfo* info) {
    if (!info) return;
    const fonts::Metrics& m = fonts::MetricsOf(SpecOf(GetPort()));
    info->ascent = static_cast<std::int16_t>(m.ascent);
    info->descent = static_cast<std::int16_t>(m.descent);
    info->widMax = static_cast<std::int16_t>(m.maxWidth);
    info->leading = static_cast<std::int16_t>(m.leading);
}

CharWidths CurrentCharWidths() { return fonts::MetricsOf(SpecOf(GetPort())).widths; }

std::int16_t CharWidth(char c) { return CurrentCharWidths()[static_cast<unsigned char>(c)]; }

std::int16_t StringWidth(std::string_view text) {
    return static_cast<std::int16_t>(MeasureText(text, fonts::MetricsOf(SpecOf(GetPort())).widths));
}

// The caller must keep first + count inside the buffer, since no length comes with it.
std::int16_t TextWidth(const char* text, int first, int count) {
    if (!text || count <= 0 || first < 0) return 0;
    return StringWidth(std::string_view(text + first, static_cast<std::size_t>(count)));
}

void DrawChar(char c) { DrawString(std::string_view(&c, 1)); }

void DrawString(std::string_view text) {
    GrafPtr port = GetPort();
    if (!port) return;
    const Point at = port->pnLoc;
    DrawBytes(text, at.h, at.v, nullptr);
    Move(StringWidth(text), 0);
}

void DrawText(const char* text, int first, int count) {
    if (!text || count <= 0 || first < 0) return;
    DrawString(std::string_view(text + first, static_cast<std::size_t>(count)));
}

std::int16_t TruncString(int width, std::string& text, int truncWhere) {
    const bool cut =
        TruncateToWidth(text, width, CurrentCharWidths(), truncWhere == truncMiddle ? TruncPlace::Middle : TruncPlace::End);
    return cut ? truncated : notTruncated;
}

std::int16_t TruncText(int width, char* text, std::int16_t* length, int truncWhere) {
    if (!text || !length || *length < 0) return notTruncated;
    std::string s(text, static_cast<std::size_t>(*length));
    const std::int16_t result = TruncString(width, s, truncWhere);
    // The result never grows beyond the text it came from.
    const std::size_t n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(*length));
    // No terminator is written; *length alone tells where the text ends.
    std::memcpy(text, s.data(), n);
    *length = static_cast<std::int16_t>(n);
    return result;
}

void TETextBox(const char* text, std::int32_t length, const Rect* box, int justification) {
    GrafPtr port = GetPort();
    if (!port || !box || EmptyRect(*box)) return;
    EraseRect(box);
    if (!text || length <= 0) return;
    const std::string_view all(text, static_cast<std::size_t>(length));
    const fonts::Metrics& m = fonts::MetricsOf(SpecOf(port));
    const int width = box->right - box->left;
    const int lineHeight = m.ascent + m.descent + m.leading;
    const QRegion inside(raster::QRectOf(*box));
    int baseline = box->top + m.ascent;
    for (const TextLine& line : BreakLines(all, width, m.widths, WideWords::Split)) {
        // Stops at the first line whose top is at or below the box. In a box from 0 to 30 with an
        // ascent of 12 and lines of 15, baselines 12 and 27 are drawn and 42 is not. A line partly
        // inside is drawn and clipped.
        if (baseline - m.ascent >= box->bottom) break;
        int x = box->left;
        // In a box 100 wide, a line of 40 starts 30 from the left edge.
        if (justification == teCenter) x = box->left + (width - line.width) / 2;
        if (justification == teFlushRight) x = box->right - line.width;
        DrawBytes(all.substr(line.start, line.length), x, baseline, &inside);
        baseline += lineHeight;
    }
}

}  // namespace tbx
