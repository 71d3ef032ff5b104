// bench_tour kinematics <panel folder> <output folder> <work folder>: a person
// on the simulated bench (run under kordax-sim), in real windows: connect,
// servo defaults, the kinematics window from the measurement menu, the arm
// sent to 60° and its move recorded, the numbering, frames and speed panel
// switched on, the move saved over a teacher's file, its name typed in
// capitals ("Non" to the question first, then "Oui"), loaded back and
// stepped to its last row, then live again. Each view is saved as a
// picture; the angle the 60° picture shows is written beside it
// (kinematics_60.txt); each question as the screen shows it, with the
// texts and places it shows (kinematics_overwrite_non.png and .txt, then
// _oui), and what each answer left of the teacher's file, with the files
// then in the folder (kinematics_overwrite.txt). Exits 0 when the
// move was recorded on its way up and read back whole, row for row, and
// the teacher's file was kept on "Non" and replaced on "Oui".
//
// The window records a row on each turn of its loop that finds the arm a
// degree further, so the rows a move gives are as many as the turns the
// machine left the program while the arm moved: the tour steps through the
// rows the file holds, however many, rather than through a set number. The
// program runs on the arm's own clock: the window brakes the move it sends
// at an instant of that clock, and records while the board says it moves.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/app/kinematics_model.h"
#include "bench/app/kinematics_window.h"
#include "bench/app/program_start.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/userint.h"
#include "support/bench/question_on_screen.h"
#include "support/bench/tour.h"

namespace kinematics_tour {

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

double Theta(const CinTableMouvement& t, int row) { return t.lignes[static_cast<std::size_t>(row)].theta; }

// The first `rows` rows alike, every value to the file's precision: a
// tenth for the angles and X, a hundredth for the speed ratios.
bool SameRows(const CinTableMouvement& a, const CinTableMouvement& b, int rows) {
    for (int i = 0; i < rows; ++i) {
        const CinLigneMouvement& x = a.lignes[static_cast<std::size_t>(i)];
        const CinLigneMouvement& y = b.lignes[static_cast<std::size_t>(i)];
        const double first[] = {x.theta, x.alpha, x.beta, x.delta, x.X, x.v21, x.v32, x.v430, x.v431, x.v54, x.v51};
        const double second[] = {y.theta, y.alpha, y.beta, y.delta, y.X, y.v21, y.v32, y.v430, y.v431, y.v54, y.v51};
        for (std::size_t k = 0; k < std::size(first); ++k) {
            const double precision = k < 5 ? 0.05 : 0.005;
            if (std::fabs(first[k] - second[k]) > precision + 1e-9) {
                std::fprintf(stderr, "row %d, value %zu: %f recorded, %f read back\n", i, k, first[k], second[k]);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

int Run(int argc, char** argv) {
    if (!testsupport::StartTour(argc, argv, "bench_tour kinematics", testsupport::TourTime::kArm)) return 2;
    const std::string out = argv[2];
    const std::string work = argv[3];
    std::filesystem::create_directories(work + "/RazIra");
    const std::string movement = work + "/RazIra/montee_60.mvt";
    testsupport::QuestionOnScreen user(out + "/kinematics_overwrite", {movement});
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

    // The arm to 60°, recorded on its way from where the dialog says it is.
    user.Press(kFichierPanneaux, kPanneau, kDeplacer);
    double start = 0;
    user.Do("read where the arm starts", [&] {
        const int dialog = uisim::FindPanel(kFichierPanneaux, kPanneauMouvement);
        if (!dialog || !uisim::PanelShown(dialog)) return false;
        start = RealVal(dialog, kMvtActuel);
        return true;
    });
    user.Enter(kFichierPanneaux, kPanneauMouvement, kMvtCible, 60.0);
    save("kinematics_move_dialog.png");
    user.Press(kFichierPanneaux, kPanneauMouvement, kMvtValider);
    // At rest, and drawn where it stands: the same last position on three
    // looks in a row, and the picture at rest, so that the screen shows
    // what the values say. The angle shown goes with the picture.
    double theta60 = 0;
    CinTableMouvement recorded;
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
            recorded = ThetaVitesseG;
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

    // Saved over a teacher's file under its name typed in capitals, the
    // file the save would replace: "Non" gives the dialog back, "Oui" to
    // the same name then. Loaded back and stepped: one press
    // of "next" for each row after the first, each once the window shows
    // the row the last one reached, and one more on the last row, which
    // stays.
    const std::string teachers = "Theta\tX\tAlpha\tBeta\tDelta\tV2/1\tV3/2\tV4/3(0)\tV4/3(1)\tV5/4\tV5/1\n"
                                 " 70.0\t 92.0\t -8.0\t19.5\t78.0\t 0.10\t 80.00\t-80.00\t-51.00\t 0.90\t 1.00\n";
    std::ofstream(movement, std::ios::binary) << teachers;
    const std::string typed = work + "/RazIra/MONTEE_60";
    user.ChooseFile(typed).AnswerOverwrite(false).ChooseFile(typed).AnswerOverwrite(true);
    user.Press(kFichierPanneaux, kPanneau, kSauver);
    user.ChooseFile(movement);
    user.Press(kFichierPanneaux, kPanneau, kCharger);
    int loaded = 0, presses = 0;
    user.Do("step to the last row", [&] {
        const int w = Window();
        if (!Usable(w) || CineModeG != kCineModeFichier) return false;
        loaded = ThetaVitesseFichierG.nombre;
        if (loaded == 0 || CineLigneFichierG != std::min(presses, loaded - 1)) return false;
        if (presses == loaded) return true;
        if (uisim::Press(w, kSuivant) == uisim::Result::kOk) ++presses;
        return false;
    });
    int row = -1;
    save("kinematics_file.png", [&] {
        row = CineLigneFichierG;
        return Usable(Window());
    });
    user.Press(kFichierPanneaux, kPanneau, kDirect);
    save("kinematics_back_live.png");
    user.Press(kFichierPanneaux, kPanneau, kFermer);
    user.Press("FKdx.uir", 6, 2);

    if (!testsupport::RunBenchProgram()) return 1;
    // The file at the first dialog, after "Non" (the dialog given back),
    // and after "Oui" (the load's dialog).
    const bool kept = user.seen.size() >= 3 && user.seen[0][0] == teachers && user.seen[1][0] == teachers;
    const bool replaced = user.seen.size() >= 3 && user.seen[2][0] != teachers &&
                          user.seen[2][0] == testsupport::TourFileBytes(movement);
    std::ofstream overwrite(out + "/kinematics_overwrite.txt");
    overwrite << "non: " << (kept ? "kept" : "changed") << "\n"
              << "oui: " << (replaced ? "replaced" : "not replaced") << "\n"
              << "files:";
    for (const auto& e : std::filesystem::directory_iterator(work + "/RazIra")) overwrite << " " << e.path().filename().string();
    overwrite << "\n";
    const int rows = recorded.nombre;
    std::printf("move from %.2f° to 60: %.2f° shown, %d rows recorded", start, theta60, rows);
    if (rows > 0) std::printf(" from %.2f° to %.2f°", Theta(recorded, 0), Theta(recorded, rows - 1));
    std::printf("; file: %d rows, row %d on show\n", loaded, row);
    // On its way up: rows below and above halfway; read back: the same
    // rows, and the last of them on show.
    const double halfway = (start + theta60) / 2;
    const bool onItsWay = rows >= 2 && Theta(recorded, 0) < halfway && Theta(recorded, rows - 1) > halfway;
    const bool whole = loaded == rows && SameRows(recorded, ThetaVitesseFichierG, rows) && row == rows - 1;
    return !failed && !user.failed && kept && replaced && onItsWay && whole && std::fabs(theta60 - 60.0) < 3.0 ? 0
                                                                                                              : 1;
}

}  // namespace kinematics_tour
