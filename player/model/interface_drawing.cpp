/*
 * Draws the fields, boxes, captions, separators, overlays and tiled backgrounds of the interface
 * into whichever port is current. Small helpers set a theme colour, a font or a line, and the
 * public functions layer them: fill first, then frame and edges, then text inside a pushed clip.
 * Some functions put the pen and colours back through KeepDrawingState, while others leave their
 * last colour, font or pen mode in the port. A caller can bracket those with SaveDrawingState and
 * RestoreDrawingState, which share one global slot. The tiling functions visit just the tiles over
 * the visible part of the port.
 */
#include "player/model/interface_drawing.h"

#include <algorithm>
#include <string>

#include "player/model/blit.h"
#include "player/model/interface_resources.h"
#include "player/model/ports_clip.h"
#include "player/model/preferences.h"
#include "player/model/rects.h"
#include "player/model/skin_controls.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"
#include "player/toolbox/text.h"

namespace lv6 {
namespace {

// Font, size and face are not part of this; KeepTextState holds those.
struct DrawingState {
    tbx::PenState pen;
    RGBColor fore;
    RGBColor back;
};

DrawingState g_slot;

DrawingState Capture() {
    DrawingState s;
    tbx::GetPenState(&s.pen);
    tbx::GetForeColor(&s.fore);
    tbx::GetBackColor(&s.back);
    return s;
}

// Writes to the port that is current now, so the port must be the same one as at Capture if its
// own state is to come back.
void Apply(const DrawingState& s) {
    tbx::SetPenState(&s.pen);
    tbx::RGBForeColor(&s.fore);
    tbx::RGBBackColor(&s.back);
}

// The primitives keep their own copy, so that a caller's saved slot
// survives them.
class KeepDrawingState {
public:
    // The destructor does the restoring, so a function holding one of these can return early or
    // change colours freely.
    KeepDrawingState() : saved_(Capture()) {}
    ~KeepDrawingState() { Apply(saved_); }

private:
    DrawingState saved_;
};

// The port's text settings, for the boxes that promise to keep them.
class KeepTextState {
public:
    KeepTextState() {
        // Without a current port the three values stay 0.
        if (tbx::GrafPtr p = tbx::GetPort()) font_ = p->txFont, size_ = p->txSize, face_ = p->txFace;
    }
    ~KeepTextState() {
        tbx::TextFont(font_);
        tbx::TextSize(size_);
        tbx::TextFace(face_);
    }

private:
    std::int16_t font_ = 0, size_ = 0, face_ = 0;
};

// A number outside the theme table gives black, as ThemeColor does.
void Fore(int theme) {
    const RGBColor c = ThemeColor(theme);
    tbx::RGBForeColor(&c);
}

void Line(int h0, int v0, int h1, int v1) {
    tbx::MoveTo(h0, v0);
    tbx::LineTo(h1, v1);
}

// Blend mode mixes the fore colour into the pixels already there, channel by channel, by the
// weight given to OpColor. A weight of 32768 out of 65535 gives about half of each; a weight of 0
// changes nothing.
void Overlay(const Rect* rect, int foreTheme) {
    if (!rect) return;
    KeepDrawingState keep;
    const RGBColor weight = ThemeColor(2);
    tbx::OpColor(&weight);
    Fore(foreTheme);
    tbx::PenMode(tbx::blend);
    tbx::PaintRect(rect);
}

void UseFieldFont(std::uint8_t systemFont) {
    if (systemFont) {
        tbx::TextFont(tbx::systemFont);
        // Size 0 asks for the default size of the font.
        tbx::TextSize(0);
    } else {
        tbx::TextFont(tbx::applFont);
        tbx::TextSize(8);
    }
}

// The label left of a field, or icon n in an 18 × 18 box in the strip from
// 23 to 5 pixels left of the field.
void FieldLabel(const Rect& field, std::string_view label, std::int16_t icon, int baseline, int iconBottom) {
    // StringWidth measures in the port's current font, so UseFieldFont has to run first. With the
    // field at 100 and a label 40 wide, the text starts at 52 and ends at 92, 8 pixels short of
    // the field.
    if (icon == -1) {
        tbx::MoveTo(field.left - 8 - tbx::StringWidth(label), baseline);
        tbx::DrawString(label);
        return;
    }
    // The strip is as wide as an icon: for a field at 100 it runs from 77 to 95. The caller's
    // iconBottom sets its height, the whole field or just the first 18 pixels.
    const Rect strip = tbx::MakeRect(field.left - 23, field.top, field.left - 5, iconBottom);
    Rect box;
    FitRectInRect(tbx::MakeRect(0, 0, kIconSize, kIconSize), strip, box);
    DrawSkinIcon(icon, box);
}

float ZoomScale() { return static_cast<float>(ZoomFactor()); }

// The part of a rectangle the current port can show: tiles elsewhere would
// be copied for nothing (and a huge rectangle would take for ever).
Rect VisiblePart(const Rect& rect) {
    tbx::GrafPtr port = tbx::GetPort();
    if (!port) return Rect{};
    Rect out{};
    const Rect pixels = port->pixMap ? port->pixMap->bounds : port->portRect;
    if (!tbx::SectRect(rect, pixels, &out)) return Rect{};
    // This uses the bounding box of the clip region, not its shape, so a tile hidden by an
    // irregular clip can still be visited.
    if (!tbx::SectRect(out, tbx::RegionBounds(port->clipRgn), &out)) return Rect{};
    return out;
}

// Rounds down for negative numbers too, where plain division rounds towards 0: FloorDiv(-1, 8) is
// -1, but -1 / 8 is 0. The divisor must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// A second save before the restore overwrites the first one.
void SaveDrawingState() { g_slot = Capture(); }

// The slot is not emptied, so the same state can be restored again.
void RestoreDrawingState() { Apply(g_slot); }

void EraseToBackground(Rect area) {
    KeepDrawingState keep;
    // A loaded pattern is not enough: patternUsed must be set as well, otherwise the plain colour
    // is used.
    if (Interface.patternLoaded && Interface.patternUsed && Interface.pattern) {
        TilePicture(area, Interface.pattern.world);
    } else {
        const RGBColor back = ThemeColor(36);
        tbx::RGBBackColor(&back);
        tbx::EraseRect(&area);
        tbx::BackColor(tbx::whiteColor);
    }
}

void TilePicture(const Rect& rect, GrafPtr picture) {
    if (!picture || tbx::EmptyRect(rect)) return;
    const Rect b = picture->portRect;
    // Rounds down to an even size, so a picture 33 wide gives tiles of 32 and its last column is
    // left out. A width of 1 becomes 0 and is turned away below.
    const int tw = (b.right - b.left) / 2 * 2;
    const int th = (b.bottom - b.top) / 2 * 2;
    // An empty tile would never move on.
    if (tw <= 0 || th <= 0) return;
    const Rect tile = tbx::MakeRect(b.left, b.top, b.left + tw, b.top + th);
    // The region is the mask for each copy and cuts the tiles that stick out on the right and at
    // the bottom. It belongs to this function and is disposed of at the end.
    RgnHandle clip = tbx::NewRgn();
    tbx::RectRgn(clip, rect);
    tbx::GrafPtr port = tbx::GetPort();
    // Tiles go left to right from the top-left corner; a row ends when the
    // next column would start beyond the rectangle's width, the tiling when
    // the next row would. Only the tiles over the visible part are copied.
    const int lastColumn = (rect.right - rect.left) / tw;
    const int lastRow = (rect.bottom - rect.top) / th;
    const Rect visible = VisiblePart(rect);
    if (!tbx::EmptyRect(visible)) {
        const int c0 = std::max(0, FloorDiv(visible.left - rect.left, tw));
        // The right edge is exclusive, hence the - 1. With a width of exactly 96 lastColumn is 3,
        // but (96 - 1) / 32 is 2, so the column starting on the edge is not copied.
        const int c1 = std::min(lastColumn, FloorDiv(visible.right - 1 - rect.left, tw));
        const int r0 = std::max(0, FloorDiv(visible.top - rect.top, th));
        const int r1 = std::min(lastRow, FloorDiv(visible.bottom - 1 - rect.top, th));
        for (int i = r0; i <= r1; ++i)
            for (int j = c0; j <= c1; ++j) {
                const Rect dst = tbx::MakeRect(rect.left + j * tw, rect.top + i * th, rect.left + (j + 1) * tw,
                                               rect.top + (i + 1) * th);
                BlitImage(picture, port, &tile, &dst, kBlitCopy, 0, clip);
            }
    }
    tbx::DisposeRgn(clip);
}

void TilePictureZoomed(Rect rect, GrafPtr picture, RgnHandle clip) {
    if (!picture || tbx::EmptyRect(rect)) return;
    const Rect b = picture->portRect;
    const int tw = (b.right - b.left) / 2 * 2;
    const int th = (b.bottom - b.top) / 2 * 2;
    if (tw <= 0 || th <= 0) return;
    const float f = ZoomScale();
    // The size is taken back to unzoomed pixels, each edge being truncated by itself. At a zoom of
    // 2, edges 10 and 210 give 105 - 5 = 100, which is then compared with the unzoomed tile size.
    const int width = static_cast<int>(rect.right * (1.0f / f)) - static_cast<int>(rect.left * (1.0f / f));
    const int height = static_cast<int>(rect.bottom * (1.0f / f)) - static_cast<int>(rect.top * (1.0f / f));
    const Rect tile = tbx::MakeRect(b.left, b.top, b.left + tw, b.top + th);
    // A clip from the caller is used as it is and stays the caller's. It is then the only mask, so
    // the rectangle itself does not cut the tiles.
    RgnHandle mask = clip;
    if (!mask) {
        mask = tbx::NewRgn();
        tbx::RectRgn(mask, rect);
    }
    tbx::GrafPtr port = tbx::GetPort();
    const Rect visible = VisiblePart(rect);
    if (!tbx::EmptyRect(visible)) {
        // Tile c covers trunc(c × tw × f) to trunc((c + 1) × tw × f) from
        // the left edge: the visible columns, with a column to spare.
        const double cw = tw * static_cast<double>(f);
        const double ch = th * static_cast<double>(f);
        // The estimate divides by the exact zoomed width while the real edges are truncated, so
        // one column is added on each side. The limits 0 and width / tw keep the spare ones inside
        // the tiling.
        const int c0 = std::max(0, static_cast<int>((visible.left - rect.left) / cw) - 1);
        const int c1 = std::min(width / tw, static_cast<int>((visible.right - rect.left) / cw) + 1);
        const int r0 = std::max(0, static_cast<int>((visible.top - rect.top) / ch) - 1);
        const int r1 = std::min(height / th, static_cast<int>((visible.bottom - rect.top) / ch) + 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                // Both edges come from the same formula, so the right edge of one tile is the left
                // edge of the next and no gap opens. Tiles of 32 at a zoom of 0.3 have edges 0, 9,
                // 19 and 28, making them 9, 10 and 9 wide.
                Rect dst = tbx::MakeRect(static_cast<int>(c * tw * f), static_cast<int>(r * th * f),
                                         static_cast<int>((c + 1) * tw * f), static_cast<int>((r + 1) * th * f));
                tbx::OffsetRect(&dst, rect.left, rect.top);
                BlitImage(picture, port, &tile, &dst, kBlitCopy, 0, mask);
            }
    }
    // Only the region made here is freed.
    if (!clip) tbx::DisposeRgn(mask);
}

void DrawTextInRect(std::int16_t size, const Rect* rect, std::int16_t alignment, std::string_view text,
                    std::uint8_t bold, std::uint8_t systemFont, std::int16_t colour) {
    if (!rect) return;
    std::string line(text.substr(0, 255));
    // Face, font and size must be set before TruncString and StringWidth, which measure with them.
    // When bold is 0 the face already in the port is used.
    if (bold) tbx::TextFace(tbx::bold);
    if (systemFont) {
        tbx::TextFont(tbx::systemFont);
        tbx::TextSize(0);
    } else {
        tbx::TextFont(tbx::applFont);
        tbx::TextSize(size != 0 ? size : 8);
    }
    const int width = rect->right - rect->left;
    // Caption colour 0 is theme colour 13 and caption colour 40 is theme colour 53.
    if (colour != -1) Fore(13 + colour);
    // Placed by the width of what is drawn, so that a shortened caption
    // stays inside its rectangle.
    tbx::TruncString(width, line, tbx::truncEnd);
    const int textWidth = tbx::StringWidth(line);
    int h = rect->left;
    if (alignment == 2) h = rect->right - textWidth;
    // Each half is rounded down separately: a width of 100 and a text of 41 put the start at 50 -
    // 20 = 30 from the left edge. Right alignment would start it at 59.
    if (alignment == 3) h = rect->left + width / 2 - textWidth / 2;
    tbx::MoveTo(h, rect->bottom - 5);
    tbx::DrawString(line);
    tbx::TextFace(tbx::normal);
    tbx::ForeColor(tbx::blackColor);
}

void DrawTextBox(const Rect* rect, std::int16_t justification, std::string_view text, const RGBColor* colour) {
    if (!rect) return;
    KeepDrawingState keep;
    KeepTextState keepText;
    tbx::TextFont(tbx::applFont);
    tbx::TextSize(8);
    tbx::TextFace(tbx::normal);
    // A null colour leaves the port's fore colour for the text.
    if (colour) tbx::RGBForeColor(colour);
    tbx::TETextBox(text.data(), static_cast<std::int32_t>(text.size()), rect, justification);
}

void DrawTextBoxOnColor(const Rect* rect, std::int16_t justification, std::string_view text, const RGBColor* background,
                        const RGBColor* foreground) {
    if (!rect) return;
    KeepDrawingState keep;
    KeepTextState keepText;
    if (foreground) tbx::RGBForeColor(foreground);
    // The box is erased with the port's back colour, so this has to come before TETextBox. A null
    // background keeps the colour already there.
    if (background) tbx::RGBBackColor(background);
    tbx::TextFont(tbx::applFont);
    tbx::TextSize(8);
    tbx::TextFace(tbx::normal);
    tbx::TETextBox(text.data(), static_cast<std::int32_t>(text.size()), rect, justification);
}

void DrawValueField(const Rect* rect, std::string_view value, std::string_view label, std::uint8_t systemFont,
                    std::int16_t icon) {
    if (!rect) return;
    UseFieldFont(systemFont);
    Rect field = *rect;
    // The inset leaves a pixel for the outer edge lines, which are drawn at left - 1 and top - 1.
    // For a rectangle from 0 to 100 the field is 1 to 99, with the outer line at 0 and the inner
    // right line at 98.
    tbx::InsetRect(&field, 1, 1);
    Fore(20);
    tbx::PaintRect(&field);
    Fore(18);
    tbx::FrameRect(&field);
    Fore(16);
    // These two lines go over the bottom and right sides of the frame just drawn, so they must
    // come after it.
    Line(field.left, field.bottom - 1, field.right - 1, field.bottom - 1);
    Line(field.right - 1, field.top, field.right - 1, field.bottom - 1);
    Fore(17);
    Line(field.left - 1, field.top - 1, field.left - 1, field.bottom - 1);
    Line(field.left - 1, field.top - 1, field.right - 1, field.top - 1);
    Fore(19);
    const int baseline = field.bottom - 5;
    FieldLabel(field, label, icon, baseline, field.bottom);
    Fore(19);
    // The clip goes on after the label, which lies outside the field and would be cut away. It
    // stops a long value at the field's edges, and each PushClip needs its PopClip.
    PushClip();
    tbx::ClipRect(field);
    tbx::MoveTo(field.left + 3, baseline);
    tbx::DrawString(value);
    PopClip();
    tbx::TextFace(tbx::normal);
}

void DrawTextAreaField(const Rect* rect, std::string_view text, std::string_view label, std::uint8_t systemFont,
                       std::int16_t icon) {
    if (!rect) return;
    UseFieldFont(systemFont);
    Rect field = *rect;
    tbx::InsetRect(&field, 1, 1);
    Fore(20);
    tbx::PaintRect(&field);
    tbx::ForeColor(tbx::blackColor);
    tbx::FrameRect(&field);
    Fore(0);
    Line(field.left, field.bottom - 1, field.right - 1, field.bottom - 1);
    Line(field.right - 1, field.top, field.right - 1, field.bottom - 1);
    Fore(2);
    Line(field.left - 1, field.top - 1, field.left - 1, field.bottom - 1);
    Line(field.left - 1, field.top - 1, field.right - 1, field.top - 1);
    Fore(19);
    // Label and icon are placed from the top, next to the first line of text, however tall the
    // field is.
    FieldLabel(field, label, icon, field.top + 15, field.top + kIconSize);
    Rect inner = field;
    tbx::InsetRect(&inner, 3, 3);
    // The same theme colour as the fill above, so the erased text box does not show as a patch.
    const RGBColor back = ThemeColor(20);
    const RGBColor ink = ThemeColor(8);
    PushClip();
    tbx::ClipRect(field);
    DrawTextBoxOnColor(&inner, 0, text, &back, &ink);
    PopClip();
    tbx::TextFace(tbx::normal);
}

// Leaves the pen normal, the fore colour black and the face plain, whatever they were before; the
// application font at size 8 stays set.
void DrawGroupBox(const Rect* rect, std::string_view title) {
    if (!rect) return;
    const Rect& r = *rect;
    tbx::TextFont(tbx::applFont);
    tbx::TextSize(8);
    tbx::TextFace(tbx::bold);
    Fore(13);
    tbx::MoveTo(r.left + 8, r.top + 1);
    tbx::DrawString(title);
    // 6553 of 65535 is about a tenth, so painting black in blend mode darkens the box by roughly
    // 10 percent and keeps the background visible.
    const RGBColor faint{6553, 6553, 6553};
    tbx::OpColor(&faint);
    tbx::HiliteColor(&faint);
    tbx::PenMode(tbx::blend);
    tbx::ForeColor(tbx::blackColor);
    Rect shade = tbx::MakeRect(r.left, r.top + 2, r.right, r.bottom);
    tbx::PaintRoundRect(&shade, 12, 12);
    // Ends blend mode; without this the two frames below would be drawn just as faintly as the
    // shade.
    tbx::PenNormal();
    Fore(15);
    // The light frame sits one pixel right of and below the dark one, which is drawn last and wins
    // where they cross. Together they look like a groove.
    Rect light = tbx::MakeRect(r.left + 1, r.top + 3, r.right, r.bottom);
    tbx::FrameRoundRect(&light, 12, 12);
    Fore(14);
    Rect dark = tbx::MakeRect(r.left, r.top + 2, r.right - 1, r.bottom - 1);
    tbx::FrameRoundRect(&dark, 12, 12);
    tbx::ForeColor(tbx::blackColor);
    tbx::TextFace(tbx::normal);
}

// The groove is two pixels wide, dark at left and light at left + 1, whatever the rectangle's
// width. LineTo also draws its end point, so the lines include the row at bottom.
void DrawEtchedVLine(const Rect* rect) {
    if (!rect) return;
    Fore(15);
    Line(rect->left + 1, rect->top, rect->left + 1, rect->bottom);
    Fore(14);
    Line(rect->left, rect->top, rect->left, rect->bottom);
}

void DrawEtchedHLine(const Rect* rect) {
    if (!rect) return;
    Fore(15);
    Line(rect->left, rect->top + 1, rect->right, rect->top + 1);
    Fore(14);
    Line(rect->left, rect->top, rect->right, rect->top);
}

void DrawDisabledOverlay(const Rect* rect) { Overlay(rect, 1); }

// Uses the same weight, theme colour 2, as the disabled overlay; only the colour mixed in differs.
void DrawHighlightOverlay(const Rect* rect) { Overlay(rect, 3); }

void CopyPoint(Point* destination, const Point* source) {
    if (destination && source) *destination = *source;
}

}  // namespace lv6
