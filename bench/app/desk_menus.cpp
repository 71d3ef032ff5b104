#include "bench/app/desk_menus.h"

#include "bench/app/desk.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_table.h"
#include "bench/link/hover.h"
#include "bench/link/message_panels.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/ui/userint.h"

using namespace kdx_bureau;

namespace {

const char* const kFichierPanneaux = "FKdx.uir";
constexpr int kGaucheMenus = 210;

// Runs the menu until its first commit; the control committed, or 0 when
// the menu cannot be shown.
int ChoisirDansMenu(int desk, int numero, int compte, const int survol[], bool dimSchema) {
    const int menu = LoadPanel(desk, kFichierPanneaux, numero);
    if (menu <= 0) return 0;
    SetPanelPos(menu, VAL_AUTO_CENTER, kGaucheMenus);
    if (dimSchema) {
        const bool asservi = KorCartePresente(1) && KorG.carte(1).asservi() != 0;
        SetCtrlAttribute(menu, kMesuresSchemaBloc, ATTR_DIMMED, asservi ? 0 : 1);
    }
    SetPanelAttribute(menu, ATTR_CLOSE_ITEM_VISIBLE, 1);
    DisplayPanel(menu);
    int choix = 0;
    for (;;) {
        GenSurvolBp(menu, compte, 0, survol);
        KorBrasGereErreur();
        int panneau = 0, controle = 0;
        const int evenement = GetUserEvent(0, &panneau, &controle);
        if (evenement == EVENT_COMMIT && panneau == menu) {
            choix = controle;
            break;
        }
        // Closed: back to the desk, as its back button.
        if (evenement == EVENT_CLOSE && panneau == menu) {
            choix = kMenuRetour;
            break;
        }
        if (SetActivePanel(menu) < 0) return 0;  // discarded behind our back
    }
    DiscardPanel(menu);
    return choix;
}

// The chosen window runs with the desk hidden.
void Lancer(int desk, const std::function<void()>& fenetre) {
    if (!fenetre) {
        KdxFenetreNonDisponible();
        return;
    }
    HidePanel(desk);
    fenetre();
    DisplayPanel(desk);
}

}  // namespace

KdxFenetresBureau& KdxFenetresAVenir() {
    static KdxFenetresBureau fenetres;
    return fenetres;
}

void KdxFenetreNonDisponible() {
    GenAfficheErreur(rte::Utf8ToCp1252("FENÊTRE NON DISPONIBLE"),
                     rte::Utf8ToCp1252("Cette fenêtre n'est pas encore disponible dans cette version du banc."), "",
                     "__Valider", 0, "");
}

void KdxMenuMesures(int desk) {
    const int survol[] = {kMesuresSchemaBloc, kMesuresCinematique, kMesuresReponse, kMesuresCouple, kMenuRetour};
    const KdxFenetresBureau& f = KdxFenetresAVenir();
    switch (ChoisirDansMenu(desk, kPanneauMesures, 5, survol, true)) {
        case kMesuresSchemaBloc: Lancer(desk, f.schemaBloc); break;
        case kMesuresReponse: Lancer(desk, f.reponse); break;
        case kMesuresCinematique: Lancer(desk, f.cinematique); break;
        case kMesuresCouple: Lancer(desk, f.couple); break;
        default: break;
    }
}

void KdxMenuExercices(int desk) {
    const int survol[] = {kExercice1, kExercice2, kExercice3, kMenuRetour};
    const KdxFenetresBureau& f = KdxFenetresAVenir();
    switch (ChoisirDansMenu(desk, kPanneauExercices, 4, survol, false)) {
        case kExercice3: Lancer(desk, f.exercice3); break;
        case kExercice2: Lancer(desk, f.exercice2); break;
        case kExercice1: Lancer(desk, f.exercice1); break;
        default: break;
    }
}
