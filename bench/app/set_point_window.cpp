/*
 * Lets the operator pick a target for axis 1 in a loop that runs until a button or the close box
 * ends it. The degrees field and the points field describe one target, held in points in a single
 * variable, and an entry in either rewrites the other. Each turn also refreshes the measured
 * position and greys the two send buttons while board 1 is absent. The order goes out after the
 * panel is discarded, according to the choice that ended the loop.
 */
#include "bench/app/set_point_window.h"

#include "bench/app/software_trapezoid.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/hover.h"
#include "bench/link/order_layer.h"
#include "bench/link/units.h"
#include "bench/rte/ui/userint.h"

using namespace kdx_consigne;

namespace {

const char* const kFichierPanneaux = "FKdx.uir";

// Bounds a target to the soft limits of board 1, read again at each call. It serves the degrees
// entry, whose control is given no range here, unlike the points control.
int Borner(int points) {
    KorCarteLue c = KorG.carte(1);
    if (points > c.buteeHaute()) return c.buteeHaute();
    if (points < c.buteeBasse()) return c.buteeBasse();
    return points;
}

}  // namespace

void KdxEnvoyerConsigne(int parent, int top, int left) {
    const int p = LoadPanel(parent, kFichierPanneaux, kPanneau);
    if (p <= 0) return;
    SetPanelPos(p, top, left);
    SetCtrlAttribute(p, kCiblePoints, ATTR_MAX_VALUE, KorG.carte(1).buteeHaute());
    SetCtrlAttribute(p, kCiblePoints, ATTR_MIN_VALUE, KorG.carte(1).buteeBasse());

    // The target starts from the planned position, not the measured one, so sending without an
    // edit asks for the place where the plan already ends.
    const int prevue = KorProchainePositionAxe(1);
    int cible = prevue;
    SetCtrlVal(p, kConsigneDegres, KorPosEnDegres(1, prevue));
    SetCtrlVal(p, kConsignePoints, prevue);
    SetCtrlVal(p, kCibleDegres, KorPosEnDegres(1, prevue));
    SetCtrlVal(p, kCiblePoints, prevue);
    SetPanelAttribute(p, ATTR_CLOSE_ITEM_VISIBLE, 1);
    DisplayPanel(p);

    const int survol[] = {kEnvoyerTrapeze, kEnvoyerDirect, kFermer};
    int choix = 0;
    while (choix == 0) {
        GenSurvolBp(p, 3, 0, survol);
        const int mesure = KorLirePositionAxe(1);
        // Without a reply the measured fields keep the last position that was really read.
        if (KorReponseRecue(1)) {
            SetCtrlVal(p, kMesureDegres, KorPosEnDegres(1, mesure));
            SetCtrlVal(p, kMesurePoints, mesure);
        }
        KorBrasGereErreur();
        // The board lost (told), or never there: nothing would take the
        // target, and the buttons show it.
        const int sansCarte = KorCartePresente(1) ? 0 : 1;
        SetCtrlAttribute(p, kEnvoyerDirect, ATTR_DIMMED, sansCarte);
        SetCtrlAttribute(p, kEnvoyerTrapeze, ATTR_DIMMED, sansCarte);
        int panneau = 0, controle = 0;
        const int evenement = GetUserEvent(0, &panneau, &controle);
        // Closed: as its close button, nothing is sent.
        if (evenement == EVENT_CLOSE && panneau == p) choix = kFermer;
        if (evenement == EVENT_COMMIT && panneau == p) {
            switch (controle) {
                case kFermer:
                case kEnvoyerDirect:
                case kEnvoyerTrapeze: choix = controle; break;
                case kCibleDegres: {
                    double degres = 0;
                    GetCtrlVal(p, kCibleDegres, &degres);
                    // The points field then shows the bounded target, which is the value the send
                    // buttons use.
                    cible = Borner(KorPosEnPts(1, degres));
                    SetCtrlVal(p, kCiblePoints, cible);
                    SetActiveCtrl(p, kFermer);
                    break;
                }
                case kCiblePoints:
                    GetCtrlVal(p, kCiblePoints, &cible);
                    SetCtrlVal(p, kCibleDegres, KorPosEnDegres(1, cible));
                    SetActiveCtrl(p, kFermer);
                    break;
                default: break;
            }
        }
        int visible = 0;
        // The return also drops a choice made in this same turn, so nothing is sent.
        if (GetPanelAttribute(p, ATTR_VISIBLE, &visible) < 0) return;  // discarded behind our back
        if (choix == 0) SetActivePanel(p);
    }
    // An entry field that still has the focus would hand its text back as
    // the window goes; the focus leaves it first.
    SetActiveCtrl(p, kFermer);
    DiscardPanel(p);
    if (choix == kEnvoyerDirect) {
        KorPositionDesireeAxe(1, cible);
    } else if (choix == kEnvoyerTrapeze) {
        KdxLanceTrapeze(cible);
    }
}
