/*
 * Draws the palette section for the window's skin, size and title bar, and turns presses on three
 * of its controls into changes of the window skin. Layout fills one shared set of rectangles,
 * which drawing reads and the press handler reuses as they were left, so a layout has to come
 * before a press. Drawing can itself change the skin: one whose media is not found is cleared
 * while its caption is looked up. Each change made by a press is followed by PaletteChanged.
 */
#include "player/authoring/palette/section_window.h"

#include <cmath>
#include <string>
#include <vector>

#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/palette_input.h"
#include "player/model/interface_drawing.h"
#include "player/model/media_records.h"
#include "player/model/message_table.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/seams.h"
#include "player/model/skin_controls.h"
#include "player/model/window_skin_settings.h"
#include "player/shell/window_skin.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/shapes.h"

namespace lv6 {

namespace section_window_impl {
namespace {

constexpr std::int16_t kWindowSection = 5;
constexpr std::int16_t kSectionHeight = 320;
// Message lists: the skin's texts, the check boxes', the window box's, and
// the size fields' and scene button's.
constexpr std::int16_t kSkinList = 24;
constexpr std::int16_t kToggleList = 10;
constexpr std::int16_t kBoxList = 1;
constexpr std::int16_t kSizeList = 2;

PaletteWindowSectionLayout g_layout;

bool Shaped() { return HasWindowSkin() && IsWindowSkinEnabled(); }

// The states are 4 for dimmed, 2 for checked and 0 for unchecked. Without a skin there is no shape
// to switch on, so the box is dimmed.
std::int16_t ShapedBoxState() {
    if (!HasWindowSkin()) return 4;
    return IsWindowSkinEnabled() ? 2 : 0;
}

// A shaped window has no title bar.
std::int16_t TitleBarBoxState() {
    // The title-bar setting itself is not touched here, so the box shows it again once the shape
    // is switched off.
    if (Shaped()) return 4;
    return HasWindowTitleBar() ? 2 : 0;
}

// The skin's media name; a skin whose media was deleted is dropped here.
std::string SkinCaption() {
    const std::string none = GetMessageText(4, kSkinList);
    if (!HasWindowSkin()) return none;
    // The skin holds its media's id, not its index, so it has to be looked up; a negative index
    // means the id was not found. Clearing the skin then changes what HasWindowSkin and Shaped
    // answer for the rest of the drawing.
    const std::int16_t media = MediaIndexFromId(GetWindowSkinMediaId());
    if (media < 0) {
        ClearWindowSkin();
        return none;
    }
    return MediaListAt(media).Name();
}

void DrawSection() {
    const PaletteWindowSectionLayout& r = g_layout;
    DrawGroupBox(&r.frameBox, "");
    DrawGroupBox(&r.windowBox, GetMessageText(2, kBoxList));
    DrawGroupBox(&r.skinBox, GetMessageText(1, kSkinList));
    DrawGroupBox(&r.keyBox, GetMessageText(2, kSkinList));

    // Read before SkinCaption, which may clear the skin. The preview was laid out for the old
    // skin's proportions, so a change between the two readings means it must be replaced. For the
    // same reason the caption is fetched before the preview, the swatch and the boxes are drawn.
    const bool hadSkin = HasWindowSkin();
    const std::string caption = SkinCaption();
    // A cleared skin leaves the whole area to the empty preview.
    if (hadSkin && !HasWindowSkin()) g_layout.preview = g_layout.previewArea;
    DrawSkinPopupMenu(&r.skinMenu, caption);

    tbx::PenNormal();
    tbx::ForeColor(tbx::blackColor);
    // r refers to g_layout itself, so a preview rectangle replaced above is the one used here.
    tbx::FrameRect(&r.preview);
    Rect inside = r.preview;
    tbx::InsetRect(&inside, 1, 1);
    DrawWindowSkin(Palette().offscreen.world, inside);

    tbx::FrameRect(&r.keySwatch);
    if (Shaped()) {
        Rect swatch = r.keySwatch;
        tbx::InsetRect(&swatch, 1, 1);
        const RGBColor key = GetWindowSkinKeyColor();
        // EraseRect fills with the background colour, so the key colour becomes the background
        // just for the swatch; without the return to white, later erases in this port would use it
        // too.
        tbx::RGBBackColor(&key);
        tbx::EraseRect(&swatch);
        tbx::BackColor(tbx::whiteColor);
    }
    DrawSkinToggle(&r.shapedBox, ShapedBoxState(), GetMessageText(1, kToggleList), 0);

    DrawValueField(&r.widthField, std::to_string(PlayerSettings.Get(settings::DocumentWidth)),
                   GetMessageText(2, kSizeList), 0, -1);
    DrawValueField(&r.heightField, std::to_string(PlayerSettings.Get(settings::DocumentHeight)),
                   GetMessageText(3, kSizeList), 0, -1);
    DrawSkinToggle(&r.titleBarBox, TitleBarBoxState(), GetMessageText(3, kSkinList), 0);
    if (DocumentOpen) DrawSkinPushButton(&r.sceneButton, 0, GetMessageText(9, kSizeList), 0);
}

// The popup's items: none, then every image media by name; the media id
// of each item after the first.
void ChooseSkin() {
    std::vector<std::string> texts{GetMessageText(4, kSkinList)};
    // One element shorter than texts, which begins with the "none" item: item 2 belongs to ids[0]
    // and item 3 to ids[1]. Both grow in the same step, so media of other kinds do not upset the
    // match.
    std::vector<std::uint16_t> ids;
    for (std::int16_t i = 0; i <= TheScenario.LastMediaIndex; ++i) {
        const MediaRecord& media = MediaListAt(i);
        if (media.Kind() != kMediaImage) continue;
        texts.push_back(media.Name());
        ids.push_back(media.Id());
    }
    const int chosen = PalettePopup(g_layout.skinMenu, PalettePopupItems(texts));
    // A popup closed without a choice keeps the skin and skips PaletteChanged.
    if (chosen <= 0) return;
    if (chosen == 1)
        ClearWindowSkin();
    else
        LoadWindowSkin(ids[static_cast<std::size_t>(chosen - 2)]);
    PaletteChanged();
}

}  // namespace
}  // namespace section_window_impl

using namespace section_window_impl;

const PaletteWindowSectionLayout& PaletteWindowSectionRects() { return g_layout; }

void ResetPaletteWindowSection() { g_layout = PaletteWindowSectionLayout{}; }

void RedrawPaletteWindowSection() {
    const Rect section = GetPaletteSectionRect(kWindowSection, true);
    LayoutPaletteWindowSection(&section);
    DrawPaletteWindowSection();
}

// The pointer must not be null. Vertical positions count from the top edge, except the bottoms of
// the header, frame and window box, which follow the section's bottom. At the height of 320 the
// window box ends at T + 314, leaving 11 rows under the controls that end at T + 303.
void LayoutPaletteWindowSection(const Rect* section) {
    const Rect& s = *section;
    const int L = s.left, T = s.top, R = s.right, B = s.bottom;
    PaletteWindowSectionLayout& r = g_layout;
    r.header = tbx::MakeRect(L, T, R, B - 1);
    r.frameBox = tbx::MakeRect(L + 3, T + 14, R - 3, B - 1);
    r.skinBox = tbx::MakeRect(L + 5, T + 32, R - 5, T + 240);
    r.skinMenu = tbx::MakeRect(L + 20, T + 37, L + 225, T + 55);
    r.previewArea = tbx::MakeRect(L + 20, T + 60, R - 15, T + 190);
    // Relies on previewArea having been set just before. The fitted rectangle depends on the skin,
    // so a change of skin needs a new layout.
    r.preview = HasWindowSkin() ? FitSkinPreview(r.previewArea, GetWindowSkinBounds()) : r.previewArea;
    r.keyBox = tbx::MakeRect(L + 15, T + 198, R - 15, T + 230);
    r.keySwatch = tbx::MakeRect(L + 35, T + 205, L + 75, T + 225);
    r.shapedBox = tbx::MakeRect(L + 125, T + 209, L + 205, T + 223);
    r.windowBox = tbx::MakeRect(L + 5, T + 250, R - 5, B - 6);
    r.widthField = tbx::MakeRect(L + 70, T + 260, L + 135, T + 280);
    r.heightField = tbx::MakeRect(L + 70, T + 283, L + 135, T + 303);
    r.titleBarBox = tbx::MakeRect(L + 145, T + 263, L + 225, T + 279);
    r.sceneButton = tbx::MakeRect(L + 145, T + 285, L + 225, T + 303);
}

void DrawPaletteWindowSection() {
    const Rect section = GetPaletteSectionRect(kWindowSection, true);
    LayoutPaletteWindowSection(&section);
    if (IsPaletteSectionOpen(kWindowSection)) DrawSection();
    DrawPaletteSectionHeader(kWindowSection);
}

std::int16_t GetPaletteWindowSectionHeight() { return kSectionHeight; }

bool CanShowPaletteWindowSection() { return true; }

Rect FitSkinPreview(const Rect& area, const Rect& picture) {
    const int aw = area.right - area.left;
    const int ah = area.bottom - area.top;
    const int sw = picture.right - picture.left;
    const int sh = picture.bottom - picture.top;
    // Nothing to fit: the empty preview.
    if (sw <= 0 || sh <= 0) return area;
    double w = 0;
    double h = 0;
    // The longer side of the picture is stretched or shrunk to fill the area, and the other
    // follows in proportion. A 20 by 10 picture in a 200 by 130 area becomes 200 by 100, so small
    // pictures are enlarged.
    if (sw > sh) {
        w = aw;
        h = std::trunc(static_cast<double>(aw) * sh / sw);
    } else {
        h = ah;
        w = std::trunc(static_cast<double>(ah) * sw / sh);
    }
    // Corrects the case where the following side is too long. A 400 by 200 picture in a 200 by 50
    // area first becomes 200 by 100; k = 0.5 then makes it 100 by 50, centred with 50 free on the
    // left. At most one of the two tests applies, since the side fitted first equals the area's.
    double k = 1.0;
    if (h > ah) k = ah / h;
    if (w > aw) k *= aw / w;
    const int fw = static_cast<int>(std::trunc(w * k));
    const int fh = static_cast<int>(std::trunc(h * k));
    const int left = area.left + (aw - fw) / 2;
    const int top = area.top + (ah - fh) / 2;
    return tbx::MakeRect(left, top, left + fw, top + fh);
}

// Does not test whether the section is open; the caller has to do that.
bool PaletteWindowSectionMouseDown(tbx::Point where) {
    const PaletteWindowSectionLayout& r = g_layout;
    if (tbx::PtInRect(where, r.skinMenu)) {
        ChooseSkin();
        return true;
    }
    // A dimmed box takes no press.
    if (tbx::PtInRect(where, r.shapedBox) && ShapedBoxState() != 4) {
        // Only the flag flips and the skin stays chosen. As a shaped window dims the title-bar
        // box, this press changes that box's state as well.
        WindowSkin.enabled = IsWindowSkinEnabled() ? 0 : 1;
        PaletteChanged();
        return true;
    }
    if (tbx::PtInRect(where, r.titleBarBox) && TitleBarBoxState() != 4) {
        WindowSkin.titleBar = HasWindowTitleBar() ? 0 : 1;
        PaletteChanged();
        return true;
    }
    // The size fields, the swatch and the scene button do nothing.
    return false;
}

}  // namespace lv6
