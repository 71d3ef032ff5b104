#pragma once
// The desk (panel 6 of "FKdx.uir"), the bench program's main window: the
// live angle of axis 1, the link and servo lamps, the jog buttons, and the
// way to every other window, directly or through its two menus (panels 15
// and 16). Returns when the user quits it.

void KdxBureau(int parent);

// Jog buttons' callback: moves the arm by one degree every 0.1 s while the
// button is held (the simulated angle when there is no board).
int FKdxMobilite(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// One refresh of the desk: lamps, dimming, the angle, and the braking ramp
// of a software-timed trapezoid when it is due.
void KdxRafraichirBureau(int desk);
// The connect switch set to board 1's present flag (the refresh does it
// when the flag changes; the switch's callback once it has acted).
void KdxAfficherConnexion(int desk);
// Around a window opened from the desk: the desk dimmed and its rounded
// angle hidden, then back.
void KdxBureauInactif(int desk);
void KdxBureauActif(int desk);

// The arm angle of the last refresh (degrees), and the rounded angle last
// written to the desk; a reset to the program-start state for tests.
double KdxAngleBras();
int KdxAngleArrondiAffiche();
void KdxRazBureau();

// Control ids of the desk and its menus.
namespace kdx_bureau {
inline constexpr int kPanneau = 6;
inline constexpr int kQuitter = 2;
inline constexpr int kMesures = 3;
inline constexpr int kDocuments = 4;
inline constexpr int kPresentation = 5;
inline constexpr int kExercices = 6;
inline constexpr int kAsservissement = 8;
inline constexpr int kPlusUnDegre = 10;
inline constexpr int kMoinsUnDegre = 11;
inline constexpr int kConsigne = 12;
inline constexpr int kEtalonnage = 14;
inline constexpr int kConnecter = 15;
inline constexpr int kAngle = 20;
inline constexpr int kVoyantAsservi = 21;
inline constexpr int kVoyantPresent = 22;
inline constexpr int kNonEtalonne = 25;
inline constexpr int kAngleArrondi = 26;

inline constexpr int kPanneauMesures = 15;
inline constexpr int kPanneauExercices = 16;
inline constexpr int kMenuRetour = 2;
inline constexpr int kMesuresSchemaBloc = 3;
inline constexpr int kMesuresReponse = 4;
inline constexpr int kMesuresCinematique = 5;
inline constexpr int kMesuresCouple = 6;
inline constexpr int kExercice3 = 3;
inline constexpr int kExercice2 = 4;
inline constexpr int kExercice1 = 5;
}  // namespace kdx_bureau
