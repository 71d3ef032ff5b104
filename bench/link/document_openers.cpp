#include "bench/link/document_openers.h"

#include <cstdio>

#include "bench/rte/clock.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/documents.h"
#include "bench/rte/processes.h"
#include "bench/rte/ui/userint.h"

namespace {

// Sizes of the path and message buffers, terminating zero included.
constexpr std::size_t kTailleChemin = 260;
constexpr std::size_t kTailleMessage = 260;
// How often the start of a program is checked.
constexpr double kPasAttente = 0.01;

std::string Borne(std::string texte, std::size_t taille) {
    if (texte.size() > taille - 1) texte.resize(taille - 1);
    return texte;
}

void Ouvrir(const std::string& folder, const std::string& name, const char* titre, const char* texte) {
    SetWaitCursor(1);
    const std::string chemin = Borne(folder + name, kTailleChemin);
    if (OpenDocumentInDefaultViewer(chemin.c_str(), 0) != 0) {
        // The kind's text holds one "%s": the path goes in its place.
        const std::string modele = rte::Utf8ToCp1252(texte);
        const std::size_t trou = modele.find("%s");
        const std::string message = modele.substr(0, trou) + chemin + modele.substr(trou + 2);
        MessagePopup(rte::Utf8ToCp1252(titre), Borne(message, kTailleMessage));
    }
    SetWaitCursor(0);
}

}  // namespace

void GenOuvrirPdf(const std::string& folder, const std::string& name) {
    Ouvrir(folder, name, "Ouverture fichier PDF",
           "Impossible de lire le fichier ''%s'' :\n"
           "   - une version récente d'AcrobatReader doit-être installée sur votre PC ;\n"
           "   - vérifier la présence du fichier.");
}

void GenOuvrirHtm(const std::string& folder, const std::string& name) {
    Ouvrir(folder, name, "Ouverture page HTML",
           "Impossible de lire le fichier ''%s'' :\n"
           "   - une version d'un explorateur Internet doit-être installée sur votre PC ;\n"
           "   - vérifier la présence du fichier.");
}

void GenOuvrirSW(const std::string& folder, const std::string& name) {
    Ouvrir(folder, name, "Ouverture fichier SolidWorks",
           "Impossible de lire le fichier ''%s'' :\n"
           "   - SolidWorks 2001 ou le Viewer doit-être installée sur votre PC ;");
}

void GenOuvrirAgn(const std::string& folder, const std::string& name) {
    Ouvrir(folder, name, "Ouverture projet AUTOMGEN",
           "Impossible de lire le fichier ''%s'' :\n"
           "   - une version de AUTOMGEN V7 doit-être installée sur votre PC ;\n"
           "   - vérifier la présence du fichier.");
}

void GenLancerApplication(const std::string& path, int showMode) {
    SetWaitCursor(1);
    int handle = -1;
    bool enMarche = true;
    if (LaunchExecutableEx(path.c_str(), showMode, &handle) == 0) {
        // A program that ends before it is ever seen running must not hold
        // the bench here: the wait is bounded.
        const double debut = Timer();
        while (ExecutableHasTerminated(handle) != 0) {
            if (Timer() - debut >= kGenAttenteDemarrage) {
                enMarche = false;
                break;
            }
            Delay(kPasAttente);
        }
        // Nobody asks about this program again; the engine lets it go.
        RetireExecutableHandle(handle);
    }
    if (enMarche) Delay(kGenAttenteDemarrage);
    SetWaitCursor(0);
}

GenInfoFichier GenGetVersionInfo(const std::string& path, bool show, bool full, bool withFlags) {
    GenInfoFichier info = GenLireInfoFichier(path, withFlags);
    if (show) MessagePopup("Informations Fichier", GenTexteInfoFichier(info, full));
    return info;
}
