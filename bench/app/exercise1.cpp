/*
 * Runs an 18-page guided exercise on a servo-driven arm, in which moving to a page also sets the
 * motor's state. KdxTp1 hands a set of hooks to KdxTpExecuter; page changes made here go through
 * AllerPageTp1, which calls the page's function from a table. A page function sets the title, the
 * text, the visible controls and, on some pages, the power and the servo loop of axis 1. Some
 * pages hide the Next button, so that the reader goes on by a button callback or by closing the
 * quiz. The child panel handles and the saved layout must be set before a page uses them.
 */
#include "bench/app/exercise1.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "bench/app/bench_drawings.h"
#include "bench/app/block_diagram.h"
#include "bench/app/exercise_framework.h"
#include "bench/app/program_start.h"
#include "bench/app/response_acquisition.h"
#include "bench/app/response_record.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/hover.h"
#include "bench/link/message_panels.h"
#include "bench/link/planner.h"
#include "bench/link/units.h"
#include "bench/rte/clock.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/ui/userint.h"

using namespace kdx_tp1;

namespace {

const char* const kFichierPanneaux = "FKdxTps.uir";
const char* const kFichierSchema = "FKdx.uir";
constexpr int kPages = 18;

// Page 14 leaves the motor powered with the loop open through the bench's
// measure push button: past this long, the power goes.
constexpr double kDureeBoucleOuverte = 20.0;
// In degrees, and used three times: the target offered on page 7, the step fired from page 15 and
// the first trapezoid move. The button label set by Page15 spells out 60° on its own, so the two
// must be changed together.
constexpr double kAngleEchelon = 60.0;
constexpr double kPourcentVitesse = 100.0;
constexpr double kAttenteArret = 5.0;
constexpr int kHautF1Echelon = 230;
constexpr int kHautF1Trapeze = 200;
// How much the page area gives up to the block diagram under it.
constexpr int kRetraitCadre = 200;
// Together with the 20 units of kMonteeHaut, these lift the bottom edge of the text zone by 175
// (155 + 20) and that of the text by 180 (160 + 20). The frame keeps its top, so its bottom edge
// rises by the 200 of kRetraitCadre.
constexpr int kRetraitZone = 155;
constexpr int kRetraitTexte = 160;
constexpr int kMonteeHaut = 20;
constexpr int kEcartSousSchema = 2;

const char* const kAsservi = "ASSERVI";
const char* const kNonAsservi = "NON ASSERVI";

// Program-wide: they keep their values from one opening of the window to
// the next.
int gPuissanceTenue = 0;
// Timer() reading taken at the latest entry to page 14; coming back to that page restarts the
// count of GardeBoucleOuverte.
double gDebutPage14 = 0.0;
// Signed move in degrees for the next trapezoid: 60, then -60, then 60 again, flipped by
// FTp1KdxBpF1 after it has fired one.
double gDeplacementTrapeze = kAngleEchelon;

// The open window and its children.
int gPanneau = 0;
// Child panels of the window, loaded by MiseEnPlace and set back to 0 by Fermeture; the page
// functions need them in between.
int gEtat = 0;
int gSchema = 0;
// Its address goes to KdxTpExecuter; PageSuivanteTp1 compares it with the page reached to hide the
// Next button on the last one.
int gNombrePages = 0;

// The page area as the panel file lays it out, before the block diagram
// moves anything.
struct Geometrie {
    int hauteurCadre = 0;
    int hautTrait = 0;
    int hauteurZone = 0;
    int hauteurTexte = 0;
    int hautZone = 0;
    int hautTexte = 0;
    int hautTitre = 0;
    int hautNumero = 0;
};
// Reference for both layouts: AfficherSchemaTp1 and MasquerSchemaTp1 compute from these values and
// not from the current positions, so showing the diagram on several pages in a row does not shrink
// the text further. The top of kRepere is not kept, because it shares that of kTrait.
Geometrie gGeometrie;

// Built on the first call and then shared, so the window's set-up, the page headers and the page
// moves work from the same control ids.
const KdxTpConstantes& Constantes() {
    static const KdxTpConstantes c = [] {
        KdxTpConstantes k;
        k.panneau = kPanneau;
        k.fichier = "TP_ASS1.KDX";
        k.pagesAttendues = kPages;
        k.message = kMessage;
        k.messagesInit = {"PATIENCE ! : DIALOGUE AVEC LA CARTE KOR."};
        k.quitter = kQuitter;
        k.suivant = kSuivant;
        k.precedent = kPrecedent;
        k.numeroPage = kNumeroPage;
        k.avancement = kRepere;
        k.texte = kTexte;
        k.titre = kTitre;
        k.domaine = kDomaine;
        k.f1 = kF1;
        k.commandesBras = {kAsservir, kEnvoyer};
        k.courbes = kCourbes;
        k.survol = {kCourbes, kF1, kSchema, kAsservir, kEnvoyer, kAngleCible, kPrecedent, kSuivant, kQuitter};
        k.premiersPlan = 6;
        return k;
    }();
    return c;
}

// The literals here are UTF-8 while the panels are given CP1252 text, so a string with accents has
// to pass through this before it reaches a control or a message.
std::string T(const char* utf8) { return rte::Utf8ToCp1252(utf8); }

// Gives 0 when the read leaves the value unwritten.
int Attribut(int panel, int control, int attribute) {
    int v = 0;
    GetCtrlAttribute(panel, control, attribute, &v);
    return v;
}

void Montrer(int panel, int control, bool visible) { SetCtrlAttribute(panel, control, ATTR_VISIBLE, visible ? 1 : 0); }
void Haut(int control, int top) { SetCtrlAttribute(gPanneau, control, ATTR_TOP, top); }
void Hauteur(int control, int height) { SetCtrlAttribute(gPanneau, control, ATTR_HEIGHT, height); }

// Must read the panel before the first AfficherSchemaTp1 moves anything: a later reading would
// take the reduced layout for the full one, and MasquerSchemaTp1 could no longer restore it.
void Relever(int panel) {
    Geometrie& g = gGeometrie;
    g.hauteurCadre = Attribut(panel, kCadre, ATTR_HEIGHT);
    g.hautTrait = Attribut(panel, kTrait, ATTR_TOP);
    g.hauteurZone = Attribut(panel, kZoneTexte, ATTR_HEIGHT);
    g.hauteurTexte = Attribut(panel, kTexte, ATTR_HEIGHT);
    g.hautZone = Attribut(panel, kZoneTexte, ATTR_TOP);
    g.hautTexte = Attribut(panel, kTexte, ATTR_TOP);
    g.hautTitre = Attribut(panel, kTitre, ATTR_TOP);
    g.hautNumero = Attribut(panel, kNumeroPage, ATTR_TOP);
}

// The exercise window is made active again after its child is displayed, so that keyboard input
// stays with the page's own controls.
void MontrerEtatBras() {
    DisplayPanel(gEtat);
    SetActivePanel(gPanneau);
}
void CacherEtatBras() { HidePanel(gEtat); }
void EtatAxe(const char* etat) { SetCtrlVal(gEtat, kEtatAsservi, etat); }

// Axis 1 is given a zero open-loop command before its power is cut. Used when the window is set up
// and on pages 5 and 6, where the arm is shown without its servo loop.
void BoucleOuverte() {
    KorCommanderEnBO(1, 0);
    KorCouperPuissance(1);
}

// A null title is passed on as null; pages 5, 6, 7 and 12 have none of their own. The converted
// title is a temporary that lives until the call returns, so the pointer must not be kept beyond
// it.
void Debut(int panel, int page, const char* titreUtf8) {
    KdxTpDebutPage(panel, Constantes(), page, titreUtf8 ? T(titreUtf8).c_str() : nullptr);
}
void Texte(int panel, int page) { AfficherTexteTp(panel, page, kTexte); }

void BoutonF1(int panel, int top) {
    Montrer(panel, kF1, true);
    SetCtrlAttribute(panel, kF1, ATTR_TOP, top);
}

const char* const kTitreChaineMecanique = "1 - DESCRIPTION DE LA CHAINE FONCTIONNELLE MECANIQUE.";
const char* const kTitreFonction = "2 - FONCTION D'UN SYSTEME ASSERVI EN POSITION.";
const char* const kTitreOrganique = "3 - SCHEMA ORGANIQUE, grandeurs d'entrée et de sortie";
const char* const kTitreChaine = "4 - DESCRIPTION DE LA CHAINE FONCTIONNELLE";
const char* const kTitreTrapeze = "5 - SOLLICITATIONS EN TRAPEZE DE VITESSE";

// Also reached by going back, so it hides the controls that later pages show as well as setting up
// the opening page.
void Page1(int p) {
    Debut(p, 1, "DECOUVERTE D'UNE CHAINE FONCTIONNELLE ASSERVIE");
    SetCtrlVal(p, kDomaine, T("Domaine d'étude : Schéma fonctionnel d'un système asservi"));
    Montrer(p, kSuivant, true);
    Montrer(p, kDomaine, true);
    for (int c : {kPrecedent, kLegendeCible, kAngleCible, kEnvoyer, kAsservir, kSchema, kF1, kCourbes})
        Montrer(p, c, false);
    CacherEtatBras();
    Texte(p, 1);
}

void Page2(int p) {
    Debut(p, 2, "Description TP :");
    Montrer(p, kPrecedent, true);
    Montrer(p, kSuivant, true);
    Montrer(p, kDomaine, false);
    Montrer(p, kSchema, false);
    Texte(p, 2);
}

// Next is hidden until the quiz window has been closed: FenSchemaTp1 shows it again.
void Page3(int p) {
    Debut(p, 3, kTitreChaineMecanique);
    Montrer(p, kSchema, true);
    Montrer(p, kSuivant, false);
    Texte(p, 3);
}

// Reached from both sides: the quiz button is left over from page 3, and the arm's status panel
// from page 5.
void Page4(int p) {
    Debut(p, 4, kTitreFonction);
    Montrer(p, kSuivant, true);
    Montrer(p, kSchema, false);
    CacherEtatBras();
    Texte(p, 4);
}

// Cuts the power on arrival, so the status panel's text is set to match. The servo button waits
// for page 6.
void Page5(int p) {
    Debut(p, 5, nullptr);
    Montrer(p, kSuivant, true);
    MontrerEtatBras();
    Montrer(p, kAsservir, false);
    Texte(p, 5);
    BoucleOuverte();
    EtatAxe(kNonAsservi);
}

// Next is hidden because the servo button leads on to page 7. The target controls are hidden for a
// reader who comes back from there.
void Page6(int p) {
    Debut(p, 6, nullptr);
    Montrer(p, kAsservir, true);
    for (int c : {kLegendeCible, kAngleCible, kEnvoyer, kSuivant}) Montrer(p, c, false);
    Texte(p, 6);
    BoucleOuverte();
    EtatAxe(kNonAsservi);
}

// Puts the servo on by itself, as the page can be reached by going back from page 8 and not just
// by the servo button. Next is hidden: sending a target is what leads to page 8.
void Page7(int p) {
    Debut(p, 7, nullptr);
    for (int c : {kLegendeCible, kAngleCible, kEnvoyer}) Montrer(p, c, true);
    SetCtrlVal(p, kAngleCible, kAngleEchelon);
    Montrer(p, kAsservir, false);
    Montrer(p, kSuivant, false);
    Texte(p, 7);
    KorMettrePuissance(1);
    KorAsservir(1);
    KorStopper(0);
    EtatAxe(kAsservi);
}

// The diagram is put away first for a reader coming back from page 9, which gives the page its
// full text area again.
void Page8(int p) {
    MasquerSchemaTp1();
    Debut(p, 8, kTitreFonction);
    Montrer(p, kSuivant, true);
    MontrerEtatBras();
    for (int c : {kLegendeCible, kAngleCible, kEnvoyer}) Montrer(p, c, false);
    Texte(p, 8);
    EtatAxe(kAsservi);
}

// The status panel makes way for the block diagram, shown here with its kOrganes control visible;
// page 11 shows the same diagram without it.
void Page9(int p) {
    Debut(p, 9, kTitreOrganique);
    CacherEtatBras();
    AfficherSchemaTp1(1);
    Texte(p, 9);
}

void Page10(int p) {
    Debut(p, 10, kTitreOrganique);
    AfficherSchemaTp1(1);
    Texte(p, 10);
}

void Page11(int p) {
    Debut(p, 11, kTitreChaine);
    AfficherSchemaTp1(0);
    Texte(p, 11);
}

// Does not show the diagram itself: it stays up from page 11, or from page 13 when going back.
// Page 13 relies on it in the same way.
void Page12(int p) {
    Debut(p, 12, nullptr);
    Texte(p, 12);
}

// Powers the motor and records it in gPuissanceTenue. That flag follows pages 13 to 15 and the
// guard of page 14; page 7 and the servo button power the motor without setting it, so it does not
// tell the motor's state in general.
void Page13(int p) {
    Debut(p, 13, kTitreChaine);
    Texte(p, 13);
    KorMettrePuissance(1);
    gPuissanceTenue = 1;
}

// Shows the diagram again because page 15 hides it, and hides the two buttons a reader coming back
// from page 15 would still see. The start time and the power flag set here are what
// GardeBoucleOuverte checks.
void Page14(int p) {
    Debut(p, 14, "4 - CHAINE D'ACTION DIRECTE ET CHAINE DE RETOUR");
    AfficherSchemaTp1(0);
    Montrer(p, kSuivant, true);
    Montrer(p, kF1, false);
    Montrer(p, kCourbes, false);
    Texte(p, 14);
    gDebutPage14 = Timer();
    KorMettrePuissance(1);
    gPuissanceTenue = 1;
}

// Closes the loop again after page 14, whether or not the guard has cut the power. Next is hidden
// because the F1 button fires the step and then opens page 16.
void Page15(int p) {
    Debut(p, 15, "5 - SOLLICITATIONS");
    // The guard cut the power while the push button may still be held;
    // without the board there is no power to give back.
    if (!gPuissanceTenue && KorCartePresente(1))
        GenAfficheErreur("",
                         T("Lachez le bouton poussoir mesure avant de continuer\nle logiciel remettra la puissance "
                           "pour la suite du TP."),
                         "", "__Valider", 0, "");
    KorMettrePuissance(1);
    KorAsservir(1);
    gPuissanceTenue = 1;
    MasquerSchemaTp1();
    SetCtrlAttribute(p, kF1, ATTR_LABEL_TEXT, T("Bras à 60°\n(F1)"));
    BoutonF1(p, kHautF1Echelon);
    Montrer(p, kSuivant, false);
    Texte(p, 15);
    KdxPositionnerBras(p, 0);
}

// Leaves the curves button as it is: FTp1KdxBpF1 has shown it before coming here, so the step's
// curves can be opened from this page.
void Page16(int p) {
    Debut(p, 16, kTitreTrapeze);
    BoutonF1(p, kHautF1Trapeze);
    Montrer(p, kSuivant, true);
    Texte(p, 16);
    KdxPositionnerBras(p, 10);
}

void Page17(int p) {
    Debut(p, 17, kTitreTrapeze);
    Montrer(p, kSuivant, true);
    Montrer(p, kCourbes, true);
    Montrer(p, kF1, false);
    Texte(p, 17);
}

void Page18(int p) {
    Debut(p, 18, "FIN DU PREMIER TP SUR LES ASSERVISSEMENTS");
    Montrer(p, kSuivant, false);
    Montrer(p, kCourbes, false);
    Texte(p, 18);
}

using PageTp = void (*)(int);
// Entry i is page i + 1, so the order of the names is the order of the pages. If kPages grows
// without a new entry, the last slots are null and AllerPageTp1 would call through them.
constexpr PageTp kFonctionsPages[kPages] = {Page1,  Page2,  Page3,  Page4,  Page5,  Page6,  Page7,  Page8,  Page9,
                                            Page10, Page11, Page12, Page13, Page14, Page15, Page16, Page17, Page18};

// ---- The window's hooks -------------------------------------------------------------------

void MiseEnPlace(int p) {
    // Set before the rest, since Haut, Hauteur and the functions that show or hide the children
    // work on gPanneau and not on a parameter.
    gPanneau = p;
    gEtat = LoadPanel(p, kFichierPanneaux, kPanneauEtat);
    gSchema = LoadPanel(p, kFichierSchema, kdx_schema::kPanneauSchema);
    // Both are part of the window's face: no frame, nothing to drag.
    SetPanelAttribute(gEtat, ATTR_FRAME_VISIBLE, 0);
    SetPanelAttribute(gSchema, ATTR_FRAME_VISIBLE, 0);
    SetPanelPos(gSchema, kSchemaHaut, kSchemaGauche);
    for (int c : {kSchema, kF1, kCourbes}) Montrer(p, c, false);
    // The curves button's label shows only under the mouse.
    SetCtrlAttribute(p, kCourbes, ATTR_LABEL_VISIBLE, 0);
    Montrer(p, kDomaine, true);
    SetCtrlVal(p, kMessage, "");
    SetCtrlVal(p, kNumeroPage, 1);
    Montrer(p, kPrecedent, false);
}

// The layout is read here, while the diagram has not yet moved anything. The motor then starts the
// exercise without power.
void InitParam(int p) {
    Relever(p);
    InitParamTP1();
    BoucleOuverte();
}

// Page 14 with the loop opened by hand: the motor must not heat for long.
// A board absent (lost and told) powers no motor: nothing to cut or say.
void GardeBoucleOuverte(int) {
    // With page 14 entered at 100 s, nothing happens before 120 s. Clearing the flag below makes
    // the guard act once per entry to the page, and tells page 15 to ask for the push button's
    // release.
    if (NumPageG != 14 || Timer() - gDebutPage14 < kDureeBoucleOuverte || !gPuissanceTenue) return;
    if (!KorCartePresente(1)) return;
    GenAfficheErreur("Passage en boucle ouverte",
                     T("Le logiciel a coupé la puissance pour éviter l'échauffement du moteur électrique."), "",
                     "__Valider", 0, "");
    KorCouperPuissance(1);
    gPuissanceTenue = 0;
}

// Keeps both children up to date whether or not they are displayed, so a page that shows one of
// them does not have to fill it.
void AfficherAngle(int, double angle) {
    SetCtrlVal(gEtat, kEtatAngle, angle);
    KdxAffSchemaBloc(gSchema);
}

void Fermeture(int) {
    DiscardPanel(gEtat);
    DiscardPanel(gSchema);
    gEtat = gSchema = gPanneau = 0;
}

// ---- The quiz ------------------------------------------------------------------------------

// What marker n points at, as ring 11 - n numbers the parts.
constexpr int kReponses = kQuizDerniereReponse - kQuizPremiereReponse + 1;
// Entry i belongs to marker i + 1 and to control 10 - i: marker 1 is read from ring 10 and expects
// 3, marker 9 from ring 2 and expects 1.
constexpr int kAttendu[kReponses] = {3, 4, 6, 0, 2, 8, 5, 7, 1};   // rings 10 down to 2
// Ring values put back when a faultless quiz is started over. None equals the expected answer at
// the same index, so validating at once counts nine errors.
constexpr int kRecommencer[kReponses] = {2, 2, 2, 2, 0, 0, 0, 2, 2};

// Canvas coordinates of one marker. The line starts on the circle's edge: for marker 1, x1 = 90 +
// 15 = 105. It ends in the dot, whose 5-unit box starts at (148, 280) around the line's end (150,
// 282), or at an arrow head.
struct Repere {
    int x, y;                 // centre of the number and its circle
    bool point;               // a dot at (pointHaut, pointGauche)
    int pointHaut, pointGauche;
    int x1, y1, x2, y2;       // the line
    int fleche;               // -1: none; else the direction of the head at (fx, fy)
    int fx, fy, longueur;
};
// The order gives the printed numbers and must stay in step with kAttendu. For the two vertical
// arrows the sign of longueur follows the line: marker 7 runs down with 12, marker 8 runs up with
// -12.
constexpr Repere kReperes[] = {
    {90, 270, true, 280, 148, 105, 270, 150, 282, -1, 0, 0, 0},
    {307, 220, true, 280, 305, 307, 235, 307, 282, -1, 0, 0, 0},
    {355, 200, true, 264, 353, 355, 215, 355, 265, -1, 0, 0, 0},
    {390, 175, true, 212, 427, 401, 186, 430, 215, -1, 0, 0, 0},
    {580, 120, true, 154, 542, 569, 131, 544, 156, -1, 0, 0, 0},
    {350, 377, true, 367, 286, 335, 377, 289, 370, -1, 0, 0, 0},
    {221, 230, false, 0, 0, 221, 245, 221, 262, 1, 221, 263, 12},
    {365, 330, false, 0, 0, 365, 315, 365, 300, 1, 365, 300, -12},
    {170, 362, false, 0, 0, 185, 362, 249, 362, 0, 250, 362, 12},
};
constexpr int kRayonRepere = 15;
constexpr int kDemiBoiteNumero = 50;
constexpr int kPoint = 5;
constexpr int kLargeurFleche = 6;
constexpr int kRouge = 0xFF0000;

// The attribute's value does not matter, just whether it can be read: a negative status means the
// handle no longer names a panel. A panel that is merely hidden still counts as present.
bool Disparu(int panel) {
    int visible = 0;
    return GetPanelAttribute(panel, ATTR_VISIBLE, &visible) < 0;
}

}  // namespace

// ---- Pages and navigation ------------------------------------------------------------------

void AllerPageTp1(int panel, int page) {
    // The range check protects the table index, as the page count of the text and kPages are
    // separate numbers.
    if (page >= 1 && page <= kPages)
        kFonctionsPages[page - 1](panel);
    else
        KdxTpPageInexistante(page);
    // Done after the page function, which may have hidden the control that had the focus; this
    // page change leaves it on Quit.
    SetActiveCtrl(panel, kQuitter);
}

// Previous is shown before the page function runs, so the page has the last word on it. Next is
// handled the other way round below.
void PageSuivanteTp1(int panel) {
    const int page = KdxTpAvancerPage(panel, Constantes(), +1);
    Montrer(panel, kPrecedent, true);
    AllerPageTp1(panel, page);
    // After the page, whose own visibility would show it again.
    if (page == gNombrePages) Montrer(panel, kSuivant, false);
}

// Next is shown before the page function so that pages 3, 6, 7 and 15 can hide it again. In the
// reverse order, going back from page 7 to page 6 would let the reader skip the servo button.
void PagePrecedenteTp1(int panel) {
    const int page = KdxTpAvancerPage(panel, Constantes(), -1);
    Montrer(panel, kSuivant, true);
    if (page == 1) Montrer(panel, kPrecedent, false);
    AllerPageTp1(panel, page);
}

// organes is used directly as the visibility of the diagram's kOrganes control: 1 on pages 9 and
// 10, 0 on pages 11 and 14.
void AfficherSchemaTp1(int organes) {
    SetCtrlAttribute(gSchema, kdx_schema::kOrganes, ATTR_VISIBLE, organes);
    DisplayPanel(gSchema);
    SetActivePanel(gPanneau);
    const Geometrie& g = gGeometrie;
    Hauteur(kCadre, g.hauteurCadre - kRetraitCadre);
    // The progress line and its bar go below the diagram, which would hide
    // them where they stand.
    int hauteurSchema = 0;
    // The height is read from the loaded panel, so the progress line follows the diagram if its
    // panel is resized in the panel file.
    GetPanelAttribute(gSchema, ATTR_HEIGHT, &hauteurSchema);
    Haut(kTrait, kSchemaHaut + hauteurSchema + kEcartSousSchema);
    Haut(kRepere, kSchemaHaut + hauteurSchema + kEcartSousSchema);
    Hauteur(kZoneTexte, g.hauteurZone - kRetraitZone);
    Hauteur(kTexte, g.hauteurTexte - kRetraitTexte);
    Haut(kZoneTexte, g.hautZone - kMonteeHaut);
    Haut(kTexte, g.hautTexte - kMonteeHaut);
    Haut(kTitre, g.hautTitre - kMonteeHaut);
    Haut(kNumeroPage, g.hautNumero - kMonteeHaut);
    // The text area is 160 units shorter here, so longer texts need the scroll bar that
    // MasquerSchemaTp1 takes away again.
    SetCtrlAttribute(gPanneau, kTexte, ATTR_SCROLL_BARS, SCROLL_BARS_VERTICAL);
    ProcessDrawEvents();
}

// Undoes AfficherSchemaTp1 control by control; a control moved there must be put back here.
// Calling it with the diagram already hidden just writes the full layout again.
void MasquerSchemaTp1() {
    HidePanel(gSchema);
    SetActivePanel(gPanneau);
    const Geometrie& g = gGeometrie;
    Hauteur(kCadre, g.hauteurCadre);
    Haut(kTrait, g.hautTrait);
    Haut(kRepere, g.hautTrait);
    Hauteur(kZoneTexte, g.hauteurZone);
    Hauteur(kTexte, g.hauteurTexte);
    Haut(kZoneTexte, g.hautZone);
    Haut(kTexte, g.hautTexte);
    Haut(kTitre, g.hautTitre);
    Haut(kNumeroPage, g.hautNumero);
    SetCtrlAttribute(gPanneau, kTexte, ATTR_SCROLL_BARS, SCROLL_BARS_NONE);
    ProcessDrawEvents();
}

// ---- The quiz ------------------------------------------------------------------------------

void FenSchemaTp1() {
    const int q = LoadPanel(0, kFichierPanneaux, kPanneauQuiz);
    if (q > 0) {
        SetPanelAttribute(q, ATTR_TITLE, KdxTitreG);
        SetCtrlAttribute(q, kQuizValider, ATTR_LABEL_TEXT, T("Valider Schéma"));
        DisplayPanel(q);
        DessinKordaxTP(1, q);
        DessinerReperesTp1(q);
        // The validate button, then the rings in marker order, from ring 10 for marker 1 to ring 2
        // for marker 9.
        const int survol[] = {kQuizValider, 10, 9, 8, 7, 6, 5, 4, 3, 2};
        for (;;) {
            GenSurvolBp(q, static_cast<int>(std::size(survol)), 0, survol);
            // Does not wait for an event, so the hover handling above runs on each turn of the
            // loop.
            int panneau = 0, controle = 0;
            if (GetUserEvent(0, &panneau, &controle) == EVENT_COMMIT && panneau == q && controle == kQuizValider &&
                ValiderSchemaTp1(q))
                break;
            if (Disparu(q)) break;  // discarded behind our back
        }
        DiscardPanel(q);
    }
    // Outside the test on q on purpose: if the quiz panel cannot be loaded, the reader still gets
    // past page 3.
    Montrer(gPanneau, kSuivant, true);
    SetActivePanel(gPanneau);
}

// Returns 1 to close the quiz and 0 to stay in it. A perfect score is not required: the second
// button leaves in both messages, and Escape is tied to it, while Enter starts over.
int ValiderSchemaTp1(int quiz) {
    int erreurs = 0;
    for (int i = 0; i < kReponses; ++i) {
        // -1 matches no expected answer, so a ring whose value could not be read counts as an
        // error.
        int valeur = -1;
        GetCtrlVal(quiz, kQuizDerniereReponse - i, &valeur);
        if (valeur != kAttendu[i]) ++erreurs;
    }
    if (erreurs == 0) {
        const int bouton = GenericMessagePopup(
            "RESULTAT", T("Félicitations, Vous n'avez fait aucune erreur !!!"), "__Recommencer", "__Continuer", "",
            nullptr, 0, GENERIC_POPUP_BTNS_CENTER, GENERIC_POPUP_BUTTON1, GENERIC_POPUP_BUTTON1, GENERIC_POPUP_BUTTON2);
        if (bouton == GENERIC_POPUP_BUTTON2) return 1;
        for (int i = 0; i < kReponses; ++i) SetCtrlVal(quiz, kQuizDerniereReponse - i, kRecommencer[i]);
        return 0;
    }
    char texte[96];
    std::snprintf(texte, sizeof texte, "Vous avez fait %d erreurs !!!\nVoulez-vous recommencer ?", erreurs);
    const int bouton = GenericMessagePopup("RESULTAT", texte, "__Oui", "__Non", "", nullptr, 0,
                                           GENERIC_POPUP_BTNS_CENTER, GENERIC_POPUP_BUTTON1, GENERIC_POPUP_BUTTON1,
                                           GENERIC_POPUP_BUTTON2);
    // Starting over after errors keeps the answers as they are, so the reader corrects them; the
    // rings are reset just after a faultless round.
    return bouton == GENERIC_POPUP_BUTTON2 ? 1 : 0;
}

// Two passes over the markers, so the pens are set once for each: the numbers in white on a
// transparent background, then the circles, dots, lines and arrow heads in red.
void DessinerReperesTp1(int quiz) {
    const int c = kQuizCanevas;
    SetCtrlAttribute(quiz, c, ATTR_PEN_COLOR, VAL_WHITE);
    SetCtrlAttribute(quiz, c, ATTR_PEN_FILL_COLOR, VAL_TRANSPARENT);
    int n = 0;
    for (const Repere& r : kReperes) {
        const std::string numero = std::to_string(++n);
        // The text box is centred on the marker: for marker 1 at (90, 270) it starts at left 40,
        // top 220 and measures 100 by 100.
        CanvasDrawText(quiz, c, numero, "NIAppMetaFont",
                       MakeRect(r.y - kDemiBoiteNumero, r.x - kDemiBoiteNumero, 2 * kDemiBoiteNumero,
                                2 * kDemiBoiteNumero),
                       ALIGN_CENTER);
    }
    SetCtrlAttribute(quiz, c, ATTR_PEN_COLOR, kRouge);
    SetCtrlAttribute(quiz, c, ATTR_PEN_FILL_COLOR, kRouge);
    for (const Repere& r : kReperes) {
        CanvasDrawOval(quiz, c, MakeRect(r.y - kRayonRepere, r.x - kRayonRepere, 2 * kRayonRepere, 2 * kRayonRepere),
                       DRAW_FRAME);
        if (r.point) CanvasDrawOval(quiz, c, MakeRect(r.pointHaut, r.pointGauche, kPoint, kPoint), DRAW_FRAME_AND_INTERIOR);
        CanvasDrawLine(quiz, c, MakePoint(r.x1, r.y1), MakePoint(r.x2, r.y2));
        if (r.fleche >= 0) KdxDessinFleche(r.fleche, r.fx, r.fy, kLargeurFleche, r.longueur, quiz, c);
    }
}

// ---- Callbacks -----------------------------------------------------------------------------

int FTp1KdxDessinerSchema(int panel, int, int event, void*, int, int) {
    // The window is dimmed while FenSchemaTp1 runs its own event loop, and brought back once the
    // quiz is closed.
    if (event != EVENT_COMMIT) return 0;
    SetPanelAttribute(panel, ATTR_DIMMED, 1);
    FenSchemaTp1();
    SetPanelAttribute(panel, ATTR_DIMMED, 0);
    return 0;
}

// Page 7 powers and servoes axis 1 again and then calls KorStopper(0), so the KorStopper(1) here
// holds just until the page has been set up. KorDeplanter is called here alone, not when page 7 is
// reached by going back.
int FTp1KdxBpAsservir(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    KorMettrePuissance(1);
    KorAsservir(1);
    KorStopper(1);
    KorDeplanter();
    EtatAxe(kAsservi);
    AllerPageTp1(panel, 7);
    return 0;
}

// The target is converted to points once, and the same value serves for the move and for the
// desired position set after the wait, so the two cannot differ by rounding.
int FTp1KdxEnvoyerPos(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    double angle = 0;
    GetCtrlVal(panel, kAngleCible, &angle);
    const int cible = KorPosEnPts(1, angle);
    double duree = 0;
    KorMouvementAxe(1, cible, kPourcentVitesse, &duree);
    KorAttendreArret(kAttenteArret, 1);
    KorPositionDesireeAxe(1, cible);
    // Set by hand because this jump does not go through KdxTpAvancerPage.
    NumPageG = 8;
    AllerPageTp1(panel, 8);
    return 0;
}

// Acts on pages 15 and 16 alone. The else matters: the first branch opens page 16, and a separate
// test could then fire the trapezoid on the same press.
int FTp1KdxBpF1(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    KorDynReponse& r = KorDynG;
    if (NumPageG == 15) {
        Montrer(panel, kCourbes, true);
        r.setAxe(1);
        r.setCharge(2);
        r.setPlan(0);
        r.setTypeReponse(kKorDynEchelon);
        KorDynDeclenche(panel, KorPasEnPts(1, kAngleEchelon), 0);
        KorBrasGereErreur();
        AllerPageTp1(panel, 16);
    } else if (NumPageG == 16) {
        Montrer(panel, kCourbes, true);
        r.setTypeReponse(kKorDynTrapeze);
        r.setCharge(2);
        r.setPlan(0);
        KorDynDeclenche(panel, KorPasEnPts(1, gDeplacementTrapeze), 0);
        KorBrasGereErreur();
        // Out and back on alternate presses.
        gDeplacementTrapeze = -gDeplacementTrapeze;
    }
    return 0;
}

// ---- The window ----------------------------------------------------------------------------

int KdxTp1() {
    // The callbacks are registered by name before KdxTpExecuter starts the window, so its buttons
    // find their handlers.
    rte::ui::RegisterCallback("FTp1KdxDessinerSchema", FTp1KdxDessinerSchema);
    rte::ui::RegisterCallback("FTp1KdxBpAsservir", FTp1KdxBpAsservir);
    rte::ui::RegisterCallback("FTp1KdxEnvoyerPos", FTp1KdxEnvoyerPos);
    rte::ui::RegisterCallback("FTp1KdxBpF1", FTp1KdxBpF1);

    KdxTpDeroulement d;
    d.c = Constantes();
    d.miseEnPlace = MiseEnPlace;
    d.initParam = InitParam;
    d.verifications = GardeBoucleOuverte;
    d.afficherAngle = AfficherAngle;
    d.allerPage = AllerPageTp1;
    d.pageSuivante = PageSuivanteTp1;
    d.pagePrecedente = PagePrecedenteTp1;
    d.fermeture = Fermeture;
    d.nombrePages = &gNombrePages;
    return KdxTpExecuter(d);
}

// Resets the three values that outlive the window. The handles and the saved layout are left out,
// as MiseEnPlace and InitParam set them again.
void KdxRazTp1() {
    gPuissanceTenue = 0;
    gDebutPage14 = 0.0;
    gDeplacementTrapeze = kAngleEchelon;
}

int KdxTp1PuissanceTenue() { return gPuissanceTenue; }
double KdxTp1DebutPage14() { return gDebutPage14; }
double KdxTp1DeplacementTrapeze() { return gDeplacementTrapeze; }
