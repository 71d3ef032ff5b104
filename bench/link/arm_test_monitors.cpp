// The arm test panel's monitors: board information, inputs and outputs,
// encoders. They poll without waiting, so they refresh as fast as the
// boards answer.

#include "bench/link/arm_test_panel.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/ui/userint.h"

namespace {

// Resource file the panels are loaded from; the constants below are panel numbers in it, so both
// must change together when the resource is edited.
const char* const kFichierPanneaux = "FenBras.uir";
constexpr int kPanneauInfo = 3;
constexpr int kPanneauCodeurs = 5;
constexpr int kPanneauES = 6;

// What was last read from each board; kept between openings.
struct InfoCarte {
    int commande = 0, consigne = 0, position = 0, courant = 0, vitesse = 0;
};
// Indexed by board number 1 to 8; slot 0 is unused.
InfoCarte gInfo[9];

// First of board n's seven value controls. Blocks are eight controls apart with the name just
// before: board 1 has its name in 5 and values in 6 to 12, board 8 its name in 61 and values in 62
// to 68.
int Base(int n) { return 6 + 8 * (n - 1); }

// Works in two passes: it reads the boards into gInfo, then writes the controls. An error in the
// first pass ends it before anything is displayed, and KorBrasInfoCartes picks the error up on its
// next turn.
void RafraichirInfo(int p) {
    for (int n = 1; n <= 8; ++n) {
        if (!KorCartePresente(n)) continue;
        InfoCarte& i = gInfo[n];
        KorLireCCP(n, &i.commande, &i.consigne, &i.position);
        // Each further read is skipped once an error is latched, so no more orders go out before
        // the error is dealt with.
        if (KorErreur() == 0) i.courant = KorLireCourant(n);
        if (KorErreur() == 0) i.vitesse = KorLireVitesse(n);
        if (KorErreur() != 0) break;
    }
    if (KorErreur() != 0) return;
    int carte = 0;
    static const char* const kEtats[] = {" Bras à l'arrêt.", " Bras en cours de stabilisation ...",
                                         " Bras en fin de mouvement.", " Bras en mouvement ..."};
    const int etat = KorEtatMouvement(&carte);
    // The range test keeps the state within the four texts of kEtats.
    if (etat >= 0 && etat <= 3) SetCtrlVal(p, 2, rte::Utf8ToCp1252(kEtats[etat]));
    if (KorErreur() != 0) return;
    for (int n = 1; n <= 8; ++n) {
        if (!KorCartePresente(n)) continue;
        const int b = Base(n);
        SetCtrlVal(p, b, gInfo[n].consigne);
        SetCtrlVal(p, b + 1, KorProchainePositionAxe(n));
        SetCtrlVal(p, b + 2, gInfo[n].position);
        SetCtrlVal(p, b + 3, gInfo[n].vitesse);
        SetCtrlVal(p, b + 4, gInfo[n].commande);
        SetCtrlVal(p, b + 5, gInfo[n].courant);
        const int alimentation = KorAlimPuissanceOK(n);
        // Unlike the values above, this one is read during display, so it is written only if the
        // board answered this very request.
        if (KorReponseRecue(n)) SetCtrlVal(p, b + 6, alimentation);
    }
}

}  // namespace

void KorBrasInfoCartes() {
    const int p = LoadPanel(KorBrasPanneau(), kFichierPanneaux, kPanneauInfo);
    if (p <= 0) return;
    for (int n = 1; n <= 8; ++n) {
        SetCtrlVal(p, 5 + 8 * (n - 1), KorG.carte(n).nom());
        if (!KorCartePresente(n)) {
            for (int c = Base(n); c <= Base(n) + 6; ++c) SetCtrlAttribute(p, c, ATTR_DIMMED, 1);
        }
    }
    // No board left: a stop would reach nothing, and its button shows it.
    if (KorBrasAucuneCarte()) SetCtrlAttribute(p, 3, ATTR_DIMMED, 1);
    // This loop reports errors itself, so the arm panel's timer, which does the same and polls
    // positions, is held until the panel closes.
    SuspendTimerCallbacks();
    InstallPopup(p);
    for (;;) {
        int panneau = 0, controle = 0;
        if (GetUserEvent(0, &panneau, &controle) == EVENT_COMMIT) {
            if (controle == 3) KorStopper(1);
            if (controle == 4) break;
        }
        // Checked before the refresh: once an error has been shown the monitor closes rather than
        // polling on.
        if (KorBrasGereErreur()) break;
        RafraichirInfo(p);
    }
    DiscardPanel(p);
    ResumeTimerCallbacks();
}

// Timer callbacks stay active here, so errors met by these reads are left to the arm panel's timer
// to report.
void KorBrasLireES(int board) {
    const int p = LoadPanel(KorBrasPanneau(), kFichierPanneaux, kPanneauES);
    if (p <= 0) return;
    SetPanelAttribute(p, ATTR_TITLE, "E/S " + KorG.carte(board).nom() + " : ");
    InstallPopup(p);
    for (;;) {
        // A read that got no answer leaves its control as it was.
        int e1 = 0, e2 = 0;
        KorLireTor(board, &e1, &e2);
        // A present but silent board is skipped, while an absent one has its values written since
        // no answer is expected from it.
        if (KorReponseRecue(board) || !KorCartePresente(board)) {
            SetCtrlVal(p, 3, e1);
            SetCtrlVal(p, 4, e2);
        }
        for (int voie = 0; voie < 8; ++voie) {
            int v = 0;
            KorLireAnaAxe(board, voie, &v);
            // Controls run backwards: channel 0 goes to control 12 and channel 7 to control 5.
            if (KorReponseRecue(board) || !KorCartePresente(board)) SetCtrlVal(p, 12 - voie, v);
        }
        int panneau = 0, controle = 0;
        if (GetUserEvent(0, &panneau, &controle) == EVENT_COMMIT && controle == 2) break;
    }
    DiscardPanel(p);
}

void KorBrasLireCodeurs() {
    // Control numbers by board, entry 0 being padding. Boards 1 to 7 go down in pairs from 17 and
    // 18 to 5 and 6; board 8 uses 2 and 3, because 4 is the control that closes the panel.
    static const int kNom[9] = {0, 17, 15, 13, 11, 9, 7, 5, 2};
    static const int kCompte[9] = {0, 18, 16, 14, 12, 10, 8, 6, 3};
    const int p = LoadPanel(KorBrasPanneau(), kFichierPanneaux, kPanneauCodeurs);
    if (p <= 0) return;
    for (int n = 1; n <= 8; ++n) {
        SetCtrlVal(p, kNom[n], KorG.carte(n).nom());
        SetCtrlAttribute(p, kCompte[n], ATTR_DIMMED, KorCartePresente(n) ? 0 : 1);
    }
    InstallPopup(p);
    for (;;) {
        for (int n = 1; n <= 8; ++n) {
            const int compte = KorLireCodeur(n);
            // Generation 1 and absent boards are not asked: they show 0.
            const bool demande = KorCartePresente(n) && KorG.generation() != 1;
            if (!demande || KorReponseRecue(n)) SetCtrlVal(p, kCompte[n], compte);
        }
        int panneau = 0, controle = 0;
        if (GetUserEvent(0, &panneau, &controle) == EVENT_COMMIT && controle == 4) break;
    }
    DiscardPanel(p);
}
