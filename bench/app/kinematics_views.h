#pragma once
// The views of the arm mechanism on canvas 21 of the kinematics window's main
// panel: frame and its axes, motor body, arm, part numbers, coordinate
// frames, screw with its nut and annotations, point labels. They read CinG
// and the mechanism values that CineCalculTeta leaves, and keep nothing.
// Pen colour, fill and width stay on the canvas from one view to the next.

// The main panel the views draw on; the window sets it once it is loaded.
void CineVuesPanneau(int panel);

// Flag 0 draws the same figure all in white (to wipe it), fills included;
// any other flag in colour. Ends with CineDessinerRepere1 and the same flag.
void CineDessinerBati(int couleur);
void CineDessinerRepere1(int couleur);
void CineDessinerCorps2();
void CineDessinerBras();
void CineDessinerNumeros();
void CineDessinerReperes();
// The screw, then CineDessinerEcrou, then CineDessinerCotes while CinG.cotes.
void CineDessinerVis();
void CineDessinerEcrou();
void CineDessinerCotes();
void CineDessinerPoints();

// A canvas coordinate from a double: truncated toward zero, held at the ends
// of the int range (NaN gives 0), so any arm angle draws.
int CineEnPixel(double v);

namespace kdx_cine {
inline constexpr int kCanevas = 21;
}  // namespace kdx_cine
