#pragma once
// Exercise 2: step responses of axis 1 compared for different steps, loads
// on the arm, mounting planes and gains, and an unstable setting that makes
// the arm oscillate. Eighteen pages in the common exercise window; the F1
// experiment of a page can be repeated without leaving it.

// Shows or hides the gains group and its three displays.
void AfficherGainsTp2(int panel, int visible);
// The F1 experiment of the current page (NumPageG) on the exercise panel.
void ActionF1Tp2(int panel);

// Callbacks of the exercise panel: the F1 experiment, then the curves
// button shown; integral gain of axis 1 to 0 on the boards (the KI display
// keeps what it showed).
int FTp2KdxBpF1(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int FTp2KdxArreterOscillations(int panel, int control, int event, void* callbackData, int eventData1,
                               int eventData2);

// The page function of `page`, or the missing-page message.
void AllerPageTp2(int panel, int page);
void PageSuivanteTp2(int panel);
void PagePrecedenteTp2(int panel);

// The next step (degrees) of pages 16 and 17: above 0 the next F1 press
// acquires a step of that size, otherwise it brings the arm back to 0°.
// Both start at 60 with the program and change sign at each press.
extern int EchelonTp2Page16G;
extern int EchelonTp2Page17G;
// The page count of the text of exercise 2 as loaded last.
extern int NombrePagesTp2G;

// Control ids of the exercise panel (panel 3 of "FKdxTps.uir").
namespace kdx_tp2 {
inline constexpr int kPanneau = 3;
inline constexpr int kAngle = 3;
inline constexpr int kQuitter = 5;
inline constexpr int kSuivant = 6;
inline constexpr int kPrecedent = 7;
inline constexpr int kNumeroPage = 10;
inline constexpr int kTexte = 11;
inline constexpr int kArreterOscillations = 12;
inline constexpr int kGainsCadre = 13;
inline constexpr int kKd = 15;
inline constexpr int kKi = 16;
inline constexpr int kKp = 17;
inline constexpr int kF1 = 18;
inline constexpr int kDomaine = 19;
inline constexpr int kCourbes = 20;
inline constexpr int kTitre = 23;
inline constexpr int kGainsTitre = 28;
inline constexpr int kGainsKp = 24;
inline constexpr int kGainsKi = 25;
inline constexpr int kGainsKd = 26;
inline constexpr int kMessage = 31;
// Ours: the progress bar along the pages.
inline constexpr int kAvancement = 40;
inline constexpr int kPages = 18;
}  // namespace kdx_tp2
