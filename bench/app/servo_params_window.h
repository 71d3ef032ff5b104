#pragma once
// The servo-parameter window of axis 1 (panel 4 of "FKdx.uir"): loop mode,
// gains, speed and acceleration of the planner, tolerances; validate,
// cancel, the bench defaults, and two help documents.

void KdxGererParamAsser(int parent, int top, int left);

// Control ids of the window.
namespace kdx_asser {
inline constexpr int kPanneau = 4;
inline constexpr int kValider = 2;
inline constexpr int kAnnuler = 3;
inline constexpr int kDefauts = 4;
inline constexpr int kAideReglage = 5;
inline constexpr int kEnvoiEnCours = 7;
inline constexpr int kVitesse = 18;
inline constexpr int kAcceleration = 19;
inline constexpr int kParam1 = 21;
inline constexpr int kKd = 22;
inline constexpr int kKi = 23;
inline constexpr int kTolerance16 = 24;
inline constexpr int kKp = 25;
inline constexpr int kTolerance8 = 26;
inline constexpr int kBoucleFermee = 30;
inline constexpr int kAidePid = 31;
inline constexpr int kCarteAbsente = 32;  // ours: shown while board 1 is absent
}  // namespace kdx_asser
