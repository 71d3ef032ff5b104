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

// The sensor's step as the readings show it: the largest power of two, up
// to kKorDynPasCapteurMax points, that every difference between two
// successive readings is a multiple of (1 when they never change). A reading
// that wavers by whole steps keeps it; a sensor of one point gives 1.
int KorDynPasCapteur();
inline constexpr int kKorDynPasCapteurMax = 64;

// Whether the record shows the arm settled: from some sample on up to the
// end, the readings stay in a band twice the tolerance wide (the tolerance,
// how far a reading at rest may waver either way: kKorDynReposPas sensor
// steps, or kKorDynReposPoints points when that is more), their level stays
// put (the means of the rest's three thirds agree to half a step, or to
// three times what the readings' flicker lets them differ by), and that
// rest has lasted kKorDynReposMinMs after the step. Only then is there a
// final value, the mean of the last third of the rest, and figures drawn
// from it: an arm still rising, turning at a peak or creeping back by more
// than its readings waver has not settled. Edges count as within, here and
// for the 5 % band.
bool KorDynReponseEtablie();
inline constexpr int kKorDynReposPas = 2;
inline constexpr int kKorDynReposPoints = 3;
inline constexpr int kKorDynReposMinMs = 200;

// A stretch of the record with no sample in it, between the instants of the
// samples on either side (ms); none when they are equal.
struct KorDynTrou {
    int debut = 0;
    int fin = 0;
    bool present() const { return fin > debut; }
};
// More than this many of the record's usual sampling periods between two
// samples leaves a figure taken there approximate.
inline constexpr int kKorDynTrouPeriodes = 2;

// What a position step's record shows; figures only when it has settled.
struct KorDynMesureEchelon {
    bool etablie = false;
    int repos = 0;              // the first sample of the rest that ends the record
    long long finale = 0;       // the final value (points)
    long long ecart = 0;        // final value − target position (points)
    int pic = 0;                // sample of the overshoot; 0 for none
    long long depassement = 0;  // points beyond the final value at the peak
    double pourcent = 0.0;      // of the move to the final value
    int tempsDepassement = 0;   // ms of the peak; 0 for none
    int tempsReponse = 0;       // ms of the 5 % response
    KorDynTrou trouPic;         // samples missing where the overshoot was read
    KorDynTrou trouReponse;     // samples missing where the 5 % band was entered
};
KorDynMesureEchelon KorDynMesurerEchelon();

// Position step: writes the overshoot fields and the analysis text of
// KorDynMesurerEchelon, a figure read over missing samples marked
// approximate and the gap told on a line of its own. A record that has not
// settled gets kKorDynNonEtablie and its position error where it ends (the
// last sample but one), and no overshoot.
void KorDynAnalyserEchelon();
// Speed trapezoid: the largest set-point-to-position error during the
// planned motion; writes the analysis text.
void KorDynAnalyserTrapeze();
// Sinusoid: its centre, amplitude and period as the analysis text.
void KorDynTexteSinus();
