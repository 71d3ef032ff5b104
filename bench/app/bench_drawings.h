#pragma once
// Drawings of the bench on canvases.

// A filled arrow head in the canvas's pen and fill colours: its base, width
// / 2 (truncated) either side of (x, y), across a horizontal (direction 0)
// or vertical (direction 1) axis; its tip at `length` along that axis
// (negative: towards smaller coordinates). Any other direction draws nothing.
void KdxDessinFleche(int direction, int x, int y, int width, int length, int panel, int control);
