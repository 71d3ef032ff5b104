// bench_tour arm <panel folder> <output folder> <work folder>: a person in front of
// the arm test panel on the simulated bench (run under kordax-sim with boards
// 1 and 3 on COM2 and COM4, or on its CAN bus when it serves a card), in
// real windows: the arm panel with its live
// positions, the board information panel, then the jog panel where board 1
// is sent 100 points up. Each window is saved as a picture. Exits 0 when
// board 1's plan moved by the step.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/link/arm_test_panel.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "support/bench/servo_settings.h"
#include "support/bench/tour.h"

namespace arm_tour {

namespace {

const char* const kConf = "BrasTour.kdxcnf";

void Carte(int n, int port, const char* nom) {
    KorCarte c = KorG.carte(n);
    c.setNom(nom);
    c.setPort(port);
    c.setPresent(1);
    c.setPtsParRadian(2470);
    testsupport::BenchServoSettings(n);
}

}  // namespace

int Run(int argc, char** argv) {
    if (!testsupport::StartTour(argc, argv, "bench_tour arm")) return 2;
    const std::string out = argv[2];
    testsupport::ScriptedUser user;
    user.SetWatchdog(4000000, 60.0);

    KorRazTable();
    KorG.setGeneration(1);
    Carte(1, 2, "Epaule");
    Carte(3, 4, "Poignet");
    KorSauverConf(kConf);
    const int liaison = std::getenv("KORDAX_CAN") ? kLiaisonCan : kLiaisonRs232;
    if (KorBrasInitCartes(liaison, kConf) != 0) {
        std::fprintf(stderr, "the boards did not start\n");
        return 1;
    }
    const int depart = KorProchainePositionAxe(1);

    bool failed = false;
    auto save = [&](int number, const std::string& file) {
        testsupport::SaveWhenReady(user, out + "/" + file, [=] { return testsupport::ShownPanel("FenBras.uir", number); },
                                   failed);
    };
    user.FireTimers();
    save(4, "arm_panel.png");
    user.ChooseMenuItem("FenBras.uir", 4, 23);
    save(3, "arm_info.png");
    user.Press("FenBras.uir", 3, 4);
    user.ChooseMenuItem("FenBras.uir", 4, 29);
    user.Enter("FenBras.uir", 7, 44, 100);
    user.Press("FenBras.uir", 7, 4);
    save(7, "arm_jog.png");
    user.Press("FenBras.uir", 7, 2);
    user.ChooseMenuItem("FenBras.uir", 4, 30).AnswerConfirm(true);

    try {
        KorBrasMenu(0, liaison, kConf);
    } catch (const testsupport::ScriptFailure& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const int fin = KorProchainePositionAxe(1);
    KorQuitter();
    std::printf("board 1 planned: %d -> %d\n", depart, fin);
    return !failed && fin == depart + 100 ? 0 : 1;
}

}  // namespace arm_tour
