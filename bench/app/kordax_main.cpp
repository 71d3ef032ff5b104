// Kordax: the bench program.

#include "bench/app/program_start.h"
#include "bench/rte/folders.h"
#include "bench/rte/startup.h"

int main(int /*argc*/, char** argv) {
    if (!InitCVIRTE(0, argv, 0)) return -1;
    KdxEnregistrerVersion();
    KdxEnregistrerCallbacks();
    // Every file the program names is relative to its own folder.
    char dossier[MAX_PATHNAME_LEN];
    if (GetProjectDir(dossier) == 0) SetDir(dossier);
    if (KdxAccueil(0) == 1) KdxLancerBanc(0);
    return 0;
}
