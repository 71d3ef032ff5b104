// kordax-bras [--can] [file]: the arm test panel on its own, over RS-232 or,
// with --can, over the CAN card. A missing, empty or damaged configuration
// file is written with the bench's defaults first. Its launcher
// (program_launcher.cpp) runs KdxBrasMain.

#include <cstdio>
#include <string>

#include "bench/app/program_start.h"
#include "bench/app/response_window.h"
#include "bench/link/arm_test_panel.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/order_layer.h"
#include "bench/rte/command_line.h"
#include "bench/rte/ui/user_backend.h"

namespace {

constexpr const char* kUsage =
    "Utilisation : kordax-bras [--can] [FICHIER]\n"
    "Le panneau de test du bras, seul. Sa configuration est FICHIER (un nom\n"
    "relatif l'est au dossier du programme), sinon BrasMenu.kdxcnf à côté du\n"
    "programme ; un fichier absent, vide ou endommagé est d'abord écrit avec\n"
    "les valeurs du banc.\n"
    "  --can       par le bus CAN (la carte que nomme KORDAX_CAN) plutôt que\n"
    "              par les liaisons série (KORDAX_COM<n>)\n"
    "  -h, --help  affiche ce texte\n";

// Ctrl-C or a stop from the session: the axes stop and the link closes,
// a silent board holding it back no more than the stop's budget.
void FinSurDemande() {
    KorBornerAttentes(kKorAttenteReponsesArret);
    KorStopper(0);
    KorCouperPuissance(0);
    KorQuitter();
}

}  // namespace

extern "C" int KdxBrasMain(int argc, char** argv) {
    KdxPrendreArrets(FinSurDemande);
    rte::CommandLine line;
    if (const auto status = rte::ReadCommandLine(argc, argv, kUsage, {"--can"}, 1, line)) return *status;
    const int liaison = line.options.empty() ? kLiaisonRs232 : kLiaisonCan;
    const std::string fichier = line.operands.empty() ? "BrasMenu.kdxcnf" : line.operands.front();
    if (fichier.empty()) {
        std::fprintf(stderr, "kordax-bras : nom de fichier vide\n%s", kUsage);
        return 2;
    }
    if (!rte::ui::CheckDisplay(argv[0])) return 1;
    // The window toolkit gets none of the panel's arguments. The
    // configuration and the response settings live beside the program.
    char* programme[] = {argv[0], nullptr};
    if (!KdxDemarrer(programme)) return -1;
    KdxCommencerTravail();
    KdxRetirerRestesEcriture();
    KorBrasEnregistrerDynVisu(KorDynVisu);
    KdxConfBras(fichier);
    KorBrasInitCartes(liaison, fichier);
    KorBrasMenu(0, liaison, fichier);
    KorQuitter();
    return 0;
}
