// The arm test panel's motion panels: positioning, one ramp, open-loop
// motor and manual jog.

#include <initializer_list>

#include "bench/link/arm_test_panel.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/order_layer.h"
#include "bench/link/planner.h"
#include "bench/rte/ui/userint.h"

namespace {

const char* const kFichierPanneaux = "FenBras.uir";
constexpr int kPanneauJog = 7;
constexpr int kPanneauMoteur = 8;
constexpr int kPanneauDeplacer = 9;
constexpr int kPanneauRampe = 10;

// An axis can move when its board is present and its loop setting is not zero. It is evaluated
// afresh at each call, so a board lost while a panel is open stops qualifying at once.
bool PeutBouger(int n) { return KorCartePresente(n) && KorG.carte(n).asservi() != 0; }

void Griser(int p, std::initializer_list<int> controles) {
    for (int c : controles) SetCtrlAttribute(p, c, ATTR_DIMMED, 1);
}

// The positioning panel's axes that cannot move, dimmed (at opening, and
// those the link lost since, told by the arm panel's timer); with no board
// left at all, nothing to send either.
void GriserDeplacer(int p) {
    for (int n = 1; n <= 8; ++n) {
        // Three controls per axis: planned position, measured position and target. Axis 2 gives
        // 17, 18 and 4. Controls are dimmed here and never lit again while the panel is open.
        if (!PeutBouger(n)) Griser(p, {14 + 3 * (n - 1), 15 + 3 * (n - 1), n + 2});
    }
    if (KorBrasAucuneCarte()) Griser(p, {11, 12});
}

// The single-ramp panel of an axis that cannot move, or can no longer.
void GriserRampe(int p, int board) {
    if (!PeutBouger(board)) Griser(p, {6, 8, 9, 5, 4, 3});
}

// A board absent (never there, or the link lost and told by the arm
// panel's timer) takes neither power nor command: the controls show it.
void GriserMoteur(int p, int board) {
    if (!KorCartePresente(board)) Griser(p, {4, 5, 2});
}

// Polls once without waiting and returns the committed control, or 0 when there was none. Callers
// must therefore loop, and may do other work between polls.
int Commit() {
    int panneau = 0, controle = 0;
    return GetUserEvent(0, &panneau, &controle) == EVENT_COMMIT ? controle : 0;
}

int LireEntier(int p, int c) {
    int v = 0;
    GetCtrlVal(p, c, &v);
    return v;
}

}  // namespace

// Shows planned and measured positions once, at opening, then waits for targets. Either send
// button closes the panel, so following the motion is left to the caller.
void KorBrasDeplacer() {
    const int p = LoadPanel(KorBrasPanneau(), kFichierPanneaux, kPanneauDeplacer);
    if (p <= 0) return;
    for (int n = 1; n <= 8; ++n) {
        const int prevue = 14 + 3 * (n - 1), mesuree = 15 + 3 * (n - 1), cible = n + 2;
        SetCtrlVal(p, 13 + 3 * (n - 1), KorG.carte(n).nom());
        int position = 0, prochaine = 0;
        if (PeutBouger(n)) {
            position = KorLirePositionAxe(n);
            prochaine = KorProchainePositionAxe(n);
        }
        // The axis's low and high stops bound the target control, and are set before a value is
        // put in it. They are cast to int, the type the target is read back in.
        SetCtrlAttribute(p, cible, ATTR_MIN_VALUE, static_cast<int>(KorG.carte(n).buteeBasse()));
        SetCtrlAttribute(p, cible, ATTR_MAX_VALUE, static_cast<int>(KorG.carte(n).buteeHaute()));
        SetCtrlVal(p, prevue, prochaine);
        // The target starts at the planned position, so an axis the operator leaves alone is asked
        // for the position it already had planned.
        SetCtrlVal(p, cible, prochaine);
        // An axis that cannot move shows 0; one that can but did not answer keeps the control's
        // initial content, so a 0 is not mistaken for a measurement.
        if (!PeutBouger(n) || KorReponseRecue(n)) SetCtrlVal(p, mesuree, position);
    }
    GriserDeplacer(p);
    InstallPopup(p);
    for (;;) {
        const int c = Commit();
        // Repeated after each poll because the poll may have let the timer run and declare boards
        // lost.
        GriserDeplacer(p);
        if (c == 11 || c == 12) {
            int cibles[9] = {};
            // All eight targets are gathered, dimmed ones included, in an array indexed by board
            // number with slot 0 unused.
            for (int n = 1; n <= 8; ++n) cibles[n] = LireEntier(p, n + 2);
            if (c == 11) {
                KorPositionDesiree(cibles);
            } else {
                double duree = 0;
                // Control 12 goes through KorMouvementVers with 100.0 as speed argument, where
                // control 11 passes the targets on directly. The duration it gives back is not
                // used here.
                KorMouvementVers(cibles, 100.0, &duree);
            }
            break;
        }
        if (c == 2) break;
    }
    DiscardPanel(p);
}

void KorBrasEnvoyerRampe(int board) {
    double duree = 0.0;
    // Both arrays are indexed by board number and stay zero except at the chosen board, so
    // KorRampe receives zero acceleration and speed for the other axes.
    double accelerations[9] = {};
    double vitesses[9] = {};
    const int p = LoadPanel(KorBrasPanneau(), kFichierPanneaux, kPanneauRampe);
    if (p <= 0) return;
    SetCtrlVal(p, 7, KorG.carte(board).nom());
    GriserRampe(p, board);
    if (PeutBouger(board)) {
        SetCtrlVal(p, 8, KorProchainePositionAxe(board));
        const int position = KorLirePositionAxe(board);
        // Without an answer the measured position is left unwritten, rather than showing a value
        // the board did not give.
        if (KorReponseRecue(board)) SetCtrlVal(p, 9, position);
    }
    InstallPopup(p);
    for (;;) {
        const int c = Commit();
        GriserRampe(p, board);
        if (c == 6) {
            GetCtrlVal(p, 5, &duree);
            GetCtrlVal(p, 4, &accelerations[board]);
            GetCtrlVal(p, 3, &vitesses[board]);
            KorRampe(duree, accelerations, vitesses);
            // Generation 0 takes a separate start order once the ramp has been sent; the other
            // generations get none from here.
            if (KorG.generation() == 0) KorDepartRampes();
            break;
        }
        if (c == 2) break;
    }
    DiscardPanel(p);
}

// Drives one motor in open loop. The loop acts on commits only: each one updates the power state
// or the command, sends the command, then reads the current back.
void KorBrasCommanderMoteur(int board) {
    const int p = LoadPanel(KorBrasPanneau(), kFichierPanneaux, kPanneauMoteur);
    if (p <= 0) return;
    SetPanelAttribute(p, ATTR_TITLE, "COMMANDER MOTEUR " + KorG.carte(board).nom() + " : ");
    SetCtrlVal(p, 4, 1);
    // Follows control 4, which is set to 1 just above, and decides whether a command is sent after
    // each commit.
    int puissance = 1;
    int commande = 0;
    GriserMoteur(p, board);
    InstallPopup(p);
    for (;;) {
        const int c = Commit();
        GriserMoteur(p, board);
        // With no commit nothing is sent or read, so the current shown dates from the operator's
        // last action.
        if (c == 0) continue;
        if (c == 3) break;
        if (c == 2) {
            // Zeroes the command and its control, then falls through to the common send below,
            // which carries the zero to the board.
            commande = 0;
            SetCtrlVal(p, 5, 0);
        } else if (c == 4) {
            puissance = LireEntier(p, 4);
            if (puissance == 0) {
                KorCouperPuissance(board);
            } else {
                KorMettrePuissance(board);
            }
        } else if (c == 5) {
            commande = LireEntier(p, 5);
        }
        // With the power off the command is kept but not sent; it goes out at the next commit that
        // finds the power on.
        if (puissance) KorCommanderEnBO(board, commande);
        const int courant = KorLireCourant(board);
        if (KorReponseRecue(board) || !KorCartePresente(board)) SetCtrlVal(p, 6, courant);
    }
    DiscardPanel(p);
    // Closing the panel ends with a zero command, so the motor is not left driven by the last
    // value typed.
    KorCommanderEnBO(board, 0);
}

void KorBrasPilotageManu(int parent, int top, int left, int speedPercent) {
    const int p = LoadPanel(parent, kFichierPanneaux, kPanneauJog);
    if (p <= 0) return;
    // Passing -1 for both coordinates keeps the position given by the panel resource; any other
    // pair moves the panel.
    if (top != -1 || left != -1) SetPanelPos(p, top, left);
    for (int n = 1; n <= 8; ++n) {
        // Axis n has its name, planned and measured positions in three controls from 20 + 3 * (n -
        // 1), and its two jog buttons in 2n + 2 and 2n + 3. Axis 8 gives 41 to 43, then 18 and 19.
        const int nom = 20 + 3 * (n - 1);
        SetCtrlVal(p, nom, KorG.carte(n).nom());
        if (!PeutBouger(n)) {
            for (int c : {nom, nom + 1, nom + 2, 2 * n + 2, 2 * n + 3}) SetCtrlAttribute(p, c, ATTR_DIMMED, 1);
        }
    }
    // No board left to stop (a loss closes the panel once told).
    if (KorBrasAucuneCarte()) Griser(p, {3});
    // The loop below handles errors and reads positions itself, so the arm panel's timer is held
    // until the panel is gone.
    SuspendTimerCallbacks();
    InstallPopup(p);
    for (;;) {
        const int c = Commit();
        if (c != 0) {
            const int pas = LireEntier(p, 44);
            if (c == 2) break;
            if (c == 3) {
                KorStopper(1);
            } else if (c >= 4 && c <= 19) {
                // Integer division pairs the buttons: 4 and 5 give axis 1, 18 and 19 give axis 8.
                // The even button moves by plus the step, the odd one by minus the step.
                const int n = (c - 2) / 2;
                double duree = 0;
                KorMouvementRelatifAxe(n, c % 2 == 0 ? pas : -pas, speedPercent, &duree);
            }
        }
        // Placed after the orders and before the refresh, so an error raised by a move is shown
        // and closes the panel before more reads are sent.
        if (KorBrasGereErreur()) break;
        for (int n = 1; n <= 8; ++n) {
            const bool bouge = PeutBouger(n);
            SetCtrlVal(p, 21 + 3 * (n - 1), bouge ? KorProchainePositionAxe(n) : 0);
            if (!bouge) {
                SetCtrlVal(p, 22 + 3 * (n - 1), 0);
            } else {
                const int position = KorLirePositionAxe(n);
                // A silent axis keeps its last measured position, while an axis that cannot move
                // is reset to 0 above.
                if (KorReponseRecue(n)) SetCtrlVal(p, 22 + 3 * (n - 1), position);
            }
        }
    }
    DiscardPanel(p);
    ResumeTimerCallbacks();
}
