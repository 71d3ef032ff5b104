// The "outline" mode of player_edit_tour (edit_tour_modes.h), on a plain
// scenario of two unfolded sequences of two screens each, with pictures:
// Windows > Outline (edit_outline.png), a click on the second sequence's
// triangle (edit_outline_folded.png) and another
// (edit_outline_unfolded.png), a click on the Screen map tab
// (edit_outline_map.png) and a click on the second screen's thumbnail,
// which the scene window then shows (edit_outline_pick.png); what the test
// needs goes to edit_outline.txt.

#include <QImage>
#include <QPoint>

#include <string>

#include "player/authoring/outline/outline.h"
#include "player/model/interface_resources.h"
#include "player/shell/scene_strip.h"
#include "player/shell/window_layer.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::outline_tour {
namespace {

enum class OutlineShot { Rows, Folded, Unfolded, Map, Pick, Done };
const char* const kOutlineShotNames[] = {"outline", "outline_folded", "outline_unfolded", "outline_map",
                                         "outline_pick"};
// The second sequence's row, below the first and its two screens.
constexpr int kOutlineSecondSequenceRow = 3;
// The screen the thumbnail click picks: the first sequence's second.
constexpr std::uint16_t kOutlinePickedScreen = 2;

struct OutlineTour : TourBase {
    OutlineShot shot = OutlineShot::Rows;
};

void StartOutlineShot(OutlineTour& tour) {
    const tbx::Rect client = OutlineClient();
    switch (tour.shot) {
        case OutlineShot::Rows: PostToFrame(tbx::WM_COMMAND, lv6::kMenuOutline); break;
        case OutlineShot::Folded:
        case OutlineShot::Unfolded: {
            // The second sequence's triangle: window x 0 to 18.
            const QPoint p = OutlineRowPoint(kOutlineSecondSequenceRow);
            tour.input.Start(ClickAt(client.left + 8, p.y()));
            break;
        }
        case OutlineShot::Map:
            tour.input.Start(ClickAt(client.left + (client.right - client.left) * 3 / 4,
                                     client.top + lv6::GetTabStripHeight() / 2));
            break;
        case OutlineShot::Pick: {
            tbx::Point at{};
            if (!OutlineThumbnail(kOutlinePickedScreen, &at)) {
                std::fprintf(stderr, "the screen map shows no thumbnail of screen %d\n", kOutlinePickedScreen);
                tour.failed = true;
                break;
            }
            tour.input.Start(ClickAt(client.left + at.h + 20, client.top + at.v + 20));
            break;
        }
        default: break;
    }
}

bool ShowsOutlineShot(OutlineTour& tour) {
    const QImage& screen = tour.rest.Last();
    if (!lv6::OutlineWindowIsOpen() || !tour.input.Done()) return false;
    const QRgb sequence = RgbOf(lv6::ThemeColor(30)), screenRow = RgbOf(lv6::ThemeColor(31));
    const auto row = [](int k, QRgb rgb, bool absent = false) {
        const QPoint p = OutlineRowPoint(k);
        return lv6test::Mark{p.x(), p.y(), rgb, 6, absent};
    };
    switch (tour.shot) {
        case OutlineShot::Rows:
        case OutlineShot::Unfolded:
            return lv6::OutlineItems.last == 5 &&
                   lv6test::Shows(screen, {row(0, sequence), row(1, screenRow), row(3, sequence), row(4, screenRow),
                                           row(5, screenRow), row(6, 0xFFFFFF)});
        case OutlineShot::Folded:
            return lv6::OutlineItems.last == 3 &&
                   lv6test::Shows(screen, {row(2, screenRow), row(3, sequence), row(4, 0xFFFFFF)});
        case OutlineShot::Map:
            return lv6::SceneStrip.outlinePage == 1 &&
                   lv6test::Shows(screen, {OutlineFrameMark(1, true), OutlineFrameMark(kOutlinePickedScreen, false)});
        case OutlineShot::Pick:
            return lv6::EditorScreenId == kOutlinePickedScreen &&
                   lv6test::Shows(screen, {OutlineFrameMark(1, false), OutlineFrameMark(kOutlinePickedScreen, true)});
        default: return false;
    }
}

void InfoAfterOutlineShot(OutlineTour& tour) {
    if (!lv6::OutlineWindowIsOpen()) return;
    const std::string name = kOutlineShotNames[static_cast<int>(tour.shot)];
    InfoRect(tour, name, OutlineClient());
    Info(tour, name + "_state", {lv6::OutlineItems.last, lv6::SceneStrip.outlinePage, lv6::EditorScreenId,
                                 lv6::GetTabStripHeight()});
    if (tour.shot == OutlineShot::Rows)
        tour.info << "outline_rgb " << Hex(RgbOf(lv6::ThemeColor(30))) << " " << Hex(RgbOf(lv6::ThemeColor(31))) << " "
                  << Hex(OutlineFrameRgb(false)) << " " << Hex(OutlineFrameRgb(true)) << "\n";
    if (tour.shot == OutlineShot::Map || tour.shot == OutlineShot::Pick) {
        for (std::uint16_t id = 1; id <= 4; ++id) {
            tbx::Point at{};
            if (OutlineThumbnail(id, &at)) Info(tour, name + "_thumb" + std::to_string(id), {at.h, at.v});
        }
        const tbx::Rect scene = SceneClient();
        Info(tour, name + "_scene", {scene.left, scene.top});
    }
    tour.info.flush();
}

}  // namespace

int Run(const char* scenario, const char* out) {
    return RunShots<OutlineTour, OutlineShot>(scenario, out, "edit_outline.txt", WriteToolsPreferences,
        {kOutlineShotNames, "edit_", StartOutlineShot, ShowsOutlineShot, InfoAfterOutlineShot});
}

}  // namespace edit_tour::outline_tour
