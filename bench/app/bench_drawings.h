#pragma once
// Drawings of the bench on canvases.

// A filled arrow head in the canvas's pen and fill colours: its base, width
// / 2 (truncated) either side of (x, y), across a horizontal (direction 0)
// or vertical (direction 1) axis; its tip at `length` along that axis
// (negative: towards smaller coordinates). Any other direction draws nothing.
void KdxDessinFleche(int direction, int x, int y, int width, int length, int panel, int control);

// The side view of the bench (motor, screw, nut, arm with its plates,
// supports, base) on canvas 15 of the panel; a non-zero flag adds the
// frame axes and the motion arrows. The colours, width and style left on
// the canvas stay for the next drawing.
void DessinKordaxTP(int flag, int panel);
// Its parts, each placed by a reference point on canvas 15 of the panel.
void DessinMoteurVis(int x, int y, int panel);
void DessinBrasTP(int x, int y, int panel);
void DessinMasseTP(int x, int y, int panel);
void DessinFixationTP(int x, int y, int panel);
void DessinReperesTP(int x, int y, int panel);
