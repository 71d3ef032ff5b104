#pragma once
// Part of player_edit_tour (included by edit_tour_main.cpp, whose helpers it
// uses). The "screens" mode, on the scene of edit_tour_screens_scene.h (a
// Title screen and a Game screen whose ball has a motion-path command),
// with every object's frame and label shown, the tools in their own window.
// Each picture is taken once the program and the screen show its state:
//   title      Windows > Outline, the ball's command row in view, the scene
//              window showing the Title screen;
//   ball_path  a double-click on the command's row: the scene window shows
//              the Game screen, the path's squares over it, the ball's
//              frame and label still drawn;
//   open       File > Open: once its dialog has listed the scenario's
//              folder (edit_screens_dialog.png, taken then), the filter it
//              started on and the names it shows are noted and it is
//              cancelled.
// What the test needs goes to edit_screens.txt.
//
// The "narrow" mode opens the packed scenario a test wrote from
// long_narrow_scenario.h, every message box counted (and answered):
//   opened     the outline shown (Windows > Outline unless it is);
//   map        its Screen map tab clicked: a reduced picture of each screen
//              in view, in the screens' colour.
// What the test needs goes to edit_narrow.txt.

#include <QAbstractItemView>
#include <QFileDialog>

#include "player/authoring/stage/command_path.h"
#include "player/runtime/screen_thumbnails.h"
#include "support/player/long_narrow_scenario.h"
#include "support/player/qt_modal_check.h"
#include "tests/player/shell/edit_tour_screens_scene.h"

namespace edit_tour_main {
namespace {

// --- Another screen's motion command ---------------------------------------

enum class ScreensShot { Title, BallPath, Open, Done };
const char* const kScreensShotNames[] = {"title", "ball_path", "open"};

// The command rows of an object of a screen.
constexpr std::uint16_t kObjectCommandRow = 5;

struct ScreensTour : TourBase {
    ScreensShot shot = ScreensShot::Title;
    // The dialog read and cancelled.
    bool dialogRead = false;
};

// The outline's row of the ball's command, -1 when it shows none.
int BallPathRow() {
    for (int i = lv6::OutlineFirstVisible; i <= lv6::OutlineItems.last; ++i) {
        const lv6::OutlineItem& item = lv6::OutlineItems.items[static_cast<std::size_t>(i)];
        if (item.kind == kObjectCommandRow && item.id == edit_tour_screens_scene::kBallPathId)
            return i - lv6::OutlineFirstVisible;
    }
    return -1;
}

// The scene's top-left corner, a few pixels in.
lv6test::Mark SceneCorner(QRgb rgb) { return At(4, 4, rgb, 6); }

// The ball's dotted frame along its top edge, its label's ground under its
// bottom-left corner, and the path's first square.
std::vector<lv6test::Mark> BallPathMarks() {
    using namespace edit_tour_screens_scene;
    const lv6::ObjectRecord* ball = ObjectOf(kBallId);
    if (!ball) return {{0, 0, 0, 0, false}};
    const tbx::Rect r = lv6::StageScaleRect(ball->Bounds());
    const auto x = static_cast<int>(kPathPoints[0][0]), y = static_cast<int>(kPathPoints[0][1]);
    return {SceneCorner(kGameRgb), At(r.left + 4, r.bottom + 2, RgbOf(lv6::ThemeColor(9)), 6),
            At(x, y, RgbOf(tbx::StandardColor(tbx::yellowColor)), 40)};
}

// The dialog once it is up: shown the scenario's folder, read as soon as
// its list holds the scenario, then cancelled.
void ReadOpenDialog(ScreensTour& tour, QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) {
        std::fprintf(stderr, "File > Open showed no file dialog\n");
        tour.failed = true;
        tour.dialogRead = true;
        return;
    }
    const QString folder = QString::fromStdString(std::filesystem::path(tour.scenario).parent_path().string());
    const QString edited = QString::fromStdString(std::filesystem::path(tour.scenario).filename().string());
    dialog->setDirectory(folder);
    auto* timer = new QTimer(dialog);
    auto* since = new QElapsedTimer();
    since->start();
    QObject::connect(timer, &QTimer::timeout, [&tour, dialog, edited, timer, since] {
        QStringList shown;
        for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
            if (!view->isVisible() || !view->model()) continue;
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                const QModelIndex item = view->model()->index(row, 0, root);
                if (view->model()->flags(item) & Qt::ItemIsEnabled) shown << item.data().toString();
            }
        }
        if (!shown.contains(edited) && since->elapsed() < lv6test::kTourStateDeadlineMs) return;
        timer->stop();
        delete since;
        if (!lv6test::SaveScreenPicture(tour.out + "/edit_screens_dialog.png")) tour.failed = true;
        tour.info << "dialog_filter " << dialog->selectedNameFilter().toStdString() << "\n";
        tour.info << "dialog_shows";
        for (const QString& name : shown) tour.info << " " << name.toStdString();
        tour.info << "\n";
        tour.info.flush();
        tour.dialogRead = true;
        dialog->reject();
    });
    timer->start(50);
}

void StartScreensShot(ScreensTour& tour) {
    using namespace edit_tour_screens_scene;
    switch (tour.shot) {
        case ScreensShot::Title: {
            // The sequence, the Game screen and its ball unfolded.
            const std::int16_t game = lv6::ScreenIndexFromId(kGameId);
            if (game >= 0) lv6::ScreenListAt(game).SetOutlineFlag2(1);
            if (lv6::SequenceIndexFromId(kSequenceId) >= 0)
                lv6::SequenceListAt(lv6::SequenceIndexFromId(kSequenceId)).SetOutlineFlag1(1);
            if (lv6::ObjectRecord* ball = ObjectOf(kBallId)) ball->SetOutlineExpanded(1);
            PostToFrame(tbx::WM_COMMAND, lv6::kMenuOutline);
            break;
        }
        case ScreensShot::BallPath: {
            const int row = BallPathRow();
            if (row < 0) {
                std::fprintf(stderr, "the outline shows no row of the ball's command\n");
                tour.failed = true;
                break;
            }
            tour.input.Start(DoubleClickAt(QPoint(OutlineClient().left + 120, OutlineRowPoint(row).y())));
            break;
        }
        case ScreensShot::Open:
            lv6test::WhenModalShows([&tour](QWidget* modal) { ReadOpenDialog(tour, modal); });
            PostToFrame(tbx::WM_COMMAND, lv6::kMenuOpen);
            break;
        default: break;
    }
}

bool ShowsScreensShot(ScreensTour& tour) {
    using namespace edit_tour_screens_scene;
    if (!tour.input.Done()) return false;
    const QImage& screen = tour.rest.Last();
    switch (tour.shot) {
        case ScreensShot::Title:
            return lv6::OutlineWindowIsOpen() && BallPathRow() >= 0 && lv6::EditorScreenId == kTitleId && SceneShown() &&
                   lv6test::Shows(screen, {SceneCorner(kTitleRgb)});
        case ScreensShot::BallPath:
            return lv6::EditorScreenId == kGameId && lv6::IsEditingCommandPath() && SceneShown() &&
                   lv6test::Shows(screen, BallPathMarks());
        case ScreensShot::Open: return tour.dialogRead;
        default: return false;
    }
}

void InfoAfterScreensShot(ScreensTour& tour) {
    const std::string shot = kScreensShotNames[static_cast<int>(tour.shot)];
    const tbx::Rect client = SceneClient();
    std::int16_t h = 0, v = 0;
    lv6::GetSceneHScroll(nullptr, nullptr, &h);
    lv6::GetSceneVScroll(nullptr, nullptr, &v);
    Info(tour, "edit_screens_" + shot, {client.left, client.top, h, v});
    Info(tour, shot + "_state", {lv6::EditorScreenId, lv6::IsEditingCommandPath() ? 1 : 0});
    if (tour.shot == ScreensShot::Title)
        tour.info << "label_rgb " << Hex(RgbOf(lv6::ThemeColor(9))) << "\n"
                  << "square_rgb " << Hex(RgbOf(tbx::StandardColor(tbx::yellowColor))) << "\n";
    tour.info.flush();
}

void ScreensStep(ScreensTour& tour) {
    StepShots(tour, kScreensShotNames, "edit_screens_", StartScreensShot, ShowsScreensShot, InfoAfterScreensShot);
}

// The objects tour's, with every object's frame.
bool WriteScreensPreferences(const std::string& folder) {
    if (!WriteObjectsPreferences(folder)) return false;
    lv6::PlayerSettings.Set(lv6::settings::StageOptions, std::uint8_t{1}, lv6::settings::ShowAllFrames);
    return SavePreferences(folder);
}

// --- A long narrow document ----------------------------------------------------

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

void NarrowStep(NarrowTour& tour) {
    StepShots(tour, kNarrowShotNames, "edit_narrow_", StartNarrowShot, ShowsNarrowShot, InfoAfterNarrowShot);
}

}  // namespace
}  // namespace edit_tour_main
