// The "palette" mode of player_edit_tour (edit_tour_modes.h), on a plain
// scenario of one screen: Windows > Inspector palette (edit_palette.png), a
// click on section 3's header (edit_palette_open.png), its scroll bar's
// lower arrow held (edit_palette_scrolled.png), Windows > Tip window
// (edit_palette_tip.png) and the pointer moved onto a palette header
// (edit_palette_hint.png); what the test needs goes to edit_palette.txt.

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

#include "player/authoring/palette/palette.h"
#include "player/authoring/palette/tip_window.h"
#include "player/model/interface_resources.h"
#include "player/shell/editor_frame.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::palette_tour {
namespace {

// Drives the inspector palette through five steps in a running editor and records measurements for
// the test to check. For each step, StartPaletteShot posts a menu command or starts pointer input,
// ShowsPaletteShot decides from the editor's state and the last screen picture whether the result
// is there, and InfoAfterPaletteShot writes the numbers out. The steps build on one another: the
// section opened in the second makes the palette tall enough to scroll, and the picture kept in
// the tip step is what the hint step is compared with.
enum class PaletteShot { Headers, Open, Scrolled, Tip, Hint, Done };
// Indexed by the PaletteShot value, so the order must match the enum; Done has no name.
const char* const kPaletteShotNames[] = {"palette", "palette_open", "palette_scrolled", "palette_tip", "palette_hint"};
// The headers' tops with section 0 open, and section 4's once section 3
// (315 high) is open too.
constexpr int kHeaderTops[] = {0, 330, 353, 376, 399, 422};
// The 315 rows include section 3's own header, so section 4's header moves from 399 to 691.
constexpr int kSection4Open = 376 + 315;

struct PaletteTour : TourBase {
    PaletteShot shot = PaletteShot::Headers;
    // The screen with the tip window shown and no hint yet.
    QImage beforeHint;
};

// In screen coordinates, so the result can index a picture of the whole screen directly.
tbx::Rect TipClient() {
    return tbx::GetHostClientScreenRect(lv6::EditorFrame::HandleOf(lv6::TipWindow().handle));
}

// The pixels of the tip's text colour that the hint brought inside the tip
// window: their count and box.
int HintPixels(const QImage& before, const QImage& after, tbx::Rect* box) {
    *box = tbx::Rect{};
    // With no earlier picture of the same size the count is 0 and the box empty, so the hint step
    // cannot pass.
    if (before.isNull() || after.isNull() || before.size() != after.size()) return 0;
    const QRgb text = RgbOf(lv6::ThemeColor(13));
    const tbx::Rect tip = TipClient();
    // The loops are clamped to the picture, since a tip window partly off the screen would
    // otherwise give pixels outside it.
    int count = 0;
    for (int v = std::max<int>(tip.top, 0); v < std::min<int>(tip.bottom, after.height()); ++v)
        for (int h = std::max<int>(tip.left, 0); h < std::min<int>(tip.right, after.width()); ++h) {
            // Text that was already in the window does not count, only pixels that changed.
            if (before.pixel(h, v) == after.pixel(h, v)) continue;
            if (lv6test::ColourDistance(after.pixel(h, v) | 0xFF000000u, text | 0xFF000000u) > 60) continue;
            // Rows are scanned downwards, so the first hit fixes the top and later ones only widen
            // the sides or lower the bottom. Hits at (50, 10) and (45, 12) give left 45, top 10,
            // right 51, bottom 13.
            if (count++ == 0) *box = tbx::MakeRect(h, v, h + 1, v + 1);
            box->left = std::min<std::int16_t>(box->left, static_cast<std::int16_t>(h));
            box->right = std::max<std::int16_t>(box->right, static_cast<std::int16_t>(h + 1));
            box->bottom = static_cast<std::int16_t>(v + 1);
        }
    return count;
}

void StartPaletteShot(PaletteTour& tour) {
    switch (tour.shot) {
        case PaletteShot::Headers: PostToFrame(tbx::WM_COMMAND, lv6::kMenuPalette); break;
        case PaletteShot::Open: {
            const tbx::Rect client = PaletteClient();
            tour.input.Start(ClickAt(client.left + 60, client.top + kHeaderTops[3] + 10));
            break;
        }
        case PaletteShot::Scrolled: {
            // The bar's lower arrow, held until the palette has moved.
            const tbx::Rect client = PaletteClient();
            const int h = client.left + lv6::kPaletteWidth + 8, v = client.bottom - 8;
            // The hold ends on the palette's own scroll value, not after a fixed time.
            tour.drag.Start(h, v, "", [&tour] { return InOwnLoop(tour); },
                            [] { return lv6::Palette().scroll >= 5; });
            break;
        }
        case PaletteShot::Tip: PostToFrame(tbx::WM_COMMAND, lv6::kMenuTipWindow); break;
        case PaletteShot::Hint: {
            // Onto section 1's header.
            const tbx::Rect client = PaletteClient();
            // Header tops are content rows, so the scroll left by the earlier step is taken off:
            // at scroll 5 the pointer goes to client row 330 - 5 + 10 = 335.
            const int v = client.top + kHeaderTops[1] - lv6::Palette().scroll + 10;
            tour.input.Start("mousemove " + std::to_string(client.left + 120) + " " + std::to_string(v));
            break;
        }
        default: break;
    }
}

bool ShowsPaletteShot(PaletteTour& tour) {
    const QImage& screen = tour.rest.Last();
    if (!lv6::PaletteWindowIsOpen()) return false;
    switch (tour.shot) {
        case PaletteShot::Headers: {
            std::vector<lv6test::Mark> marks;
            for (const int top : kHeaderTops)
                for (const lv6test::Mark& m : HeaderMarks(top)) marks.push_back(m);
            return lv6test::Shows(screen, marks);
        }
        case PaletteShot::Open:
            // The flag alone could be set before the repaint; section 4's header at its new place
            // shows that the picture has caught up.
            return tour.input.Done() && lv6::IsPaletteSectionOpen(3) &&
                   lv6test::Shows(screen, HeaderMarks(kSection4Open));
        case PaletteShot::Scrolled:
            return tour.drag.Done() && lv6::Palette().scroll > 0 && lv6test::Shows(screen, HeaderMarks(kSection4Open));
        case PaletteShot::Tip: return lv6::TipWindowIsOpen();
        case PaletteShot::Hint: {
            tbx::Rect box;
            // The test demands the same minimum of 20 from the saved pictures, so change both
            // together.
            return tour.input.Done() && HintPixels(tour.beforeHint, screen, &box) >= 20;
        }
        default: return false;
    }
}

void InfoAfterPaletteShot(PaletteTour& tour) {
    if (!lv6::PaletteWindowIsOpen()) return;
    const tbx::Rect client = PaletteClient();
    const std::string name = kPaletteShotNames[static_cast<int>(tour.shot)];
    // The test reads these five numbers by position, the scroll last.
    tour.info << name << " " << client.left << " " << client.top << " " << client.right << " " << client.bottom << " "
              << lv6::Palette().scroll << "\n";
    switch (tour.shot) {
        case PaletteShot::Headers:
            tour.info << "header_rgb " << Hex(HeaderRgb(2)) << " " << Hex(HeaderRgb(8)) << "\n";
            tour.info << "text_rgb " << Hex(RgbOf(lv6::ThemeColor(13))) << "\n";
            break;
        case PaletteShot::Open: tour.info << "section3_open " << (lv6::IsPaletteSectionOpen(3) ? 1 : 0) << "\n"; break;
        case PaletteShot::Tip: {
            // Taken once the tip window is open and before the pointer moves; without it
            // HintPixels returns 0.
            tour.beforeHint = tour.rest.Last();
            const tbx::Rect tip = TipClient();
            tour.info << "tip " << tip.left << " " << tip.top << " " << tip.right << " " << tip.bottom << "\n";
            break;
        }
        case PaletteShot::Hint: {
            tbx::Rect box;
            const int count = HintPixels(tour.beforeHint, tour.rest.Last(), &box);
            tour.info << "hint " << count << " " << box.left << " " << box.top << " " << box.right << " "
                      << box.bottom << "\n";
            break;
        }
        default: break;
    }
    tour.info.flush();
}

}  // namespace

int Run(const char* scenario, const char* out) {
    return RunShots<PaletteTour, PaletteShot>(scenario, out, "edit_palette.txt", WritePreferences,
        {kPaletteShotNames, "edit_", StartPaletteShot, ShowsPaletteShot, InfoAfterPaletteShot});
}

}  // namespace edit_tour::palette_tour
