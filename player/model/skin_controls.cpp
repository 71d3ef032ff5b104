/*
 * Draws the skinned controls by copying cells out of skin pictures, which hold a control's states
 * side by side. Controls of one fixed cell go through DrawCell, which settles the state, fills the
 * background and blits the cell; the caller then adds an icon or caption and, last, the dimming.
 * Controls that follow their rectangle's width go through ThreeParts, which keeps the ends and
 * stretches the middle. The pictures, icon sheet and header frame come from the shared Interface
 * object, and a control without its picture draws nothing. Output goes to the current port, so the
 * caller sets that first.
 */
#include "player/model/skin_controls.h"

#include <string>

#include "player/model/blit.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_resources.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/ports_clip.h"
#include "player/model/rects.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {
namespace {

// Cells side by side in the picture of each kind, in the order of the kind numbers. SkinCellWidth
// divides by these, so a new kind needs its count at the matching place.
constexpr int kCells[kSkinKindCount] = {4, 4, 3, 6, 4, 2, 2, 2, 4, 2};

enum class Dim { None, ToUp, ToOff };          // state 4 becomes 0, or 1
enum class Back { None, Theme36, CheckBox, Radio };  // the control-background option

// There is no range check here: kind has to be from 0 to kSkinKindCount - 1. SkinCellWidth tests
// that before it calls.
const SkinRecord& Skin(int kind) { return Interface.skins[static_cast<std::size_t>(kind)]; }

int Height(const Rect& r) { return r.bottom - r.top; }

void Fore(int theme) {
    const tbx::RGBColor c = ThemeColor(theme);
    tbx::RGBForeColor(&c);
}

// Slice n of a skin picture, `width` wide (picture coordinates).
Rect Slice(const SkinRecord& s, int n, int width) {
    // Cells are numbered from 0. With bounds starting at 10 and a width of 16, slice 2 runs from
    // 42 to 58 over the full picture height.
    return tbx::MakeRect(s.bounds.left + n * width, s.bounds.top, s.bounds.left + (n + 1) * width, s.bounds.bottom);
}

void Blit(const SkinRecord& s, const Rect& from, const Rect& to, bool alphaCapable) {
    BlitImage(s.picture.world, tbx::GetPort(), &from, &to, kBlitTransparent, alphaCapable ? 1 : 0, nullptr);
}

struct Cell {
    Rect rect;  // where the cell went: the control's top-left, cell size
    bool dimmed = false;
    std::int16_t state = 0;
};

// Steps 1-4 of every cell control; false when the record has no picture.
bool DrawCell(int kind, const Rect& r, std::int16_t state, Dim dim, Back back, Cell& cell) {
    const SkinRecord& s = Skin(kind);
    // A false return tells the caller to skip its icon or caption too, so that a control without a
    // picture leaves the port untouched.
    if (s.id == -1 || !s.picture) return false;
    if (state == 4 && dim != Dim::None) {
        // The state is replaced before the slice is picked, since the dimmed look has no cell of
        // its own. The flag remembers it for Dimmed, which runs after the caller's own drawing.
        state = dim == Dim::ToUp ? 0 : 1;
        cell.dimmed = true;
    }
    cell.state = state;
    const int width = SkinCellWidth(kind);
    // Only the top left corner of the control's rectangle places the cell; its size comes from the
    // picture, so nothing is stretched here.
    cell.rect = tbx::MakeRect(r.left, r.top, r.left + width, r.top + Height(s.bounds));
    if (back != Back::None && PlayerSettings.Get(settings::SkinnedControls)) {
        Rect inset = cell.rect;
        tbx::InsetRect(&inset, 1, 1);
        switch (back) {
            case Back::Theme36:
                Fore(36);
                // This fills the control's whole rectangle, while the check box and radio button
                // cases fill just the cell, drawn in by one pixel so that the colour stays inside
                // its edge.
                tbx::PaintRect(&r);
                break;
            case Back::CheckBox:
                Fore(20);
                tbx::PaintRect(&inset);
                break;
            case Back::Radio:
                Fore(20);
                tbx::PaintOval(&inset);
                break;
            case Back::None: break;
        }
        tbx::ForeColor(tbx::blackColor);
    }
    // The cell goes on after the fill, because the blit is transparent and lets the background
    // colour show through.
    Blit(s, Slice(s, state, width), cell.rect, true);
    return true;
}

// Has to come after the icon or caption, as the overlay covers what is already in the cell. It
// leaves theme colour 4 as the port's foreground.
void Dimmed(const Cell& cell) {
    if (!cell.dimmed) return;
    DrawDisabledOverlay(&cell.rect);
    Fore(4);
}

Rect IconBox(const Rect& within) {
    Rect box;
    FitRectInRect(tbx::MakeRect(0, 0, kIconSize, kIconSize), within, box);
    return box;
}

// The text starts 18 pixels in, clear of the cell. DrawTextInRect takes its colour as the theme
// number less 13, so theme 24 is passed as 11.
void Caption(const Rect& r, std::string_view caption, std::uint8_t systemFont, int theme) {
    const Rect area = tbx::MakeRect(r.left + 18, r.top, r.right, r.bottom + 1);
    DrawTextInRect(0, &area, 0, caption, 0, systemFont, static_cast<std::int16_t>(theme - 13));
}

void ToolControl(int kind, const Rect* rect, std::int16_t state, std::int16_t icon, bool marked) {
    if (!rect) return;
    Cell cell;
    if (!DrawCell(kind, *rect, state, Dim::ToOff, Back::Theme36, cell)) return;
    Rect box = IconBox(cell.rect);
    // The pressed look moves the icon down and right by one pixel. The test uses the cell's final
    // state, so a state of 4, which ToOff turns into 1, moves its icon as well.
    if (cell.state == 1) tbx::OffsetRect(&box, 1, 1);
    DrawSkinIcon(icon, box);
    // The mark is an icon of the same sheet laid over the first one in the same box: 231 is column
    // 11, row 11, at 198, 198 in the sheet.
    if (marked) DrawSkinIcon(231, box);
    Dimmed(cell);
}

// Left end, stretched middle and right end of a picture part at the
// rectangle's ends, at the picture's height.
void ThreeParts(const SkinRecord& s, const Rect& part, int endWidth, const Rect& r, bool alphaCapable) {
    // The height is the picture's and the bottom of r is not used. r has to be at least two end
    // widths wide, or the middle's left edge would pass its right edge. With ends of 10 and r from
    // 0 to 100, the middle fills 10 to 90.
    const int height = Height(s.bounds);
    const Rect left = tbx::MakeRect(part.left, part.top, part.left + endWidth, part.bottom);
    const Rect middle = tbx::MakeRect(part.left + endWidth, part.top, part.right - endWidth, part.bottom);
    const Rect right = tbx::MakeRect(part.right - endWidth, part.top, part.right, part.bottom);
    Blit(s, left, tbx::MakeRect(r.left, r.top, r.left + endWidth, r.top + height), alphaCapable);
    Blit(s, middle, tbx::MakeRect(r.left + endWidth, r.top, r.right - endWidth, r.top + height), alphaCapable);
    Blit(s, right, tbx::MakeRect(r.right - endWidth, r.top, r.right, r.top + height), alphaCapable);
}

}  // namespace

int SkinCellWidth(int kind) {
    if (kind < 0 || kind >= kSkinKindCount) return 0;
    const Rect& b = Skin(kind).bounds;
    // Whole division: a picture 64 wide with 4 cells gives 16, and a remainder is left over at the
    // right edge.
    return (b.right - b.left) / kCells[kind];
}

void DrawSkinToggle(const Rect* rect, std::int16_t state, std::string_view caption, std::uint8_t systemFont) {
    if (!rect) return;
    Cell cell;
    if (!DrawCell(kSkinCheckBox, *rect, state, Dim::ToOff, Back::CheckBox, cell)) return;
    // The colour follows the state as passed, not the cell drawn: 2 and 3 take theme 24, and 0, 1
    // and the dimmed 4 take 23.
    Caption(*rect, caption, systemFont, state == 2 || state == 3 ? 24 : 23);
    Dimmed(cell);
}

void DrawSkinRadioButton(const Rect* rect, std::int16_t state, std::string_view caption, std::uint8_t systemFont) {
    if (!rect) return;
    Cell cell;
    // Dim::None means that the state goes to the slice unchanged, so callers have to keep to the
    // cells the picture has.
    if (!DrawCell(kSkinRadioButton, *rect, state, Dim::None, Back::Radio, cell)) return;
    Caption(*rect, caption, systemFont, state == 2 ? 26 : 25);
}

void DrawSkinPushButton(const Rect* rect, std::int16_t state, std::string_view caption, std::uint8_t systemFont) {
    const SkinRecord& s = Skin(kSkinPushButton);
    if (!rect || s.id == -1 || !s.picture) return;
    const int slice = SkinCellWidth(kSkinPushButton);
    if (PlayerSettings.Get(settings::SkinnedControls)) {
        Fore(36);
        tbx::PaintRect(rect);
        tbx::ForeColor(tbx::blackColor);
    }
    // The six slices are two buttons of three parts each: 0 to 2 up, 3 to 5 pressed. With slices
    // of 10 and bounds from 0, state 1 takes the part from 30 to 60.
    const int first = state == 1 ? 3 : 0;
    const Rect part = tbx::MakeRect(s.bounds.left + first * slice, s.bounds.top, s.bounds.left + (first + 3) * slice,
                                    s.bounds.bottom);
    ThreeParts(s, part, slice, *rect, true);
    DrawTextInRect(0, rect, 3, caption, 1, systemFont, state == 1 ? 22 - 13 : 21 - 13);
    tbx::ForeColor(tbx::blackColor);
    tbx::PenNormal();
}

void DrawSkinTextToolButton(const Rect* rect, std::int16_t state, std::string_view caption, std::uint8_t systemFont) {
    const SkinRecord& s = Skin(kSkinToolButton);
    if (!rect || s.id == -1 || !s.picture) return;
    const int half = SkinCellWidth(kSkinToolButton);
    if (PlayerSettings.Get(settings::SkinnedControls)) {
        Fore(36);
        tbx::PaintRect(rect);
        tbx::ForeColor(tbx::blackColor);
    }
    // Here one cell is the whole button, and its outer 2 pixels on each side are the unstretched
    // ends. Only state 1 picks the second cell; any other state draws the first.
    ThreeParts(s, Slice(s, state == 1 ? 1 : 0, half), 2, *rect, true);
    DrawTextInRect(0, rect, 3, caption, 1, systemFont, state == 1 ? 22 - 13 : 21 - 13);
    tbx::ForeColor(tbx::blackColor);
    tbx::PenNormal();
}

void DrawSkinPopupMenu(const Rect* rect, std::string_view caption) {
    const SkinRecord& s = Skin(kSkinPopupMenu);
    if (!rect || s.id == -1 || !s.picture) return;
    const int third = SkinCellWidth(kSkinPopupMenu);
    if (PlayerSettings.Get(settings::SkinnedControls)) {
        Fore(20);
        tbx::PaintRect(rect);
        tbx::ForeColor(tbx::blackColor);
    }
    // The picture's three cells are the left end, middle and right end of one menu, not states.
    // The caption's area stops before the right end.
    ThreeParts(s, s.bounds, third, *rect, true);
    const Rect area = tbx::MakeRect(rect->left + 6, rect->top, rect->right - third, rect->bottom);
    DrawTextInRect(0, &area, 0, caption, 0, 0, 29 - 13);
}

void DrawComboField(const Rect* rect, std::string_view text) {
    const SkinRecord& s = Skin(kSkinPopupMenu);
    if (!rect || s.id == -1 || !s.picture) return;
    const int third = SkinCellWidth(kSkinPopupMenu);
    const int height = Height(s.bounds);
    // Only the right end of the popup picture is used. With rect from 0 to 100 and thirds of 20,
    // it lands on 80 to 100 and the field on 0 to 83, drawn second so that it overlaps the button
    // by 3 pixels.
    Blit(s, Slice(s, 2, third), tbx::MakeRect(rect->right - third, rect->top, rect->right, rect->top + height), true);
    const Rect field = tbx::MakeRect(rect->left, rect->top, rect->right - third + 3, rect->top + height + 1);
    DrawValueField(&field, text, "", 0, -1);
}

void DrawSkinIconToggle(const Rect* rect, std::int16_t state, std::int16_t icon) {
    if (!rect) return;
    Cell cell;
    if (!DrawCell(kSkinPictureCheckBox, *rect, state, Dim::None, Back::Theme36, cell)) return;
    // The icon gets the cell's full rectangle instead of an IconBox, so it is scaled to the cell.
    DrawSkinIcon(icon, cell.rect);
}

void DrawSkinIconButton(const Rect* rect, std::int16_t state, std::int16_t icon) {
    if (!rect) return;
    Cell cell;
    // ToUp makes the dimmed state use cell 0, the raised button, where the tool controls use cell
    // 1.
    if (!DrawCell(kSkinPictureButton, *rect, state, Dim::ToUp, Back::Theme36, cell)) return;
    DrawSkinIcon(icon, IconBox(cell.rect));
    Dimmed(cell);
}

void DrawSkinToolButton(const Rect* rect, std::int16_t state, std::int16_t icon) {
    ToolControl(kSkinToolButton, rect, state, icon, false);
}

void DrawSkinToolButtonMarked(const Rect* rect, std::int16_t state, std::int16_t icon, bool marked) {
    ToolControl(kSkinToolButton, rect, state, icon, marked);
}

void DrawSkinToolToggle(const Rect* rect, std::int16_t state, std::int16_t icon) {
    ToolControl(kSkinToolCheckBox, rect, state, icon, false);
}

void DrawSkinTriangle(Rect rect, std::int16_t state) {
    Cell cell;
    DrawCell(kSkinTriangle, rect, state, Dim::None, Back::None, cell);
}

void DrawSkinSlider(const Rect* rect, std::uint8_t alternateThumb, std::int16_t minimum, std::int16_t maximum,
                    std::int16_t value) {
    const SkinRecord& s = Skin(kSkinSlider);
    if (!rect || s.id == -1 || !s.picture) return;
    // The right 35 pixels are kept for the value: a field of 30 and a gap of 5.
    const Rect track = tbx::MakeRect(rect->left, rect->top, rect->right - 35, rect->bottom);
    PushClip();
    // The clip confines the erase of the whole port rectangle to the track, and also cuts off a
    // thumb that a value outside the range would place beyond it.
    tbx::ClipRect(track);
    if (tbx::GrafPtr port = tbx::GetPort()) EraseToBackground(port->portRect);
    Rect groove = track;
    groove.top = static_cast<std::int16_t>(groove.top + 8);
    groove.bottom = static_cast<std::int16_t>(groove.bottom - 8);
    Fore(6);
    tbx::PaintRoundRect(&groove, 4, 4);
    tbx::ForeColor(tbx::blackColor);
    tbx::FrameRoundRect(&groove, 4, 4);
    const int thumb = SkinCellWidth(kSkinSlider);
    const int trackWidth = track.right - track.left;
    int left = track.left;
    // No range: the thumb stays at the track's left.
    if (maximum > minimum)
        left = track.left + static_cast<int>(static_cast<float>(trackWidth - thumb) / static_cast<float>(maximum - minimum) *
                                             static_cast<float>(value - minimum));
    Blit(s, Slice(s, alternateThumb ? 1 : 0, thumb),
         tbx::MakeRect(left, rect->top, left + thumb, rect->top + Height(s.bounds)), true);
    // The clip has to be undone before the field is drawn, since the field lies outside the track.
    PopClip();
    const Rect field = tbx::MakeRect(rect->right - 30, rect->top, rect->right, rect->bottom);
    DrawValueField(&field, std::to_string(value), "", 0, -1);
}

void DrawSectionHeader(Point position, std::int16_t entry, std::int16_t list, bool open, std::int16_t width) {
    const Offscreen& frame = Interface.tabFrame;
    if (!frame) return;
    tbx::GrafPtr port = tbx::GetPort();
    const Rect fb = frame.world->portRect;
    const int height = fb.bottom - fb.top;
    const Rect to = tbx::MakeRect(position.h, position.v, position.h + width, position.v + height);
    BlitImage(frame.world, port, &fb, &to, kBlitTransparent, 0, nullptr);
    // The arrow is optional, and without its picture the header still gets its frame and title.
    // The picture holds two cells, closed then open, and the arrow is centred in the frame's
    // height: 25 and 11 give a top offset of 7.
    if (const Offscreen& arrows = Interface.arrows) {
        const Rect ab = arrows.world->portRect;
        const int cell = (ab.right - ab.left) / 2;
        const int ah = ab.bottom - ab.top;
        const Rect from = tbx::MakeRect(ab.left + (open ? cell : 0), ab.top, ab.left + (open ? 2 * cell : cell), ab.bottom);
        const int top = position.v + (height - ah) / 2;
        const Rect at = tbx::MakeRect(position.h + 5, top, position.h + 5 + cell, top + ah);
        BlitImage(arrows.world, port, &from, &at, kBlitTransparent, 0, nullptr);
    }
    const Rect title = tbx::MakeRect(position.h + 20, position.v + 5, position.h + width, position.v + 20);
    DrawTextInRect(0, &title, 0, GetMessageText(entry, list), 0, 0, 27 - 13);
}

Rect SkinIconCell(std::int16_t n) {
    // Icon 45, with 20 icons of 18 pixels to a row, is column 5, row 2, so its cell starts at 90,
    // 36. The sheet's own origin is added below when the sheet is loaded.
    const int x = (n % kIconsPerRow) * kIconSize;
    const int y = (n / kIconsPerRow) * kIconSize;
    Rect cell = tbx::MakeRect(x, y, x + kIconSize, y + kIconSize);
    if (Interface.icons) tbx::OffsetRect(&cell, Interface.icons.world->portRect.left, Interface.icons.world->portRect.top);
    return cell;
}

void DrawSkinIcon(std::int16_t n, Rect rect) {
    // Negative numbers mean no icon. There is no upper test, so n has to lie within the sheet.
    if (n < 0 || !Interface.icons) return;
    const Rect from = SkinIconCell(n);
    BlitImage(Interface.icons.world, tbx::GetPort(), &from, &rect, kBlitTransparent, 0, nullptr);
}

void DrawSkinIconCentered(std::int16_t n, Rect rect) { DrawSkinIcon(n, IconBox(rect)); }

void DrawIconWorldAt(const Offscreen& icon, Point at) {
    if (!icon) return;
    const Rect from = icon.world->portRect;
    // The whole picture is scaled to the icon size, whatever its own size is.
    const Rect to = tbx::MakeRect(at.h, at.v, at.h + kIconSize, at.v + kIconSize);
    BlitImage(icon.world, tbx::GetPort(), &from, &to, kBlitTransparent, 0, nullptr);
}

}  // namespace lv6
