#include "bench/app/desk.h"

#include "bench/app/program_start.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_table.h"
#include "bench/link/hover.h"
#include "bench/rte/ui/userint.h"

namespace {

const char* const kFichierPanneaux = "FKdx.uir";
constexpr int kPanneauBureau = 6;
constexpr int kQuitter = 2;
constexpr int kVoyantAsservi = 21;
constexpr int kVoyantPresent = 22;

// Writes a value only when it changed, so a loop that never waits does not
// redraw on every turn.
void Ecrire(int panneau, int controle, int valeur, int* dernier) {
    if (valeur == *dernier) return;
    SetCtrlVal(panneau, controle, valeur);
    *dernier = valeur;
}

}  // namespace

void KdxBureau(int parent) {
    const int p = LoadPanel(parent, kFichierPanneaux, kPanneauBureau);
    if (p <= 0) return;
    SetPanelAttribute(p, ATTR_TITLE, KdxTitreG);
    int largeur = 0;
    if (parent != 0 && GetPanelAttribute(parent, ATTR_WIDTH, &largeur) >= 0 && largeur <= 800) SetPanelPos(p, 0, 0);
    DisplayPanel(p);

    const int survol[] = {kQuitter};
    int present = -1, asservi = -1;
    for (;;) {
        GenSurvolBp(p, 1, 0, survol);
        const int carte1 = KorCartePresente(1) ? 1 : 0;
        Ecrire(p, kVoyantPresent, carte1, &present);
        Ecrire(p, kVoyantAsservi, carte1 && KorG.carte(1).asservi() == 1 ? 1 : 0, &asservi);
        KorBrasGereErreur();
        int panneau = 0, controle = 0;
        if (GetUserEvent(0, &panneau, &controle) == EVENT_COMMIT && panneau == p && controle == kQuitter) break;
        int visible = 0;
        if (GetPanelAttribute(p, ATTR_VISIBLE, &visible) < 0) return;
    }
    DiscardPanel(p);
}
