#pragma once
// What the graph window computes from the response record KorDynG: the
// axis speed and its smoothing, the scale factors of the right-axis
// channels, and the analysis text of each response kind.

#include <string>
#include <vector>

#include "bench/app/response_rest.h"

// What the analysis of a step says instead of figures when the record ends
// before the arm has settled (UTF-8, as KorDynTexte takes it), and what it
// says in an exercise, whose recordings last what the exercise sets.
inline constexpr char kKorDynNonEtablie[] = "Réponse non établie en fin d'enregistrement : allongez la durée.";
inline constexpr char kKorDynNonEtablieTp[] =
    "Réponse non établie en fin d'enregistrement. Durée fixe en TP : refaites l'essai.";
// True while an exercise window runs.
extern bool KorDynDureeFixeeG;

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

// What a position step's record shows; figures only when it has settled,
// moved and is quiet enough for its 5 % band.
struct KorDynMesureEchelon {
    KorDynEtat etat = KorDynEtat::kEnMouvement;
    bool etablie = false;       // at rest: a final value, figures or not
    int repos = 0;              // the first sample of the rest that ends the record
    double bruit = 0;           // how far its readings waver about the final value (points)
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

// Whether the record shows the arm at rest (KorDynLireRepos), with or
// without figures.
bool KorDynReponseEtablie();
// Why the record has no final value a model can be fitted to (Windows-1252;
// "" when it has one): damaged, not settled, or not moved.
std::string KorDynSansValeurFinale();

// Position step: writes the overshoot fields and the analysis text of
// KorDynMesurerEchelon, a figure read over missing samples marked
// approximate and the gap told on a line of its own. Without figures, the
// text says why above the position error: a record that has not settled
// (its error where it ends, the last sample but one), one too noisy for
// its 5 % band, one that did not move; a damaged record says which
// position no sensor reads. None of them has an overshoot.
void KorDynAnalyserEchelon();
// Speed trapezoid: the largest set-point-to-position error during the
// planned motion; writes the analysis text.
void KorDynAnalyserTrapeze();
// Sinusoid: its centre, amplitude and period as the analysis text.
void KorDynTexteSinus();
