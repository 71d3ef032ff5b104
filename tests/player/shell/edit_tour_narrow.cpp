// The "narrow" mode of player_edit_tour (edit_tour_modes.h) opens the
// packed scenario a test wrote from long_narrow_scenario.h, every message
// box counted (and answered):
//   opened     the outline shown (Windows > Outline unless it is);
//   map        its Screen map tab clicked: a reduced picture of each screen
//              in view, in the screens' colour.
// What the test needs goes to edit_narrow.txt.

#include <QImage>
#include <QMessageBox>

#include <cstdio>
#include <string>

#include "player/authoring/outline/outline.h"
#include "player/runtime/screen_thumbnails.h"
#include "player/shell/scene_strip.h"
#include "support/player/long_narrow_scenario.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::narrow_tour {
namespace {

enum class NarrowShot { Opened, Map, Done };
const char* const kNarrowShotNames[] = {"opened", "map"};

struct NarrowTour : TourBase {
    NarrowShot shot = NarrowShot::Opened;
};

// Every message box the editor shows, counted and answered.
int g_narrowBoxes = 0;

void WatchNarrowBoxes() {
    lv6test::WatchMessageBoxes([](QMessageBox* box) {
        ++g_narrowBoxes;
        std::fprintf(stderr, "a message came: %s\n", box->text().toStdString().c_str());
        box->reject();
    });
}

// The reduced pictures of the screens the map shows: each a row of the
// screens' colour. How many are in view, and how many of those show it
// along most of their width.
void CountNarrowPictures(const QImage& screen, int* inView, int* shown) {
    *inView = *shown = 0;
    const tbx::Rect client = OutlineClient();
    for (std::uint16_t id = 1; id <= lv6test::kLongNarrowScreens; ++id) {
        tbx::Point at{};
        if (!OutlineThumbnail(id, &at)) continue;
        ++*inView;
        int matching = 0;
        for (int h = 0; h < lv6::ScreenThumbnailWidth; ++h) {
            const int x = client.left + at.h + h, y = client.top + at.v;
            matching += screen.valid(x, y) &&
                        lv6test::ColourDistance(screen.pixel(x, y) | 0xFF000000u, lv6test::kLongNarrowScreenRgb | 0xFF000000u) <= 6;
        }
        if (matching * 2 > lv6::ScreenThumbnailWidth) ++*shown;
    }
}

void StartNarrowShot(NarrowTour& tour) {
    switch (tour.shot) {
        // The preferences' defaults may have shown it already.
        case NarrowShot::Opened:
            if (!lv6::OutlineWindowIsOpen()) PostToFrame(tbx::WM_COMMAND, lv6::kMenuOutline);
            break;
        case NarrowShot::Map: {
            const tbx::Rect client = OutlineClient();
            tour.input.Start("mousemove " + std::to_string(client.left + (client.right - client.left) * 3 / 4) + " " +
                             std::to_string(client.top + lv6::GetTabStripHeight() / 2) + " click 1");
            break;
        }
        default: break;
    }
}

bool ShowsNarrowShot(NarrowTour& tour) {
    if (!tour.input.Done() || !lv6::OutlineWindowIsOpen() || !SceneShown()) return false;
    switch (tour.shot) {
        case NarrowShot::Opened: return true;
        case NarrowShot::Map: {
            int inView = 0, shown = 0;
            CountNarrowPictures(tour.rest.Last(), &inView, &shown);
            return lv6::SceneStrip.outlinePage == 1 && inView > 0 && shown == inView;
        }
        default: return false;
    }
}

void InfoAfterNarrowShot(NarrowTour& tour) {
    const std::string shot = kNarrowShotNames[static_cast<int>(tour.shot)];
    int inView = 0, shown = 0;
    CountNarrowPictures(tour.rest.Last(), &inView, &shown);
    Info(tour, shot, {g_narrowBoxes, lv6::ScreenThumbnailCount(), lv6::ScreenThumbnailHeight, inView, shown});
    tour.info.flush();
    if (g_narrowBoxes > 0) tour.failed = true;
}

}  // namespace

int Run(const char* scenario, const char* out) {
    WatchNarrowBoxes();
    return RunShots<NarrowTour, NarrowShot>(scenario, out, "edit_narrow.txt", WriteToolsPreferences,
        {kNarrowShotNames, "edit_narrow_", StartNarrowShot, ShowsNarrowShot, InfoAfterNarrowShot});
}

}  // namespace edit_tour::narrow_tour
