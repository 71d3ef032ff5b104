#pragma once
// What the graph window computes from the response record KorDynG: the
// axis speed and its smoothing, the scale factors of the right-axis
// channels, and the analysis text of each response kind.

#include <vector>

// What every analysis of a step says instead of figures when the record ends
// before the arm has settled (UTF-8, as KorDynTexte takes it).
inline constexpr char kKorDynNonEtablie[] = "Réponse non établie en fin d'enregistrement : allongez la durée.";

// Axis speed at sample i (points per second) from the positions; 0 for the
// first sample and between equal time stamps.
int KorDynVitesseAxe(int i);
// Channel 5 of the record: the axis speed of every sample, then smoothed in
// place over four neighbours (the first two and last two samples as
// computed).
void KorDynCalculerVitesses();
// The factor that brings the largest magnitude of the samples to 230; 1 for
// samples that are all 0.
double KorDynFacteurEchelle(const std::vector<int>& samples);

// Whether the record shows the arm settled: from some sample on, the
// position stays within kKorDynReposPoints of the final value (the last
// sample but one) up to the end, and that rest has lasted kKorDynReposMinMs
// after the step. Only then is the final value one, and the figures drawn
// from it: an arm still rising or creeping back, turning at a peak, or
// read late for a moment has not settled. Edges count as within, here and
// for the 5 % band.
bool KorDynReponseEtablie();
inline constexpr int kKorDynReposPoints = 2;
inline constexpr int kKorDynReposMinMs = 200;

// What a position step's record shows; figures only when it has settled.
struct KorDynMesureEchelon {
    bool etablie = false;
    long long ecart = 0;        // final − target position (points)
    int pic = 0;                // sample of the overshoot; 0 for none
    long long depassement = 0;  // points beyond the final value at the peak
    double pourcent = 0.0;      // of the displacement
    int tempsDepassement = 0;   // ms of the peak; 0 for none
    int tempsReponse = 0;       // ms of the 5 % response
};
KorDynMesureEchelon KorDynMesurerEchelon();

// Position step: writes the overshoot fields and the analysis text of
// KorDynMesurerEchelon. A record that has not settled gets
// kKorDynNonEtablie and its position error only, and no overshoot.
void KorDynAnalyserEchelon();
// Speed trapezoid: the largest set-point-to-position error during the
// planned motion; writes the analysis text.
void KorDynAnalyserTrapeze();
// Sinusoid: its centre, amplitude and period as the analysis text.
void KorDynTexteSinus();
