// bench_tour exercise1 <panel folder> <output folder> <work folder>: a student
// on the simulated bench (run under kordax-sim with two masses on the arm),
// in real windows: connect, servo defaults, exercise 1 from the desk's
// exercise menu, the quiz answered, the arm's state as the loop closes and
// the arm goes to 60°, the block diagram under its page, the step of page
// 15 and a speed trapezoid on page 16. The work folder holds the exercise
// text. Pictures: the quiz, page 7, page 9 with the block diagram, page 16.
// Exits 0 when every page was reached and the experiments gave their curves.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/app/block_diagram.h"
#include "bench/app/exercise1.h"
#include "bench/app/exercise_framework.h"
#include "bench/app/program_start.h"
#include "bench/app/response_graph.h"
#include "bench/app/response_record.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/userint.h"
#include "support/bench/tour.h"

namespace exercise1_tour {

namespace {

namespace uisim = rte::ui::sim;
using namespace kdx_tp1;

int Shown(const char* resource, int number) { return testsupport::ShownPanel(resource, number); }

// The exercise window on `page` with nothing over it: its handle, else 0.
// The arm placing a page asks for on the way is accepted.
int PageReady(int page) {
    const int pos = Shown("FKdx.uir", kdx_positionnement::kPanneau);
    if (pos && uisim::TopPopup() == pos) {
        uisim::Press(pos, kdx_positionnement::kBouton);
        return 0;
    }
    const int w = Shown("FKdxTps.uir", kPanneau);
    int dimmed = 1;
    if (!w || NumPageG != page || GetPanelAttribute(w, ATTR_DIMMED, &dimmed) < 0 || dimmed) return 0;
    if (uisim::TopPopup() != 0 || Shown("FenDyn.uir", kor_dyn_graphe::kPanneau) || Shown("FenGen.uir", 3)) return 0;
    return w;
}

}  // namespace

int Run(int argc, char** argv) {
    if (!testsupport::StartTour(argc, argv, "bench_tour exercise1")) return 2;
    const std::string out = argv[2];
    // The last curve is kept in there.
    std::filesystem::create_directory("RazIra");
    testsupport::ScriptedUser user;
    user.SetWatchdog(4000000, 120.0);
    KdxEnregistrerCallbacks();

    bool failed = false;
    int reached = 0, curves = 0;
    auto onPage = [&](int page) {
        user.Do("page " + std::to_string(page), [&, page] {
            if (!PageReady(page)) return false;
            reached = page;
            return true;
        });
    };
    auto savePage = [&](int page, const std::string& file) {
        testsupport::SaveWhenReady(user, out + "/" + file, [page] { return PageReady(page); }, failed);
    };
    auto next = [&] { user.Press("FKdxTps.uir", kPanneau, kSuivant); };
    // The graph of an acquisition, read and closed.
    auto graph = [&](int kind) {
        user.Do("the curves", [&, kind] {
            const int g = Shown("FenDyn.uir", kor_dyn_graphe::kPanneau);
            if (!g || uisim::TopPopup() != g) return false;
            if (KorDynG.typeReponse() == kind && KorDynG.nombreEchantillons() > 50) ++curves;
            return true;
        });
        user.Press("FenDyn.uir", kor_dyn_graphe::kPanneau, kor_dyn_graphe::kQuitter);
    };

    testsupport::ConnectAndServo(user);
    // The exercise menu, exercise 1.
    user.Press("FKdx.uir", 6, 6);
    user.Press("FKdx.uir", 16, 5);
    onPage(1);
    next();
    onPage(2);
    next();
    onPage(3);

    // The quiz as it opens, then answered right and left.
    user.Press("FKdxTps.uir", kPanneau, kSchema);
    testsupport::SaveWhenReady(user, out + "/exercise1_quiz.png",
                               [] { return Shown("FKdxTps.uir", kPanneauQuiz); }, failed);
    const int answers[] = {3, 4, 6, 0, 2, 8, 5, 7, 1};
    for (int i = 0; i < 9; ++i) user.Enter("FKdxTps.uir", kPanneauQuiz, 10 - i, answers[i]);
    user.Press("FKdxTps.uir", kPanneauQuiz, kQuizValider);
    user.AnswerGeneric(GENERIC_POPUP_BUTTON2);
    onPage(3);
    for (int page = 3; page < 6; ++page) {
        next();
        onPage(page + 1);
    }
    // The loop closed, then the arm sent to 60°.
    user.Press("FKdxTps.uir", kPanneau, kAsservir);
    savePage(7, "exercise1_page7.png");
    user.Press("FKdxTps.uir", kPanneau, kEnvoyer);
    onPage(8);
    next();
    savePage(9, "exercise1_diagram.png");
    for (int page = 9; page < 15; ++page) {
        next();
        onPage(page + 1);
    }
    // The step, then one trapezoid.
    user.PressShortcut("FKdxTps.uir", kPanneau, "F1");
    graph(kKorDynEchelon);
    onPage(16);
    user.PressShortcut("FKdxTps.uir", kPanneau, "F1");
    graph(kKorDynTrapeze);
    savePage(16, "exercise1_experiment.png");
    next();
    onPage(17);
    next();
    onPage(18);
    user.Press("FKdxTps.uir", kPanneau, kQuitter);
    user.Do("back at the desk", [] { return Shown("FKdx.uir", 6) != 0 && Shown("FKdxTps.uir", kPanneau) == 0; });
    user.Press("FKdx.uir", 6, 2);

    if (!testsupport::RunBenchProgram()) return 1;
    std::printf("reached page %d, %d curves\n", reached, curves);
    return !failed && reached == 18 && curves == 2 ? 0 : 1;
}

}  // namespace exercise1_tour
