/*
 * Walks the student through eighteen pages of step-response experiments on axis 1 and acquires a
 * response when F1 is pressed. Page functions dress the window, and the experiment pages also
 * bring the arm to 0°; ActionF1Tp2 then looks NumPageG up in kEssais for the load, plane and step
 * to pass on through KorDynG. Page changes go through Avancer, which gets the new number from the
 * framework and acts on the page being left. Gains are written to the KorG table first and loaded
 * with KorChargerCarte, so table and boards can differ in between. KdxTp2 hands these functions to
 * KdxTpExecuter.
 */
#include "bench/app/exercise2.h"

#include "bench/app/block_diagram.h"
#include "bench/app/exercise_framework.h"
#include "bench/app/response_acquisition.h"
#include "bench/app/response_record.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/message_panels.h"
#include "bench/link/planner.h"
#include "bench/link/units.h"
#include "bench/rte/ui/callbacks.h"
#include "bench/rte/ui/userint.h"

using namespace kdx_tp2;

int EchelonTp2Page16G = 60;
int EchelonTp2Page17G = 60;
int NombrePagesTp2G = 0;

namespace {

const char* const kTitreTp = "STABILITE, PRECISION, RAPIDITE D'UN SYSTEME ASSERVI";
// Accents are single-byte hex escapes. Such an escape takes in every hex digit that follows it, so
// an accent before a digit or a letter from a to f needs the literal split in two.
const char* const kDomaineTp = "Domaine d'\xE9tude : Performances d'un syst\xE8me asservi";
const char* const kDescription = "DESCRIPTION DU TP";
const char* const kReponse = "1 - REPONSE D'UN SYSTEME ASSERVI";
const char* const kStabilite = "2 - STABILITE";
const char* const kPrecision = "3 - PRECISION";
const char* const kRapidite = "4 - RAPIDITE";
const char* const kFin = "FIN DU TP";

const char* const kBras60 = "Bras \xE0 60\xB0\n(F1)";
const char* const kBras45 = "Bras \xE0 45\xB0\n(F1)";
const char* const kBras30 = "Bras \xE0 30\xB0\n(F1)";
const char* const kEchelon = "Echelon\n(F1)";

// The bench's stable setting, which leaving the unstable page puts back.
constexpr int kKpStable = 150;
// The unstable setting of page 6.
constexpr int kKpInstable = 100;
constexpr int kKiInstable = 60;
// The arm stands here while page 6 oscillates.
constexpr int kAngleOscillations = 45;
constexpr double kVitesseRetour = 100.0;
constexpr double kAttenteRetour = 5.0;

// Filled in by the lambda on the first call and kept for the life of the program, so the reference
// stays valid and later page changes don't rebuild the lists.
const KdxTpConstantes& Constantes() {
    static const KdxTpConstantes c = [] {
        KdxTpConstantes k;
        k.panneau = kPanneau;
        k.fichier = "TP_ASS2.KDX";
        // Has to stay equal to kPages, which sizes kPagesTp2 and bounds AllerPageTp2.
        k.pagesAttendues = 18;
        k.message = kMessage;
        k.messagesInit = {"PATIENCE !!! : SAUVEGARDE DES PARAMETRES.", "PATIENCE !!! : DIALOGUE AVEC LA CARTE KOR."};
        k.quitter = kQuitter;
        k.suivant = kSuivant;
        k.precedent = kPrecedent;
        k.numeroPage = kNumeroPage;
        k.avancement = kAvancement;
        k.texte = kTexte;
        k.titre = kTitre;
        k.domaine = kDomaine;
        k.f1 = kF1;
        k.commandesBras = {kArreterOscillations};
        k.courbes = kCourbes;
        k.survol = {kCourbes, kF1, kArreterOscillations, kPrecedent, kSuivant, kQuitter};
        // Equals the number of survol entries placed before kPrecedent; exercise 3 keeps the same
        // relation with 6.
        k.premiersPlan = 3;
        return k;
    }();
    return c;
}

void Visible(int p, int control, int visible) { SetCtrlAttribute(p, control, ATTR_VISIBLE, visible); }

// The F1 button shown with its label, at its height on the page.
void BoutonF1(int p, const char* label, int top) {
    Visible(p, kF1, 1);
    SetCtrlAttribute(p, kF1, ATTR_LABEL_TEXT, label);
    SetCtrlAttribute(p, kF1, ATTR_TOP, top);
}

void Debut(int p, int page, const char* titre) { KdxTpDebutPage(p, Constantes(), page, titre); }
void Texte(int p, int page) { AfficherTexteTp(p, page, kTexte); }
void PlacerBras(int p) { KdxPositionnerBras(p, 0); }

// Changes the table alone. A caller that wants the arm to run on these gains must follow with
// KorChargerCarte, as page 6 and Avancer do.
void Gains(int kp, int ki, int kd) {
    KorCarte c = KorG.carte(1);
    c.setKp(kp);
    c.setKi(ki);
    c.setKd(kd);
}

// KP comes from the caller while KI and KD are read from the table, so the table must be up to
// date before the call.
void AfficherGainsAxe(int p, int kp) {
    const KorCarteLue c = KorG.carte(1);
    SetCtrlVal(p, kKp, kp);
    SetCtrlVal(p, kKi, static_cast<int>(c.ki()));
    SetCtrlVal(p, kKd, static_cast<int>(c.kd()));
}

// An experiment page: its heading, the F1 button, its text, the arm at 0°.
void PageEssai(int p, int page, const char* titre, const char* label, int top) {
    Debut(p, page, titre);
    BoutonF1(p, label, top);
    Visible(p, kCourbes, 0);
    Texte(p, page);
    // The move comes last so that the heading, button and text are already in place while the arm
    // travels.
    PlacerBras(p);
}

// Controls keep their visibility from one page to the next. A page therefore sets those that a
// neighbour may have left otherwise, and a new or moved page has to be checked against the pages
// on both sides.
void Page1(int p) {
    Debut(p, 1, kTitreTp);
    SetCtrlVal(p, kDomaine, kDomaineTp);
    Visible(p, kDomaine, 1);
    Visible(p, kPrecedent, 0);
    Visible(p, kF1, 0);
    Visible(p, kCourbes, 0);
    Visible(p, kArreterOscillations, 0);
    AfficherGainsTp2(p, 0);
    Texte(p, 1);
}

void Page2(int p) {
    Debut(p, 2, kDescription);
    Visible(p, kPrecedent, 1);
    Visible(p, kDomaine, 0);
    Visible(p, kF1, 0);
    Visible(p, kCourbes, 0);
    Texte(p, 2);
}

void Page3(int p) { PageEssai(p, 3, kReponse, kBras60, 220); }

// The curves button is left alone here, whereas pages 3 and 5 hide it on entry.
void Page4(int p) {
    Debut(p, 4, kReponse);
    Visible(p, kF1, 0);
    Texte(p, 4);
}

void Page5(int p) {
    Debut(p, 5, kStabilite);
    BoutonF1(p, kBras45, 280);
    Visible(p, kCourbes, 0);
    AfficherGainsTp2(p, 0);
    Visible(p, kArreterOscillations, 0);
    Texte(p, 5);
    PlacerBras(p);
}

void Page6(int p) {
    Debut(p, 6, kStabilite);
    AfficherGainsTp2(p, 1);
    Visible(p, kArreterOscillations, 1);
    Visible(p, kF1, 0);
    Visible(p, kCourbes, 0);
    Texte(p, 6);
    // The arm reaches 45° on the gains in force before this page. Loading the unstable ones first
    // would make the move itself run on them.
    KdxPositionnerBras(p, kAngleOscillations);
    Gains(kKpInstable, kKiInstable, 0);
    KorChargerCarte();
    const KorCarteLue c = KorG.carte(1);
    // Read back from the table after the load: KP 100, KI 60, KD 0.
    SetCtrlVal(p, kKi, static_cast<int>(c.ki()));
    SetCtrlVal(p, kKp, static_cast<int>(c.kp()));
    SetCtrlVal(p, kKd, static_cast<int>(c.kd()));
}

void Page7(int p) {
    Debut(p, 7, kStabilite);
    BoutonF1(p, kBras45, 280);
    Visible(p, kArreterOscillations, 0);
    Visible(p, kCourbes, 0);
    Texte(p, 7);
    // Avancer has already put 150, 0, 0 back when page 6 was left, so the table shows the stable
    // setting here.
    AfficherGainsAxe(p, KorG.carte(1).kp());
    PlacerBras(p);
}

// Pages 8 and 9 write the stable gains into the table only: the boards
// already run on them since page 6 was left.
void GainsStablesTable(int p) {
    Gains(kKpStable, 0, 0);
    AfficherGainsAxe(p, kKpStable);
}

// F1 isn't set up here although the page has an experiment: pages 7 and 9 both leave it visible
// with the 45° label at height 280. The gains group is likewise visible on both sides.
void Page8(int p) {
    Debut(p, 8, kStabilite);
    Visible(p, kCourbes, 0);
    Texte(p, 8);
    GainsStablesTable(p);
    PlacerBras(p);
}

void Page9(int p) {
    Debut(p, 9, kStabilite);
    // Needed when coming back from page 10, which hides the group.
    AfficherGainsTp2(p, 1);
    BoutonF1(p, kBras45, 280);
    Visible(p, kCourbes, 0);
    Texte(p, 9);
    GainsStablesTable(p);
    PlacerBras(p);
}

void Page10(int p) {
    Debut(p, 10, kStabilite);
    BoutonF1(p, kBras45, 210);
    AfficherGainsTp2(p, 0);
    Visible(p, kCourbes, 0);
    Texte(p, 10);
    PlacerBras(p);
}

void Page11(int p) { PageEssai(p, 11, kPrecision, kBras30, 280); }
void Page12(int p) { PageEssai(p, 12, kPrecision, kBras30, 230); }
void Page13(int p) { PageEssai(p, 13, kPrecision, kBras30, 230); }
void Page14(int p) { PageEssai(p, 14, kPrecision, kBras30, 230); }
void Page15(int p) { PageEssai(p, 15, kRapidite, kBras60, 280); }
void Page16(int p) { PageEssai(p, 16, kRapidite, kEchelon, 220); }

void Page17(int p) {
    Debut(p, 17, kRapidite);
    BoutonF1(p, kEchelon, 220);
    // Page 18 hides this button, so coming back has to show it again.
    Visible(p, kSuivant, 1);
    Visible(p, kCourbes, 0);
    Texte(p, 17);
    PlacerBras(p);
}

void Page18(int p) {
    Debut(p, 18, kFin);
    Visible(p, kF1, 0);
    Visible(p, kCourbes, 0);
    Visible(p, kSuivant, 0);
    Texte(p, 18);
}

using PageTp2 = void (*)(int);
// Page n sits at index n - 1, so the order of the functions is the page order. Raising kPages
// without adding a function would leave a null entry at the end.
const PageTp2 kPagesTp2[kPages] = {Page1,  Page2,  Page3,  Page4,  Page5,  Page6,  Page7,  Page8,  Page9,
                                   Page10, Page11, Page12, Page13, Page14, Page15, Page16, Page17, Page18};

// The load (masses on the arm), the plane and the step of each experiment.
struct EssaiTp2 {
    int page;
    int charge;
    int plan;   // 0 vertical, 1 horizontal
    int pas;    // degrees; 0 for the alternating pages
};
// Pages 1, 2, 4, 6 and 18 have no experiment. Pages 11 to 14 keep the 30° step and go through the
// four pairings of loads 0 and 2 with planes 0 and 1.
const EssaiTp2 kEssais[] = {
    {3, 0, 0, 60},  {5, 2, 0, 45},  {7, 0, 0, 45},  {8, 2, 0, 45},  {9, 2, 1, 45},
    {10, 0, 1, 45}, {11, 2, 0, 30}, {12, 0, 0, 30}, {13, 0, 1, 30}, {14, 2, 1, 30},
    {15, 0, 0, 60}, {16, 1, 0, 0},  {17, 0, 1, 0},
};

// Gives null for a page without an experiment, so the result must be tested before use.
const EssaiTp2* Essai(int page) {
    for (const EssaiTp2& e : kEssais)
        if (e.page == page) return &e;
    return nullptr;
}

// Load, plane and response type are set before the trigger, which itself receives just the panel
// and the step converted to points of axis 1.
void Echelon(int p, const EssaiTp2& e, int degres) {
    KorDynG.setCharge(e.charge);
    KorDynG.setPlan(e.plan);
    KorDynG.setTypeReponse(kKorDynEchelon);
    KorDynDeclenche(p, KorPasEnPts(1, degres), 0);
}

void RetourAZero() {
    // Converted once, so that the move and the desired position set after the stop share exactly
    // the same target.
    const int cible = KorPosEnPts(1, 0.0);
    double duree = 0;
    KorMouvementAxe(1, cible, kVitesseRetour, &duree);
    KorAttendreArret(kAttenteRetour, 0);
    KorPositionDesireeAxe(1, cible);
}

// Pages 16 and 17: a step, then the arm back to 0°, and so on.
void Alterner(int p, const EssaiTp2& e, int& prochain) {
    // The sign says what comes next and the magnitude keeps the step size: 60 acquires a 60° step
    // and becomes -60, then -60 brings the arm back and becomes 60. A value of 0 would stay 0 and
    // no step would ever follow.
    if (prochain > 0) {
        Echelon(p, e, prochain);
    } else {
        RetourAZero();
    }
    prochain = -prochain;
}

// The common next and previous steps, with the boards back on the stable
// gains before the page number changes when the unstable page is left.
void Avancer(int p, int sens) {
    const int page = KdxTpAvancerPage(p, Constantes(), sens, [p, sens](int quittee) {
        // A step forward means there is a page behind, and a step back means there is one ahead,
        // so the button that an end page had hidden comes back.
        Visible(p, sens > 0 ? kPrecedent : kSuivant, 1);
        if (quittee == 6) {
            Gains(kKpStable, 0, 0);
            // Pages 7 to 9 count on this load, since they don't load the boards themselves.
            KorChargerCarte();
        }
    });
    if (page == 1) Visible(p, kPrecedent, 0);
    AllerPageTp2(p, page);
}

}  // namespace

void AfficherGainsTp2(int panel, int visible) {
    for (int control : {kGainsCadre, kGainsKi, kGainsTitre, kGainsKp, kGainsKd, kKp, kKi, kKd})
        Visible(panel, control, visible);
}

void ActionF1Tp2(int panel) {
    const EssaiTp2* e = Essai(NumPageG);
    // Tested first because the other branches dereference the entry.
    if (!e) {
        GenAfficheErreur("ERREUR BRAS", "MOUVEMENT IMPOSSIBLE", "", "__Valider", 0, "");
    } else if (NumPageG == 16) {
        Alterner(panel, *e, EchelonTp2Page16G);
    } else if (NumPageG == 17) {
        Alterner(panel, *e, EchelonTp2Page17G);
    } else {
        // The previous press left the arm at the end of its step. Going back to 0° first gives
        // repeated presses the same starting point; pages 16 and 17 do this with a press of their
        // own.
        PlacerBras(panel);
        Echelon(panel, *e, e->pas);
    }
    Visible(panel, kF1, 1);
}

int FTp2KdxBpF1(int panel, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
                int /*eventData2*/) {
    if (event == EVENT_COMMIT) {
        ActionF1Tp2(panel);
        Visible(panel, kCourbes, 1);
    }
    return 0;
}

int FTp2KdxArreterOscillations(int /*panel*/, int /*control*/, int event, void* /*callbackData*/,
                               int /*eventData1*/, int /*eventData2*/) {
    if (event == EVENT_COMMIT) {
        // KP keeps its value, 100 on page 6, until Avancer restores the stable gains.
        KorG.carte(1).setKi(0);
        KorChargerCarte();
    }
    return 0;
}

void AllerPageTp2(int panel, int page) {
    // Keeps page - 1 within kPagesTp2.
    if (page >= 1 && page <= kPages) {
        kPagesTp2[page - 1](panel);
    } else {
        KdxTpPageInexistante(page);
    }
}

void PageSuivanteTp2(int panel) { Avancer(panel, 1); }
void PagePrecedenteTp2(int panel) { Avancer(panel, -1); }

int KdxTp2() {
    rte::ui::RegisterCallback("FTp2KdxBpF1", FTp2KdxBpF1);
    rte::ui::RegisterCallback("FTp2KdxArreterOscillations", FTp2KdxArreterOscillations);
    KdxTpDeroulement d;
    d.c = Constantes();
    d.initParam = [](int) { InitParamTP2(); };
    d.afficherAngle = [](int p, double angle) { SetCtrlVal(p, kAngle, angle); };
    d.allerPage = AllerPageTp2;
    d.pageSuivante = PageSuivanteTp2;
    d.pagePrecedente = PagePrecedenteTp2;
    // The framework gets the address of a global, which outlives the window.
    d.nombrePages = &NombrePagesTp2G;
    return KdxTpExecuter(d);
}
