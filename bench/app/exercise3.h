#pragma once
// Exercise 3: how proportional, derivative and integral action change the
// 30° step response of axis 1. Its window (KdxTp3, declared with the
// framework) runs 31 pages; experiment pages set the gains, bring the arm
// to 0° and offer the step (F1); gain buttons open a small entry dialog.

// Which gain of axis 1 a dialog sets.
enum class GainTp3 { kKp, kKi, kKd };

// Visibility of the gains group and of the KP, KI and KD displays.
void AfficherGainsTp3(int panneau, int groupe, int kp, int ki, int kd);
// The step of the experiment pages: a 30° step response of axis 1, then
// the next page whatever the acquisition gave, with the curves button.
void ActionF1Tp3(int panneau);
// The gain dialog over the exercise panel, until its confirm button: the
// value entered goes into board 1's table and the boards are loaded.
void SaisirGainTp3(int panneau, GainTp3 gain);

// The page functions (1 to 31) through their number, or the message of a
// page without one; next and previous.
void AllerPageTp3(int panneau, int page);
void PageSuivanteTp3(int panneau);
void PagePrecedenteTp3(int panneau);

// Control callbacks of the exercise panel.
int FTp3KdxBpF1(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int FTp3KdxBpPID(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int FTp3KdxBpKP(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int FTp3KdxBpKI(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int FTp3KdxBpKD(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Panels of "FKdxTps.uir" and their controls.
namespace kdx_tp3 {
inline constexpr int kPanneau = 4;
inline constexpr int kAngle = 3;
inline constexpr int kQuitter = 5, kSuivant = 6, kPrecedent = 7;
inline constexpr int kBoutonGain = 9;
inline constexpr int kBoutonKp = 10, kBoutonKi = 11, kBoutonKd = 12;
inline constexpr int kNumeroPage = 14;
inline constexpr int kTexte = 15;
inline constexpr int kGroupeGains[] = {16, 27, 28, 29, 31};
inline constexpr int kKp = 20, kKi = 19, kKd = 18;
inline constexpr int kF1 = 21;
inline constexpr int kDomaine = 22;
inline constexpr int kCourbes = 23;
inline constexpr int kTitre = 26;
inline constexpr int kMessage = 34;
// Ours: the progress bar along the pages.
inline constexpr int kAvancement = 40;

inline constexpr int kPanneauGain = 1;
inline constexpr int kGainValider = 2;
inline constexpr int kGainValeur = 4;
}  // namespace kdx_tp3
