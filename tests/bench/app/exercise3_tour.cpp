// bench_tour exercise3 <panel folder> <output folder> <work folder>: a student
// on the simulated bench (run under kordax-sim with two masses on the arm
// in the horizontal plane), in real windows: connect, servo defaults, the
// exercise menu, exercise 3 up to its page 9, the step with KP 200, then
// page 11 where the arm comes back to 0° and KP 120 is typed into the gain
// dialog; on to page 26 where KD 40 is set under its gain and the step runs
// again, its curves on page 27. The description page, the experiment page,
// the dialog over it, the last section's page, the graph and the page after
// the step are saved as pictures. Exits 0 when both steps were acquired with
// their gains, KP 120 reached the table and the exercise closed.

#include <cstdio>
#include <string>

#include "bench/app/block_diagram.h"
#include "bench/app/desk.h"
#include "bench/app/exercise3.h"
#include "bench/app/exercise_framework.h"
#include "bench/app/response_graph.h"
#include "bench/app/response_record.h"
#include "bench/link/board_table.h"
#include "bench/rte/cp1252.h"
#include "support/bench/exercise_tour.h"
#include "support/bench/tour.h"

namespace exercise3_tour {

namespace uisim = rte::ui::sim;

int Run(int argc, char** argv) {
    if (!testsupport::StartTour(argc, argv, "bench_tour exercise3")) return 2;
    const std::string out = argv[2];
    testsupport::PlacingStudent user;
    user.SetWatchdog(4000000, 180.0);
    KdxEnregistrerCallbacks();
    bool failed = false;

    auto exercise = [] { return uisim::FindPanel("FKdxTps.uir", kdx_tp3::kPanneau); };
    auto atRest = [](int page) { return testsupport::ExerciseAtRest(kdx_tp3::kPanneau, page); };
    auto graph = [] {
        const int g = uisim::FindPanel("FenDyn.uir", kor_dyn_graphe::kPanneau);
        return g && uisim::PanelShown(g) && uisim::TopPopup() == g ? g : 0;
    };
    std::string titles[2];
    auto readTitle = [&](int i) {
        user.Do("read the step", [&, i] {
            titles[i] = KorDynG.titre();
            return true;
        });
    };
    auto next = [&](int from) {
        user.Do("page " + std::to_string(from), [=] { return atRest(from) != 0; });
        user.Press("FKdxTps.uir", kdx_tp3::kPanneau, kdx_tp3::kSuivant);
    };

    testsupport::ConnectAndServo(user);
    user.Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kExercices);
    user.Press("FKdx.uir", kdx_bureau::kPanneauExercices, kdx_bureau::kExercice3);
    next(1);
    testsupport::SaveWhenReady(
        user, out + "/exercise3_page2.png", [=] { return atRest(2); }, failed);
    for (int page = 2; page < 9; ++page) next(page);
    // The step with KP 200, then back to 0° on page 11 and KP 120 typed.
    user.Do("page 9", [=] { return atRest(9) != 0; });
    user.PressShortcut("FKdxTps.uir", kdx_tp3::kPanneau, "F1");
    user.Do("the graph", [=] { return graph() != 0; });
    readTitle(0);
    user.Press("FenDyn.uir", kor_dyn_graphe::kPanneau, kor_dyn_graphe::kQuitter);
    next(10);
    testsupport::SaveWhenReady(
        user, out + "/exercise3_page11.png", [=] { return atRest(11); }, failed);
    user.Press("FKdxTps.uir", kdx_tp3::kPanneau, kdx_tp3::kBoutonGain);
    user.Enter("FKdxTps.uir", kdx_tp3::kPanneauGain, kdx_tp3::kGainValeur, 120);
    testsupport::SaveWhenReady(
        user, out + "/exercise3_gain.png",
        [=] {
            const int d = uisim::FindPanel("FKdxTps.uir", kdx_tp3::kPanneauGain);
            return d && uisim::PanelShown(d) ? exercise() : 0;
        },
        failed);
    user.Press("FKdxTps.uir", kdx_tp3::kPanneauGain, kdx_tp3::kGainValider);
    int kp = 0;
    user.Do("page 11 with KP 120", [&] {
        kp = KorG.carte(1).kp();
        return atRest(11) != 0;
    });
    // On to the last section: KD 40 under its gain, and the step.
    for (int page = 11; page < 26; ++page) next(page);
    testsupport::SaveWhenReady(
        user, out + "/exercise3_page26.png", [=] { return atRest(26); }, failed);
    user.Press("FKdxTps.uir", kdx_tp3::kPanneau, kdx_tp3::kBoutonKd);
    user.Enter("FKdxTps.uir", kdx_tp3::kPanneauGain, kdx_tp3::kGainValeur, 40);
    user.Press("FKdxTps.uir", kdx_tp3::kPanneauGain, kdx_tp3::kGainValider);
    user.Do("page 26 with KD 40", [=] { return atRest(26) != 0; });
    user.PressShortcut("FKdxTps.uir", kdx_tp3::kPanneau, "F1");
    testsupport::SaveWhenReady(user, out + "/exercise3_graph.png", graph, failed);
    readTitle(1);
    user.Press("FenDyn.uir", kor_dyn_graphe::kPanneau, kor_dyn_graphe::kQuitter);
    testsupport::SaveWhenReady(
        user, out + "/exercise3_page27.png", [=] { return atRest(27); }, failed);
    user.Press("FKdxTps.uir", kdx_tp3::kPanneau, kdx_tp3::kQuitter);
    user.Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kQuitter);

    if (!testsupport::RunBenchProgram()) return 1;
    for (const std::string& t : titles) std::printf("%s\n", rte::Cp1252ToUtf8(t).c_str());
    const bool gains = titles[0].find("KP = 200, KI = 0 et KD = 0,") != std::string::npos &&
                       titles[1].find("KP = 100, KI = 0 et KD = 40,") != std::string::npos;
    return !failed && gains && kp == 120 ? 0 : 1;
}

}  // namespace exercise3_tour
