// app_kinematics_tour <panel folder> <output folder> <work folder>: a person
// on the simulated bench (run under kordax-sim), in real windows: connect,
// servo defaults, the kinematics window from the measurement menu, the arm
// sent to 60° and its move recorded, the numbering, frames and speed panel
// switched on, the move saved, loaded back and stepped, then live again.
// Each view is saved as a picture; the angle the 60° picture shows is
// written beside it (kinematics_60.txt). Exits 0 when the move was recorded
// and read back whole.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/app/kinematics_model.h"
#include "bench/app/kinematics_window.h"
#include "bench/app/program_start.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/userint.h"
#include "support/bench/tour.h"

namespace {

namespace uisim = rte::ui::sim;
using namespace kdx_cine;

int Window() { return uisim::FindPanel(kFichierPanneaux, kPanneau); }

double RealVal(int panel, int control) {
    double v = 0;
    GetCtrlVal(panel, control, &v);
    return v;
}

bool Usable(int w) {
    int dimmed = 1;
    return w && uisim::PanelShown(w) && GetPanelAttribute(w, ATTR_DIMMED, &dimmed) == 0 && !dimmed;
}

}  // namespace

int main(int argc, char** argv) {
    if (!testsupport::StartTour(argc, argv, "app_kinematics_tour")) return 2;
    const std::string out = argv[2];
    const std::string work = argv[3];
    std::filesystem::create_directories(work + "/RazIra");
    testsupport::ScriptedUser user;
    user.SetWatchdog(4000000, 90.0);
    KdxEnregistrerCallbacks();

    bool failed = false;
    // Once the window is usable and `ready` holds, saves the window (with
    // the dialog over it when one shows).
    auto save = [&](const std::string& file, std::function<bool()> ready = nullptr) {
        testsupport::SaveWhenReady(user, out + "/" + file, [=] {
            const int w = Window();
            if (!w || !uisim::PanelShown(w) || (ready && !ready())) return 0;
            return w;
        }, failed);
    };

    testsupport::ConnectAndServo(user);
    user.Press("FKdx.uir", 6, 3);
    user.Press("FKdx.uir", 15, 5);
    save("kinematics_live.png", [] { return Usable(Window()) && CineDernierePositionG != 0; });

    // The arm to 60°, recorded on its way.
    user.Press(kFichierPanneaux, kPanneau, kDeplacer);
    user.Enter(kFichierPanneaux, kPanneauMouvement, kMvtCible, 60.0);
    save("kinematics_move_dialog.png");
    user.Press(kFichierPanneaux, kPanneauMouvement, kMvtValider);
    // At rest, and drawn where it stands: the same last position on three
    // looks in a row, and the picture at rest, so that the screen shows
    // what the values say. The angle shown goes with the picture.
    double theta60 = 0;
    int recorded = 0;
    {
        struct Rest {
            double lastLook = 0;
            int last = -1, same = 0;
        };
        auto rest = std::make_shared<Rest>();
        testsupport::SaveWhenReady(user, out + "/kinematics_60.png", [=, &theta60, &recorded] {
            const int w = Window();
            if (!Usable(w) || CineMouvementEnCoursG) return 0;
            const double now = testsupport::TourSeconds();
            if (now - rest->lastLook >= 0.2) {
                rest->lastLook = now;
                rest->same = CineDernierePositionG == rest->last ? rest->same + 1 : 0;
                rest->last = CineDernierePositionG;
            }
            if (rest->same < 2) return 0;
            theta60 = RealVal(w, kCineValTheta);
            recorded = ThetaVitesseG.nombre;
            if (std::FILE* f = std::fopen((out + "/kinematics_60.txt").c_str(), "w")) {
                std::fprintf(f, "%.6f\n", theta60);
                std::fclose(f);
            }
            return w;
        }, failed);
    }

    // The numbering and the frames, then the speed panel.
    user.Enter(kFichierPanneaux, kPanneau, kNumeros, 1);
    user.Enter(kFichierPanneaux, kPanneau, kReperes, 1);
    save("kinematics_views.png");
    user.Enter(kFichierPanneaux, kPanneau, kVitesses, 1);

    // Saved, loaded back and stepped.
    const std::string movement = work + "/RazIra/montee_60.mvt";
    user.ChooseFile(movement);
    user.Press(kFichierPanneaux, kPanneau, kSauver);
    user.ChooseFile(movement);
    user.Press(kFichierPanneaux, kPanneau, kCharger);
    for (int i = 0; i < 25; ++i) user.Press(kFichierPanneaux, kPanneau, kSuivant);
    int loaded = 0, row = 0;
    save("kinematics_file.png", [&] {
        loaded = ThetaVitesseFichierG.nombre;
        row = CineLigneFichierG;
        return Usable(Window());
    });
    user.Press(kFichierPanneaux, kPanneau, kDirect);
    save("kinematics_back_live.png");
    user.Press(kFichierPanneaux, kPanneau, kFermer);
    user.Press("FKdx.uir", 6, 2);

    if (!testsupport::RunBenchProgram()) return 1;
    std::printf("move to 60: %.2f° shown, %d rows recorded; file: %d rows, row %d on show\n", theta60, recorded,
                loaded, row);
    const bool whole = recorded > 20 && loaded == recorded && row == 25;
    return !failed && whole && std::fabs(theta60 - 60.0) < 3.0 ? 0 : 1;
}
