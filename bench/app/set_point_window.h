#pragma once
// The set-point window (panel 11 of "FKdx.uir"): a new target for axis 1,
// in degrees or points, sent as a direct desired position or as a
// software-timed trapezoid once the window has closed.

void KdxEnvoyerConsigne(int parent, int top, int left);

// Control ids of the window.
namespace kdx_consigne {
inline constexpr int kPanneau = 11;
inline constexpr int kFermer = 2;
inline constexpr int kEnvoyerDirect = 3;
inline constexpr int kEnvoyerTrapeze = 4;
inline constexpr int kCibleDegres = 6;
inline constexpr int kCiblePoints = 7;
inline constexpr int kConsignePoints = 16;
inline constexpr int kConsigneDegres = 17;
inline constexpr int kMesurePoints = 21;
inline constexpr int kMesureDegres = 22;
}  // namespace kdx_consigne
