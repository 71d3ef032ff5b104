/*
 * Runs the kinematics window, from loading its panels to discarding them. The loop in
 * KdxGereSchemaCinetique either follows the arm on board 1 (direct mode) or shows one row of a
 * loaded movement file, and hands each button to a helper. Both modes meet in CinG.theta:
 * CineRedessiner takes the angle from a row or leaves it as set, recomputes the mechanism and
 * calls the views. The helpers work on gPanneau and gVitesses, which must be set before the first
 * of them runs and are zeroed when the window goes.
 */
#include "bench/app/kinematics_window.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>

#include "bench/app/kinematics_model.h"
#include "bench/app/kinematics_params.h"
#include "bench/app/program_start.h"
#include "bench/app/servo_params_window.h"
#include "bench/app/software_trapezoid.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/document_openers.h"
#include "bench/link/hover.h"
#include "bench/link/message_panels.h"
#include "bench/link/order_layer.h"
#include "bench/link/units.h"
#include "bench/link/window_close.h"
#include "bench/rte/cp1252.h"
#include "bench/rte/ui/userint.h"

using namespace kdx_cine;

int CineModeG = kCineModeDirect;
int CinePanneauVitessesAfficheG = 0;
// Position, in board points, of the last drawing that CineSuivreBras completed; the next readings
// are measured against it.
int CineDernierePositionG = 0;

namespace {

const char* const kDossierAide = "ALire\\";
const char* const kDossierMouvements = "RazIra";
const char* const kModeleFichier = "*.mvt";

// How many entries at the head of kSurvol have their labels hidden when the window opens; kSurvol
// must have at least as many.
constexpr int kLabelsCachesOuverture = 8;
constexpr int kLabelsSurvol = 9;
constexpr int kNombreSurvol = static_cast<int>(std::size(kSurvol));
// An arm at rest costs a position read per turn and no drawing: a move of
// this many points or fewer is not drawn.
constexpr int kSeuilRedessin = 10;
// Up to 45° the move proposed goes up to 90°, above it back down to 0°.
constexpr double kAngleBascule = 45.0;
// The arm's angle drawn when there is no arm to follow.
constexpr double kAngleSansBras = 45.0;

int gPanneau = 0;
int gVitesses = 0;

void Griser(int control, bool dimmed) { SetCtrlAttribute(gPanneau, control, ATTR_DIMMED, dimmed ? 1 : 0); }

// The loop sets direct-to-screen drawing on each turn. Handlers that must leave a lasting picture
// switch to immediate update before they redraw.
void Politique(int policy) { SetCtrlAttribute(gPanneau, kCanevas, ATTR_DRAW_POLICY, policy); }

void Effacer() { CanvasClear(gPanneau, kCanevas, VAL_ENTIRE_OBJECT); }

bool Present1() { return KorCartePresente(1); }
bool Asservi1() { return KorG.carte(1).asservi() != 0; }

// What board 1 allows. At opening and after a cancelled load, a button
// that the board allows keeps its state; back in live mode it is given back.
void FiltrerCarte(bool retourDirect) {
    if (!Present1()) {
        Griser(kAsser, true);
        Griser(kDeplacer, true);
        // Gives the drawing an angle when there is neither a board nor a servo state to go by. It
        // overwrites CinG.theta, so a caller with an angle of its own must set it afterwards.
        if (!Asservi1()) CinG.theta = kAngleSansBras;
    }
    if (!Present1() || !Asservi1()) {
        Griser(kDeplacer, true);
    } else if (retourDirect) {
        Griser(kDeplacer, false);
    }
}

// Row to redraw, or -1 in direct mode, the value that CineRedessiner and CineReinitialiser take as
// "no row".
int LigneAffichee() { return CineModeG == kCineModeFichier ? CineLigneFichierG : -1; }

bool LigneValide(int row) { return row >= 0 && row < kCinLignesMax; }

// Row `row` of the loaded table drawn with its values and speeds.
void MontrerLigne(int row) {
    // The row must lie in the table, as it is used as an index straight away. Charger passes 0
    // only after at least one row was read, and the next and previous buttons keep to the ends.
    // Storing it first lets a later print or option change redraw the same row.
    CineLigneFichierG = row;
    CinG.theta = ThetaVitesseFichierG.lignes[static_cast<std::size_t>(row)].theta;
    Effacer();
    CineRedessiner(row);
    CineAfficherVitesses(gVitesses);
    CineVitessesPanneau(gVitesses, row);
}

void Imprimer() {
    for (int id : kSurvol) SetCtrlAttribute(gPanneau, id, ATTR_VISIBLE, 0);
    for (int id : kCachesImpression) SetCtrlAttribute(gPanneau, id, ATTR_VISIBLE, 0);
    for (int id : kCachesImpressionVitesses) SetCtrlAttribute(gVitesses, id, ATTR_VISIBLE, 0);
    // Lets the hidden controls disappear from the panel before it is printed.
    ProcessDrawEvents();
    // What is drawn direct to screen lasts only until the canvas is repainted, so the figure is
    // drawn again under this policy to be there for the printer.
    Politique(DRAW_POLICY_UPDATE_IMMEDIATELY);
    Effacer();
    CineInitOrigine();
    // Passing the displayed row keeps a loaded movement on the page; in direct mode the -1 prints
    // the present angle.
    CineReinitialiser(LigneAffichee());
    SetPrintAttributeEx(ATTR_PRINT_GREYSCALE, 0);
    PrintPanel(gPanneau, "", PRINT_SCALE_TO_PAGE, PRINT_FULL_PANEL, 1);
    for (int id : kSurvol) SetCtrlAttribute(gPanneau, id, ATTR_VISIBLE, 1);
    for (int id : kCachesImpression) SetCtrlAttribute(gPanneau, id, ATTR_VISIBLE, 1);
    for (int id : kCachesImpressionVitesses) SetCtrlAttribute(gVitesses, id, ATTR_VISIBLE, 1);
    ProcessDrawEvents();
    GenSignalerEchecImpression();
}

void Sauver() {
    std::string chemin;
    if (ThetaVitesseG.nombre == 0) {
        // A file of the heads alone would hold no movement to load back.
        GenAfficheErreur("FICHIER",
                         rte::Utf8ToCp1252("Aucun mouvement enregistré : aucun fichier n'a été écrit.\nUn mouvement "
                                           "s'enregistre pendant un déplacement lancé par le bouton « Déplacer »."),
                         "", "__Valider", 0, "");
    } else if (FileSelectPopup(kDossierMouvements, kModeleFichier, kModeleFichier, "Sauvegarde Fichier Mouvement",
                               FILE_BUTTON_SAVE, 0, 1, 1, 0, &chemin) != FILE_NONE_SELECTED) {
        CineEcrireMouvement(chemin, ThetaVitesseG.nombre);
    }
    // Done whether a file was written, the choice was cancelled or there was nothing to save,
    // since a dialog may have covered the drawing.
    Politique(DRAW_POLICY_UPDATE_IMMEDIATELY);
    Effacer();
    CineInitOrigine();
    CineRedessiner(-1);
}

// Returns the rows loaded; the saved angle is the one live mode gets back.
int Charger(double* thetaSauve, int lignesChargees) {
    *thetaSauve = CinG.theta;
    // The window goes over to file mode before the file is chosen; if no row comes of it, the
    // lines at the end put it back.
    CineModeG = kCineModeFichier;
    SetCtrlVal(gPanneau, kChemin, "");
    SetCtrlAttribute(gPanneau, kChemin, ATTR_VISIBLE, 1);
    Griser(kSuivant, false);
    Griser(kPrecedent, false);
    Griser(kDirect, false);
    // Another file can be loaded only after going back to direct mode, so the saved angle is not
    // replaced by the angle of a file row.
    Griser(kCharger, true);
    Griser(kSauver, true);
    std::string chemin;
    if (FileSelectPopup(kDossierMouvements, kModeleFichier, kModeleFichier, "Charger Fichier Mouvement",
                        FILE_BUTTON_LOAD, 0, 1, 1, 0, &chemin) == FILE_EXISTING_SELECTED) {
        SetCtrlVal(gPanneau, kChemin, chemin);
        const int lues = CineLireMouvement(chemin);
        if (lues > 0) {
            Griser(kAsser, true);
            Griser(kDeplacer, true);
            MontrerLigne(0);
            // This count becomes the limit of the next-row button.
            return lues;
        }
        // No row to show (the reader said why): live again, as after a
        // cancelled load, rather than a row the file does not hold.
    }
    CineModeG = kCineModeDirect;
    CineMasquerVitesses(gVitesses);
    Griser(kDirect, true);
    SetCtrlAttribute(gPanneau, kChemin, ATTR_VISIBLE, 0);
    Griser(kSuivant, true);
    Griser(kPrecedent, true);
    Griser(kCharger, false);
    // The servo and move buttons were not touched on this path, so they are only dimmed if the
    // board requires it, not given back.
    FiltrerCarte(false);
    Politique(DRAW_POLICY_UPDATE_IMMEDIATELY);
    Effacer();
    CineRedessiner(-1);
    // The earlier count is handed back, so a cancelled load does not change it.
    return lignesChargees;
}

void RetourDirect(double thetaSauve) {
    CineModeG = kCineModeDirect;
    CineMasquerVitesses(gVitesses);
    Griser(kSuivant, true);
    Griser(kPrecedent, true);
    SetCtrlAttribute(gPanneau, kChemin, ATTR_VISIBLE, 0);
    Griser(kDirect, true);
    // Must come before FiltrerCarte, which dims the button again when board 1 is absent.
    Griser(kAsser, false);
    Griser(kCharger, false);
    FiltrerCarte(true);
    Politique(DRAW_POLICY_UPDATE_IMMEDIATELY);
    Effacer();
    // Must follow FiltrerCarte, which may have put the default 45 degrees in CinG.theta.
    CinG.theta = thetaSauve;
    CineRedessiner(-1);
}

void ParametresAsservissement() {
    SetPanelAttribute(gPanneau, ATTR_DIMMED, 1);
    KdxGererParamAsser(gPanneau, VAL_AUTO_CENTER, VAL_AUTO_CENTER);
    // Read after the dialog, which is where the servo state can change; saving and moving then
    // follow the new state.
    const bool asservi = Asservi1();
    Griser(kSauver, !asservi);
    Griser(kDeplacer, !asservi);
    SetPanelAttribute(gPanneau, ATTR_DIMMED, 0);
    Politique(DRAW_POLICY_UPDATE_IMMEDIATELY);
    Effacer();
    CineInitOrigine();
    CineRedessiner(-1);
}

void MontrerPanneauVitesses() {
    DisplayPanel(gVitesses);
    CinePanneauVitessesAfficheG = 1;
    // The options are set in CinG and in the check boxes together, so that GereOption, which reads
    // the boxes, finds the same state.
    CinG.panneauVitesses = 1;
    CinG.reperes = 1;
    CinG.numeros = 1;
    SetCtrlVal(gPanneau, kNumeros, 1);
    SetCtrlVal(gPanneau, kReperes, 1);
}

bool Disparu(int panel) {
    int visible = 0;
    // Only the return code counts: asking a panel that no longer exists for an attribute gives a
    // negative error, while a hidden panel still answers.
    return GetPanelAttribute(panel, ATTR_VISIBLE, &visible) < 0;
}

void Oublier() {
    gPanneau = 0;
    gVitesses = 0;
}

}  // namespace

// Puts the module's state back to its starting values. It drops the panel handles without
// discarding the panels.
void KdxCineFenetreReinitialiser() {
    CineModeG = kCineModeDirect;
    CinePanneauVitessesAfficheG = 0;
    CineDernierePositionG = 0;
    Oublier();
}

// The order counts: later views paint over earlier ones, and the leaders of the numbers and point
// labels take the thin line width that the screw view leaves.
void CineDessinerVues() {
    CineDessinerCorps2();
    CineDessinerBras();
    CineDessinerVis();
    if (CinG.numeros) CineDessinerNumeros();
    if (CinG.points) CineDessinerPoints();
    if (CinG.reperes) CineDessinerReperes();
}

void CineRedessiner(int row) {
    // With -1 or a row outside the table, CinG.theta stays as the caller set it.
    if (row != -1 && LigneValide(row)) CinG.theta = ThetaVitesseFichierG.lignes[static_cast<std::size_t>(row)].theta;
    // The views read the values computed here, so this must run after the angle is set and before
    // any drawing. The canvas is not cleared: a caller replacing a figure calls Effacer first.
    CineCalculTeta();
    if (CinG.panneauValeurs) CineValeurPanneau(gPanneau, row);
    CineDessinerBati(1);
    CineDessinerVues();
}

void CineReinitialiser(int row) {
    if (row == -1) {
        CineMasquerVitesses(gVitesses);
    } else {
        CineAfficherVitesses(gVitesses);
        CineVitessesPanneau(gVitesses, row);
    }
    Effacer();
    // Wipes the frame in white where it stands now, so it has to run before the scale and origin
    // change.
    CineDessinerBati(0);
    // The point labels have no option of their own here; they follow the coordinate frames.
    CinG.points = CinG.reperes;
    CinG.echelle = 1.4;
    CineInitOrigine();
    Effacer();
    CineRedessiner(row);
}

// Returns 1 only when the arm has moved enough, was redrawn and gave its speed; otherwise 0. The
// loop passes the result to CineEnregistrerTour.
int CineSuivreBras() {
    if (!Present1()) return 0;
    const int position = KorLirePositionAxe(1);
    // No answer: the drawing stays where the arm was last read, and nothing
    // is recorded.
    if (!KorReponseRecue(1)) return 0;
    CinG.theta = KorPosEnDegres(1, position);
    // The reference changes only after a completed drawing, so slow drift adds up: from 1000, a
    // reading of 1006 draws nothing and 1012 does, while exactly 1010 does not. The long long
    // keeps the subtraction from overflowing.
    if (std::llabs(static_cast<long long>(position) - CineDernierePositionG) <= kSeuilRedessin) return 0;
    Effacer();
    CineRedessiner(-1);
    const int vitesse = KorLireVitesse(1);
    // Leaving before the position is stored makes the next turn compare with the old one, and so
    // draw and ask again.
    if (!KorReponseRecue(1)) return 0;
    // A board without points per radian has no speed to give (the
    // conversion above has already latched its error).
    const int ppr = KorG.carte(1).ptsParRadian();
    const double omega = ppr >= 1 ? static_cast<double>(vitesse) / ppr : 0.0;
    // Rounds to two decimals with halves going up, for negative speeds too: 0.125 gives 0.13 and
    // -0.125 gives -0.12.
    CineCalculVitesses(gVitesses, std::floor(100.0 * omega + 0.5) / 100.0);
    CineDernierePositionG = position;
    return 1;
}

int GereOption(int /*panel*/, int control, int event, void* /*callbackData*/, int /*eventData1*/,
               int /*eventData2*/) {
    if (event != EVENT_VAL_CHANGED) return 0;
    int valeur = 0;
    // Both boxes are read whichever one changed. While the speeds box is ticked they are ticked
    // again at once, so numbers and frames cannot be switched off as long as the speeds are on.
    if (control == kNumeros || control == kReperes) {
        GetCtrlVal(gPanneau, kNumeros, &valeur);
        CinG.numeros = valeur != 0;
        GetCtrlVal(gPanneau, kReperes, &valeur);
        CinG.reperes = valeur != 0;
        GetCtrlVal(gPanneau, kVitesses, &valeur);
        if (valeur != 0) {
            CinG.panneauVitesses = 1;
            SetCtrlVal(gPanneau, kNumeros, 1);
            SetCtrlVal(gPanneau, kReperes, 1);
            CinG.numeros = 1;
            CinG.reperes = 1;
        } else {
            CinG.panneauVitesses = 0;
        }
    } else if (control == kVitesses) {
        GetCtrlVal(gPanneau, kVitesses, &valeur);
        if (valeur == 0) {
            HidePanel(gVitesses);
            CinePanneauVitessesAfficheG = 0;
            CinG.panneauVitesses = 0;
            // Numbers and frames stay on when the speeds panel goes; from then on their own boxes
            // can switch them off.
            CinG.numeros = 1;
            CinG.reperes = 1;
            Politique(DRAW_POLICY_MARK_FOR_UPDATE);
        } else if (!CinePanneauVitessesAfficheG) {
            if (CineModeG == kCineModeDirect) CineMasquerVitesses(gVitesses);
            MontrerPanneauVitesses();
            if (CineMouvementEnCoursG) CineAfficherVitesses(gVitesses);
        }
    } else {
        // Any other control leaves without the full redraw below.
        return 0;
    }
    CineReinitialiser(LigneAffichee());
    return 0;
}

// Shows the move dialog and waits for an answer: 1 for confirm, 0 for cancel, close or a dialog
// that has vanished. The main panel is dimmed meanwhile.
int FenEnvoyerMouvement(int dialog) {
    SetPanelAttribute(gPanneau, ATTR_DIMMED, 1);
    const int position = KorLirePositionAxe(1);
    // Without an answer from the board, the last known angle stands in for the present one.
    const double actuel = KorReponseRecue(1) ? KorPosEnDegres(1, position) : CinG.theta;
    SetCtrlVal(dialog, kMvtActuel, actuel);
    // An arm at 30 degrees, or at exactly 45, is offered 90; one at 60 is offered 0. The user can
    // still change the target.
    SetCtrlVal(dialog, kMvtCible, actuel <= kAngleBascule ? 90.0 : 0.0);
    DisplayPanel(dialog);
    SetActivePanel(dialog);
    const int survol[] = {kMvtValider, kMvtAnnuler};
    int choix = 0;
    while (choix == 0) {
        GenSurvolBp(dialog, 2, 0, survol);
        // The value is not used. The exchange keeps the board's state current, so that a loss is
        // seen by the two calls that follow.
        KorLirePositionAxe(1);
        KorBrasGereErreur();
        // Lost while the dialog is open (told): no move to confirm.
        SetCtrlAttribute(dialog, kMvtValider, ATTR_DIMMED, Present1() ? 0 : 1);
        int panneau = 0, controle = 0;
        const int evenement = GetUserEvent(0, &panneau, &controle);
        if (evenement == EVENT_COMMIT && panneau == dialog && (controle == kMvtValider || controle == kMvtAnnuler))
            choix = controle;
        // Closed: as its cancel button.
        if (evenement == EVENT_CLOSE && panneau == dialog) choix = kMvtAnnuler;
        // Without this the loop would wait for ever for a button on a panel that is gone.
        if (Disparu(dialog)) choix = kMvtAnnuler;
    }
    // Hidden, not discarded: Deplacer still reads the target from it, and the same panel serves
    // the next move.
    HidePanel(dialog);
    SetPanelAttribute(gPanneau, ATTR_DIMMED, 0);
    return choix == kMvtValider ? 1 : 0;
}

namespace {

// The window as it opens: its options, the file buttons dimmed until a
// file or a recording gives them something, the direct mode, the drawing.
void Montrer(int p, int vitesses) {
    for (int i = 0; i < kLabelsCachesOuverture; ++i) SetCtrlAttribute(p, kSurvol[i], ATTR_LABEL_VISIBLE, 0);
    SetCtrlVal(p, kNumeros, CinG.numeros);
    SetCtrlVal(p, kReperes, CinG.reperes);
    SetCtrlVal(p, kVitesses, CinG.panneauVitesses);
    for (int id : {kSauver, kSuivant, kPrecedent, kDirect}) Griser(id, true);
    SetCtrlVal(p, kChemin, "");
    CineModeG = kCineModeDirect;
    // Comes before the first drawing because it may set the 45 degrees shown when there is no arm.
    FiltrerCarte(false);
    SetPanelAttribute(p, ATTR_CLOSE_ITEM_VISIBLE, 1);
    InstallPopup(p);
    // The views place everything from the origin set here, so it precedes the first drawing.
    CineInitOrigine();
    CineRedessiner(-1);
    if (CinG.panneauVitesses) {
        CineMasquerVitesses(vitesses);
        MontrerPanneauVitesses();
    }
}

// "Déplacer": the move dialog, then the move it confirms, recorded.
void Deplacer(int mouvement, int vitesses, int* enregistrement) {
    // Nothing here gives these buttons back, even when the move is cancelled. With the flag set
    // below, the end-of-move test in the main loop does it once no move is under way.
    for (int id : {kDeplacer, kSauver, kAsser, kCharger, kImprimer}) Griser(id, true);
    CineMouvementEnCoursG = 1;
    // Lost while the dialog was open: no move, nothing recorded.
    if (*enregistrement || FenEnvoyerMouvement(mouvement) != 1 || !Present1()) return;
    // The new recording starts only after the move is confirmed, so a cancelled dialog keeps the
    // previous one for saving.
    CineEnregistrementNouveauMouvement();
    CineAfficherVitesses(vitesses);
    double cible = 0;
    GetCtrlVal(mouvement, kMvtCible, &cible);
    // The dialog holds degrees and the trapezoid takes board points, hence the conversion for
    // board 1.
    KdxLanceTrapeze(KorPosEnPts(1, cible));
    *enregistrement = 1;
}

}  // namespace

void KdxGereSchemaCinetique() {
    // Registered before the panels are loaded, since a panel file refers to its callbacks by name.
    rte::ui::RegisterCallback("GereOption", GereOption);
    const int p = LoadPanel(0, kFichierPanneaux, kPanneau);
    if (p <= 0) return;
    SetPanelAttribute(p, ATTR_TITLE, KdxTitreG);
    // This panel and the speeds panel are children of p, so discarding p discards them too, here
    // on failure and at the end.
    const int mouvement = LoadPanel(p, kFichierPanneaux, kPanneauMouvement);
    const int vitesses = LoadPanel(p, kFichierPanneaux, kPanneauVitesses);
    if (mouvement <= 0 || vitesses <= 0) {
        DiscardPanel(p);
        return;
    }
    // Set before Montrer, whose helpers all work through these two handles.
    gPanneau = p;
    gVitesses = vitesses;
    CineVuesPanneau(p);
    CineEnregistrementOuvrir();
    int enregistrement = 0;
    int lignesChargees = 0;
    // Angle given back on return to direct mode; Charger replaces it each time a load begins.
    double thetaSauve = CinG.theta;

    Montrer(p, vitesses);

    for (;;) {
        // Set again on every turn because the handlers below may have changed it.
        Politique(DRAW_POLICY_DIRECT_TO_SCREEN);
        // The arm is read only in direct mode, so a file row on display is not overwritten by the
        // live angle.
        if (CineModeG == kCineModeDirect) CineEnregistrerTour(CineSuivreBras(), enregistrement);
        KorBrasGereErreur();
        // A board lost meanwhile (told) takes no move and no setting, as one
        // absent at opening.
        if (!Present1()) {
            Griser(kAsser, true);
            Griser(kDeplacer, true);
        }
        GenSurvolBp(p, kNombreSurvol, kLabelsSurvol, kSurvol);
        int panneau = 0, controle = 0;
        // Does not wait for an event, so the arm is followed and the move watched between clicks.
        int evenement = GetUserEvent(0, &panneau, &controle);
        GenFermetureCommeBouton(panneau, p, kFermer, evenement, controle);
        if (evenement == EVENT_COMMIT && panneau == p) {
            if (controle == kFermer) {
                // Stops board 1 before the window goes, so a move under way does not outlive it.
                KorStopper(1);
                break;
            }
            switch (controle) {
                case kDocument: GenOuvrirPdf(kDossierAide, "SchemaCinematique.pdf"); break;
                case kDeplacer: Deplacer(mouvement, vitesses, &enregistrement); break;
                case kDirect: RetourDirect(thetaSauve); break;
                case kSuivant: {
                    const int suivante = CineLigneFichierG + 1;
                    // Stays on the present row at the end of the movement: with 3 rows loaded, row
                    // 2 would lead to 3, which is above 2. A next row whose angle is exactly 0
                    // also counts as the end. LigneValide is tested before the table is indexed.
                    const bool reste = suivante > lignesChargees - 1 || !LigneValide(suivante) ||
                                       ThetaVitesseFichierG.lignes[static_cast<std::size_t>(suivante)].theta == 0.0;
                    MontrerLigne(reste ? CineLigneFichierG : suivante);
                    break;
                }
                case kPrecedent: MontrerLigne(CineLigneFichierG > 0 ? CineLigneFichierG - 1 : 0); break;
                case kImprimer: Imprimer(); break;
                case kCharger: lignesChargees = Charger(&thetaSauve, lignesChargees); break;
                case kSauver: Sauver(); break;
                case kAsser: ParametresAsservissement(); break;
                default: break;
            }
            SetActiveCtrl(p, kFermer);
        }
        KdxTermineTrapeze();
        int carte = 0;
        // A state below 2 ends the move: recording stops and the buttons come back. A move
        // cancelled in its dialog ends here too, as Deplacer had already set the flag.
        if (CineMouvementEnCoursG && KorEtatMouvement(&carte) < 2) {
            CineMouvementEnCoursG = 0;
            enregistrement = 0;
            for (int id : {kDeplacer, kImprimer, kSauver, kAsser, kCharger}) Griser(id, false);
            SetCtrlAttribute(p, kFermer, ATTR_VISIBLE, 1);
            CineMasquerVitesses(vitesses);
        }
        if (Disparu(p)) {  // discarded behind our back
            // The panel no longer exists, so the handles are dropped and the function returns
            // without discarding it again.
            Oublier();
            return;
        }
    }
    DiscardPanel(p);
    Oublier();
}
