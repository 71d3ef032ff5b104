// bench_tour presentation <panel folder> <output folder> <work folder>: the
// desk's "Présentation" in real windows. The work folder holds the
// presentation beside where the program runs (Dezuravo/). The desk starts
// it; once its window shows over the desk the whole screen is saved
// (presentation_over_desk.png); the desk then turns to its measurement
// menu and back, which ends the presentation, and the screen is saved
// again once its window has gone (presentation_ended.png). Exits 0 when the presentation showed and
// ended and the button came back.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/app/desk.h"
#include "bench/app/program_start.h"
#include "bench/rte/folders.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/userint.h"
#include "support/bench/tour.h"
#include "support/ui/scripted_user.h"

namespace presentation_tour {

namespace {

namespace uisim = rte::ui::sim;
using Clock = std::chrono::steady_clock;

double Seconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

int Desk() { return uisim::FindPanel("FKdx.uir", kdx_bureau::kPanneau); }

QImage GrabScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// The presentation's title band: a dark blue where its window's client
// lies (the frame at (192, 144), its caption 20 pixels high).
bool PresentationShows(const QImage& screen) {
    if (screen.isNull()) return false;
    const QRgb c = screen.pixel(193 + 20, 164 + 10);
    return qBlue(c) > qRed(c) + 40 && qBlue(c) > 90 && qRed(c) < 90;
}

}  // namespace

int Run(int argc, char** argv) {
    if (argc != 4 || !InitCVIRTE(0, argv, 0)) {
        std::fprintf(stderr, "usage: bench_tour presentation <panel folder> <output folder> <work folder>\n");
        return 2;
    }
    const std::string out = argv[2];
    if (SetDir(argv[3]) != 0) return 2;
    testsupport::ScriptedUser user;
    rte::ui::SetPanelDirectory(argv[1]);
    user.SetWatchdog(2000000, 60.0);
    KdxEnregistrerCallbacks();

    bool shown = false, ended = false, saved = true;
    auto save = [&](const QImage& image, const char* file) {
        if (!image.save(QString::fromStdString(out + "/" + file))) saved = false;
    };
    user.Press("FKdx.uir", 5, 3);
    user.Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kPresentation);
    // Saved once its window shows and the screen has come to rest: the
    // same picture on three looks in a row.
    struct Looks {
        double last = 0;
        QImage screen;
        int same = 0;
    };
    auto looks = std::make_shared<Looks>();
    user.Do("the presentation shows over the desk", [&, looks] {
        testsupport::SteadyCaret();
        if (Seconds() - looks->last < 0.3) return false;
        looks->last = Seconds();
        const QImage screen = GrabScreen();
        looks->same = PresentationShows(screen) && screen == looks->screen ? looks->same + 1 : 0;
        looks->screen = screen;
        if (looks->same < 2) return false;
        shown = true;
        save(screen, "presentation_over_desk.png");
        return true;
    });
    user.Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kMesures);
    user.Press("FKdx.uir", kdx_bureau::kPanneauMesures, kdx_bureau::kMenuRetour);
    // The presentation is another program: its window goes when that
    // program has ended, however long the machine takes; the step's
    // watchdog bounds the wait.
    auto lastGone = std::make_shared<double>(0);
    user.Do("the presentation has ended", [&, lastGone] {
        int dimmed = 1;
        GetCtrlAttribute(Desk(), kdx_bureau::kPresentation, ATTR_DIMMED, &dimmed);
        if (dimmed) return false;
        if (Seconds() - *lastGone < 0.3) return false;
        *lastGone = Seconds();
        const QImage screen = GrabScreen();
        if (PresentationShows(screen)) return false;
        ended = true;
        save(screen, "presentation_ended.png");
        return true;
    });
    user.Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kQuitter);

    try {
        if (KdxAccueil(0) == 1) KdxLancerBanc(0);
    } catch (const testsupport::ScriptFailure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("presentation shown %d, ended %d\n", shown ? 1 : 0, ended ? 1 : 0);
    return shown && ended && saved ? 0 : 1;
}

}  // namespace presentation_tour
