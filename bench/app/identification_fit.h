#pragma once
// The two model fits of the identification, on a position step held in a
// response record: a first-order model K / (1 + T p) from the 63 % point,
// and a second-order model K / (1 + 2ζ/ωn p + p²/ωn²) from the first
// overshoot and its time. Pure functions of the record and the static gain:
// no window, no board table, nothing program-wide.
//
// A fit that would reach an undefined or infinite value fails instead: no
// sample, an infinite gain (target = start), a threshold reached at or
// before the step instant, an overshoot on the wrong side of the final value
// or as large as the displacement, an overshoot time at or before the step.

#include <string>
#include <vector>

#include "bench/app/response_record.h"

struct KdxModele {
    bool reussi = false;
    // The model's step response m[i], one per sample (points).
    std::vector<int> courbe;
    double gain = 0;           // K
    double constanteTemps = 0; // T (ms), first order
    double amortissement = 0;  // ζ, second order
    double pulsation = 0;      // ωn (radians per ms), second order
    // Root of the mean square of x[i] - m[i] over samples 1 to n - 1, in
    // degrees.
    double ecart = 0;
    // The transfer function and the deviation, Windows-1252.
    std::string texte;
};

// The fits read the record's samples, initial position, displacement, step
// amplitude (its sign), start offset, overshoot and overshoot time. `gain` is
// the static gain K of the final-value dialog, `degresParPoint` the axis's
// degrees per point (for the deviation).
KdxModele KdxPremierOrdre(const KorDynReponse& r, double gain, double degresParPoint);
KdxModele KdxSecondOrdre(const KorDynReponse& r, double gain, double degresParPoint);

// Whether the first-order model may be chosen for an overshoot D (points):
// not beyond 20 points either way.
bool KdxPremierOrdrePermis(int depassement);

