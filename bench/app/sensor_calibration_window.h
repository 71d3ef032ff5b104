#pragma once
// The sensor calibration window (panel 12 of "FKdx.uir"): the arm brought
// by hand to 0° then 90°, the readings give the zero offset and the points
// per radian; validating sets the soft limits and marks the sensor
// calibrated, saves the board table and restarts the link and boards.

// Returns at once when board 1 is absent. The motor power of axis 1 is cut
// for the whole calibration.
void KdxEtalonnerCapteur(int parent, int top, int left);

// Control ids of the window.
namespace kdx_etalonnage {
inline constexpr int kPanneau = 12;
inline constexpr int kRecommencerQuitter = 3;  // on the leave page
inline constexpr int kValider = 4;
inline constexpr int kRecommencer = 5;
inline constexpr int kQuitterSansEtalonner = 7;
inline constexpr int kPageQuitter1 = 9;
inline constexpr int kErreur1 = 10;
inline constexpr int kEtape2 = 13;
inline constexpr int kEtape1 = 14;
inline constexpr int kQuitter = 15;
inline constexpr int kMesurePoints = 19;
inline constexpr int kMesureDegres = 24;
inline constexpr int kConsigneEtape2a = 25;
inline constexpr int kErreur2 = 26;
inline constexpr int kPageQuitter2 = 27;
inline constexpr int kConsigneEtape2b = 28;
inline constexpr int kResultatEtape2 = 29;
inline constexpr int kErreur3 = 30;
inline constexpr int kResultatEtape1 = 31;
inline constexpr int kPageQuitter3 = 32;

// Readings accepted, in points of the 12-bit sensor.
inline constexpr int kMinimumZero = 15;
inline constexpr int kMaximumQuatreVingtDix = 4080;
inline constexpr int kMinimumPtsParRadian = 40;
inline constexpr int kButeeBasseMin = 4;     // -0.5° must map at or above
inline constexpr int kButeeHauteMax = 4084;  // 90.5° at or below
}  // namespace kdx_etalonnage
