#include "bench/app/bench_drawings.h"

#include "bench/rte/ui/userint.h"

void KdxDessinFleche(int direction, int x, int y, int width, int length, int panel, int control) {
    const int h = width / 2;
    Point head[3];
    if (direction == 0) {
        head[0] = MakePoint(x, y + h);
        head[1] = MakePoint(x, y - h);
        head[2] = MakePoint(x + length, y);
    } else if (direction == 1) {
        head[0] = MakePoint(x + h, y);
        head[1] = MakePoint(x - h, y);
        head[2] = MakePoint(x, y + length);
    } else {
        return;
    }
    CanvasDrawPoly(panel, control, 3, head, 1, DRAW_FRAME_AND_INTERIOR);
}

// Placeholder bodies until the bench view is written.
void DessinKordaxTP(int, int) {}
void DessinMoteurVis(int, int, int) {}
void DessinBrasTP(int, int, int) {}
void DessinMasseTP(int, int, int) {}
void DessinFixationTP(int, int, int) {}
void DessinReperesTP(int, int, int) {}
