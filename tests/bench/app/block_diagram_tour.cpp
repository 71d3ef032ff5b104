// bench_tour block-diagram <panel folder> <output folder> <work folder>: a
// person on the simulated bench (run under kordax-sim), in real windows:
// connect, servo defaults, the block diagram from the measurement menu, a 60°
// trapezoid sent from it and watched on the diagram, the diagram without its
// organs' names, the mouse on the document button; then the documents
// window from the desk and the arm positioning popup. Each is saved as a
// picture. Prints what the diagram showed; exits 0 when it followed the arm
// to 60° and a missing document was reported.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "bench/app/block_diagram.h"
#include "bench/app/program_start.h"
#include "bench/app/set_point_window.h"
#include "bench/app/software_trapezoid.h"
#include "bench/link/board_table.h"
#include "bench/rte/folders.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/userint.h"
#include "support/bench/tour.h"

namespace block_diagram_tour {

namespace {

namespace uisim = rte::ui::sim;
int Diagram() { return uisim::FindPanel("FKdx.uir", kdx_schema::kPanneauSchema); }

int IntVal(int panel, int control) {
    int v = 0;
    GetCtrlVal(panel, control, &v);
    return v;
}

double RealVal(int panel, int control) {
    double v = 0;
    GetCtrlVal(panel, control, &v);
    return v;
}

}  // namespace

int Run(int argc, char** argv) {
    if (!testsupport::StartTour(argc, argv, "bench_tour block-diagram")) return 2;
    const std::string out = argv[2];
    testsupport::ScriptedUser user;
    user.SetWatchdog(4000000, 60.0);
    KdxEnregistrerCallbacks();

    bool failed = false;
    // Once the panel shows and `ready` holds, saves the picture of `target`
    // (0: that panel; -n: panel n of "FKdx.uir").
    auto save = [&](const char* resource, int number, const std::string& file, int target = 0,
                    std::function<bool()> ready = nullptr) {
        testsupport::SaveWhenReady(user, out + "/" + file, [=] {
            const int p = testsupport::ShownPanel(resource, number);
            if (!p || (ready && !ready())) return 0;
            return target > 0 ? target : target == 0 ? p : uisim::FindPanel("FKdx.uir", -target);
        }, failed);
    };
    auto waitFor = [&](const std::string& what, std::function<bool()> done) { user.Do(what, std::move(done)); };

    testsupport::ConnectAndServo(user);

    // The block diagram from the measurement menu, at rest.
    using namespace kdx_schema;
    user.Press("FKdx.uir", 6, 3);
    user.Press("FKdx.uir", 15, 3);
    int restSetPoint = 0, restPosition = 0;
    save("FKdx.uir", kPanneau, "diagram_rest.png", 0, [&] {
        restSetPoint = IntVal(Diagram(), kConsignePoints);
        restPosition = IntVal(Diagram(), kPositionPoints);
        return restPosition != 0;
    });

    // The set-point window under the diagram, both dimmed.
    user.Press("FKdx.uir", kPanneau, kConsigne);
    user.Enter("FKdx.uir", kdx_consigne::kPanneau, kdx_consigne::kCibleDegres, 60.0);
    save("FKdx.uir", kdx_consigne::kPanneau, "diagram_setpoint.png", -kPanneau);
    user.Press("FKdx.uir", kdx_consigne::kPanneau, kdx_consigne::kEnvoyerTrapeze);
    // Then the arm at 60°, read on the diagram.
    int endSetPoint = 0, endError = 0;
    double endAngle = 0, endSetPointDeg = 0;
    // At rest: the same angle on three looks in a row, 0.2 s apart.
    struct Rest {
        double lastLook = 0, last = -1e9;
        int same = 0;
    };
    auto rest = std::make_shared<Rest>();
    save("FKdx.uir", kPanneau, "diagram_60.png", 0, [&, rest] {
        if (KdxDerRampeEnvoyeeG == 0) return false;
        endAngle = RealVal(Diagram(), kPositionDegres);
        if (std::fabs(endAngle - 60.0) > 0.6) return false;
        const double now = testsupport::TourSeconds();
        if (now - rest->lastLook < 0.2) return rest->same >= 2;
        rest->lastLook = now;
        rest->same = std::fabs(endAngle - rest->last) < 0.05 ? rest->same + 1 : 0;
        rest->last = endAngle;
        if (rest->same < 2) return false;
        endSetPoint = IntVal(Diagram(), kConsignePoints);
        endSetPointDeg = RealVal(Diagram(), kConsigneDegres);
        endError = IntVal(Diagram(), kEcartPoints);
        return true;
    });
    // Without the organs' names, as exercise 1 shows it on some pages.
    waitFor("hide the organs", [&] {
        SetCtrlAttribute(Diagram(), kOrganes, ATTR_VISIBLE, 0);
        return true;
    });
    save("FKdx.uir", kPanneau, "diagram_functional.png");
    waitFor("show the organs", [&] {
        SetCtrlAttribute(Diagram(), kOrganes, ATTR_VISIBLE, 1);
        return true;
    });
    // The mouse on the document button: its label shows under it.
    waitFor("point at the document", [&] {
        user.SetMouseOn(uisim::FindPanel("FKdx.uir", kPanneau), kSchemaOrganique, 30, 20, false);
        return true;
    });
    save("FKdx.uir", kPanneau, "diagram_hover.png");
    waitFor("mouse away", [&] {
        user.SetMouse(0, 0, false);
        return true;
    });
    user.Press("FKdx.uir", kPanneau, kFermer);

    // The documents window over the desk; a document it does not find.
    user.Press("FKdx.uir", 6, 4);
    save("FKdx.uir", kdx_documents::kPanneau, "documents.png");
    save("FKdx.uir", kdx_documents::kPanneau, "documents_desk.png", -6);
    user.Press("FKdx.uir", kdx_documents::kPanneau, 6);
    user.Press("FKdx.uir", kdx_documents::kPanneau, kdx_documents::kFermer);
    user.Press("FKdx.uir", 6, 2);

    int exercise = 0;
    try {
        if (KdxAccueil(0) == 1) KdxLancerBanc(0);
        // The positioning popup over a window standing for an exercise page,
        // once the bench is closed and its link with it: the press only says
        // that the arm is neither there nor servo-controlled.
        KorG.carte(1).setPresent(0);
        exercise = NewPanel(0, "Exercice", VAL_AUTO_CENTER, VAL_AUTO_CENTER, 500, 700);
        DisplayPanel(exercise);
        save("FKdx.uir", kdx_positionnement::kPanneau, "positioning.png");
        user.Press("FKdx.uir", kdx_positionnement::kPanneau, kdx_positionnement::kBouton);
        user.Press("FenGen.uir", 3, 2);
        KdxPositionnerBras(exercise, 30);
        DiscardPanel(exercise);
    } catch (const testsupport::ScriptFailure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const bool missingDocument = !user.popups().empty() && user.popups().back().kind == "message";
    std::printf("at rest: set-point %d, position %d; after 60: set-point %d (%.2f°), error %d, angle %.2f°; "
                "missing document message %d\n",
                restSetPoint, restPosition, endSetPoint, endSetPointDeg, endError, endAngle, missingDocument ? 1 : 0);
    const bool followed = std::fabs(endAngle - 60.0) <= 0.6 && std::fabs(endSetPointDeg - 60.0) <= 0.1;
    return !failed && followed && missingDocument && user.ScriptDone() ? 0 : 1;
}

}  // namespace block_diagram_tour
