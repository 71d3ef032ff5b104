#pragma once
// The response window (panel 2 of "FenDyn.uir"): the acquisition settings
// of the response record, a step amplitude that changes sign from one
// response to the next, the position step, speed trapezoid and sinusoid
// acquisitions, the last curve, and curve files. Its settings live in a
// ".dyncnf" file that each caller names.

#include <string>

// The response window's panel (0 when none is open).
extern int FKorDynG;
// The window's step amplitude (points, signed), kept from one window to
// the next; not the record's field.
extern int KorDynAmplitudeFenetreG;

// The modal response window. Parent 0 makes it a window of its own. The
// settings are read from `settingsFile` when it opens and written back when
// it closes; `pictureFile` ("" for none) is its picture; `axis` is a board
// number; `units` 0 shows degrees, volts, mA and rad/s, 1 points and raw
// readings.
void KorDynVisu(int parent, const std::string& settingsFile, const std::string& pictureFile, int axis, int units);
// The desk's entry: axis 1 in physical units with "Kordax2.dyncnf".
void KdxFenetreReponse();

// Dims the acquisition controls unless the record's axis is present and in
// closed loop.
void KorDynDimmedAffichage();
// The sinusoid dialog (panel 1 of "FenDyn.uir"); true when validated.
bool KorDynSaisirSinus(int parent);

// Callbacks bound by name: the servo-parameter button and the sinusoid
// dialog's numbers.
int ParamAxes(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int FDynSinusMajAmp(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Binds the callback names of the response panels (window, dialog, graph).
void KorDynEnregistrerCallbacks();
// Back to the program-start state.
void KorDynRazFenetre();

// Background picture of the desk's response window, beside the program.
inline constexpr const char* kKorDynImageFond = "VobFondDyn.jpg";

// Control ids of the response window.
namespace kor_dyn_fenetre {
inline constexpr int kPanneau = 2;
inline constexpr int kQuitter = 2;
inline constexpr int kEchelon = 3;
inline constexpr int kSinus = 4;
inline constexpr int kTrapeze = 5;
inline constexpr int kDerniereCourbe = 6;
inline constexpr int kCharger = 7;
inline constexpr int kSauver = 8;
inline constexpr int kParametres = 9;
inline constexpr int kAmplitude = 10;
inline constexpr int kUniteAmplitude = 11;
inline constexpr int kDecalage = 12;
inline constexpr int kDuree = 13;
inline constexpr int kPlan = 14;
inline constexpr int kCharge = 15;
inline constexpr int kAffichee1 = 16;     // 16 to 21: channels 1 to 6
inline constexpr int kCouleur1 = 22;      // 22 to 28: channels 1 to 7
inline constexpr int kCouleurFond = 29;
inline constexpr int kStyleTrace1 = 30;   // 30 to 36
inline constexpr int kStyleLigne1 = 37;   // 37 to 43
inline constexpr int kStylePoint1 = 44;   // 44 to 50
inline constexpr int kImage = 53;
inline constexpr int kTexteVisee = 55;
inline constexpr int kPositionVisee = 58;
inline constexpr int kPositionPrevue = 59;
inline constexpr int kNomVoie6 = 64;
inline constexpr int kUniteVisee = 66;
inline constexpr int kUnitePrevue = 67;
inline constexpr int kTextePrevue = 72;
inline constexpr int kUnite1 = 78;        // 78 to 83: channels 1 to 6
}  // namespace kor_dyn_fenetre

// Control ids of the sinusoid dialog.
namespace kor_dyn_sinus {
inline constexpr int kPanneau = 1;
inline constexpr int kAnnuler = 2;
inline constexpr int kValider = 3;
inline constexpr int kNombrePeriodes = 11;
inline constexpr int kPeriode = 12;
inline constexpr int kAmplitude = 13;
inline constexpr int kUniteAmplitude = 14;
inline constexpr int kCentre = 15;
inline constexpr int kUniteCentre = 16;
}  // namespace kor_dyn_sinus
