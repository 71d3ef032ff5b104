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

// Whether the position has settled by the end of the record: no sample of
// its last tenth (at least three samples, never the first one, taken before
// the step) lies farther from the final value than 5 % of the move. Only
// then is the final value one: a record cut while the arm still moves or
// swings gives no overshoot, no response time and no static gain.
bool KorDynReponseEtablie();

// Position step: error, 5 % response time and the overshoot (the curve's
// farthest point beyond its final value over the whole record); writes the
// overshoot fields and the analysis text. A record that has not settled
// gets kKorDynNonEtablie and its position error only, and no overshoot.
void KorDynAnalyserEchelon();
// Speed trapezoid: the largest set-point-to-position error during the
// planned motion; writes the analysis text.
void KorDynAnalyserTrapeze();
// Sinusoid: its centre, amplitude and period as the analysis text.
void KorDynTexteSinus();
