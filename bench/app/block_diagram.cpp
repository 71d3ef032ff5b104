/*
 * Runs the diagram window, the positioning popup and the documents window, each in its own polling
 * loop: refresh or hover, deal with board errors, take an event without waiting, then act on it.
 * The loops also test that their panel still exists, since something else may discard it while
 * they run. Live values are read from the board in points and converted with axis 1's units. The
 * diagram window and the positioning popup dim what lies beneath a window and light it again
 * afterwards.
 */
#include "bench/app/block_diagram.h"

#include <cstdio>
#include <iterator>

#include "bench/app/program_start.h"
#include "bench/app/set_point_window.h"
#include "bench/app/software_trapezoid.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/document_openers.h"
#include "bench/link/hover.h"
#include "bench/link/message_panels.h"
#include "bench/link/order_layer.h"
#include "bench/link/planner.h"
#include "bench/link/units.h"
#include "bench/rte/clock.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/ui/userint.h"

namespace {

const char* const kFichierPanneaux = "FKdx.uir";
const char* const kDossierDocuments = "Doc\\";
const char* const kDossierAide = "ALire\\";

// Where the set-point window opens in the block diagram window: under the
// diagram, which stays in sight.
constexpr int kHautConsigne = 380;

// Positioning: a planned move at full speed, given 10 s to end, then a
// moment for the arm to settle on the exact target.
constexpr double kPourcentVitesse = 100.0;
constexpr double kAttenteArret = 10.0;
constexpr double kStabilisation = 1.0;

// Presence is tested first, so the loop flag left in the table for an absent board does not count.
bool Asservi1() { return KorCartePresente(1) && KorG.carte(1).asservi() != 0; }

// A popup discarded behind the loop's back ends it.
bool Disparu(int panel) {
    // The call fails on a discarded handle; the value read is not looked at, so a hidden panel
    // still counts as there.
    int visible = 0;
    return GetPanelAttribute(panel, ATTR_VISIBLE, &visible) < 0;
}

}  // namespace

void KdxAffSchemaBloc(int diagram) {
    using namespace kdx_schema;
    int commande = 0, consigne = 0, position = 0;
    KorLireCCP(1, &commande, &consigne, &position);
    // No answer: the diagram keeps what it last showed.
    if (KorCartePresente(1) && !KorReponseRecue(1)) return;
    SetCtrlVal(diagram, kConsigneDegres, KorPosEnDegres(1, consigne));
    SetCtrlVal(diagram, kConsignePoints, consigne);
    // Taken from the same reading as its neighbours: set-point 1200 and position 1180 show 20, and
    // an arm beyond the set-point shows a negative error.
    SetCtrlVal(diagram, kEcartPoints, consigne - position);
    SetCtrlVal(diagram, kPositionPoints, position);
    SetCtrlVal(diagram, kPositionDegres, KorPosEnDegres(1, position));
}

void KdxSchemaBloc() {
    using namespace kdx_schema;
    const int cadre = LoadPanel(0, kFichierPanneaux, kPanneau);
    if (cadre <= 0) return;
    SetPanelAttribute(cadre, ATTR_TITLE, KdxTitreG);
    const int schema = LoadPanel(cadre, kFichierPanneaux, kPanneauSchema);
    if (schema <= 0) {
        DiscardPanel(cadre);
        return;
    }
    // The diagram is part of the window's face: no frame around it, and
    // nothing for the user to drag.
    SetPanelAttribute(schema, ATTR_FRAME_VISIBLE, 0);
    SetCtrlAttribute(cadre, kSchemaOrganique, ATTR_LABEL_VISIBLE, 0);
    SetPanelAttribute(cadre, ATTR_CLOSE_ITEM_VISIBLE, 1);
    DisplayPanel(cadre);
    DisplayPanel(schema);
    SetActivePanel(cadre);

    const int survol[] = {kSchemaOrganique, kFermer, kConsigne};
    for (;;) {
        GenSurvolBp(cadre, 3, 1, survol);
        KdxAffSchemaBloc(schema);
        KdxTermineTrapeze();
        KorBrasGereErreur();
        // No set-point for a board lost (told) or never there.
        SetCtrlAttribute(cadre, kConsigne, ATTR_DIMMED, KorCartePresente(1) ? 0 : 1);
        int panneau = 0, controle = 0;
        // Zero means do not wait: with no event the loop goes round again and the figures stay
        // live.
        const int evenement = GetUserEvent(0, &panneau, &controle);
        // Closed: as its close button.
        if (evenement == EVENT_CLOSE && panneau == cadre) break;
        if (evenement == EVENT_COMMIT && panneau == cadre) {
            if (controle == kFermer) break;
            if (controle == kConsigne) {
                // This loop stands still until KdxEnvoyerConsigne returns, so it does not refresh
                // the diagram meanwhile. Both panels show it by being dimmed.
                SetPanelAttribute(cadre, ATTR_DIMMED, 1);
                SetPanelAttribute(schema, ATTR_DIMMED, 1);
                KdxEnvoyerConsigne(cadre, kHautConsigne, VAL_AUTO_CENTER);
                SetPanelAttribute(cadre, ATTR_DIMMED, 0);
                SetPanelAttribute(schema, ATTR_DIMMED, 0);
            } else if (controle == kSchemaOrganique) {
                GenOuvrirPdf(kDossierAide, "SchemaOrganique.pdf");
            }
        }
        // The hover acts on the active panel only.
        if (SetActivePanel(cadre) < 0) return;  // discarded behind our back
    }
    // The child goes first: discarding cadre takes its children with it and would leave schema a
    // dead handle.
    DiscardPanel(schema);
    DiscardPanel(cadre);
}

void KdxPositionnerBras(int parent, int angle) {
    using namespace kdx_positionnement;
    // The test uses the position where the last ordered move ends, not a fresh measurement of the
    // arm. With a degree worth 50 points and a target of 4500, anything from 4450 to 4550
    // inclusive returns without a popup.
    const int prevue = KorProchainePositionAxe(1);
    const int tolerance = KorPasEnPts(1, 1.0);
    const int cible = KorPosEnPts(1, angle);
    if (prevue >= cible - tolerance && prevue <= cible + tolerance) return;

    SetPanelAttribute(parent, ATTR_DIMMED, 1);
    const int popup = LoadPanel(parent, kFichierPanneaux, kPanneau);
    if (popup <= 0) {
        SetPanelAttribute(parent, ATTR_DIMMED, 0);
        return;
    }
    char demande[40];
    // The two escapes are the Windows-1252 bytes for the accented a and the degree sign; 45 gives
    // a ten-character label.
    std::snprintf(demande, sizeof demande, "Bras \xE0 %d\xB0", angle);
    SetCtrlAttribute(popup, kBouton, ATTR_LABEL_TEXT, demande);
    InstallPopup(popup);

    const int survol[] = {kBouton};
    for (;;) {
        GenSurvolBp(popup, 1, 0, survol);
        KorBrasGereErreur();
        int panneau = 0, controle = 0;
        if (GetUserEvent(0, &panneau, &controle) == EVENT_COMMIT && panneau == popup && controle == kBouton) break;
        if (Disparu(popup)) {
            SetPanelAttribute(parent, ATTR_DIMMED, 0);
            return;
        }
    }
    // Tested after the click, since the board can be lost while the popup waits.
    if (!Asservi1()) {
        GenAfficheErreur("DEFAUT", rte::Utf8ToCp1252("KORDAX n'est ni présent ni asservi!!!"), "", "__Valider", 0,
                         "");
    } else {
        SetWaitCursor(1);
        double duree = 0;
        KorMouvementAxe(1, cible, kPourcentVitesse, &duree);
        // Waiting comes before the exact target is sent, which would otherwise reach the board
        // during the planned move.
        KorAttendreArret(kAttenteArret, 0);
        // The planner's steps round; the board ends on the exact target.
        KorPositionDesireeAxe(1, cible);
        Delay(kStabilisation);
        SetWaitCursor(0);
    }
    DiscardPanel(popup);
    SetPanelAttribute(parent, ATTR_DIMMED, 0);
}

void KdxDoc(int parent, int top, int left) {
    using namespace kdx_documents;
    // Listed in the order of the control ids, which index it: control 5 opens kNoms[5 - 3],
    // MCB-PMR411.pdf. The hover list below has another order and plays no part in that choice.
    static const char* const kNoms[] = {"MaxonRE035G.pdf", "LexiqueMoteurCC.pdf", "MCB-PMR411.pdf",
                                        "ManuelKordax.pdf", "CarteAxeKordax.pdf"};
    static_assert(std::size(kNoms) == kDernier - kPremier + 1);
    const int p = LoadPanel(parent, kFichierPanneaux, kPanneau);
    if (p <= 0) return;
    SetPanelPos(p, top, left);
    SetPanelAttribute(p, ATTR_CLOSE_ITEM_VISIBLE, 1);
    DisplayPanel(p);

    const int survol[] = {6, 7, 3, 5, 4, kFermer};
    for (;;) {
        GenSurvolBp(p, 6, 0, survol);
        KorBrasGereErreur();
        int panneau = 0, controle = 0;
        const int evenement = GetUserEvent(0, &panneau, &controle);
        // Closed: as its close button.
        if (evenement == EVENT_CLOSE && panneau == p) break;
        if (evenement == EVENT_COMMIT && panneau == p) {
            if (controle == kFermer) break;
            if (controle >= kPremier && controle <= kDernier) GenOuvrirPdf(kDossierDocuments, kNoms[controle - kPremier]);
        }
        if (SetActivePanel(p) < 0) return;  // discarded behind our back
    }
    DiscardPanel(p);
}

// Read from the board table at each call, so changed limits show at once.
double KdxButeeHauteDegres() { return KorPosEnDegres(1, KorG.carte(1).buteeHaute()); }

double KdxButeeBasseDegres() { return KorPosEnDegres(1, KorG.carte(1).buteeBasse()); }
