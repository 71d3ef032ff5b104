// The "screens" mode of player_edit_tour (edit_tour_modes.h), on the scene of
// edit_tour_screens_scene.h (a Title screen and a Game screen whose ball has
// a motion-path command), with every object's frame and label shown, the
// tools in their own window. Each picture is taken once the program and the
// screen show its state:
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

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "player/authoring/outline/outline.h"
#include "player/model/interface_resources.h"
#include "player/model/player_settings.h"
#include "player/model/preferences.h"
#include "player/model/screens.h"
#include "player/shell/scene_strip.h"
#include "player/shell/window_layer.h"
#include "player/toolbox/pen.h"
#include "support/player/qt_modal_check.h"
#include "tests/player/shell/edit_tour_modes.h"
#include "tests/player/shell/edit_tour_screens_scene.h"
#include "tests/player/shell/edit_tour_support.h"

namespace edit_tour::screens_tour {
namespace {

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
    InfoScene(tour, "edit_screens_" + shot);
    Info(tour, shot + "_state", {lv6::EditorScreenId, lv6::IsEditingCommandPath() ? 1 : 0});
    if (tour.shot == ScreensShot::Title)
        tour.info << "label_rgb " << Hex(RgbOf(lv6::ThemeColor(9))) << "\n"
                  << "square_rgb " << Hex(RgbOf(tbx::StandardColor(tbx::yellowColor))) << "\n";
    tour.info.flush();
}

// The objects tour's, with every object's frame.
bool WriteScreensPreferences(const std::string& folder) {
    if (!WriteObjectsPreferences(folder)) return false;
    lv6::PlayerSettings.Set(lv6::settings::StageOptions, std::uint8_t{1}, lv6::settings::ShowAllFrames);
    return SavePreferences(folder);
}

}  // namespace

int Run(const char* scenario, const char* out) {
    return RunShots<ScreensTour, ScreensShot>(scenario, out, "edit_screens.txt", WriteScreensPreferences,
        {kScreensShotNames, "edit_screens_", StartScreensShot, ShowsScreensShot, InfoAfterScreensShot});
}

}  // namespace edit_tour::screens_tour
