// Shows the program's windows in real windows and saves what the screen
// shows: bench_tour screenshot <panel folder> <output folder>. The welcome window as
// the program opens it, with the mouse on its version button, and dimmed as
// while the version box is up; the desk as loaded and made inactive; the link
// window while the user chooses and while it connects; the two board dialogs.

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QStyleHints>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <string>

#include "bench/app/desk.h"
#include "bench/app/link_setup_window.h"
#include "bench/app/program_start.h"
#include "bench/link/board_table.h"
#include "bench/link/hover.h"
#include "bench/rte/clock.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/ui/userint.h"
#include "support/ui/picture_content.h"

namespace app_screenshot {

namespace {

// Lets the window system work for a moment.
void LetItShow(double seconds) {
    const double start = Timer();
    while (Timer() - start < seconds) {
        int panel, control;
        GetUserEvent(0, &panel, &control);
    }
}

// Saves the panel once the screen shows it painted and at rest: the same
// picture, not one flat colour, on three looks in a row (a loaded machine
// can map a window well before it paints it); false past a generous
// deadline.
bool Save(int panel, const std::string& file) {
    // A caret that does not blink: the field looks the same in every picture.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    const double start = Timer();
    QImage last;
    int same = 0;
    while (same < 2) {
        LetItShow(0.1);
        const int saved = SavePanelPicture(panel, file);
        if (saved < 0) {
            std::fprintf(stderr, "cannot save %s: %s\n", file.c_str(), GetUIErrorString(saved));
            return false;
        }
        const QImage picture(QString::fromStdString(file));
        same = testsupport::PictureHasContent(picture) && picture == last ? same + 1 : 0;
        last = picture;
        if (same < 2 && Timer() - start > 30.0) {
            std::fprintf(stderr, "%s: the window did not come to rest in time\n", file.c_str());
            return false;
        }
    }
    return true;
}

bool SaveAndDiscard(int panel, const std::string& file) {
    const bool saved = Save(panel, file);
    DiscardPanel(panel);
    return saved;
}

int Show(const char* resource, int number) {
    const int p = LoadPanel(0, resource, number);
    if (p <= 0) {
        std::fprintf(stderr, "%s panel %d does not load: %s\n", resource, number, GetUIErrorString(p));
        return p;
    }
    DisplayPanel(p);
    return p;
}

// The real pointer on the middle of a widget of the panels, by its name in
// the panel file, so that the window system's hover look shows too.
bool PointAt(const char* name) {
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible()) {
            QCursor::setPos(w->mapToGlobal(w->rect().center()));
            return true;
        }
    }
    std::fprintf(stderr, "no widget %s on the screen\n", name);
    return false;
}

}  // namespace

int Run(int argc, char** argv) {
    if (argc != 3 || !InitCVIRTE(0, argv, 0)) {
        std::fprintf(stderr, "usage: bench_tour screenshot <panel folder> <output folder>\n");
        return 2;
    }
    const std::string out = argv[2];
    rte::ui::SetPanelDirectory(argv[1]);
    KdxEnregistrerCallbacks();

    const int welcome = KdxOuvrirAccueil(0);
    if (welcome <= 0 || !Save(welcome, out + "/welcome.png")) return 1;
    // The mouse on the version button: the welcome loop's hover shows its label.
    if (!PointAt("version")) return 1;
    // Until the hover has found the button under the pointer.
    const int survol[] = {4, 3, 2};
    const double start = Timer();
    do {
        GenSurvolBp(welcome, 3, 1, survol);
        int panel, control;
        GetUserEvent(0, &panel, &control);
    } while (GenSurvolEtat(GenSurvolVariante::kBp) <= 0 && Timer() - start < 30.0);
    if (!Save(welcome, out + "/welcome_hover.png")) return 1;
    // As while the version box is up.
    SetPanelAttribute(welcome, ATTR_DIMMED, 1);
    if (!SaveAndDiscard(welcome, out + "/welcome_dimmed.png")) return 1;
    QCursor::setPos(0, 0);

    const int desk = Show("FKdx.uir", 6);
    if (desk <= 0) return 1;
    SetPanelAttribute(desk, ATTR_TITLE, KdxTitreG);
    SetCtrlVal(desk, kdx_bureau::kVoyantPresent, 1);
    SetCtrlVal(desk, kdx_bureau::kAngle, 12.34);
    SetCtrlVal(desk, kdx_bureau::kAngleArrondi, 12);
    if (!Save(desk, out + "/desk.png")) return 1;
    // As while a window opened from the desk is up.
    KdxBureauInactif(desk);
    if (!SaveAndDiscard(desk, out + "/desk_inactive.png")) return 1;

    // The link window as the user chooses, then as it connects: what the
    // window does once the user has validated.
    const int link = Show("FKdx.uir", kdx_liaison::kPanneau);
    if (link <= 0) return 1;
    SetCtrlVal(link, kdx_liaison::kPort, 2);
    if (!Save(link, out + "/link_choosing.png")) return 1;
    SetCtrlAttribute(link, kdx_liaison::kChoix1, ATTR_VISIBLE, 0);
    SetCtrlAttribute(link, kdx_liaison::kChoix2, ATTR_VISIBLE, 0);
    SetCtrlAttribute(link, kdx_liaison::kConnexionEnCours, ATTR_VISIBLE, 1);
    if (!SaveAndDiscard(link, out + "/link_connecting.png")) return 1;

    KorChargerConf("");
    const int hardware = Show("FenBras.uir", 2);
    if (hardware <= 0 || !SaveAndDiscard(hardware, out + "/hardware.png")) return 1;
    const int servo = Show("FenBras.uir", 11);
    if (servo <= 0 || !SaveAndDiscard(servo, out + "/servo.png")) return 1;
    return 0;
}

}  // namespace app_screenshot
