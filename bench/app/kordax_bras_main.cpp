// kordax-bras [--can] [file]: the arm test panel on its own, over RS-232 or,
// with --can, over the CAN card. A missing, empty or damaged configuration
// file is written with the bench's defaults first.

#include <cstring>
#include <string>

#include "bench/app/program_start.h"
#include "bench/app/response_window.h"
#include "bench/link/arm_test_panel.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/order_layer.h"
#include "bench/rte/folders.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/termination_watch.h"
#include "bench/rte/ui/userint.h"

namespace {

// Ctrl-C or a stop from the session: the axes stop and the link closes,
// a silent board holding it back no more than the stop's budget.
void FinSurDemande() {
    KorBornerAttentes(kKorAttenteReponsesArret);
    KorStopper(0);
    KorCouperPuissance(0);
    KorQuitter();
}

}  // namespace

int main(int argc, char** argv) {
    if (!InitCVIRTE(0, argv, 0)) return -1;
    rte::ui::EndOnStopRequests(FinSurDemande);
    int liaison = kLiaisonRs232;
    std::string fichier = "BrasMenu.kdxcnf";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--can") == 0) {
            liaison = kLiaisonCan;
        } else {
            fichier = argv[i];
        }
    }
    // The configuration and the response settings live beside the program.
    char dossier[MAX_PATHNAME_LEN];
    if (GetProjectDir(dossier) == 0) SetDir(dossier);
    KdxRetirerRestesEcriture();
    KorBrasEnregistrerDynVisu(KorDynVisu);
    KdxConfBras(fichier);
    KorBrasInitCartes(liaison, fichier);
    KorBrasMenu(0, liaison, fichier);
    KorQuitter();
    return 0;
}
