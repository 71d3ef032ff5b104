// Shows the program's windows in real windows and saves what the screen
// shows: app_screenshot <panel folder> <output folder>. The welcome window
// as the program opens it; the desk and the two board dialogs as loaded.

#include <cstdio>
#include <string>

#include "bench/app/program_start.h"
#include "bench/link/board_table.h"
#include "bench/rte/clock.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/ui/userint.h"

namespace {

// Pumps events until the time is up: the 0 makes GetUserEvent return at once instead of waiting,
// and whatever event it reports is dropped.
void LetItShow(double seconds) {
    const double start = Timer();
    while (Timer() - start < seconds) {
        int panel, control;
        GetUserEvent(0, &panel, &control);
    }
}

// Uses up the panel: it is discarded even when the picture could not be saved, so the caller must
// set titles and values beforehand and not use the handle afterwards.
bool Save(int panel, const std::string& file) {
    LetItShow(0.8);
    const int saved = SavePanelPicture(panel, file);
    if (saved < 0) std::fprintf(stderr, "cannot save %s: %s\n", file.c_str(), GetUIErrorString(saved));
    DiscardPanel(panel);
    return saved >= 0;
}

// Hands back LoadPanel's own result, so callers must take zero or less as failure; the reason is
// already printed by then.
int Show(const char* resource, int number) {
    const int p = LoadPanel(0, resource, number);
    if (p <= 0) {
        std::fprintf(stderr, "%s panel %d does not load: %s\n", resource, number, GetUIErrorString(p));
        return p;
    }
    DisplayPanel(p);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    // Three arguments are the program's name and the two folders; a wrong count stops here before
    // the runtime is started.
    if (argc != 3 || !InitCVIRTE(0, argv, 0)) {
        std::fprintf(stderr, "usage: app_screenshot <panel folder> <output folder>\n");
        return 2;
    }
    const std::string out = argv[2];
    rte::ui::SetPanelDirectory(argv[1]);
    KdxEnregistrerCallbacks();

    const int welcome = KdxOuvrirAccueil(0);
    if (welcome <= 0 || !Save(welcome, out + "/welcome.png")) return 1;

    const int desk = Show("FKdx.uir", 6);
    if (desk <= 0) return 1;
    SetPanelAttribute(desk, ATTR_TITLE, KdxTitreG);
    SetCtrlVal(desk, 22, 1);
    if (!Save(desk, out + "/desk.png")) return 1;

    KorChargerConf("");
    const int hardware = Show("FenBras.uir", 2);
    if (hardware <= 0 || !Save(hardware, out + "/hardware.png")) return 1;
    const int servo = Show("FenBras.uir", 11);
    // The first failure ends the run with 1, leaving the pictures saved before it.
    if (servo <= 0 || !Save(servo, out + "/servo.png")) return 1;
    return 0;
}
