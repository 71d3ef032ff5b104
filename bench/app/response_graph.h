#pragma once
// The graph window (panel 3 of "FenDyn.uir") on the response record
// KorDynG: set-point and position on the left axis; motor command, current,
// axis speed and motor speed scaled on the right axis; a cursor whose
// sample values show beside the graph; the analysis text of the response
// kind; printing and saving the curve.

#include <functional>
#include <string>
#include <vector>

// The graph window's panel (0 when none is open), the plot of each
// channel's curve (index = channel; 0 when not drawn), and the zero line of
// the right axis and the reference line of the left one.
extern int FKorDynGraphG;
extern int KorDynPlotG[8];
extern int KorDynPlotZeroCourantG;
extern int KorDynPlotZeroCourbesG;

// The modal graph window on the current record, over `parent`. The file
// name is only shown; identification allowed (0 or 1) lets the
// identification button work for a step in physical units.
void KorDynFenetreCourbes(int parent, const std::string& fileName, int identificationAllowed);
// Reads the last-curve file and shows it, or says there is none.
void KorDynChargerDerniereCourbe(int panel, int identificationAllowed);

// Plots a channel's samples against the time samples when the channel is
// shown, with the channel's look; keeps its extremes and its plot.
void KorDynTraceXY(int channel, const std::vector<int>& samples);
// The time and the channel values at a sample index (within 0..n-1).
void KorDynAfficherValeursCurseur(int index);
// The left and right Y axes over the kept extremes of the shown channels.
void KorDynEchelleAxes();
// The planned speed profile of a trapezoid over the measured speed.
void KorDynTracerVitesseTheorique(double speedFactor);

// Callbacks of graph 9 and of the index control 13.
int GereCurseur(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int GereIndiceTps(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// What the graph window keeps between windows: each channel's extremes of
// its last plot, and the scale factor of channels 4, 5 and 6 of the last
// drawing.
int KorDynMinVoie(int channel);
int KorDynMaxVoie(int channel);
double KorDynFacteurVoie(int channel);

// What the identification button (callback "BpIdent") does: the model
// identification (identification.h) unless a test puts something else.
using KorDynCallback = std::function<int(int panel, int control, int event, void* callbackData, int eventData1,
                                         int eventData2)>;
KorDynCallback& KorDynIdentification();

// Binds the callback names of the graph window's panel.
void KorDynEnregistrerCallbacksGraphe();
// Back to the program-start state.
void KorDynRazGraphe();

// Control ids of the graph window.
namespace kor_dyn_graphe {
inline constexpr int kPanneau = 3;
inline constexpr int kQuitter = 2;
inline constexpr int kImprimer = 5;
inline constexpr int kAnalyse = 6;
inline constexpr int kSauver = 7;
inline constexpr int kIdentifier = 8;
inline constexpr int kGraphe = 9;
inline constexpr int kFichier = 11;
inline constexpr int kIdentification = 12;
inline constexpr int kIndice = 13;
inline constexpr int kTemps = 14;
inline constexpr int kTexteAnalyse = 39;
inline constexpr int kNomVoie6 = 40;
inline constexpr int kGroupeModele = 41;
// The value display and colour swatch of channel 1 to 7.
inline constexpr int kValeur[8] = {0, 28, 24, 22, 20, 18, 16, 26};
inline constexpr int kCouleur[8] = {0, 29, 25, 23, 21, 19, 17, 27};
// Hidden while the window prints, in this order.
inline constexpr int kCachesImpression[] = {3, 43, 42, 4, 6, 7, 8, 5, 12, 2, 33, 31, 32, 30};
}  // namespace kor_dyn_graphe
