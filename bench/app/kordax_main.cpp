// Kordax: the bench program. Its launcher (program_launcher.cpp) runs KdxMain.

#include <string>

#include "bench/app/program_start.h"
#include "bench/rte/command_line.h"
#include "bench/rte/folders.h"
#include "bench/rte/ui/user_backend.h"

namespace {

// A path as the shell takes it back: between single quotes unless it holds
// only characters the shell leaves alone.
std::string ShellWord(const std::string& text) {
    if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                                "_-+./,:@%") == std::string::npos)
        return text;
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The example names the simulator and the program by their full paths: it
// runs from any folder, bin/ on PATH or not.
std::string Usage() {
    std::string folder = rte::ProgramFolder();
    if (folder.empty()) folder = ".";
    return "Utilisation : Kordax [-h | --help]\n"
           "Le programme du banc KORDAX : l'accueil, puis le bureau qui pilote le bras\n"
           "par ses cartes d'axe. Il ne prend pas d'autre argument.\n"
           "Le port n du banc est le périphérique que nomme la variable KORDAX_COM<n>\n"
           "(par défaut /dev/ttyS<n-1>) ; sans le banc, le simulateur sert la carte :\n"
           "  " +
           ShellWord(folder + "/kordax-sim") + " -- " + ShellWord(folder + "/Kordax") + "\n";
}

}  // namespace

extern "C" int KdxMain(int argc, char** argv) {
    KdxPrendreArrets(KdxFinSurDemande);
    rte::CommandLine line;
    if (const auto status = rte::ReadCommandLine(argc, argv, Usage(), {}, 0, line)) return *status;
    if (!rte::ui::CheckDisplay(argv[0])) return 1;
    return KdxProgramme(argv);
}
