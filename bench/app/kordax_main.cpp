// Kordax: the bench program. Its launcher (program_launcher.cpp) runs KdxMain.

#include "bench/app/program_start.h"
#include "bench/rte/command_line.h"
#include "bench/rte/ui/user_backend.h"

namespace {

constexpr const char* kUsage =
    "Utilisation : Kordax [-h | --help]\n"
    "Le programme du banc KORDAX : l'accueil, puis le bureau qui pilote le bras\n"
    "par ses cartes d'axe. Il ne prend pas d'autre argument.\n"
    "Le port n du banc est le périphérique que nomme la variable KORDAX_COM<n>\n"
    "(par défaut /dev/ttyS<n-1>) ; sans le banc, le simulateur sert la carte :\n"
    "  kordax-sim -- Kordax\n";

}  // namespace

extern "C" int KdxMain(int argc, char** argv) {
    KdxPrendreArrets(KdxFinSurDemande);
    rte::CommandLine line;
    if (const auto status = rte::ReadCommandLine(argc, argv, kUsage, {}, 0, line)) return *status;
    if (!rte::ui::CheckDisplay(argv[0])) return 1;
    return KdxProgramme(argv);
}
