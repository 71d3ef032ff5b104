/*
 * Runs the arm panel's event loop and connects its menu and timer to the board functions.
 * KorBrasMenu stores the link type and settings file, registers the callbacks, loads the panel and
 * stays in RunUserInterface until KorBrasQuitter ends it. Meanwhile the timer reports errors and
 * refreshes the eight positions, and each menu item hides the panel or its displays, runs a modal
 * sub-panel, then shows them again. The panel handle, link type and file name are shared through
 * file-level variables, so these callbacks make sense only after KorBrasMenu has set them.
 */
#include "bench/link/arm_test_panel.h"

#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/message_panels.h"
#include "bench/link/order_layer.h"
#include "bench/rte/folders.h"
#include "bench/rte/ui/callbacks.h"
#include "bench/rte/ui/userint.h"

namespace {

const char* const kFichierPanneaux = "FenBras.uir";
constexpr int kPanneauBras = 4;
constexpr int kPanneauChoix = 1;
constexpr int kPremierAfficheur = 2;   // boards 1 to 8: controls 2 to 9

// 0 while the panel is not open; the sub-panels use it as their parent through KorBrasPanneau.
int gPanneauBras = 0;
int gTypeLiaison = 0;
std::string gFichierConf;
int gCodeSortie = 0;
KorBrasFenetreDyn gFenetreDyn;

// Called at opening and after each dialog that may change the board table, since names and
// presence are copied into the controls and do not follow the table by themselves.
void RafraichirLibelles() {
    for (int n = 1; n <= 8; ++n) {
        const int c = kPremierAfficheur + n - 1;
        SetCtrlAttribute(gPanneauBras, c, ATTR_DIMMED, KorCartePresente(n) ? 0 : 1);
        SetCtrlAttribute(gPanneauBras, c, ATTR_LABEL_TEXT, KorG.carte(n).nom());
    }
}

void MontrerAfficheurs(int visible) {
    for (int n = 1; n <= 8; ++n) SetCtrlAttribute(gPanneauBras, kPremierAfficheur + n - 1, ATTR_VISIBLE, visible);
}

void AfficherPositions() {
    int positions[9] = {};
    KorLirePosition(positions);
    for (int n = 1; n <= 8; ++n) {
        // A board that did not answer keeps the position it last showed.
        if (KorReponseRecue(n)) SetCtrlVal(gPanneauBras, kPremierAfficheur + n - 1, positions[n]);
    }
}

void MenuDyn(int, int, void*, int) {
    // The axis is asked for first, while the arm panel, parent of the chooser, is still visible.
    const int axe = KorBrasChoixAxe();
    HidePanel(gPanneauBras);
    // The result is not looked at, as the directory already exists from the second use on.
    MakeDir("RazIra");
    if (gFenetreDyn) gFenetreDyn(gPanneauBras, "MenuBras.dyncnf", "", axe, 1);
    DisplayPanel(gPanneauBras);
}

void MenuConfMateriel(int, int, void*, int) {
    HidePanel(gPanneauBras);
    KorBrasConfigurerMateriel(gPanneauBras, gTypeLiaison, gFichierConf);
    RafraichirLibelles();
    DisplayPanel(gPanneauBras);
}

void MenuParamAsser(int, int, void*, int) {
    HidePanel(gPanneauBras);
    KorBrasReglerAsservissement(gPanneauBras, gFichierConf);
    RafraichirLibelles();
    DisplayPanel(gPanneauBras);
}

void MenInfoCartes(int, int, void*, int) {
    MontrerAfficheurs(0);
    KorBrasInfoCartes();
    MontrerAfficheurs(1);
}

// KorBrasDeplacer returns as soon as its order is sent, so the information monitor opens next to
// follow the motion. It opens after a cancel too.
void MenMvt(int, int, void*, int) {
    MontrerAfficheurs(0);
    KorBrasDeplacer();
    KorBrasInfoCartes();
    MontrerAfficheurs(1);
}

// Same sequence as MenMvt for a single axis, chosen before the displays are hidden.
void MenRampe(int, int, void*, int) {
    const int axe = KorBrasChoixAxe();
    MontrerAfficheurs(0);
    KorBrasEnvoyerRampe(axe);
    KorBrasInfoCartes();
    MontrerAfficheurs(1);
}

void MenMoteur(int, int, void*, int) { KorBrasCommanderMoteur(KorBrasChoixAxe()); }

void MenES(int, int, void*, int) {
    const int axe = KorBrasChoixAxe();
    MontrerAfficheurs(0);
    KorBrasLireES(axe);
    MontrerAfficheurs(1);
}

void MenCodeurs(int, int, void*, int) {
    MontrerAfficheurs(0);
    KorBrasLireCodeurs();
    MontrerAfficheurs(1);
}

void MenManuel(int, int, void*, int) {
    HidePanel(gPanneauBras);
    KorBrasPilotageManu(gPanneauBras, -1, -1, 100);
    DisplayPanel(gPanneauBras);
}

void QuitBrasMenu(int, int, void*, int) { KorBrasQuitter(); }

// The strings are the names the panel resources use for their callbacks, so renaming one means
// changing the resource as well. KorBrasMenu calls this before loading the panel.
void EnregistrerRappels() {
    using namespace rte::ui;
    RegisterPanelCallback("FenBras", FenBras);
    RegisterCallback("TacheFondGeneral", TacheFondGeneral);
    RegisterCallback("BrasPrintPanel", BrasPrintPanel);
    RegisterMenuCallback("MenuDyn", MenuDyn);
    RegisterMenuCallback("MenuConfMateriel", MenuConfMateriel);
    RegisterMenuCallback("MenuParamAsser", MenuParamAsser);
    RegisterMenuCallback("MenInfoCartes", MenInfoCartes);
    RegisterMenuCallback("MenMvt", MenMvt);
    RegisterMenuCallback("MenRampe", MenRampe);
    RegisterMenuCallback("MenMoteur", MenMoteur);
    RegisterMenuCallback("MenES", MenES);
    RegisterMenuCallback("MenCodeurs", MenCodeurs);
    RegisterMenuCallback("MenManuel", MenManuel);
    RegisterMenuCallback("QuitBrasMenu", QuitBrasMenu);
}

}  // namespace

// Until a window has been handed in, the MenuDyn item opens nothing and just shows the arm panel
// again.
void KorBrasEnregistrerDynVisu(KorBrasFenetreDyn fenetre) { gFenetreDyn = std::move(fenetre); }

int KorBrasPanneau() { return gPanneauBras; }

bool KorBrasAucuneCarte() {
    for (int n = 1; n <= 8; ++n) {
        if (KorCartePresente(n)) return false;
    }
    return true;
}

void KorBrasMenu(int parent, int linkType, const std::string& fileName) {
    gTypeLiaison = linkType;
    gFichierConf = fileName;   // kept whole, however long
    EnregistrerRappels();
    gPanneauBras = LoadPanel(parent, kFichierPanneaux, kPanneauBras);
    if (gPanneauBras <= 0) {
        // A failed load gives a zero or negative handle; it is brought back to 0 so that
        // KorBrasPanneau reports no open panel.
        gPanneauBras = 0;
        return;
    }
    RafraichirLibelles();
    InstallPopup(gPanneauBras);
    // Blocks here, with the work done in callbacks, until KorBrasQuitter calls QuitUserInterface.
    gCodeSortie = RunUserInterface();
}

void KorBrasQuitter() {
    if (ConfirmPopup(" CONFIRMATION ", " Voulez vous quitter BRASMENU ? ") == 1) {
        DiscardPanel(gPanneauBras);
        // Cleared with the panel, so that no later call uses the discarded handle as a parent.
        gPanneauBras = 0;
        QuitUserInterface(gCodeSortie);
    }
}

int FenBras(int, int event, void*, int, int) {
    // The window's close box goes through the same confirmation as the menu item.
    if (event == EVENT_CLOSE) KorBrasQuitter();
    return 0;
}

int TacheFondGeneral(int, int, int event, void*, int, int) {
    if (event == EVENT_TIMER_TICK) {
        // Errors are dealt with before the positions are read, so a latched one is shown before
        // new requests go out. While its dialog is already open this call returns at once.
        KorBrasGereErreur();
        AfficherPositions();
    }
    return 0;
}

int BrasPrintPanel(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) GenPrintPanel(0);
    return 0;
}

int KorBrasChoixAxe() {
    bool absente[9] = {};
    bool unePresente = false;
    for (int n = 1; n <= 8; ++n) {
        absente[n] = !KorCartePresente(n);
        if (!absente[n]) unePresente = true;
    }
    const int p = LoadPanel(gPanneauBras, kFichierPanneaux, kPanneauChoix);
    // Board 1 is the fallback when the chooser cannot be loaded, so callers need no failure case.
    if (p <= 0) return 1;
    for (int n = 1; n <= 8; ++n) {
        SetCtrlAttribute(p, n + 1, ATTR_DIMMED, absente[n] ? 1 : 0);
        SetCtrlAttribute(p, n + 1, ATTR_LABEL_TEXT, KorG.carte(n).nom());
    }
    InstallPopup(p);
    int carte = 1;
    // With no board present every choice is dimmed and no commit could end the loop, so it is
    // skipped and 1 is returned.
    if (unePresente) {
        for (;;) {
            int panneau = 0, controle = 0;
            if (GetUserEvent(0, &panneau, &controle) != EVENT_COMMIT) continue;
            // Controls 2 to 9 stand for boards 1 to 8, so control 6 gives board 5. A commit on
            // another control gives board 1.
            carte = controle >= 2 && controle <= 9 ? controle - 1 : 1;
            break;
        }
    }
    DiscardPanel(p);
    return carte;
}
