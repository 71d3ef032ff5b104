#include "bench/app/desk_menus.h"

#include "bench/app/block_diagram.h"
#include "bench/app/desk.h"
#include "bench/app/exercise_framework.h"
#include "bench/app/kinematics_window.h"
#include "bench/app/response_window.h"
#include "bench/app/torque_measurement.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_table.h"
#include "bench/link/hover.h"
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
template <typename Fenetre>
void Lancer(int desk, Fenetre&& fenetre) {
    HidePanel(desk);
    fenetre();
    DisplayPanel(desk);
}

}  // namespace

void KdxMenuMesures(int desk) {
    const int survol[] = {kMesuresSchemaBloc, kMesuresCinematique, kMesuresReponse, kMesuresCouple, kMenuRetour};
    switch (ChoisirDansMenu(desk, kPanneauMesures, 5, survol, true)) {
        case kMesuresSchemaBloc: Lancer(desk, KdxSchemaBloc); break;
        case kMesuresReponse: Lancer(desk, KdxFenetreReponse); break;
        case kMesuresCinematique: Lancer(desk, KdxGereSchemaCinetique); break;
        case kMesuresCouple: Lancer(desk, KdxMesuresCoupleGererFen); break;
        default: break;
    }
}

void KdxMenuExercices(int desk) {
    const int survol[] = {kExercice1, kExercice2, kExercice3, kMenuRetour};
    // What an exercise returns (-1 when its text cannot be read) changes
    // nothing here: its message has been shown.
    switch (ChoisirDansMenu(desk, kPanneauExercices, 4, survol, false)) {
        case kExercice3: Lancer(desk, KdxTp3); break;
        case kExercice2: Lancer(desk, KdxTp2); break;
        case kExercice1: Lancer(desk, KdxTp1); break;
        default: break;
    }
}
