/*
 * Draws text, fills and pixel copies into a port's PixMap through device contexts, and manages the
 * reference-counted fonts, brushes and regions they use. Drawing calls take device coordinates,
 * shift them by the PixMap's bounds, cut the result to those bounds and the context's own clip,
 * and pass it to the raster and font code. GetPortHDC makes a context on first use with the stock
 * font and brush, and SelectObject swaps others in. DrawTextA and TextOutA meet in DrawLine;
 * BitBlt, StretchBlt and TransparentBlt meet in Blit.
 */
#include "player/toolbox/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "player/toolbox/font_engine.h"
#include "player/toolbox/qt_storage.h"
#include "player/toolbox/raster.h"

namespace tbx {

// One struct serves all three kinds, and kind tells which of font, color and area has meaning. The
// first reference is the creator's, given up by DeleteObject; selecting a font or brush adds
// another for the context.
struct GdiObject {
    enum class Kind { Font, Brush, Region };
    explicit GdiObject(Kind k) : kind(k) {}
    Kind kind;
    int refs = 1;
    // Marks an object whose creator's reference is gone while a context still holds it, so that a
    // second delete or a new selection is refused.
    bool deleted = false;
    fonts::FontSpec font;
    COLORREF color = 0;
    QRegion area;
};

struct DeviceContext {
    GrafPort* port = nullptr;
    GdiObject* font = nullptr;  // the system font at first
    GdiObject* brush = nullptr;  // the white brush at first
    bool clipped = false;
    QRegion clip;  // device coordinates
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    int stretchMode = BLACKONWHITE;
};

namespace {

// Counts what NewObject makes; the stock objects are built without it and stay out of the number.
int g_liveObjects = 0;

void Release(GdiObject* object) {
    if (object && --object->refs == 0) {
        --g_liveObjects;
        delete object;
    }
}

GdiObject* NewObject(GdiObject::Kind kind) {
    ++g_liveObjects;
    auto* object = new GdiObject(kind);
    return object;
}

// Multiplying by 257 spreads 8 bits over the full 16: 255 becomes 65535 and 0x80 becomes 0x8080.
RGBColor ColorOfRef(COLORREF c) {
    return RGBColor{static_cast<std::uint16_t>(GetRValue(c) * 257), static_cast<std::uint16_t>(GetGValue(c) * 257),
                    static_cast<std::uint16_t>(GetBValue(c) * 257)};
}

// Red and blue change places and the alpha is made opaque: pure red, 0x000000FF, becomes
// 0xFFFF0000.
std::uint32_t ArgbOfRef(COLORREF c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

const fonts::FontSpec& SystemFontSpec() {
    static const fonts::FontSpec spec = [] {
        fonts::FontSpec s;
        s.family = "System";
        s.bold = true;
        s.antialias = false;
        // The family must be set first, as the size is looked up for it. The size chosen is the
        // one whose ascent plus descent comes closest to 16 pixels.
        s.pixelSize = fonts::PixelSizeForCellHeight(s.family, true, false, 16);
        return s;
    }();
    return spec;
}

// The stock objects every device context starts with; never freed.
GdiObject* StockFont() {
    static GdiObject* font = [] {
        auto* f = new GdiObject(GdiObject::Kind::Font);
        // GetPortHDC puts this object into a new context without adding a reference, yet replacing
        // it or destroying the context releases one. The count thus sinks by one per context, and
        // the huge start keeps it away from zero.
        f->refs = 1 << 30;
        f->font = SystemFontSpec();
        return f;
    }();
    return font;
}

GdiObject* StockBrush() {
    static GdiObject* brush = [] {
        auto* b = new GdiObject(GdiObject::Kind::Brush);
        b->refs = 1 << 30;
        b->color = RGB(255, 255, 255);
        return b;
    }();
    return brush;
}

const fonts::FontSpec& FontOf(HDC dc) { return dc->font ? dc->font->font : SystemFontSpec(); }

// Null for a null context, one without a port, or a port without a PixMap, so callers need to test
// just the result.
PixMap* PixelsOf(HDC dc) { return dc && dc->port ? dc->port->pixMap : nullptr; }

// Device coordinates of a PixMap to its own.
QRegion ToLocal(const QRegion& device, const PixMap* pm) { return device.translated(pm->bounds.left, pm->bounds.top); }

// The pixels a device context may change, in the PixMap's coordinates.
QRegion DrawableArea(HDC dc, const PixMap* pm) {
    QRegion area(raster::QRectOf(pm->bounds));
    // The clip is stored in device coordinates and shifted at each use, so it still fits if the
    // PixMap's bounds have changed since it was selected.
    if (dc->clipped) area = area.intersected(ToLocal(dc->clip, pm));
    return area;
}

// With bounds starting at left -10, x = 5 and w = 20 give left -5 and right 15.
Rect LocalRect(const PixMap* pm, int x, int y, int w, int h) {
    return MakeRect(x + pm->bounds.left, y + pm->bounds.top, x + w + pm->bounds.left, y + h + pm->bounds.top);
}

// Text with its "&" marks taken out: the characters drawn, and the index of
// the one to underline (-1 for none).
std::string StripPrefixes(std::string_view text, std::vector<int>& underlined) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            // The index counts in the output and is taken before the character is added. "&File &&
            // E&xit" gives "File & Exit" with marks 0 and 8.
            if (text[i] != '&') underlined.push_back(static_cast<int>(out.size()));
        } else if (text[i] == '&') {
            continue;  // a last lone "&" shows nothing
        }
        out += text[i];
    }
    return out;
}

std::uint32_t RopPaint(std::uint32_t s, std::uint32_t d) { return s | d; }
std::uint32_t RopAnd(std::uint32_t s, std::uint32_t d) { return s & d; }
std::uint32_t RopInvert(std::uint32_t s, std::uint32_t d) { return s ^ d; }
// The mask keeps the answer to the 24 colour bits, since the inversion flips the top byte too.
std::uint32_t RopNotCopy(std::uint32_t s, std::uint32_t) { return ~s & 0xFFFFFFu; }
std::uint32_t RopDstInvert(std::uint32_t, std::uint32_t d) { return ~d & 0xFFFFFFu; }
std::uint32_t RopBlack(std::uint32_t, std::uint32_t) { return 0; }
std::uint32_t RopWhite(std::uint32_t, std::uint32_t) { return 0xFFFFFFu; }

// Answers false, with nothing drawn, when the destination has no pixels, when an operation that
// reads the source has none, or when the operation is unknown. An empty size counts as done before
// the operation is looked at.
bool Blit(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, std::uint32_t rop, bool keyed,
          COLORREF key) {
    PixMap* out = PixelsOf(dst);
    if (!out) return false;
    // A null source context makes the destination its own source, even for SRCCOPY. Only a context
    // that is given but has no pixels leaves this null.
    const PixMap* in = src ? PixelsOf(src) : out;
    const bool needsSource = rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT || rop == NOTSRCCOPY;
    if (!in && needsSource) return false;
    // Operations that ignore the source still need a PixMap in the request, so the destination
    // stands in.
    if (!in) in = out;
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return true;
    raster::CopyRequest r;
    r.src = in;
    r.dst = out;
    r.srcRect = LocalRect(in, sx, sy, sw, sh);
    r.dstRect = LocalRect(out, x, y, w, h);
    r.clip = DrawableArea(dst, out);
    // The stretch mode is read from the destination's context; the source's has no effect.
    r.bilinear = dst->stretchMode == HALFTONE;
    if (keyed) {
        r.mode.keyed = true;
        r.explicitKey = true;
        // The key goes over as 0xRRGGBB, with the alpha that ArgbOfRef adds masked off again.
        r.key = ArgbOfRef(key) & 0xFFFFFFu;
    }
    switch (rop) {
        case SRCCOPY: break;
        case SRCPAINT: r.rop = RopPaint; break;
        case SRCAND: r.rop = RopAnd; break;
        case SRCINVERT: r.rop = RopInvert; break;
        case NOTSRCCOPY: r.rop = RopNotCopy; break;
        case DSTINVERT: r.rop = RopDstInvert; break;
        case BLACKNESS: r.rop = RopBlack; break;
        case WHITENESS: r.rop = RopWhite; break;
        default: return false;
    }
    raster::Copy(r);
    return true;
}

int RegionType(const QRegion& area) {
    if (area.isEmpty()) return NULLREGION;
    return area.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Takes the top of the text cell, while DrawRun wants the baseline, hence the added ascent: with
// top 20, bounds at 0 and an ascent of 12, the baseline is 32.
void DrawLine(HDC dc, PixMap* pm, const raster::Spans& clip, std::string_view text, int x, int top, int underlineAt) {
    const fonts::FontSpec& spec = FontOf(dc);
    const fonts::Metrics& m = fonts::MetricsOf(spec);
    raster::ModeColors colors;
    colors.fore = ColorOfRef(dc->textColor);
    colors.back = ColorOfRef(dc->bkColor);
    const int left = x + pm->bounds.left;
    const int y = top + pm->bounds.top;
    // The background has to go down before the glyphs, or it would cover them. In TRANSPARENT mode
    // the old pixels stay visible around the letters.
    if (dc->bkMode == OPAQUE) {
        const QRect cell(left, y, MeasureText(text, m.widths), m.ascent + m.descent);
        raster::PaintSpans(pm, raster::Intersect(clip, cell), patCopy, Pattern{}, colors);
    }
    fonts::DrawRun(pm, clip, spec, text, left, y + m.ascent, srcOr, colors, underlineAt);
}

}  // namespace

namespace detail {

// Drops the context's references, so a font or brush that was deleted while selected here is freed
// now if no other context holds it.
void DestroyDeviceContext(DeviceContext* dc) {
    if (!dc) return;
    Release(dc->font);
    Release(dc->brush);
    delete dc;
}

}  // namespace detail

HDC GetPortHDC(GrafPtr port) {
    if (!port) return nullptr;
    detail::PortExtras& extras = detail::ExtrasOf(*port);
    if (!extras.dc) {
        extras.dc = new DeviceContext();
        extras.dc->port = port;
        extras.dc->font = StockFont();
        extras.dc->brush = StockBrush();
    }
    return extras.dc;
}

HDC GetDC(GrafPtr window) { return GetPortHDC(window); }

// The context stays with its port and nothing is reset: font, colours and clip carry over to the
// next GetDC.
int ReleaseDC(GrafPtr window, HDC dc) { return window && dc ? 1 : 0; }

GrafPtr PortOfHDC(HDC dc) { return dc ? dc->port : nullptr; }

// The unnamed parameters, among them width, escapement, strike-out and character set, have no
// effect.
HFONT CreateFontA(int height, int, int, int, int weight, std::uint32_t italic, std::uint32_t underline, std::uint32_t,
                  std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t quality, std::uint32_t, const char* faceName) {
    GdiObject* f = NewObject(GdiObject::Kind::Font);
    fonts::FontSpec& spec = f->font;
    spec.family = faceName ? faceName : "";
    spec.bold = weight >= 600;
    spec.italic = italic != 0;
    spec.underline = underline != 0;
    spec.antialias = quality == ANTIALIASED_QUALITY || quality == CLEARTYPE_QUALITY || quality == 6;
    // Family, bold and italic must be filled in before this point, because the search for a cell
    // height reads them.
    if (height < 0)
        spec.pixelSize = -height;
    else if (height > 0)
        spec.pixelSize = fonts::PixelSizeForCellHeight(spec.family, spec.bold, spec.italic, height);
    else
        spec.pixelSize = 12;
    return f;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiObject* b = NewObject(GdiObject::Kind::Brush);
    b->color = color;
    return b;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    GdiObject* r = NewObject(GdiObject::Kind::Region);
    // Right and bottom are exclusive: (2, 3, 10, 8) holds 8 by 5 pixels. An empty or inverted
    // rectangle gives an empty region, not a failure.
    if (right > left && bottom > top) r->area = QRegion(left, top, right - left, bottom - top);
    return r;
}

HRGN MacRegionToNativeRegion(RgnHandle rgn) {
    GdiObject* r = NewObject(GdiObject::Kind::Region);
    // The area is copied, so later changes to the toolbox region do not reach this object.
    if (rgn) r->area = rgn->area;
    return r;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!dc || !object || object->deleted) return nullptr;
    GdiObject** slot = nullptr;
    switch (object->kind) {
        case GdiObject::Kind::Font: slot = &dc->font; break;
        case GdiObject::Kind::Brush: slot = &dc->brush; break;
        // A region takes no slot and gains no reference, as the clip is a copy; the caller may
        // delete it straight away.
        case GdiObject::Kind::Region: SelectClipRgn(dc, object); return object;
    }
    GdiObject* old = *slot;
    // Taken before the old reference is dropped, so that selecting the object already in the slot
    // cannot bring its count to zero in between.
    ++object->refs;
    *slot = object;
    // The caller gets the old one back to select again; it stays alive
    // until the caller deletes it (the stock objects for ever).
    Release(old);
    return old;
}

// Gives up the creator's reference. A brush that is made (1), selected (2), deleted (1) and then
// replaced in its context (0) is freed at the last step.
bool DeleteObject(HGDIOBJ object) {
    if (!object || object->deleted || object == StockFont() || object == StockBrush()) return false;
    object->deleted = true;
    Release(object);
    return true;
}

int SetBkMode(HDC dc, int mode) {
    if (!dc) return 0;
    const int old = dc->bkMode;
    // A mode other than TRANSPARENT is stored as OPAQUE.
    dc->bkMode = mode == TRANSPARENT ? TRANSPARENT : OPAQUE;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    if (!dc) return 0;
    const COLORREF old = dc->bkColor;
    // The top byte is dropped, so the next call answers a plain 0x00BBGGRR value, which may differ
    // from what was passed in.
    dc->bkColor = color & 0xFFFFFFu;
    return old;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    if (!dc) return 0;
    const COLORREF old = dc->textColor;
    dc->textColor = color & 0xFFFFFFu;
    return old;
}

COLORREF GetTextColor(HDC dc) { return dc ? dc->textColor : 0; }

// Works without a context too: the resolution is still 96 and the depth is the screen's, while
// both sizes are 0.
int GetDeviceCaps(HDC dc, int index) {
    const PixMap* pm = PixelsOf(dc);
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        case HORZRES: return pm ? pm->width : 0;
        case VERTRES: return pm ? pm->height : 0;
        case BITSPIXEL: return pm ? pm->pixelSize : ScreenDepth();
        default: return 0;
    }
}

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    // The product of two 32-bit numbers always fits in 64 bits, so only the quotient needs a range
    // check.
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    // Half the divisor is added to the magnitude and the sign is applied afterwards: 5 × 1 / 2
    // gives (5 + 1) / 2 = 3, and -5 gives -3. An answer of -1 can also be a true result, as for -1
    // × 1 / 1.
    const std::int64_t half = std::abs(static_cast<std::int64_t>(c)) / 2;
    std::int64_t q = ((p >= 0) == (c > 0)) ? (std::abs(p) + half) / std::abs(static_cast<std::int64_t>(c))
                                          : -((std::abs(p) + half) / std::abs(static_cast<std::int64_t>(c)));
    if (q > INT32_MAX || q < INT32_MIN) return -1;
    return static_cast<int>(q);
}

int DrawTextA(HDC dc, const char* text, int count, WinRect* rect, std::uint32_t format) {
    if (!dc || !text || !rect) return 0;
    const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    std::string_view raw(text, length);
    std::vector<int> marks;
    std::string shown = (format & DT_NOPREFIX) ? std::string(raw) : StripPrefixes(raw, marks);
    if (format & DT_HIDEPREFIX) marks.clear();
    if (format & DT_SINGLELINE) shown.erase(std::remove_if(shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n'; }), shown.end());
    const fonts::FontSpec& spec = FontOf(dc);
    const fonts::Metrics& m = fonts::MetricsOf(spec);
    const int boxWidth = rect->right - rect->left;
    const int lineHeight = m.ascent + m.descent + ((format & DT_EXTERNALLEADING) ? m.leading : 0);
    // A width of 0 is passed when words are not to be broken, so a box without width is raised to
    // 1 to keep DT_WORDBREAK in force.
    std::vector<TextLine> lines = BreakLines(shown, (format & DT_WORDBREAK) ? std::max(boxWidth, 1) : 0, m.widths, WideWords::OwnLine);
    // Replaces whatever BreakLines found, so DT_SINGLELINE overrides DT_WORDBREAK, and empty text
    // still counts as one line high.
    if (format & DT_SINGLELINE) lines = {TextLine{0, shown.size(), MeasureText(shown, m.widths)}};
    const int height = static_cast<int>(lines.size()) * lineHeight;
    // Returns before the pixels are looked up, so measuring works for a port without a PixMap. The
    // width is that of the full text, without any ellipsis.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& l : lines) widest = std::max(widest, l.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    PixMap* pm = PixelsOf(dc);
    if (!pm) return height;
    // Without DT_NOCLIP the rectangle narrows the clip as well. The zero floors turn an inverted
    // rectangle into an empty one, in which nothing is drawn.
    QRegion area = DrawableArea(dc, pm);
    if (!(format & DT_NOCLIP))
        area = area.intersected(QRect(rect->left + pm->bounds.left, rect->top + pm->bounds.top, std::max(0, boxWidth),
                                      std::max(0, rect->bottom - rect->top)));
    const raster::Spans clip = raster::SpansOfRegion(area, raster::QRectOf(pm->bounds));
    int top = rect->top;
    if (format & DT_SINGLELINE) {
        // For a rectangle from 10 to 40 and a line height of 16, centring gives 10 + (30 - 16) / 2
        // = 17 and DT_BOTTOM gives 24. DT_VCENTER wins when both are set.
        if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM) top = rect->bottom - lineHeight;
    }
    for (const TextLine& line : lines) {
        std::string part = shown.substr(line.start, line.length);
        int width = line.width;
        if ((format & DT_END_ELLIPSIS) && width > boxWidth) {
            // Characters are dropped from the end until the rest and the dots fit. With 8-pixel
            // letters, 4-pixel dots and a 50-pixel box, four letters stay, 32 + 12 = 44 pixels
            // wide. If not even the dots fit, they are drawn alone.
            const int dots = 3 * m.widths['.'];
            while (!part.empty() && MeasureText(part, m.widths) + dots > boxWidth) part.pop_back();
            part += "...";
            width = MeasureText(part, m.widths);
        }
        int x = rect->left;
        // Uses the width after any shortening. For text wider than the box the offset is negative,
        // so it overhangs on both sides.
        if (format & DT_CENTER) x = rect->left + (boxWidth - width) / 2;
        else if (format & DT_RIGHT) x = rect->right - width;
        int underlineAt = -1;
        // Marks count from the start of the whole text and are turned into positions within the
        // line. DrawRun takes a single position, so the last mark on a line wins.
        for (int mark : marks)
            if (mark >= static_cast<int>(line.start) && mark < static_cast<int>(line.start + line.length))
                underlineAt = mark - static_cast<int>(line.start);
        DrawLine(dc, pm, clip, part, x, top, underlineAt);
        top += lineHeight;
    }
    return height;
}

// Draws the characters as they are: "&" is not treated as a mark and line ends do not start a new
// line.
bool TextOutA(HDC dc, int x, int y, const char* text, int count) {
    PixMap* pm = PixelsOf(dc);
    if (!pm || !text) return false;
    const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    const raster::Spans clip = raster::SpansOfRegion(DrawableArea(dc, pm), raster::QRectOf(pm->bounds));
    DrawLine(dc, pm, clip, std::string_view(text, length), x, y, -1);
    return true;
}

bool GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size) {
    // A negative count is refused here, whereas DrawTextA and TextOutA take it as text ending in a
    // zero.
    if (!dc || !text || !size || count < 0) return false;
    const fonts::Metrics& m = fonts::MetricsOf(FontOf(dc));
    size->cx = MeasureText(std::string_view(text, static_cast<std::size_t>(count)), m.widths);
    size->cy = m.ascent + m.descent;
    return true;
}

int SelectClipRgn(HDC dc, HRGN rgn) {
    if (!dc) return ERROR_REGION;
    if (!rgn) {
        // Not the same as selecting an empty region, which sets clipped and lets nothing be drawn.
        dc->clipped = false;
        dc->clip = QRegion();
        return SIMPLEREGION;
    }
    if (rgn->kind != GdiObject::Kind::Region) return ERROR_REGION;
    dc->clipped = true;
    dc->clip = rgn->area;
    return RegionType(dc->clip);
}

int FillRect(HDC dc, const WinRect* rect, HBRUSH brush) {
    PixMap* pm = PixelsOf(dc);
    if (!pm || !rect || !brush || brush->kind != GdiObject::Kind::Brush) return 0;
    const QRect box(rect->left + pm->bounds.left, rect->top + pm->bounds.top, rect->right - rect->left,
                    rect->bottom - rect->top);
    // An empty or inverted rectangle counts as success, with nothing painted.
    if (box.isEmpty()) return 1;
    raster::ModeColors colors;
    colors.fore = ColorOfRef(brush->color);
    const raster::Spans spans = raster::SpansOfRegion(DrawableArea(dc, pm).intersected(box), raster::QRectOf(pm->bounds));
    // With all pattern bits set, patCopy lays down the fore colour alone, so colors.back does not
    // matter.
    raster::PaintSpans(pm, spans, patCopy, Pattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, colors);
    return 1;
}

int SetStretchBltMode(HDC dc, int mode) {
    if (!dc) return 0;
    const int old = dc->stretchMode;
    // Stored as given, but Blit tells only HALFTONE from the rest.
    dc->stretchMode = mode;
    return old;
}

bool BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, std::uint32_t rop) {
    return Blit(dst, x, y, width, height, src, sx, sy, width, height, rop, false, 0);
}

bool BitBltRects(HDC dst, HDC src, const std::vector<Rect>& rects) {
    PixMap* out = PixelsOf(dst);
    const PixMap* in = PixelsOf(src);
    // Unlike in BitBlt, a null source context is a failure here and does not stand for the
    // destination.
    if (!out || !in) return false;
    // CopyInPlace32 is given no clip, so it is tried only when none is selected. If it declines,
    // the rectangles go through Blit one by one.
    if (dst->clipped || !raster::CopyInPlace32(in, out, rects)) {
        for (const Rect& r : rects)
            Blit(dst, r.left, r.top, RectWidth(r), RectHeight(r), src, r.left, r.top, RectWidth(r), RectHeight(r),
                 SRCCOPY, false, 0);
    }
    return true;
}

bool StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                std::uint32_t rop) {
    return Blit(dst, x, y, width, height, src, sx, sy, sw, sh, rop, false, 0);
}

bool TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                    COLORREF transparentColor) {
    // Blit would read a null source as the destination itself, so it is turned away first.
    if (!src) return false;
    return Blit(dst, x, y, width, height, src, sx, sy, sw, sh, SRCCOPY, true, transparentColor);
}

int LiveGdiObjectCount() { return g_liveObjects; }

}  // namespace tbx
