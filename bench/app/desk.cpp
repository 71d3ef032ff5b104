#include "bench/app/desk.h"

#include <limits>

#include "bench/app/block_diagram.h"
#include "bench/app/desk_menus.h"
#include "bench/app/presentation.h"
#include "bench/app/program_start.h"
#include "bench/app/sensor_calibration_window.h"
#include "bench/app/servo_params_window.h"
#include "bench/app/set_point_window.h"
#include "bench/app/software_trapezoid.h"
#include "bench/link/board_dialogs.h"
#include "bench/link/board_ops.h"
#include "bench/link/board_table.h"
#include "bench/link/gen_arithmetic.h"
#include "bench/link/hover.h"
#include "bench/link/order_layer.h"
#include "bench/link/units.h"
#include "bench/rte/clock.h"
#include "bench/rte/ui/userint.h"

using namespace kdx_bureau;

namespace {

const char* const kFichierPanneaux = "FKdx.uir";
// Outside any reachable angle, so that the first refresh always writes.
constexpr int kAucunAngleAffiche = 1000;
constexpr double kAngleSimuleMin = -5.0;
constexpr double kAngleSimuleMax = 95.0;
constexpr double kPasJog = 1.0;              // degrees
constexpr double kPeriodeJog = 0.1;          // seconds between two steps
constexpr double kPauseJogSansCarte = 0.05;  // the simulated angle's extra wait
// The board is asked for the arm's angle at the pace of the jog's refresh;
// between two readings the desk's loop rests.
constexpr double kPeriodeLecture = kPeriodeJog;
constexpr int kJaune = 0xFFFF00;

// Left edges of the windows opened from the desk, vertically centred in it.
constexpr int kGaucheDocuments = 200;
constexpr int kGaucheAsservissement = 110;
constexpr int kGaucheConsigne = 105;
constexpr int kGaucheEtalonnage = 150;

double g_angle = 0.0;
int g_angleAffiche = kAucunAngleAffiche;
// When the board is next asked for the angle (Timer() seconds).
double g_prochaineLecture = -std::numeric_limits<double>::infinity();
int g_connexionAffichee = -1;

// The desk's hints (text messages of our own), worded for the link's state
// so that they stay true: 0 no board, 1 board in open loop, 2 servo-controlled.
constexpr int kAideBras = 30;
constexpr int kAideReglages = 31;
int g_aidesAffichees = -1;

void AfficherAides(int desk, bool present, bool asservi) {
    const int etat = !present ? 0 : (asservi ? 2 : 1);
    if (etat == g_aidesAffichees) return;
    g_aidesAffichees = etat;
    static const char* const kBras[] = {
        "Sans carte connect\xE9" "e, l'angle est simul\xE9 : tapez-le dans l'afficheur en haut \xE0 droite ou "
        "maintenez un bouton de d\xE9placement.",
        "Angle mesur\xE9 sur le bras. L'axe est en boucle ouverte : le d\xE9placement et la consigne attendent la "
        "boucle ferm\xE9" "e.",
        "Angle mesur\xE9 sur le bras. Maintenez un bouton de d\xE9placement pour le bouger d'un degr\xE9 \xE0 la "
        "fois, ou envoyez une consigne.",
    };
    static const char* const kReglages[] = {
        "Pour d\xE9placer le bras : connectez-le, puis mettez l'axe en boucle ferm\xE9" "e dans les param\xE8tres "
        "d'asservissement.",
        "Bras connect\xE9. Pour le d\xE9placer, mettez l'axe en boucle ferm\xE9" "e dans les param\xE8tres "
        "d'asservissement.",
        "Bras connect\xE9 et asservi. Un clic sur \xAB Connexion du bras \xBB arr\xEAte l'axe, coupe sa puissance et "
        "ferme la liaison.",
    };
    SetCtrlVal(desk, kAideBras, kBras[etat]);
    SetCtrlVal(desk, kAideReglages, kReglages[etat]);
}

bool Asservi1() { return KorCartePresente(1) && KorG.carte(1).asservi() != 0; }

// Runs a window opened from the desk with the desk made inactive meanwhile.
template <typename Fenetre>
void Ouvrir(int desk, Fenetre&& fenetre) {
    KdxBureauInactif(desk);
    fenetre();
    KdxBureauActif(desk);
}

void OuvrirFenetre(int desk, int controle) {
    switch (controle) {
        case kMesures: Ouvrir(desk, [&] { KdxMenuMesures(desk); }); break;
        case kExercices: Ouvrir(desk, [&] { KdxMenuExercices(desk); }); break;
        case kDocuments:
            Ouvrir(desk, [&] { KdxDoc(desk, VAL_AUTO_CENTER, kGaucheDocuments); });
            break;
        case kAsservissement:
            Ouvrir(desk, [&] { KdxGererParamAsser(desk, VAL_AUTO_CENTER, kGaucheAsservissement); });
            break;
        case kConsigne: Ouvrir(desk, [&] { KdxEnvoyerConsigne(desk, VAL_AUTO_CENTER, kGaucheConsigne); }); break;
        case kEtalonnage: Ouvrir(desk, [&] { KdxEtalonnerCapteur(desk, VAL_AUTO_CENTER, kGaucheEtalonnage); }); break;
        default: break;
    }
}

}  // namespace

void KdxBureauInactif(int desk) {
    SetPanelAttribute(desk, ATTR_DIMMED, 1);
    SetCtrlAttribute(desk, kAngleArrondi, ATTR_VISIBLE, 0);
}

void KdxBureauActif(int desk) {
    SetPanelAttribute(desk, ATTR_DIMMED, 0);
    SetCtrlAttribute(desk, kAngleArrondi, ATTR_VISIBLE, 1);
}

void KdxAfficherConnexion(int desk) {
    g_connexionAffichee = KorCartePresente(1) ? 1 : 0;
    SetCtrlVal(desk, kConnecter, g_connexionAffichee);
}

void KdxRafraichirBureau(int desk) {
    const bool present = KorCartePresente(1);
    const bool asservi = Asservi1();
    SetCtrlVal(desk, kVoyantPresent, present ? 1 : 0);
    AfficherAides(desk, present, asservi);
    // The window system may hand a click on the switch over while the hover
    // reads the mouse, before this refresh: rewriting the switch on every turn
    // would undo the click before its callback reads it.
    if ((present ? 1 : 0) != g_connexionAffichee) KdxAfficherConnexion(desk);
    SetCtrlVal(desk, kVoyantAsservi, asservi ? 1 : 0);

    SetCtrlAttribute(desk, kConsigne, ATTR_DIMMED, asservi ? 0 : 1);
    SetCtrlAttribute(desk, kEtalonnage, ATTR_DIMMED, present ? 0 : 1);
    SetCtrlAttribute(desk, kExercices, ATTR_DIMMED, 0);

    if (!present) {
        SetCtrlAttribute(desk, kPlusUnDegre, ATTR_DIMMED, 0);
        SetCtrlAttribute(desk, kMoinsUnDegre, ATTR_DIMMED, 0);
        GetCtrlVal(desk, kAngle, &g_angle);
    } else {
        SetCtrlAttribute(desk, kNonEtalonne, ATTR_VISIBLE, KorG.carte(1).etalonne() == 0 ? 1 : 0);
        SetCtrlAttribute(desk, kPlusUnDegre, ATTR_DIMMED, asservi ? 0 : 1);
        SetCtrlAttribute(desk, kMoinsUnDegre, ATTR_DIMMED, asservi ? 0 : 1);
        const double maintenant = Timer();
        if (maintenant >= g_prochaineLecture) {
            // A read that got no answer leaves the last angle read.
            const int position = KorLirePositionAxe(1);
            if (KorReponseRecue(1)) g_angle = KorPosEnDegres(1, position);
            g_prochaineLecture = maintenant + kPeriodeLecture;
            WakeEventLoopAt(g_prochaineLecture);
        }
        SetCtrlVal(desk, kAngle, g_angle);
    }

    const int arrondi = GenArrondir(g_angle);
    if (arrondi != g_angleAffiche) {
        SetCtrlVal(desk, kAngleArrondi, arrondi);
        g_angleAffiche = arrondi;
    }
    KdxTermineTrapeze();
}

void KdxBureau(int parent) {
    const int p = LoadPanel(parent, kFichierPanneaux, kPanneau);
    if (p <= 0) return;
    SetPanelAttribute(p, ATTR_TITLE, KdxTitreG);
    int largeur = 0;
    if (parent != 0 && GetPanelAttribute(parent, ATTR_WIDTH, &largeur) >= 0 && largeur <= 800) SetPanelPos(p, 0, 0);
    const int survol[] = {kAsservissement, kEtalonnage, kConnecter, kConsigne, kPlusUnDegre, kMoinsUnDegre,
                          kMesures,        kDocuments,  kPresentation, kExercices, kQuitter};
    SetCtrlAttribute(p, survol[0], ATTR_LABEL_VISIBLE, 0);
    SetCtrlAttribute(p, survol[1], ATTR_LABEL_VISIBLE, 0);
    SetCtrlVal(p, kAngle, 0.0);
    SetPanelAttribute(p, ATTR_CLOSE_ITEM_VISIBLE, 1);
    g_aidesAffichees = -1;
    g_prochaineLecture = -std::numeric_limits<double>::infinity();
    KdxAfficherConnexion(p);
    DisplayPanel(p);

    for (;;) {
        GenSurvolBp(p, 11, 2, survol);
        KdxSurveillerPresentation(p, kPresentation);
        KdxRafraichirBureau(p);
        KorBrasGereErreur();
        int panneau = 0, controle = 0;
        const int evenement = GetUserEvent(0, &panneau, &controle);
        // Closing the desk's window is its quit button.
        if (evenement == EVENT_CLOSE && panneau == p) controle = kQuitter;
        if ((evenement == EVENT_COMMIT || evenement == EVENT_CLOSE) && panneau == p) {
            // Whatever the user turns to on the desk ends the presentation.
            KdxTerminerPresentation();
            if (controle == kQuitter) break;
            if (controle == kPresentation) {
                KdxLancerPresentation(p, kPresentation);
            } else {
                OuvrirFenetre(p, controle);
            }
        }
        int visible = 0;
        if (GetPanelAttribute(p, ATTR_VISIBLE, &visible) < 0) break;  // discarded behind our back
    }
    // A presentation still running is not left behind with a handle nobody holds.
    KdxAbandonnerPresentation();
    // An entry field that still has the focus would hand its text back as
    // the window goes; the focus leaves it first.
    SetActiveCtrl(p, kQuitter);
    DiscardPanel(p);
}

int FKdxMobilite(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
                 int /*eventData2*/) {
    if (event != EVENT_LEFT_CLICK) return 0;
    int largeur = 0, hauteur = 0, couleur = 0;
    GetCtrlAttribute(panel, control, ATTR_WIDTH, &largeur);
    GetCtrlAttribute(panel, control, ATTR_HEIGHT, &hauteur);
    GetCtrlAttribute(panel, control, ATTR_CMD_BUTTON_COLOR, &couleur);
    SetCtrlAttribute(panel, control, ATTR_CMD_BUTTON_COLOR, kJaune);
    ProcessDrawEvents();

    for (;;) {
        KdxRafraichirBureau(panel);
        Delay(kPeriodeJog);
        KorBrasGereErreur();
        int x = 0, y = 0, gauche = 0;
        if (GetRelativeMouseState(panel, control, &x, &y, &gauche, nullptr, nullptr) < 0) break;
        if (!gauche || x < 0 || x > largeur || y < 0 || y > hauteur) break;
        const double pas = control == kPlusUnDegre ? kPasJog : -kPasJog;
        if (!KorCartePresente(1)) {
            double angle = 0;
            GetCtrlVal(panel, kAngle, &angle);
            angle += pas;
            if (angle > kAngleSimuleMax) angle = kAngleSimuleMax;
            if (angle < kAngleSimuleMin) angle = kAngleSimuleMin;
            g_angle = angle;
            SetCtrlVal(panel, kAngle, angle);
            Delay(kPauseJogSansCarte);
        } else if (KorG.carte(1).asservi() != 0) {
            // One step at a time, each planned from where the previous one ends.
            int carte = 0;
            if (KorEtatMouvement(&carte) <= kEtatStabilise)
                KdxLanceTrapeze(KorProchainePositionAxe(1) + KorPasEnPts(1, pas));
        }
    }
    SetCtrlAttribute(panel, control, ATTR_CMD_BUTTON_COLOR, couleur);
    return 0;
}

double KdxAngleBras() { return g_angle; }
int KdxAngleArrondiAffiche() { return g_angleAffiche; }

void KdxRazBureau() {
    g_angle = 0.0;
    g_angleAffiche = kAucunAngleAffiche;
    g_connexionAffichee = -1;
    g_aidesAffichees = -1;
    g_prochaineLecture = -std::numeric_limits<double>::infinity();
    KdxAbandonnerPresentation();
}
