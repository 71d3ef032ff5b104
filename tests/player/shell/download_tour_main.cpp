// player_download_tour <document> <output folder> <dial h> <dial v> <radius>
//                      <knob h> <knob v> <turned rrggbb> [<h> <v> <rrggbb>]...
// The player program in a real window on a virtual X display, given a
// document on its command line (a link document in the tour). Once the
// screen shows, the window's content is looked at again and again and saved
// each time it changed (download_00.png, ...) until every (h, v) window
// point shows its colour, the pictures having come; then once more
// (pictures.png, also dial_0.png). Then the X server's own test input
// presses the mouse at the dial's top, a radius above (dial h, dial v),
// turns it a quarter clockwise about that centre once the player follows
// the button, and lets go once the window point (knob h, knob v) shows the
// turned colour; the content is saved again then (dial_1.png). Pictures are
// window-sized: their (0, 0) is the content's top left. Each state is
// waited for, up to a generous deadline past which the run fails. Exits 0
// when every picture was saved and the run ended by itself; 1 otherwise.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/shell/shell_services.h"
#include "player/shell/player_host.h"
#include "player/shell/program_entry.h"
#include "player/toolbox/host_windows.h"
#include "support/player/colour_distance.h"
#include "support/player/tour_support.h"

namespace download_tour_main {
namespace {

// Looks at the window at most this often while the pictures come, and
// saves a changed look at most this often.
constexpr int kLookMs = 40;
constexpr int kShotMs = 150;
constexpr int kMostDownloadShots = 200;

struct Mark {
    int h = 0, v = 0;
    QRgb rgb = 0;
};

enum class Stage { Downloading, AfterDrag, Done };

struct Tour {
    std::string out;
    int dialH = 0, dialV = 0, radius = 0;
    Mark turned;
    std::vector<Mark> marks;
    Stage stage = Stage::Downloading;
    int downloadShots = 0;
    QImage lastShot;
    lv6test::StagedDrag turn;
    bool failed = false;
    bool closing = false;
    QElapsedTimer sinceStep;
    QElapsedTimer sinceLook;
};

void Close(Tour& tour) {
    tour.closing = true;
    tbx::PostHostMessage(lv6::ExecHostWindow, tbx::WM_CLOSE, 0, 0);
}

QImage GrabContent(const tbx::Rect& shown) {
    return lv6test::GrabScreen(shown.left, shown.top, shown.right, shown.bottom);
}

bool Save(Tour& tour, const QImage& image, const std::string& name) {
    if (!image.isNull() && image.save(QString::fromStdString(tour.out + "/" + name))) return true;
    std::fprintf(stderr, "cannot save %s\n", name.c_str());
    tour.failed = true;
    return false;
}

bool MarksShown(const Tour& tour, const QImage& image) {
    for (const Mark& m : tour.marks) {
        if (m.h < 0 || m.v < 0 || m.h >= image.width() || m.v >= image.height()) return false;
        if (lv6test::ColourDistance(image.pixel(m.h, m.v) | 0xFF000000u, m.rgb | 0xFF000000u) > 6) return false;
    }
    return true;
}

bool TurnedShown(const Tour& tour, const QImage& image) {
    const Mark& m = tour.turned;
    return image.valid(m.h, m.v) &&
           lv6test::ColourDistance(image.pixel(m.h, m.v) | 0xFF000000u, m.rgb | 0xFF000000u) <= 6;
}

// A press at the dial's top, a quarter turn clockwise along its circle
// (screen v grows downwards) once the player follows the button, and a
// release once the knob shows turned.
void TurnDialOnScreen(Tour& tour, const tbx::Rect& shown) {
    constexpr int kSteps = 9;
    const int h = shown.left + tour.dialH, v = shown.top + tour.dialV;
    const auto at = [&](int step, bool across) {
        const double angle = std::acos(-1.0) / 2 * step / kSteps;
        const int x = h + static_cast<int>(std::lround(tour.radius * std::sin(angle)));
        const int y = v - static_cast<int>(std::lround(tour.radius * std::cos(angle)));
        return across ? x : y;
    };
    std::string moves;
    for (int i = 1; i <= kSteps; ++i)
        moves += "mousemove " + std::to_string(at(i, true)) + " " + std::to_string(at(i, false)) + " ";
    tour.turn.Start(at(0, true), at(0, false), moves, [] { return lv6test::PressTaken(tbx::PendingHostMessages()); },
                    [&tour, shown] { return TurnedShown(tour, GrabContent(shown)); });
}

std::string Numbered(int n) {
    const std::string number = std::to_string(n);
    return "download_" + std::string(number.size() < 2 ? 2 - number.size() : 0, '0') + number + ".png";
}

void Step(Tour& tour) {
    if (tour.closing) return;
    if (!tour.sinceStep.isValid()) tour.sinceStep.start();
    if (!lv6test::PlayerWindowShown(lv6::ExecHostWindow && tbx::IsHostWindowVisible(lv6::ExecHostWindow), tour.sinceStep))
        return;
    if (tour.sinceLook.isValid() && tour.sinceLook.elapsed() < kLookMs) return;
    tour.sinceLook.start();
    const tbx::Rect shown = tbx::GetHostClientScreenRect(lv6::ExecHostWindow);
    const bool late = tour.sinceStep.elapsed() > lv6test::kTourStateDeadlineMs;
    switch (tour.stage) {
        case Stage::Downloading: {
            if (!lv6test::ScreenShowsContentIn(shown.left, shown.top, shown.right, shown.bottom)) {
                if (late) {
                    std::fprintf(stderr, "the window showed nothing in time\n");
                    tour.failed = true;
                    Close(tour);
                }
                return;
            }
            const QImage image = GrabContent(shown);
            if (MarksShown(tour, image)) {
                Save(tour, image, "pictures.png");
                Save(tour, image, "dial_0.png");
                TurnDialOnScreen(tour, shown);
                tour.stage = Stage::AfterDrag;
                tour.sinceStep.restart();
                return;
            }
            // Each new look of the bars; a window that no longer changes
            // waits for its next change.
            if (image != tour.lastShot && tour.sinceStep.elapsed() >= kShotMs) {
                tour.lastShot = image;
                Save(tour, image, Numbered(tour.downloadShots++));
                tour.sinceStep.restart();
            }
            if (tour.downloadShots >= kMostDownloadShots || late) {
                std::fprintf(stderr, "the pictures did not come\n");
                tour.failed = true;
                Close(tour);
            }
            return;
        }
        case Stage::AfterDrag: {
            const QImage image = GrabContent(shown);
            if (!late && !(tour.turn.Done() && TurnedShown(tour, image))) return;
            if (late || tour.turn.Failed()) {
                std::fprintf(stderr, "the dial did not turn in time\n");
                tour.failed = true;
            }
            Save(tour, image, "dial_1.png");
            tour.stage = Stage::Done;
            Close(tour);
            return;
        }
        case Stage::Done: return;
    }
}

}  // namespace
}  // namespace download_tour_main

int main(int argc, char** argv) {
    using namespace download_tour_main;
    if (argc < 9 || (argc - 9) % 3 != 0) {
        std::fprintf(stderr,
                     "usage: player_download_tour <document> <output folder> <dial h> <dial v> <radius> "
                     "<knob h> <knob v> <turned rrggbb> [<h> <v> <rrggbb>]...\n");
        return 2;
    }
    Tour tour;
    tour.out = argv[2];
    tour.dialH = std::atoi(argv[3]);
    tour.dialV = std::atoi(argv[4]);
    tour.radius = std::atoi(argv[5]);
    tour.turned = Mark{std::atoi(argv[6]), std::atoi(argv[7]), static_cast<QRgb>(std::strtoul(argv[8], nullptr, 16))};
    for (int i = 9; i + 2 < argc; i += 3)
        tour.marks.push_back(Mark{std::atoi(argv[i]), std::atoi(argv[i + 1]),
                                  static_cast<QRgb>(std::strtoul(argv[i + 2], nullptr, 16))});

    lv6::InstallPlayerRuntimeServices();
    lv6::InstallProgramBackends();
    lv6::SetMessageLoopTurnHook([&tour] { Step(tour); }, lv6::TurnHookPace::EveryTick);
    const int status = lv6::PlayerProgramMain({argv[1]});
    std::printf("status %d, download pictures %d\n", status, tour.downloadShots);
    return status == 0 && !tour.failed && tour.stage == Stage::Done ? 0 : 1;
}
