/*
 * Connects and disconnects board 1 from the desk's switch. Switching on runs a modal event loop
 * that writes nothing to the board table until the user validates; the slow reconnection then runs
 * after the loop, with the panel still open to show progress. Switching off shuts the arm down on
 * the spot. Both paths end by refreshing the connection display.
 */
#include "bench/app/link_setup_window.h"

#include "bench/app/desk.h"
#include "bench/app/program_start.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/hover.h"
#include "bench/link/order_layer.h"
#include "bench/rte/clock.h"
#include "bench/rte/ui/userint.h"

using namespace kdx_liaison;

namespace {

const char* const kFichierPanneaux = "FKdx.uir";
// Lets the boards settle before the desk asks them again.
constexpr double kAttenteConnexion = 1.0;

}  // namespace

void KdxFenInitCom(int parent, int top, int left) {
    const int p = LoadPanel(parent, kFichierPanneaux, kPanneau);
    // Zero or a negative code means no panel: the table and the link stay as they were.
    if (p <= 0) return;
    SetPanelPos(p, top, left);
    SetCtrlVal(p, kPort, KorG.carte(1).port());
    SetPanelAttribute(p, ATTR_CLOSE_ITEM_VISIBLE, 1);
    DisplayPanel(p);

    const int survol[] = {kPort, kValider, kAnnuler};
    bool connecter = false;
    for (;;) {
        GenSurvolBp(p, 3, 0, survol);
        int panneau = 0, controle = 0;
        const int evenement = GetUserEvent(0, &panneau, &controle);
        // Closed: as its cancel button.
        if (evenement == EVENT_CLOSE && panneau == p) break;
        if (evenement == EVENT_COMMIT && panneau == p) {
            if (controle == kValider) {
                int port = 0;
                GetCtrlVal(p, kPort, &port);
                KorG.carte(1).setPort(port);
                connecter = true;
                break;
            }
            if (controle == kAnnuler) break;
        }
        int visible = 0;
        // The handle is already dead here, so it returns without DiscardPanel, and a port chosen
        // earlier is not connected.
        if (GetPanelAttribute(p, ATTR_VISIBLE, &visible) < 0) return;  // discarded behind our back
    }

    if (connecter) {
        SetWaitCursor(1);
        SetCtrlAttribute(p, kChoix1, ATTR_VISIBLE, 0);
        SetCtrlAttribute(p, kChoix2, ATTR_VISIBLE, 0);
        SetCtrlAttribute(p, kConnexionEnCours, ATTR_VISIBLE, 1);
        // The event loop is over, so the progress text has to be painted now, before the blocking
        // calls below.
        ProcessDrawEvents();
        KorG.carte(1).setPresent(1);
        // The new port and the present flag reach the file before the boards restart from it.
        KorBrasSauverConf(kKdxFichierConf);
        KorBrasInitCartes(kLiaisonRs232, kKdxFichierConf);
        Delay(kAttenteConnexion);
        SetWaitCursor(0);
    }
    DiscardPanel(p);
}

int FKdxSwConnecter(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
                    int /*eventData2*/) {
    if (event != EVENT_COMMIT) return 0;
    short valeur = 0;
    GetCtrlVal(panel, control, &valeur);
    ProcessDrawEvents();
    if (valeur == 0) {
        // The stop and the power cut are orders to the board, so they go out before KorQuitter
        // closes the link.
        KorStopper(0);
        KorCouperPuissance(0);
        KorQuitter();
        KorG.carte(1).setPresent(0);
    } else {
        // The desk is inactive only while the set-up window runs; this call returns once that
        // window is done, cancelled or not.
        KdxBureauInactif(panel);
        KdxFenInitCom(panel, VAL_AUTO_CENTER, kGauche);
        KdxBureauActif(panel);
    }
    // A cancelled or failed connection shows the switch off again at once.
    KdxAfficherConnexion(panel);
    return 0;
}
