/*
 * Runs a thirty-one page exercise on how the gains of axis 1 change its response to a 30° step.
 * The pages are rows of the table kPages, and MontrerPage turns a row into visible controls, gains
 * and an arm move. On an experiment page the student may edit gains in a small dialogue, which
 * writes the KorG table and then loads the boards; F1 acquires the step and moves on to the page
 * where the curves are studied. KdxTp3 registers the callbacks and hands the page functions to
 * KdxTpExecuter. Page order matters, because some rows keep the gains left by earlier ones.
 */
#include "bench/app/exercise3.h"

#include <vector>

#include "bench/app/block_diagram.h"
#include "bench/app/exercise_framework.h"
#include "bench/app/response_acquisition.h"
#include "bench/app/response_record.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/hover.h"
#include "bench/link/units.h"
#include "bench/rte/ui/callbacks.h"
#include "bench/rte/ui/userint.h"

using namespace kdx_tp3;

namespace {

const char* const kFichierPanneaux = "FKdxTps.uir";
const char* const kEtiquetteF1 = "Echelon 30\xB0\n(F1)";
constexpr double kEchelonDegres = 30.0;
// Sizes kPages, bounds AllerPageTp3 and gives the framework its expected page count, so adding a
// page means changing this number and adding a row together.
constexpr int kDernierePage = 31;

KdxTpConstantes Constantes() {
    KdxTpConstantes c;
    c.panneau = kPanneau;
    c.fichier = "TP_ASS3.KDX";
    c.pagesAttendues = kDernierePage;
    c.message = kMessage;
    c.messagesInit = {"PATIENCE !!! : DIALOGUE AVEC LA CARTE KOR."};
    c.quitter = kQuitter;
    c.suivant = kSuivant;
    c.precedent = kPrecedent;
    c.numeroPage = kNumeroPage;
    c.avancement = kAvancement;
    c.texte = kTexte;
    c.titre = kTitre;
    c.domaine = kDomaine;
    c.f1 = kF1;
    c.commandesBras = {kBoutonGain, kBoutonKp, kBoutonKi, kBoutonKd};
    c.courbes = kCourbes;
    c.survol = {kCourbes, kF1, kBoutonKd, kBoutonKp, kBoutonKi, kBoutonGain, kPrecedent, kSuivant, kQuitter};
    // Equals the number of survol entries placed before kPrecedent.
    c.premiersPlan = 6;
    return c;
}

// Builds the constants on the first call and returns the same object afterwards, which spares
// rebuilding the lists at each page change.
const KdxTpConstantes& C() {
    static const KdxTpConstantes c = Constantes();
    return c;
}

// What a page does to the board: its gains (kGarde: kept), then loading the
// boards, then the arm brought to 0°.
constexpr int kGarde = -1;
// The defaults add up to doing nothing. Keeping a gain needs a marker of its own because 0 is a
// real setting, used by many rows to switch an action off.
struct ActionsCarte {
    int kp = kGarde, ki = kGarde, kd = kGarde;
    bool charger = false;
    bool placer = false;
};
constexpr ActionsCarte kAucune{};
// Setting gains implies loading them. Gains(50, 0, 0) gives KP 50, KI 0, KD 0, a load and a move
// to 0°; pages 25 and 28 pass false to leave the arm where it is.
constexpr ActionsCarte Gains(int kp, int ki, int kd, bool placer = true) { return {kp, ki, kd, true, placer}; }
// Suits pages that go on with gains already on the boards: page 11, reached from page 9, keeps KP
// 200 unless the student has changed it.
constexpr ActionsCarte kPlacer{kGarde, kGarde, kGarde, false, true};
// Loads the table again without changing it, so page 15 goes on with the gains of page 13 or those
// entered since.
constexpr ActionsCarte kChargerPlacer{kGarde, kGarde, kGarde, true, true};

// A control named in neither list keeps the state it had on the page before, unless one of the
// other fields covers it. A null boutonGain doesn't hide the gain button either: a row that
// follows one showing it must name it in caches.
struct PageTp3 {
    const char* titre;
    int groupe, kp, ki, kd;  // visibility of the gains group and displays
    std::vector<int> montres, caches;
    const char* boutonGain;  // its label when the page shows it
    int hautGain;
    int hautF1;              // 0: the page does not show it
    ActionsCarte carte;
};

const char* const kTitreDebut = "AMELIORATION DES CARACTERISTIQUES DE LA CHAINE FONCTIONNELLE";
const char* const kDomaineEtude = "Domaine d'\xE9tude : Correction des syst\xE8mes asservis";
const char* const kProportionnelle = "1 - INFLUENCE DE L'ACTION PROPORTIONNELLE";
const char* const kDerivee = "2 - ACTION PROPORTIONNELLE ET DERIVEE";
const char* const kIntegrale = "3 - ACTION PROPORTIONNELLE ET INTEGRALE";
const char* const kStabilite = "4 - AMELIORATION DE LA MARGE DE STABILITE";
const char* const kPrecision = "5 - AMELIORATION DE LA PRECISION";
const char* const kComplete = "6 - REALISATION D'UNE CORRECTION COMPLETE";
const char* const kKpBouton = "Modifier K__P";
const char* const kKiBouton = "Modifier K__I";
const char* const kKdBouton = "Modifier K__D";

// The experiment pages alternate with the pages that look at their curves.
const PageTp3 kPages[kDernierePage] = {
    /* 1 */ {kTitreDebut, 0, 0, 0, 0, {kDomaine}, {kPrecedent, kF1, kCourbes, kBoutonGain, kBoutonKd, kBoutonKp, kBoutonKi},
             nullptr, 0, 0, kAucune},
    /* 2 */ {"Description du TP", 0, 0, 0, 0, {kSuivant, kPrecedent}, {kDomaine, kBoutonGain, kF1, kCourbes}, nullptr, 0, 0,
             kAucune},
    /* 3 */ {kProportionnelle, 1, 1, 0, 0, {}, {kCourbes}, kKpBouton, 300, 400, Gains(50, 0, 0)},
    /* 4 */ {kProportionnelle, 1, 1, 0, 0, {kSuivant}, {kBoutonGain, kF1}, nullptr, 0, 0, kAucune},
    /* 5 */ {kDerivee, 1, 1, 0, 1, {}, {kCourbes}, kKdBouton, 300, 400, Gains(150, 0, 0)},
    /* 6 */ {kDerivee, 1, 1, 0, 1, {kSuivant}, {kBoutonGain, kF1}, nullptr, 0, 0, kAucune},
    /* 7 */ {kIntegrale, 1, 1, 1, 0, {}, {kCourbes}, kKiBouton, 300, 400, Gains(150, 0, 0)},
    /* 8 */ {kIntegrale, 1, 1, 1, 0, {kSuivant}, {kBoutonGain, kF1}, nullptr, 0, 0, kAucune},
    /* 9 */ {kStabilite, 1, 1, 1, 1, {}, {kBoutonGain, kCourbes}, nullptr, 0, 340, Gains(200, 0, 0)},
    /* 10 */ {kStabilite, 1, 1, 1, 1, {kSuivant}, {kBoutonGain, kF1}, nullptr, 0, 0, kAucune},
    /* 11 */ {kStabilite, 1, 1, 1, 1, {}, {kCourbes}, kKpBouton, 300, 400, kPlacer},
    /* 12 */ {kStabilite, 1, 1, 1, 1, {kSuivant}, {kBoutonGain, kF1}, nullptr, 0, 0, kAucune},
    /* 13 */ {kStabilite, 1, 1, 1, 1, {}, {kBoutonGain, kCourbes}, nullptr, 0, 340, Gains(100, 0, 0)},
    /* 14 */ {kStabilite, 1, 1, 1, 1, {kSuivant}, {kBoutonGain, kF1}, nullptr, 0, 0, kAucune},
    /* 15 */ {kStabilite, 1, 1, 1, 1, {}, {kCourbes}, kKdBouton, 300, 400, kChargerPlacer},
    /* 16 */ {kStabilite, 1, 1, 1, 1, {kSuivant}, {kBoutonGain, kF1}, nullptr, 0, 0, kAucune},
    /* 17 */ {kPrecision, 1, 1, 1, 1, {}, {kBoutonGain, kCourbes}, nullptr, 0, 340, Gains(100, 0, 0)},
    /* 18 */ {kPrecision, 1, 1, 1, 1, {kSuivant}, {kBoutonGain, kF1}, nullptr, 0, 0, kAucune},
    /* 19 */ {kPrecision, 1, 1, 1, 1, {}, {kCourbes}, kKpBouton, 300, 400, kChargerPlacer},
    /* 20 */ {kPrecision, 1, 1, 1, 1, {kSuivant}, {kBoutonGain, kF1}, nullptr, 0, 0, kAucune},
    /* 21 */ {kPrecision, 1, 1, 1, 1, {}, {kBoutonGain, kCourbes}, nullptr, 0, 340, Gains(100, 0, 0)},
    /* 22 */ {kPrecision, 1, 1, 1, 1, {kSuivant}, {kBoutonGain, kF1}, nullptr, 0, 0, kAucune},
    /* 23 */ {kPrecision, 1, 1, 1, 1, {}, {kCourbes}, kKiBouton, 325, 405, Gains(100, kGarde, kGarde)},
    /* 24 */ {kPrecision, 1, 1, 1, 1, {kSuivant}, {kBoutonGain, kF1}, nullptr, 0, 0, kAucune},
    /* 25 */ {kComplete, 0, 0, 0, 0, {}, {kBoutonKd, kBoutonKp, kBoutonKi, kBoutonGain, kF1, kCourbes}, nullptr, 0, 0,
              Gains(100, 0, 0, false)},
    /* 26 */ {kComplete, 1, 1, 1, 1, {kBoutonKd, kBoutonKp, kBoutonKi}, {kCourbes}, nullptr, 0, 370, kPlacer},
    /* 27 */ {kComplete, 1, 1, 1, 1, {}, {kBoutonKd, kBoutonKp, kBoutonKi, kF1}, nullptr, 0, 0, kAucune},
    /* 28 */ {kComplete, 0, 0, 0, 0, {}, {kBoutonKd, kBoutonKp, kBoutonKi, kF1, kCourbes}, nullptr, 0, 0,
              Gains(100, 0, 0, false)},
    /* 29 */ {kComplete, 1, 1, 1, 1, {kBoutonKd, kBoutonKp, kBoutonKi}, {kCourbes}, nullptr, 0, 370, kPlacer},
    /* 30 */ {kComplete, 1, 1, 1, 1, {kSuivant}, {kBoutonKd, kBoutonKp, kBoutonKi, kF1}, nullptr, 0, 0, kAucune},
    /* 31 */ {" - FIN DU TP", 0, 0, 0, 0, {}, {kBoutonKd, kBoutonKp, kBoutonKi, kF1, kCourbes, kSuivant}, nullptr, 0, 0,
              kAucune},
};

void Visible(int panneau, int controle, int visible) { SetCtrlAttribute(panneau, controle, ATTR_VISIBLE, visible); }

// The gains of axis 1 as the table holds them.
void MontrerGainsCarte(int panneau) {
    const KorCarteLue carte = KorG.carte(1);
    SetCtrlVal(panneau, kKp, carte.kp());
    SetCtrlVal(panneau, kKi, carte.ki());
    SetCtrlVal(panneau, kKd, carte.kd());
}

void MontrerPage(int panneau, int page) {
    // No range check here: AllerPageTp3 has made sure that page lies between 1 and 31.
    const PageTp3& r = kPages[page - 1];
    KdxTpDebutPage(panneau, C(), page, r.titre);
    if (page == 1) SetCtrlVal(panneau, kDomaine, kDomaineEtude);
    AfficherGainsTp3(panneau, r.groupe, r.kp, r.ki, r.kd);
    // Hiding comes before showing, so a control named in both lists would end up visible.
    for (int controle : r.caches) Visible(panneau, controle, 0);
    for (int controle : r.montres) Visible(panneau, controle, 1);
    if (r.boutonGain) {
        // Label and height are set before the button is shown, so it appears already in place. The
        // same button serves KP, KI and KD depending on the page.
        SetCtrlAttribute(panneau, kBoutonGain, ATTR_LABEL_TEXT, r.boutonGain);
        SetCtrlAttribute(panneau, kBoutonGain, ATTR_TOP, r.hautGain);
        Visible(panneau, kBoutonGain, 1);
    }
    if (r.hautF1) {
        SetCtrlAttribute(panneau, kF1, ATTR_LABEL_TEXT, kEtiquetteF1);
        SetCtrlAttribute(panneau, kF1, ATTR_TOP, r.hautF1);
        Visible(panneau, kF1, 1);
    }
    AfficherTexteTp(panneau, page, kTexte);

    const ActionsCarte& a = r.carte;
    // Page 23 sets KP to 100 and keeps the KI and KD found in the table, then loads and places the
    // arm. On page 11 the three tests fail and the table is left untouched.
    KorCarte carte = KorG.carte(1);
    if (a.kp != kGarde) carte.setKp(a.kp);
    if (a.ki != kGarde) carte.setKi(a.ki);
    if (a.kd != kGarde) carte.setKd(a.kd);
    // The page's gains show at once, not after the arm is placed.
    MontrerGainsCarte(panneau);
    // Loading before placing makes the arm travel to 0° on the page's own gains, and the following
    // step starts with them too.
    if (a.charger) KorChargerCarte();
    if (a.placer) KdxPositionnerBras(panneau, 0);
}

struct DialogueGain {
    const char* etiquette;
    int maximum;
};
// The label and upper limit that the shared dialogue takes for a gain. The last return serves a
// value outside the enumeration, with an empty label and a limit of 0.
DialogueGain Dialogue(GainTp3 gain) {
    switch (gain) {
        case GainTp3::kKp: return {"KP :", 250};
        case GainTp3::kKi: return {"KI :", 30};
        case GainTp3::kKd: return {"KD :", 60};
    }
    return {"", 0};
}

int GainCarte(GainTp3 gain) {
    const KorCarteLue carte = KorG.carte(1);
    switch (gain) {
        case GainTp3::kKp: return carte.kp();
        case GainTp3::kKi: return carte.ki();
        case GainTp3::kKd: return carte.kd();
    }
    return 0;
}

// Updates the table and nothing else; SaisirGainTp3 loads the boards right after.
void EcrireGainCarte(GainTp3 gain, int valeur) {
    KorCarte carte = KorG.carte(1);
    switch (gain) {
        case GainTp3::kKp: carte.setKp(valeur); break;
        case GainTp3::kKi: carte.setKi(valeur); break;
        case GainTp3::kKd: carte.setKd(valeur); break;
    }
}

// Uses the attribute call as a probe: a negative result means that the panel no longer exists. The
// visibility it reads is ignored, so a hidden panel doesn't count as gone.
bool Disparu(int panel) {
    int visible = 0;
    return GetPanelAttribute(panel, ATTR_VISIBLE, &visible) < 0;
}

// Takes a plain function pointer, so the lambdas passed to it must not capture anything. Other
// events are ignored.
int SurCommit(int event, void (*action)(int), int panel) {
    if (event == EVENT_COMMIT) action(panel);
    return 0;
}

int nombrePagesTp3 = 0;

}  // namespace

// The group and the three displays are separate so that a page can show the gains it deals with:
// page 3 shows the group with KP alone, page 5 adds KD and page 7 has KP and KI.
void AfficherGainsTp3(int panneau, int groupe, int kp, int ki, int kd) {
    for (int controle : kGroupeGains) Visible(panneau, controle, groupe);
    Visible(panneau, kKp, kp);
    Visible(panneau, kKi, ki);
    Visible(panneau, kKd, kd);
}

// Axis and response type are set before the trigger. The exercise then turns the page by itself,
// for instance from 3 to 4, and the curves button is shown last so that it belongs to the page now
// displayed.
void ActionF1Tp3(int panneau) {
    KorDynG.setAxe(1);
    KorDynG.setTypeReponse(kKorDynEchelon);
    KorDynDeclenche(panneau, KorPasEnPts(1, kEchelonDegres), 0);
    PageSuivanteTp3(panneau);
    Visible(panneau, kCourbes, 1);
}

// Asks for one gain in a dialogue and returns once it is validated or its panel is gone. The
// exercise panel is dimmed meanwhile, and each way out has to undim it.
void SaisirGainTp3(int panneau, GainTp3 gain) {
    SetPanelAttribute(panneau, ATTR_DIMMED, 1);
    const int dialogue = LoadPanel(panneau, kFichierPanneaux, kPanneauGain);
    // No panel was loaded, so there is nothing to discard; the gains stay as they were.
    if (dialogue <= 0) {
        SetPanelAttribute(panneau, ATTR_DIMMED, 0);
        return;
    }
    const DialogueGain d = Dialogue(gain);
    SetCtrlAttribute(dialogue, kGainValeur, ATTR_LABEL_TEXT, d.etiquette);
    // The limit goes in before the value because the same control serves the three gains with
    // different ranges, 250 for KP, 30 for KI and 60 for KD.
    SetCtrlAttribute(dialogue, kGainValeur, ATTR_MAX_VALUE, d.maximum);
    SetCtrlVal(dialogue, kGainValeur, GainCarte(gain));
    DisplayPanel(dialogue);
    SetActivePanel(dialogue);

    const int survol[] = {kGainValider};
    for (;;) {
        // The loop alternates between the hover display and a look at the event queue.
        // GetUserEvent is called with 0 so that it doesn't wait, which would freeze the hover.
        GenSurvolBp(dialogue, 1, 0, survol);
        int panneauEvenement = 0, controle = 0;
        // Other events taken from the queue are dropped, including commits on other panels. The
        // value is therefore read at validation and not while it is being typed.
        if (GetUserEvent(0, &panneauEvenement, &controle) == EVENT_COMMIT && panneauEvenement == dialogue &&
            controle == kGainValider) {
            int valeur = 0;
            GetCtrlVal(dialogue, kGainValeur, &valeur);
            // Table first, then boards: the load sends what the table holds, so the reverse order
            // would leave the old gain running.
            EcrireGainCarte(gain, valeur);
            KorChargerCarte();
            break;
        }
        // Without this test the loop would go on for ever, since a button that no longer exists
        // can't be committed.
        if (Disparu(dialogue)) break;  // discarded behind our back
    }
    DiscardPanel(dialogue);
    SetPanelAttribute(panneau, ATTR_DIMMED, 0);
}

void AllerPageTp3(int panneau, int page) {
    if (page < 1 || page > kDernierePage) {
        KdxTpPageInexistante(page);
        return;
    }
    MontrerPage(panneau, page);
}

// The framework works out the new page number and AllerPageTp3 draws it. Unlike exercise 2,
// nothing is done for the page being left: the gains are the business of the row being entered.
void PageSuivanteTp3(int panneau) { AllerPageTp3(panneau, KdxTpAvancerPage(panneau, C(), 1)); }

void PagePrecedenteTp3(int panneau) { AllerPageTp3(panneau, KdxTpAvancerPage(panneau, C(), -1)); }

int FTp3KdxBpF1(int panel, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
                int /*eventData2*/) {
    return SurCommit(event, ActionF1Tp3, panel);
}

int FTp3KdxBpPID(int panel, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
                 int /*eventData2*/) {
    if (event != EVENT_COMMIT) return 0;
    // These cases must agree with the button labels in kPages: rows 3, 11 and 19 say KP, 5 and 15
    // say KD, 7 and 23 say KI. Changing a row's label means moving its number here too.
    switch (NumPageG) {
        case 3: case 11: case 19: SaisirGainTp3(panel, GainTp3::kKp); break;
        case 5: case 15: SaisirGainTp3(panel, GainTp3::kKd); break;
        case 7: case 23: SaisirGainTp3(panel, GainTp3::kKi); break;
        default: break;
    }
    return 0;
}

int FTp3KdxBpKP(int panel, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
                int /*eventData2*/) {
    // The lambda fixes the gain, whatever the page. Pages 26 and 29 show separate KP, KI and KD
    // buttons, where the page number alone couldn't tell which gain is meant.
    return SurCommit(event, [](int p) { SaisirGainTp3(p, GainTp3::kKp); }, panel);
}

int FTp3KdxBpKI(int panel, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
                int /*eventData2*/) {
    return SurCommit(event, [](int p) { SaisirGainTp3(p, GainTp3::kKi); }, panel);
}

int FTp3KdxBpKD(int panel, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
                int /*eventData2*/) {
    return SurCommit(event, [](int p) { SaisirGainTp3(p, GainTp3::kKd); }, panel);
}

int KdxTp3() {
    rte::ui::RegisterCallback("FTp3KdxBpF1", FTp3KdxBpF1);
    rte::ui::RegisterCallback("FTp3KdxBpPID", FTp3KdxBpPID);
    rte::ui::RegisterCallback("FTp3KdxBpKP", FTp3KdxBpKP);
    rte::ui::RegisterCallback("FTp3KdxBpKI", FTp3KdxBpKI);
    rte::ui::RegisterCallback("FTp3KdxBpKD", FTp3KdxBpKD);

    KdxTpDeroulement d;
    d.c = C();
    // Puts the window in its first-page state: number 1, empty message, no previous button.
    d.miseEnPlace = [](int p) {
        SetCtrlVal(p, kNumeroPage, 1);
        SetCtrlVal(p, kMessage, "");
        Visible(p, kPrecedent, 0);
        // The hover shows the curves button's label only under the mouse,
        // and changes nothing until the mouse moves over a button.
        SetCtrlAttribute(p, kCourbes, ATTR_LABEL_VISIBLE, 0);
    };
    d.initParam = [](int) { InitParamTP3(); };
    // The gains on every turn, with or without the board: the table holds them.
    d.verifications = MontrerGainsCarte;
    d.afficherAngle = [](int p, double angle) { SetCtrlVal(p, kAngle, angle); };
    d.allerPage = AllerPageTp3;
    d.pageSuivante = PageSuivanteTp3;
    d.pagePrecedente = PagePrecedenteTp3;
    // Filled in through this address; the variable has static storage, so the pointer remains
    // valid after this function returns.
    d.nombrePages = &nombrePagesTp3;
    return KdxTpExecuter(d);
}
