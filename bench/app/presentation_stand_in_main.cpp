// Dezuravo_KORDAX: stands in for the bench's context presentation until the
// scene player plays it. Says so in a window and ends when that window is
// closed, or when the desk ends it.

#include "bench/rte/cp1252.h"
#include "bench/rte/startup.h"
#include "bench/rte/ui/userint.h"

int main(int /*argc*/, char** argv) {
    if (!InitCVIRTE(0, argv, 0)) return 1;
    MessagePopup(rte::Utf8ToCp1252("Présentation KORDAX"),
                 rte::Utf8ToCp1252("La présentation du banc n'est pas encore disponible : le lecteur de scénarios "
                                   "qui la joue n'est pas encore livré.\n\nFermez cette fenêtre pour revenir au banc."));
    return 0;
}
