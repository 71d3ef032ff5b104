/*
 * Draws the arm mechanism view by view on one canvas. Each view takes a fresh Figure from
 * Current(), places its points by polar steps from A, B or the truncated centres, and paints
 * through the small pen and shape helpers, which turn doubles into pixels with CineEnPixel.
 * CineVuesPanneau must come first, and the mechanism values must match CinG.theta, because nothing
 * is computed or cached here. Each view opens and closes its own batch, so a view that calls
 * another does so after End().
 */
#include "bench/app/kinematics_views.h"

#include <cmath>
#include <limits>
#include <string>

#include "bench/app/bench_drawings.h"
#include "bench/app/kinematics_model.h"
#include "bench/app/kinematics_params.h"
#include "bench/rte/ui/userint.h"

namespace {

constexpr int kNavy = 0x000080;
constexpr int kMagenta = 0xFF00FF;
constexpr int kRed = 0xFF0000;
constexpr int kDarkYellow = 0x808000;
constexpr int kGrey = 0x808080;
constexpr int kBlack = 0x000000;
constexpr int kWhite = 0xFFFFFF;
const std::string kFont = "NIAppMetaFont";
// Turns the radians of std::acos into the degrees that Polar and the Cine sine and cosine take.
constexpr double kDegPerRad = 57.29577950560105;

// Target of every canvas call below; 0 until CineVuesPanneau gives the loaded panel.
int panneau = 0;

struct P {
    double x = 0.0;
    double y = 0.0;
};

// P + d·u(phi), with y downwards.
P Polar(P p, double d, double phi) { return {p.x + d * CineCos(phi), p.y - d * CineSin(phi)}; }
// Parts hung on a truncated centre all start from the same whole pixel, so they keep their places
// relative to one another as the angle changes.
P Truncated(P p) { return {std::trunc(p.x), std::trunc(p.y)}; }
Point Px(P p) { return MakePoint(CineEnPixel(p.x), CineEnPixel(p.y)); }

// Everything a view needs, from CinG and the mechanism values.
struct Figure {
    // Scale factor for the lengths written as numbers in the views. X, r, a, b, c and l are used
    // as they come, without k.
    double k;
    double theta;
    double alpha;
    double X;
    int r, a, b, c, l;
    P O, A, B;
    P Bp;   // centre of the motor housing, truncated
    P Cs;   // the joint reached along the screw, truncated
    P Q;    // centre of the nut, truncated
};

Figure Current() {
    Figure f{};
    f.k = CinG.echelle;
    f.theta = CinG.theta;
    f.alpha = CinMecaG.alpha;
    f.X = CinMecaG.X;
    f.r = CinMecaG.rayon;
    f.a = CinMecaG.a;
    f.b = CinMecaG.b;
    f.c = CinMecaG.c;
    f.l = CinMecaG.longueur;
    f.O = {static_cast<double>(CinG.x0), static_cast<double>(CinG.y0)};
    // A lies a to the right of O and B lies b above it; "above" is a subtraction because y grows
    // downwards.
    f.A = {f.O.x + f.a, f.O.y};
    f.B = {f.O.x, f.O.y - f.b};
    // The housing stays 21k from B along the screw, while Cs and Q move with X, the nut centre
    // staying 20k beyond the joint.
    f.Bp = Truncated(Polar(f.B, 21 * f.k, f.alpha));
    f.Cs = Truncated(Polar(f.B, f.X, f.alpha));
    f.Q = Truncated(Polar(f.B, f.X + 20 * f.k, f.alpha));
    return f;
}

void Pen(int color) { SetCtrlAttribute(panneau, kdx_cine::kCanevas, ATTR_PEN_COLOR, color); }
void Fill(int color) { SetCtrlAttribute(panneau, kdx_cine::kCanevas, ATTR_PEN_FILL_COLOR, color); }
void Width(int width) { SetCtrlAttribute(panneau, kdx_cine::kCanevas, ATTR_PEN_WIDTH, width); }
// Start and End must pair up within a view: what is drawn between them reaches the screen
// together, which avoids flicker.
void Start() { CanvasStartBatchDraw(panneau, kdx_cine::kCanevas); }
void End() { CanvasEndBatchDraw(panneau, kdx_cine::kCanevas); }
void Line(P from, P to) { CanvasDrawLine(panneau, kdx_cine::kCanevas, Px(from), Px(to)); }
void Line(Point from, Point to) { CanvasDrawLine(panneau, kdx_cine::kCanevas, from, to); }

// The rectangle of a circle of radius rho about p, p taken before truncation.
Rect Around(P p, double rho) {
    // Order is top, left, height, width. Corner and size are truncated separately: p = (100.7,
    // 50.2) with rho 10 gives top 40, left 90 and a 20 by 20 square.
    return MakeRect(CineEnPixel(p.y - rho), CineEnPixel(p.x - rho), CineEnPixel(2 * rho), CineEnPixel(2 * rho));
}
void Circle(P p, double rho, int mode) { CanvasDrawOval(panneau, kdx_cine::kCanevas, Around(p, rho), mode); }
// begin and sweep are in tenths of a degree, counter-clockwise from the right, so a half circle is
// a sweep of 1800.
void Arc(P p, double rho, int begin, int sweep) {
    CanvasDrawArc(panneau, kdx_cine::kCanevas, Around(p, rho), begin, sweep, DRAW_FRAME);
}
void Head(P tip, P corner1, P corner2) {
    const Point points[] = {Px(tip), Px(corner1), Px(corner2)};
    CanvasDrawPoly(panneau, kdx_cine::kCanevas, 3, points, 1, DRAW_FRAME_AND_INTERIOR);
}
void Label(const char* text, P anchor, int alignment) {
    CanvasDrawTextAtPoint(panneau, kdx_cine::kCanevas, text, kFont, Px(anchor), alignment);
}
// A label written over what lies below: only its letters are painted.
void LabelOver(const char* text, P anchor, int alignment) {
    // A text's background is painted in the fill colour, hence the transparent fill. It goes back
    // to black, not to the caller's colour, so this suits only views whose arrow heads are black.
    Fill(VAL_TRANSPARENT);
    Label(text, anchor, alignment);
    Fill(kBlack);
}

}  // namespace

int CineEnPixel(double v) {
    // Tested first because a NaN fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0) return std::numeric_limits<int>::max();
    // The limits are the first values whose truncation leaves the int range: 2147483647.5 still
    // gives 2147483647, and -2147483648.5 still gives -2147483648.
    if (v <= -2147483649.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

void CineVuesPanneau(int panel) { panneau = panel; }

void CineDessinerBati(int couleur) {
    const Figure f = Current();
    // Replaces each pen colour by white when the flag is 0, so the wiping pass follows exactly the
    // same geometry as the coloured one.
    auto col = [couleur](int c) { return couleur ? c : kWhite; };
    const int x0 = CinG.x0, y0 = CinG.y0;
    Pen(col(kNavy));
    Width(2);
    Start();
    // Both frame bars stop r short of A and B, at the edge of the circles drawn next.
    Line(MakePoint(x0, y0), MakePoint(x0 + f.a - f.r, y0));
    Line(MakePoint(x0, y0), MakePoint(x0, y0 - f.b + f.r));
    Width(1);
    Fill(kWhite);
    Circle(f.A, f.r, DRAW_FRAME_AND_INTERIOR);
    Pen(col(kMagenta));
    Circle(f.B, f.r, DRAW_FRAME_AND_INTERIOR);
    End();
    // Called after End(), since it opens a batch of its own. It leaves the pen in its ink colour
    // and the width at 1.
    CineDessinerRepere1(couleur);
}

void CineDessinerRepere1(int couleur) {
    const Figure f = Current();
    const int ink = couleur ? kBlack : kWhite;
    const int x0 = CinG.x0, y0 = CinG.y0;
    const double k = f.k;
    Pen(ink);
    Width(1);
    Start();
    Fill(ink);
    // The axis tip is truncated once and shared by the line and its arrow, so the two meet on the
    // same pixel. With k = 1.4 it lies 406 pixels right of O.
    const int xT = CineEnPixel(x0 + 290 * k);
    Line(MakePoint(x0 + f.a + f.r, y0), MakePoint(xT, y0));
    KdxDessinFleche(0, xT, y0, 4, 8, panneau, kdx_cine::kCanevas);
    const int yT = CineEnPixel(y0 - 75 * k - f.b - f.r);
    Line(MakePoint(x0, y0 - f.b - f.r), MakePoint(x0, yT));
    KdxDessinFleche(1, x0, yT, 4, -8, panneau, kdx_cine::kCanevas);
    // Without this the labels would be written on boxes of the ink colour.
    Fill(VAL_TRANSPARENT);
    Label("O", {x0 + 10 * k, y0 - 15 * k}, ALIGN_BOTTOM_RIGHT);
    Label("Z1", {x0 - 10 * k, y0 + 10 * k}, ALIGN_TOP_RIGHT);
    Label("Y1", {x0 - 15 * k, y0 - 83 * k - f.b - f.r}, ALIGN_TOP_RIGHT);
    Label("X1", {x0 + 290 * k, y0 + 5 * k}, ALIGN_TOP_RIGHT);
    // Z1 points out of the drawing: a ring with a dot at O.
    Circle(f.O, f.r - 2 * k, DRAW_FRAME);
    Fill(ink);
    Circle(f.O, 2 * k, DRAW_FRAME_AND_INTERIOR);
    Pen(ink);
    // Horizontal reference left of B. It runs to 35k, past the 30k arc that CineDessinerCotes ends
    // on it for the screw angle.
    Line(MakePoint(x0 - f.r, y0 - f.b), MakePoint(CineEnPixel(x0 - 35 * k), y0 - f.b));
    End();
}

void CineDessinerCorps2() {
    const Figure f = Current();
    const double k = f.k, al = f.alpha;
    // Polar form of a corner 5k along and 4k across: sqrt(25 + 16) is about 6.4 and atan(4/5) is
    // 38.6598 degrees. Only the two long sides are drawn here; the plates at the ends belong to
    // CineDessinerVis.
    const double corner = 6.4 * k;
    // Unit vector at right angles to the screw. At alpha 0 it is (0, -1), so a positive distance
    // in across() goes up the screen.
    const P n = Polar({0, 0}, 1, al + 90);
    auto across = [&](P p, double d) { return P{p.x + d * n.x, p.y + d * n.y}; };
    Pen(kMagenta);
    Width(1);
    Start();
    Line(Polar(f.Bp, corner, al + 38.6598), Polar(f.Bp, corner, al + 180 - 38.6598));
    Line(Polar(f.Bp, corner, al - 180 + 38.6598), Polar(f.Bp, corner, al - 38.6598));
    // These three lines form a bracket from the housing's side, 4k off the axis, to 11k, back
    // level with B and down to the edge of B's circle.
    Line(across(f.Bp, 4 * k), across(f.Bp, 11 * k));
    Line(across(f.B, f.r), across(f.B, 11 * k));
    Line(across(f.B, 11 * k), across(f.Bp, 11 * k));
    End();
}

void CineDessinerBras() {
    const Figure f = Current();
    const double k = f.k, th = f.theta;
    Pen(kRed);
    Fill(kRed);
    Width(2);
    Start();
    // A rectangle lying on the arm, from 195k to 215k from A and 20k to each side: 196.0229 at
    // 5.856 degrees is 195 along and 20 across. The corners go round in order, otherwise the
    // polygon would cross itself.
    const Point load[] = {Px(Polar(f.A, 196.0229 * k, th - 5.856)), Px(Polar(f.A, 196.0229 * k, th + 5.856)),
                          Px(Polar(f.A, 215.9282 * k, th + 5.3145)), Px(Polar(f.A, 215.9282 * k, th - 5.3145))};
    CanvasDrawPoly(panneau, kdx_cine::kCanevas, 4, load, 1, DRAW_FRAME_AND_INTERIOR);
    Fill(VAL_TRANSPARENT);
    Width(3);
    // The arm is drawn in two pieces that leave a gap of r on each side of the joint at distance
    // c, where the circle goes.
    Line(Polar(f.A, f.r, th), Polar(f.A, f.c - f.r, th));
    Line(Polar(f.A, f.c + f.r, th), Polar(f.A, f.l - CineEnPixel(10 * k), th));
    Width(1);
    Pen(kDarkYellow);
    Fill(kWhite);
    Circle(Polar(f.A, f.c, th), f.r, DRAW_FRAME_AND_INTERIOR);
    End();
}

void CineDessinerNumeros() {
    const Figure f = Current();
    const double k = f.k, th = f.theta, al = f.alpha;
    const double x0 = f.O.x, y0 = f.O.y;
    // Number 3 sits beside the middle of BN, X/2 along and 30k across, put in polar form. With X/2
    // = 40 and 30k = 30, rho3 is 50 and beta3 is 36.87 degrees. A positive k keeps rho3 above zero
    // even when X is 0.
    const double rho3 = std::sqrt((f.X / 2) * (f.X / 2) + (30 * k) * (30 * k));
    const double beta3 = std::acos((f.X / 2) / rho3) * kDegPerRad;
    const P start[5] = {
        {x0, y0 - 20 * k},
        {x0 - 4.94 * k, y0 - f.b - 4.94 * k},
        Polar(f.B, f.X - 20 * k, al),
        {f.Q.x + 5 * CineCos(al - 90), f.Q.y + 5 * CineSin(al + 90)},
        Polar(f.A, f.c + 80 * k, th),
    };
    // Where the numbered discs go, index for index with start. The odd-looking constants are
    // offsets in polar form: 63.2455 at -18.4349 degrees is 60 along the arm and 20 below it, and
    // 164.9242 at 14.0362 is 160 and 40.
    const P centre[5] = {
        {x0 - 15 * k, y0 - 20 * k},
        {x0 - 39.05 * k * CineCos(39.8055 - al), y0 - f.b - 39.05 * k * CineSin(39.8055 - al)},
        Polar(f.B, rho3, al + beta3),
        Polar(f.A, 63.2455 * k, th - 18.4349),
        Polar(f.A, 164.9242 * k, th + 14.0362),
    };
    // No line width is set for the leaders: they take the one left by the view before, which is 1
    // after CineDessinerVis.
    Pen(kBlack);
    Fill(kWhite);
    Start();
    for (int i = 0; i < 5; ++i) Line(start[i], centre[i]);
    // Drawn after the leaders, so each white disc hides the end of its line. The radius is 10
    // pixels whatever the scale.
    for (int i = 0; i < 5; ++i) Circle(centre[i], 10, DRAW_FRAME_AND_INTERIOR);
    Fill(kBlack);
    Width(2);
    for (int i : {4, 2, 0, 3, 1}) Circle(start[i], 2, DRAW_FRAME_AND_INTERIOR);
    // Keeps the digits from painting a black box over their discs.
    Fill(VAL_TRANSPARENT);
    const char* digits[5] = {"1", "2", "3", "4", "5"};
    for (int i = 0; i < 5; ++i)
        CanvasDrawText(panneau, kdx_cine::kCanevas, digits[i], kFont, Around(centre[i], 10), ALIGN_CENTER);
    End();
    // CineDessinerPoints sets no width of its own and needs thin lines after this view.
    Width(1);
}

void CineDessinerReperes() {
    const Figure f = Current();
    const double k = f.k, th = f.theta, al = f.alpha;
    const double x0 = f.O.x, y0 = f.O.y;
    // Truncated before the other lengths are added, so each arrow's line and tip share the same
    // whole-pixel offset.
    const int e = CineEnPixel(15 * k);
    const int i11 = CineEnPixel(11 * k);
    const int i210 = CineEnPixel(210 * k);
    const P n = Polar({0, 0}, 1, al + 90);
    auto across = [&](P p, double d) { return P{p.x + d * n.x, p.y + d * n.y}; };
    const P y2Tip = across(f.B, e + 56 * k);
    const P x2Tip = Polar(f.B, i210 + 30 * k, al);
    const P x5Tip = Polar(f.A, 36 * k, th);
    const P armStart{x0 + f.a - 1, y0};
    Pen(kBlack);
    Fill(kBlack);
    Width(1);
    Start();
    Line(across(f.B, i11), y2Tip);
    // The base corners lie 65k out and 2k to each side (65.030761 at 1.762391 degrees), about 6k
    // behind the tip at truncated 15k plus 56k. The other heads here are built the same way; a
    // moved tip needs new corner constants.
    Head(y2Tip, Polar(f.B, 65.030761 * k, al + 90 + 1.762391), Polar(f.B, 65.030761 * k, al + 90 - 1.762391));
    Line(Polar(f.B, i210, al), x2Tip);
    Head(x2Tip, Polar(f.B, 234.00855469 * k, al + 0.489695), Polar(f.B, 234.00855469 * k, al - 0.489695));
    // One arrow at the joint serves both Y3 and Y4, just as the arrow along the screw serves X2,
    // X3 and X4.
    Line(across(f.Cs, i11), across(f.Cs, e + 56 * k));
    Head(across(f.Cs, e + 56 * k), Polar(f.Cs, 65.030761 * k, al + 90 + 1.762391),
         Polar(f.Cs, 65.030761 * k, al + 90 - 1.762391));
    Line(armStart, x5Tip);
    Head(x5Tip, Polar(f.A, 30.06659 * k, th + 3.81407), Polar(f.A, 30.06659 * k, th - 3.81407));
    Line(armStart, Polar(f.A, 26 * k, th + 90));
    Head(Polar(f.A, 26 * k, th + 90), Polar(f.A, 20.0997 * k, th + 90 + 5.7105),
         Polar(f.A, 20.0997 * k, th + 90 - 5.7105));
    Fill(VAL_TRANSPARENT);
    // x of the tip of the arrow at Cs, less 15k, shared by the Y3 and Y4 labels, which differ only
    // in height.
    const double yx = f.Cs.x + (e + 56 * k) * CineCos(al + 90) - 15 * k;
    Label("Y2", {y2Tip.x - 15 * k, y2Tip.y}, ALIGN_TOP_CENTER);
    Label("X2", {x2Tip.x + 2 * k, x2Tip.y - 8 * k}, ALIGN_BOTTOM_CENTER);
    Label("Y3", {yx, f.Cs.y - (e + 48 * k) * CineSin(al + 90)}, ALIGN_TOP_CENTER);
    Label("Y4", {yx, f.Cs.y - (e + 60 * k) * CineSin(al + 90)}, ALIGN_TOP_CENTER);
    Label("X4", {x2Tip.x + 21 * k, x2Tip.y + 2 * k}, ALIGN_BOTTOM_CENTER);
    Label("X3", {x2Tip.x + 2 * k, x2Tip.y + 2 * k}, ALIGN_BOTTOM_RIGHT);
    Label("X5", {x5Tip.x + 5 * k, x5Tip.y}, ALIGN_TOP_CENTER);
    Label("Y5", Polar(f.A, 25 * k, th + 90), ALIGN_TOP_LEFT);
    Label("Z2", {x0 + 6 * k, y0 + 10 * k}, ALIGN_TOP_RIGHT);
    Label("Z3", {x0 + 22 * k, y0 + 10 * k}, ALIGN_TOP_RIGHT);
    Label("Z4", {x0 - 10 * k, y0 + 20 * k}, ALIGN_TOP_RIGHT);
    Label("Z5", {x0 + 6 * k, y0 + 20 * k}, ALIGN_TOP_RIGHT);
    End();
}

void CineDessinerVis() {
    const Figure f = Current();
    const double k = f.k, al = f.alpha;
    Pen(kGrey);
    Width(2);
    Start();
    // The screw is drawn in three pieces, open by r on each side of the joint and from X + 12k to
    // X + 28k, which is the nut's length: its centre is at X + 20k and it reaches 8k each way.
    Line(Polar(f.B, 11 * k, al), Polar(f.B, f.X - f.r, al));
    Line(Polar(f.B, f.X + f.r, al), Polar(f.B, f.X + 12 * k, al));
    Line(Polar(f.B, f.X + 28 * k, al), Polar(f.B, CineEnPixel(210 * k), al));
    const double d = 9.434 * k;
    // The two end plates of the motor housing, 8k before and behind its centre and 5k to each
    // side: sqrt(64 + 25) is about 9.434 and atan(5/8) about 32 degrees.
    Line(Polar(f.Bp, d, al + 180 - 32), Polar(f.Bp, d, al - 180 + 32));
    Line(Polar(f.Bp, d, 32 + al), Polar(f.Bp, d, al - 32));
    End();
    CineDessinerEcrou();
    if (CinG.cotes) CineDessinerCotes();
}

void CineDessinerEcrou() {
    const Figure f = Current();
    const double k = f.k, al = f.alpha;
    const double d = 9.434 * k;
    const P frontOuter = Polar(f.Q, d, 32 + al);
    const P rearOuter = Polar(f.Q, d, al + 180 - 32);
    const P rearInner = Polar(f.Q, d, 32 - 180 + al);
    const P frontInner = Polar(f.Q, d, al - 32);
    Pen(kGrey);
    Width(2);
    Start();
    // The screw seen through the nut, a grey diagonal from corner to corner that fills the gap
    // left in the axis.
    Line(frontOuter, rearInner);
    Pen(kDarkYellow);
    Width(1);
    Line(frontOuter, rearOuter);
    Line(rearInner, frontInner);
    Line(frontOuter, frontInner);
    Line(rearOuter, rearInner);
    // Bracket joining the nut to the joint, 11k off the axis like the one on the motor housing.
    Line(Polar(f.Q, 5 * k, al + 90), Polar(f.Q, 11 * k, al + 90));
    Line(Polar(f.Cs, f.r, al + 90), Polar(f.Cs, 11 * k, al + 90));
    Line(Polar(f.Cs, 11 * k, al + 90), Polar(f.Q, 11 * k, al + 90));
    End();
    Width(1);
}

void CineDessinerCotes() {
    const Figure f = Current();
    const double k = f.k, th = f.theta, al = f.alpha, X = f.X;
    const P& A = f.A;
    const P& B = f.B;
    const P& N = f.Cs;
    Pen(kBlack);
    Fill(kBlack);
    Width(1);
    Start();

    // Arm angle, from the horizontal through A to the arm.
    const P theta = Polar(A, f.c + 70 * k, th / 2);
    LabelOver("Theta", {theta.x + 8, theta.y}, ALIGN_CENTER_RIGHT);
    const double R = f.c + 60 * k;
    // The sweep is kept positive: 30 degrees gives begin 0 and sweep 300, and -20 degrees gives
    // begin -200 and sweep 200.
    if (th >= 0)
        Arc(A, R, 0, CineEnPixel(10 * th));
    else
        Arc(A, R, CineEnPixel(10 * th), CineEnPixel(-10 * th));
    // Within 3 degrees of the horizontal the arc is too short to hold a head. The corner radii are
    // fixed near 138k and 142k, on either side of the tip when c is 80k, so changing c means
    // changing them too.
    if (th >= 3)
        Head(Polar(A, R, th), Polar(A, 137.8915031 * k, th - 2.459058719),
             Polar(A, 142.1069288 * k, th - 2.422531381));
    else if (th <= -3)
        Head(Polar(A, R, th), Polar(A, 137.8915031 * k, th + 2.459058719),
             Polar(A, 142.1069288 * k, th + 2.422531381));

    // Screw length, on the outer side of BN.
    const double ext0 = CineEnPixel(12 * k);
    // Extension lines run 5k past the dimension line. With k = 1.4 they end at 21 + 56 = 77 pixels
    // and the dimension line lies at 21 + 49 = 70.
    const double ext1 = CineEnPixel(15 * k) + 40 * k;
    const double dim = CineEnPixel(15 * k) + 35 * k;
    Line(Polar(B, ext0, al + 90), Polar(B, ext1, al + 90));
    Line(Polar(N, ext0, al + 90), Polar(N, ext1, al + 90));
    Line(Polar(B, dim, al + 90), Polar(N, dim, al + 90));
    const double rho = std::sqrt((60 * k) * (60 * k) + (X / 2) * (X / 2));
    LabelOver("X", Polar(B, rho, al + std::acos((X / 2) / rho) * kDegPerRad), ALIGN_CENTER_RIGHT);
    Head(Polar(N, dim, al + 90), Polar(N, 48.373 * k, al + 90 + 7.122501), Polar(N, 52.345 * k, al + 90 + 6.581944));

    // Screw angle, between the axis continued behind B and the horizontal.
    Line(Polar(B, f.r, al + 180), Polar(B, 35 * k, al + 180));
    // Sweeps from the rear of the axis, al + 180, back to the horizontal at 180. An angle of -20
    // gives begin 1600 and sweep 200.
    Arc(B, 30 * k, CineEnPixel(10 * al + 1800), CineEnPixel(-10 * al));
    const P tip = Polar(B, 30 * k, al + 180);
    // At -7.11 degrees or below, one head fits inside the arc. Above that there is a head at each
    // end, and between -7.11 and 0 both stand outside the arc and point inwards at it.
    if (al <= -7.11) {
        Head(tip, Polar(B, 28 * k, al + 180 + 4.98479123), Polar(B, 31.99821428 * k, al + 180 + 4.8443602));
    } else {
        Head(tip, Polar(B, 28 * k, al + 180 - 4.98479123), Polar(B, 31.99821428 * k, al + 180 - 4.8443602));
        const double yB = B.y;
        Head({std::trunc(B.x - 30 * k), yB}, {std::trunc(B.x - 28 * k), std::trunc(yB + 6 * k)},
             {std::trunc(B.x - 32 * k), std::trunc(yB + 6 * k)});
    }
    Fill(VAL_TRANSPARENT);
    const P alpha = Polar(B, 45 * k, 180 + al / 2);
    Label("Alpha", {alpha.x - 5, alpha.y - 3}, ALIGN_CENTER_RIGHT);

    // Screw rotation: a half circle about the axis, the label on the inner side.
    Label("Beta", Polar(B, 40 * k, al - 15), ALIGN_CENTER_RIGHT);
    Fill(kBlack);
    // Centred on the axis 30k from B, starting at al + 270, so the half circle bulges away from B.
    // The head sits on its starting point, 10k below the axis.
    Arc(Polar(B, 30 * k, al), 10 * k, CineEnPixel(10 * (al + 270)), 1800);
    Head(Polar(B, 31.622776 * k, al - 18.434948), Polar(B, 34.5 * k, al - 11.5), Polar(B, 37.00654 * k, al - 17.3));

    // Angle between the screw and the arm, about the joint.
    Arc(N, 35 * k, CineEnPixel(10 * al), CineEnPixel(10 * (th - al)));
    const P delta = Polar(N, 45 * k, (al + th) / 2);
    LabelOver("Delta", {delta.x + 8, delta.y}, ALIGN_CENTER_RIGHT);
    Head(Polar(N, 35 * k, th), Polar(N, 33.007806 * k, th - 10.1317718), Polar(N, 36.993037 * k, th - 9.568685));
    End();
}

void CineDessinerPoints() {
    const Figure f = Current();
    const double k = f.k, th = f.theta, al = f.alpha;
    const double x0 = f.O.x, y0 = f.O.y;
    // C is found from the arm side, c along it from A, whereas Cs is found along the screw.
    const P C = Polar(f.A, f.c, th);
    const P p = Polar(f.A, 50 * k, th + al + 36.8698);
    Pen(kBlack);
    Fill(VAL_TRANSPARENT);
    Start();
    Line(C, p);
    Label("C", {p.x - 6, p.y}, ALIGN_BOTTOM_RIGHT);
    Line(f.A, {std::trunc(x0 + f.a - 15 * k), std::trunc(y0 + 10 * k)});
    Label("A", {x0 + f.a - 15 * k - 6, y0 + 10 * k}, ALIGN_BOTTOM_CENTER);
    Line(f.B, {std::trunc(x0 - 17 * k), std::trunc(y0 - 67 * k)});
    Label("B", {x0 - 17 * k - 6, y0 - 67 * k}, ALIGN_TOP_RIGHT);
    Line(f.Bp, {std::trunc(x0 + 21 * k), std::trunc(y0 - 50 * k)});
    Label("B'", {x0 + 21 * k, y0 - 45 * k}, ALIGN_BOTTOM_CENTER);
    Fill(kBlack);
    // Drawn last so the dots cover the leader ends. They are 2 pixels wide at any scale.
    for (P dot : {C, f.A, f.B, f.Bp})
        CanvasDrawOval(panneau, kdx_cine::kCanevas,
                       MakeRect(CineEnPixel(dot.y - 1), CineEnPixel(dot.x - 1), 2, 2), DRAW_FRAME_AND_INTERIOR);
    End();
}
