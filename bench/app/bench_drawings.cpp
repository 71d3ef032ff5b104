/*
 * Paints the side view from filled rectangles, ovals, polygons and lines laid over one another, so
 * the order of the calls decides what hides what. DessinKordaxTP places the parts at fixed pixel
 * positions, and the parts draw through small helpers that act on the pen state kept by the
 * canvas. A part therefore sets its pen before its shapes. KdxDessinFleche works on a control
 * chosen by its caller and uses the pen it finds there.
 */
#include "bench/app/bench_drawings.h"

#include "bench/rte/ui/userint.h"

// With direction 0, (120, 50), width 6 and length -12, the base runs from (120, 53) to (120, 47)
// and the tip is (108, 50).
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
        // Leaving here keeps the unfilled points from reaching the canvas.
        return;
    }
    CanvasDrawPoly(panel, control, 3, head, 1, DRAW_FRAME_AND_INTERIOR);
}

namespace {

constexpr int kCanevas = 15;
constexpr int kBlanc = 0xFFFFFF;
constexpr int kNoir = 0x000000;
constexpr int kGris = 0x808080;
constexpr int kArgent = 0xC0C0C0;
constexpr int kJaune = 0xFFFF00;
constexpr int kVert = 0x00FF00;

void Plume(int panel, int couleur, int remplissage) {
    SetCtrlAttribute(panel, kCanevas, ATTR_PEN_COLOR, couleur);
    SetCtrlAttribute(panel, kCanevas, ATTR_PEN_FILL_COLOR, remplissage);
}

void Trait(int panel, int largeur, int style) {
    SetCtrlAttribute(panel, kCanevas, ATTR_PEN_WIDTH, largeur);
    SetCtrlAttribute(panel, kCanevas, ATTR_PEN_STYLE, style);
}

// Takes y before x, as MakeRect does, whereas the points given to Ligne and Quadrilatere take x
// first.
void Rectangle(int panel, int top, int left, int height, int width, int mode) {
    CanvasDrawRect(panel, kCanevas, MakeRect(top, left, height, width), mode);
}

void Ovale(int panel, int top, int left, int height, int width) {
    CanvasDrawOval(panel, kCanevas, MakeRect(top, left, height, width), DRAW_FRAME_AND_INTERIOR);
}

void Ligne(int panel, int x1, int y1, int x2, int y2) {
    CanvasDrawLine(panel, kCanevas, MakePoint(x1, y1), MakePoint(x2, y2));
}

void Quadrilatere(int panel, Point a, Point b, Point c, Point d) {
    const Point sommets[4] = {a, b, c, d};
    CanvasDrawPoly(panel, kCanevas, 4, sommets, 1, DRAW_FRAME_AND_INTERIOR);
}

}  // namespace

// Drawn from back to front along the arm's 45 degree axis. From the pivot (285, 362) the plates
// lie 221, 227 and 233 pixels right and up, and the support 239, just beyond the arm, whose end is
// 220 out. Moving the pivot means moving them too.
void DessinKordaxTP(int flag, int panel) {
    Plume(panel, kBlanc, kGris);
    DessinMoteurVis(117, 262, panel);
    DessinBrasTP(285, 362, panel);
    DessinMasseTP(506, 141, panel);
    DessinMasseTP(512, 135, panel);
    DessinMasseTP(518, 129, panel);
    DessinFixationTP(524, 123, panel);
    if (flag != 0) DessinReperesTP(285, 362, panel);
}

// Each part starts from a plain 1-pixel pen, so that it looks the same
// whatever the previous drawing left on the canvas.
void DessinMoteurVis(int x, int y, int panel) {
    Trait(panel, 1, LINE_SOLID);
    Plume(panel, kGris, kGris);
    Rectangle(panel, y + 16, x + 126, 9, 239, DRAW_FRAME);
    SetCtrlAttribute(panel, kCanevas, ATTR_PEN_WIDTH, 2);
    // 24 slanted strokes suggest the thread: the last runs from x + 356 to x + 363, inside the
    // frame that ends at x + 365.
    for (int i = 0; i <= 230; i += 10) Ligne(panel, x + 126 + i, y + 24, x + 133 + i, y + 17);
    SetCtrlAttribute(panel, kCanevas, ATTR_PEN_WIDTH, 1);

    Plume(panel, kGris, kNoir);
    Rectangle(panel, y, x, 40, 80, DRAW_FRAME_AND_INTERIOR);
    for (int d : {24, 30, 34, 37, 16, 10, 6, 3}) Ligne(panel, x, y + d, x + 80, y + d);
    Plume(panel, kGris, kGris);
    Rectangle(panel, y, x + 80, 40, 46, DRAW_FRAME_AND_INTERIOR);
    Plume(panel, kGris, kBlanc);
    Rectangle(panel, y + 10, x + 365, 20, 4, DRAW_FRAME_AND_INTERIOR);
    Rectangle(panel, y, x + 226, 40, 40, DRAW_FRAME_AND_INTERIOR);

    Plume(panel, kJaune, kJaune);
    Rectangle(panel, y + 20, x + 90, 115, 26, DRAW_FRAME_AND_INTERIOR);
    Rectangle(panel, y + 100, x + 128, 35, 80, DRAW_FRAME_AND_INTERIOR);
    // Centred on (x + 168, y + 100), which is (285, 362) for the motor at (117, 262): the pivot
    // DessinKordaxTP gives the arm.
    Ovale(panel, y + 60, x + 128, 80, 80);
    Ovale(panel, y + 7, x + 90, 26, 26);
    Plume(panel, kArgent, kJaune);
    Rectangle(panel, y + 132, x + 30, 10, 370, DRAW_FRAME_AND_INTERIOR);
    Plume(panel, kNoir, kBlanc);
    Ovale(panel, y + 12, x + 95, 16, 16);

    SetCtrlAttribute(panel, kCanevas, ATTR_PEN_COLOR, kBlanc);
    SetCtrlAttribute(panel, kCanevas, ATTR_PEN_STYLE, LINE_DASH_DOT);
    Ligne(panel, x + 126, y + 20, x + 410, y + 20);
    SetCtrlAttribute(panel, kCanevas, ATTR_PEN_STYLE, LINE_SOLID);
}

void DessinBrasTP(int x, int y, int panel) {
    Trait(panel, 1, LINE_SOLID);
    Plume(panel, kArgent, kArgent);
    // The second pair of corners is the first moved by (220, -220), hence a bar at 45 degrees.
    Quadrilatere(panel, MakePoint(x - 8, y - 8), MakePoint(x + 8, y + 8), MakePoint(x + 228, y - 212),
                 MakePoint(x + 212, y - 228));
    Ovale(panel, y - 30, x - 30, 60, 60);
    Plume(panel, kArgent, kBlanc);
    Ovale(panel, y - 88, x + 72, 16, 16);
    Ovale(panel, y - 24, x - 24, 48, 48);

    SetCtrlAttribute(panel, kCanevas, ATTR_PEN_COLOR, kNoir);
    SetCtrlAttribute(panel, kCanevas, ATTR_PEN_STYLE, LINE_DASH_DOT);
    Ligne(panel, x - 25, y + 25, x + 260, y - 260);
    SetCtrlAttribute(panel, kCanevas, ATTR_PEN_STYLE, LINE_SOLID);

    Plume(panel, kNoir, kNoir);
    Quadrilatere(panel, MakePoint(x - 17, y - 2), MakePoint(x + 2, y + 17), MakePoint(x + 12, y + 7),
                 MakePoint(x - 7, y - 12));
    Ovale(panel, y - 11, x - 11, 22, 22);
}

void DessinMasseTP(int x, int y, int panel) {
    Trait(panel, 1, LINE_SOLID);
    Plume(panel, kArgent, kBlanc);
    Quadrilatere(panel, MakePoint(x - 40, y - 40), MakePoint(x + 40, y + 40), MakePoint(x + 45, y + 35),
                 MakePoint(x - 35, y - 45));
}

void DessinFixationTP(int x, int y, int panel) {
    Trait(panel, 1, LINE_SOLID);
    Plume(panel, kArgent, kArgent);
    Quadrilatere(panel, MakePoint(x - 5, y - 5), MakePoint(x + 5, y + 5), MakePoint(x + 10, y), MakePoint(x, y - 10));
}

void DessinReperesTP(int x, int y, int panel) {
    Trait(panel, 1, LINE_SOLID);
    Plume(panel, kVert, kVert);
    Ligne(panel, x, y, x + 300, y);
    KdxDessinFleche(0, x + 300, y, 6, 12, panel, kCanevas);
    Ligne(panel, x, y, x, y - 270);
    KdxDessinFleche(1, x, y - 270, 6, -12, panel, kCanevas);
    // Arc angles are in tenths of a degree: 450 sweeps from the horizontal to the arm at 45
    // degrees, at radius 275.
    CanvasDrawArc(panel, kCanevas, MakeRect(y - 275, x - 275, 550, 550), 0, 450, DRAW_FRAME);

    Ligne(panel, x + 120, y - 65, x + 140, y - 65);
    KdxDessinFleche(0, x + 120, y - 65, 6, -12, panel, kCanevas);
    KdxDessinFleche(0, x + 140, y - 65, 6, 12, panel, kCanevas);

    CanvasDrawArc(panel, kCanevas, MakeRect(y - 103, x + 209, 46, 15), 500, 2500, DRAW_FRAME);
    KdxDessinFleche(1, x + 221, y - 95, 6, 12, panel, kCanevas);
    KdxDessinFleche(1, x + 221, y - 65, 6, -12, panel, kCanevas);

    // Drawn point by point because KdxDessinFleche has no oblique direction; the tip is the arc's
    // end, 275 x cos 45 = 194 pixels along both axes.
    const Point pointe[3] = {MakePoint(x + 194, y - 194), MakePoint(x + 206, y - 186), MakePoint(x + 202, y - 182)};
    CanvasDrawPoly(panel, kCanevas, 3, pointe, 1, DRAW_FRAME_AND_INTERIOR);

    SetCtrlAttribute(panel, kCanevas, ATTR_PEN_FILL_COLOR, VAL_TRANSPARENT);
}
