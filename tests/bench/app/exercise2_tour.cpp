// bench_tour exercise2 <panel folder> <output folder> <work folder>: a student
// on the simulated bench (run under kordax-sim with two masses on the arm
// in the horizontal plane), in real windows: connect, servo defaults, the
// exercise menu, exercise 2 up to its page 9, the step of 45° with its
// response graph, back on the page with its curves button. The graph and
// the page are saved as pictures. Exits 0 when the step was acquired and
// the exercise closed.
//
// The graph is checked for the arm's motion over the record's time: the
// program runs on the arm's own clock, however busy the machine, and the
// graph is saved once it plots the whole record.

#include <cstdio>
#include <string>

#include "bench/app/block_diagram.h"
#include "bench/app/desk.h"
#include "bench/app/exercise2.h"
#include "bench/app/exercise_framework.h"
#include "bench/app/response_graph.h"
#include "bench/app/response_record.h"
#include "support/bench/exercise_tour.h"
#include "support/bench/tour.h"

namespace exercise2_tour {

namespace uisim = rte::ui::sim;

namespace {

// The graph holds the position and set-point curves, and its time axis
// spans the record from its first sample to its last.
bool PlotsTheWholeRecord(int graph) {
    const KorDynReponse& r = KorDynG;
    const int n = r.echantillons();
    int mode = 0;
    double from = 0, to = 0;
    if (n < 2 || KorDynPlotG[kKorDynPosition] <= 0 || KorDynPlotG[kKorDynConsigne] <= 0) return false;
    if (GetAxisScalingMode(graph, kor_dyn_graphe::kGraphe, VAL_XAXIS, &mode, &from, &to) < 0) return false;
    return from <= r.temps(0) && to >= r.temps(n - 1);
}

}  // namespace

int Run(int argc, char** argv) {
    if (!testsupport::StartTour(argc, argv, "bench_tour exercise2", testsupport::TourTime::kArm)) return 2;
    const std::string out = argv[2];
    testsupport::PlacingStudent user;
    user.SetWatchdog(4000000, 180.0);
    KdxEnregistrerCallbacks();
    bool failed = false;

    auto atRest = [](int page) { return testsupport::ExerciseAtRest(kdx_tp2::kPanneau, page); };

    testsupport::ConnectAndServo(user);
    testsupport::OpenExerciseOnPage(user, kdx_bureau::kExercice2, kdx_tp2::kPanneau, kdx_tp2::kSuivant, 9);
    user.Do("page 9", [=] { return atRest(9) != 0; });
    user.PressShortcut("FKdxTps.uir", kdx_tp2::kPanneau, "F1");
    testsupport::SaveWhenReady(
        user, out + "/exercise2_graph.png",
        [] {
            const int g = uisim::FindPanel("FenDyn.uir", kor_dyn_graphe::kPanneau);
            if (!g || !uisim::PanelShown(g) || uisim::TopPopup() != g) return 0;
            return PlotsTheWholeRecord(g) ? g : 0;
        },
        failed);
    int load = -1, plane = -1, amplitude = 0;
    user.Do("read the step", [&] {
        load = KorDynG.charge();
        plane = KorDynG.plan();
        amplitude = KorDynG.amplitudeEchelon();
        return true;
    });
    user.Press("FenDyn.uir", kor_dyn_graphe::kPanneau, kor_dyn_graphe::kQuitter);
    testsupport::SaveWhenReady(
        user, out + "/exercise2_page9.png", [=] { return atRest(9); }, failed);
    user.Press("FKdxTps.uir", kdx_tp2::kPanneau, kdx_tp2::kQuitter);
    user.Press("FKdx.uir", kdx_bureau::kPanneau, kdx_bureau::kQuitter);

    if (!testsupport::RunBenchProgram()) return 1;
    std::printf("step: %d points, load %d, plane %d\n", amplitude, load, plane);
    return !failed && amplitude > 0 && load == 2 && plane == 1 ? 0 : 1;
}

}  // namespace exercise2_tour
