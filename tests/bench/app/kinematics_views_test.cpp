// The kinematics views on a canvas of their own: the exact drawing at the
// window's defaults for the arm at 0 and 90 degrees, the angles where the
// arrow heads come and go, the pen the views hand on to each other, angles
// no canvas coordinate can hold, the arrow head itself, and the painted
// picture.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "bench/app/bench_drawings.h"
#include "bench/app/kinematics_model.h"
#include "bench/app/kinematics_params.h"
#include "bench/app/kinematics_views.h"
#include "bench/rte/ui/canvas_list.h"
#include "bench/rte/ui/user_backend.h"
#include "bench/rte/ui/userint.h"
#include "support/ui/scripted_user.h"

// Its own namespace: the bench's window tests are compiled as one batch.
namespace kinematics_views_test {

namespace {

using rte::ui::CanvasOp;
using rte::ui::CanvasOpKind;
using rte::ui::CanvasPen;
constexpr int kCanvas = kdx_cine::kCanevas;
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// One operation per line: L(ine), O(val), A(rc), P(olygon), T(ext at a
// point), R (text in a rectangle), S and E (batch start and end); the pen,
// fill and width follow "|" wherever they change.
std::string Describe(const CanvasOp& op) {
    char buf[160];
    std::string s;
    switch (op.kind) {
        case CanvasOpKind::kStartBatch: return "S";
        case CanvasOpKind::kEndBatch: return "E";
        case CanvasOpKind::kClear: return "Clear";
        case CanvasOpKind::kLine:
            std::snprintf(buf, sizeof buf, "L %d %d %d %d", op.points[0].x, op.points[0].y, op.points[1].x,
                          op.points[1].y);
            return buf;
        case CanvasOpKind::kRect:
        case CanvasOpKind::kOval:
            std::snprintf(buf, sizeof buf, "%s %d %d %d %d m%d", op.kind == CanvasOpKind::kOval ? "O" : "Rect",
                          op.rect.top, op.rect.left, op.rect.height, op.rect.width, op.drawMode);
            return buf;
        case CanvasOpKind::kArc:
            std::snprintf(buf, sizeof buf, "A %d %d %d %d %d %d m%d", op.rect.top, op.rect.left, op.rect.height,
                          op.rect.width, op.beginAngle, op.arcAngle, op.drawMode);
            return buf;
        case CanvasOpKind::kPoly:
            s = "P";
            for (const Point& p : op.points) s += " " + std::to_string(p.x) + " " + std::to_string(p.y);
            return s + (op.wrap ? " closed" : " open") + " m" + std::to_string(op.drawMode);
        case CanvasOpKind::kTextAtPoint:
            std::snprintf(buf, sizeof buf, "T \"%s\" %d %d a%d", op.text.c_str(), op.points[0].x, op.points[0].y,
                          op.alignment);
            return buf;
        case CanvasOpKind::kText:
            std::snprintf(buf, sizeof buf, "R \"%s\" %d %d %d %d a%d", op.text.c_str(), op.rect.top, op.rect.left,
                          op.rect.height, op.rect.width, op.alignment);
            return buf;
    }
    return "?";
}

std::string Listing(const std::vector<CanvasOp>& ops) {
    std::ostringstream out;
    const CanvasPen* last = nullptr;
    for (const CanvasOp& op : ops) {
        if (&op != &ops.front()) out << "\n";
        out << Describe(op);
        if (!last || !(op.pen == *last)) {
            char tag[64];
            std::snprintf(tag, sizeof tag, " | pen %06x fill %x w%d", op.pen.color, op.pen.fillColor, op.pen.width);
            out << tag;
        }
        last = &op.pen;
    }
    return out.str();
}

// Worked out by hand from the mechanism's geometry at scale 1.4 and origin
// (90, 305): r 9, a 98, b 112, c 112, l 287; A (188, 305), B (90, 193).
// At 0 degrees: alpha -28.0725, X 238, the joint (300, 305), B' (115, 206),
// the nut's centre (324, 318). At 90 degrees: alpha 0, X just under 98, the
// joint (187, 193), one pixel left of A, since the degree cosine of 90 is
// slightly negative. Every view on, in the window's order: frame and its
// axes, motor body, arm, screw with nut and annotations, part numbers,
// point labels, coordinate frames.
const char* const kRedrawAt0 = R"(S | pen 000080 fill ffffff w2
L 90 305 179 305
L 90 305 90 202
O 296 179 18 18 m3 | pen 000080 fill ffffff w1
O 184 81 18 18 m3 | pen ff00ff fill ffffff w1
E
S | pen 000000 fill ffffff w1
L 197 305 496 305 | pen 000000 fill 0 w1
P 496 307 496 303 504 305 closed m3
L 90 184 90 79
P 92 79 88 79 90 71 closed m3
T "O" 104 284 a9 | pen 000000 fill 1000000 w1
T "Z1" 76 319 a3
T "Y1" 69 67 a3
T "X1" 496 312 a3
O 298 83 12 12 m1
O 302 87 5 5 m3 | pen 000000 fill 0 w1
L 81 193 41 193
E
S | pen ff00ff fill 0 w1
L 123 204 111 197
L 106 207 118 214
L 117 201 122 192
L 94 185 97 179
L 97 179 122 192
E
S | pen ff0000 fill ff0000 w2
P 460 332 460 277 488 277 488 332 closed m3
L 197 305 291 305 | pen ff0000 fill 1000000 w3
L 309 305 461 305
O 296 291 18 18 m3 | pen 808000 fill ffffff w1
E
S | pen 808080 fill ffffff w2
L 103 200 292 300
L 307 309 314 312
L 334 323 349 331
L 108 194 101 206
L 128 205 121 217
E
S
L 337 317 310 318
L 337 317 317 306 | pen 808000 fill ffffff w1
L 310 318 330 329
L 337 317 330 329
L 317 306 310 318
L 327 311 331 304
L 304 297 307 291
L 307 291 331 304
E
S | pen 000000 fill 0 w1
T "Theta" 406 305 a6 | pen 000000 fill 1000000 w1
A 109 -8 392 392 0 0 m1 | pen 000000 fill 0 w1
L 97 178 126 125
L 307 290 336 237
L 122 131 332 243
T "X" 234 174 a6 | pen 000000 fill 1000000 w1
P 332 243 324 241 326 236 closed m3 | pen 000000 fill 0 w1
L 82 188 46 169
A 151 48 84 84 1519 280 m1
P 52 173 53 177 48 175 closed m3
T "Alpha" 23 174 a6 | pen 000000 fill 1000000 w1
T "Beta" 130 231 a6
A 198 113 28 28 2419 1800 m1 | pen 000000 fill 0 w1
P 120 225 127 223 126 229 closed m3
A 256 251 98 98 -280 280 m1
T "Delta" 369 320 a6 | pen 000000 fill 1000000 w1
P 349 305 345 313 351 313 closed m3 | pen 000000 fill 0 w1
E
S | pen 000000 fill ffffff w1
L 90 277 69 277
L 83 186 69 142
L 275 291 214 211
L 321 322 271 332
L 412 305 412 249
O 267 59 20 20 m3
O 132 59 20 20 m3
O 201 204 20 20 m3
O 322 261 20 20 m3
O 239 402 20 20 m3
O 303 410 4 4 m3 | pen 000000 fill 0 w2
O 289 273 4 4 m3
O 275 88 4 4 m3
O 320 319 4 4 m3
O 184 81 4 4 m3
R "1" 267 59 20 20 a5 | pen 000000 fill 1000000 w2
R "2" 132 59 20 20 a5
R "3" 201 204 20 20 a5
R "4" 322 261 20 20 a5
R "5" 239 402 20 20 a5
E
S | pen 000000 fill 1000000 w1
L 300 305 257 294
T "C" 251 294 a9
L 188 305 167 319
T "A" 161 319 a8
L 90 193 66 211
T "B" 60 211 a3
L 115 206 119 235
T "B'" 119 242 a8
O 304 299 2 2 m3 | pen 000000 fill 0 w1
O 304 187 2 2 m3
O 192 89 2 2 m3
O 205 114 2 2 m3
E
S
L 97 179 136 105
P 136 105 130 111 135 114 closed m3
L 349 331 386 351
P 386 351 380 344 377 349 closed m3
L 307 291 346 217
P 346 217 340 223 345 226 closed m3
L 187 305 238 305
P 238 305 229 302 229 307 closed m3
L 187 305 187 268
P 187 268 185 277 190 277 closed m3
T "Y2" 115 105 a2 | pen 000000 fill 1000000 w1
T "X2" 389 339 a8
T "Y3" 325 227 a2
T "Y4" 325 212 a2
T "X4" 415 353 a8
T "X3" 389 353 a9
T "X5" 245 305 a2
T "Y5" 187 270 a1
T "Z2" 98 319 a3
T "Z3" 120 319 a3
T "Z4" 76 333 a3
T "Z5" 98 333 a3
E)";

const char* const kRedrawAt90 = R"(S | pen 000080 fill ffffff w2
L 90 305 179 305
L 90 305 90 202
O 296 179 18 18 m3 | pen 000080 fill ffffff w1
O 184 81 18 18 m3 | pen ff00ff fill ffffff w1
E
S | pen 000000 fill ffffff w1
L 197 305 496 305 | pen 000000 fill 0 w1
P 496 307 496 303 504 305 closed m3
L 90 184 90 79
P 92 79 88 79 90 71 closed m3
T "O" 104 284 a9 | pen 000000 fill 1000000 w1
T "Z1" 76 319 a3
T "Y1" 69 67 a3
T "X1" 496 312 a3
O 298 83 12 12 m1
O 302 87 5 5 m3 | pen 000000 fill 0 w1
L 81 193 41 193
E
S | pen ff00ff fill 0 w1
L 125 187 112 187
L 112 198 125 198
L 118 187 118 177
L 89 184 89 177
L 89 177 118 177
E
S | pen ff0000 fill ff0000 w2
P 215 32 160 32 160 4 215 4 closed m3
L 187 296 187 202 | pen ff0000 fill 1000000 w3
L 187 184 187 32
O 184 178 18 18 m3 | pen 808000 fill ffffff w1
E
S | pen 808080 fill ffffff w2
L 105 193 178 193
L 196 193 204 193
L 227 193 384 193
L 107 186 107 199
L 130 186 130 199
E
S
L 226 186 203 199
L 226 186 203 186 | pen 808000 fill ffffff w1
L 203 199 226 199
L 226 186 226 199
L 203 186 203 199
L 214 186 214 177
L 186 184 186 177
L 186 177 214 177
E
S | pen 000000 fill 0 w1
T "Theta" 344 156 a6 | pen 000000 fill 1000000 w1
A 109 -8 392 392 0 900 m1 | pen 000000 fill 0 w1
P 187 109 196 112 196 106 closed m3
L 89 177 89 116
L 186 177 186 116
L 89 123 186 123
T "X" 138 109 a6 | pen 000000 fill 1000000 w1
P 186 123 178 125 178 120 closed m3 | pen 000000 fill 0 w1
L 81 193 41 193
A 151 48 84 84 1800 0 m1
P 48 193 50 189 45 189 closed m3
P 48 193 50 201 45 201 closed m3
T "Alpha" 22 190 a6 | pen 000000 fill 1000000 w1
T "Beta" 144 207 a6
A 179 118 28 28 2700 1800 m1 | pen 000000 fill 0 w1
P 131 206 137 202 139 208 closed m3
A 144 138 98 98 0 900 m1
T "Delta" 239 148 a6 | pen 000000 fill 1000000 w1
P 186 144 195 147 195 141 closed m3 | pen 000000 fill 0 w1
E
S | pen 000000 fill ffffff w1
L 90 277 69 277
L 83 186 48 158
L 159 193 138 151
L 214 198 215 221
L 187 81 132 80
O 267 59 20 20 m3
O 148 38 20 20 m3
O 141 128 20 20 m3
O 211 205 20 20 m3
O 70 122 20 20 m3
O 79 185 4 4 m3 | pen 000000 fill 0 w2
O 191 157 4 4 m3
O 275 88 4 4 m3
O 196 212 4 4 m3
O 184 81 4 4 m3
R "1" 267 59 20 20 a5 | pen 000000 fill 1000000 w2
R "2" 148 38 20 20 a5
R "3" 141 128 20 20 a5
R "4" 211 205 20 20 a5
R "5" 70 122 20 20 a5
E
S | pen 000000 fill 1000000 w1
L 187 193 146 248
T "C" 140 248 a9
L 188 305 167 319
T "A" 161 319 a8
L 90 193 66 211
T "B" 60 211 a3
L 119 193 119 235
T "B'" 119 242 a8
O 192 186 2 2 m3 | pen 000000 fill 0 w1
O 304 187 2 2 m3
O 192 89 2 2 m3
O 192 118 2 2 m3
E
S
L 89 178 89 93
P 89 93 87 102 92 102 closed m3
L 384 193 426 193
P 426 193 417 190 417 195 closed m3
L 186 178 186 93
P 186 93 184 102 189 102 closed m3
L 187 305 187 254
P 187 254 185 263 190 263 closed m3
L 187 305 151 305
P 151 305 160 307 160 302 closed m3
T "Y2" 68 93 a2 | pen 000000 fill 1000000 w1
T "X2" 428 181 a8
T "Y3" 165 104 a2
T "Y4" 165 88 a2
T "X4" 455 195 a8
T "X3" 428 195 a9
T "X5" 194 254 a2
T "Y5" 153 305 a1
T "Z2" 98 319 a3
T "Z3" 120 319 a3
T "Z4" 76 333 a3
T "Z5" 98 333 a3
E)";

const char* const kFrameWiped = R"(S | pen ffffff fill ffffff w2
L 90 305 179 305
L 90 305 90 202
O 296 179 18 18 m3 | pen ffffff fill ffffff w1
O 184 81 18 18 m3
E
S
L 197 305 496 305
P 496 307 496 303 504 305 closed m3
L 90 184 90 79
P 92 79 88 79 90 71 closed m3
T "O" 104 284 a9 | pen ffffff fill 1000000 w1
T "Z1" 76 319 a3
T "Y1" 69 67 a3
T "X1" 496 312 a3
O 298 83 12 12 m1
O 302 87 5 5 m3 | pen ffffff fill ffffff w1
L 81 193 41 193
E)";

const char* const kAnnotationsAtMinus20 = R"(S | pen 000000 fill 0 w1
T "Theta" 402 341 a6 | pen 000000 fill 1000000 w1
A 109 -8 392 392 -200 200 m1 | pen 000000 fill 0 w1
P 372 372 372 363 377 365 closed m3
L 99 180 135 131
L 302 330 338 281
L 131 136 334 286
T "X" 241 200 a6 | pen 000000 fill 1000000 w1
P 334 286 326 283 329 279 closed m3 | pen 000000 fill 0 w1
L 82 187 50 163
A 151 48 84 84 1435 364 m1
P 56 168 56 172 51 169 closed m3
T "Alpha" 25 170 a6 | pen 000000 fill 1000000 w1
T "Beta" 124 236 a6
A 203 109 28 28 2335 1800 m1 | pen 000000 fill 0 w1
P 115 229 122 228 120 234 closed m3
A 294 244 98 98 -364 164 m1
T "Delta" 356 372 a6 | pen 000000 fill 1000000 w1
P 339 359 332 366 338 368 closed m3 | pen 000000 fill 0 w1
E)";


class KinematicsViews : public ::testing::Test {
protected:
    void SetUp() override {
        rte::ui::SetPanelDirectory(KDX_VIEWS_TEST_PANELS);
        panel = LoadPanel(0, "CineVues.uir", 1);
        ASSERT_GT(panel, 0);
        CineVuesPanneau(panel);
        CineModeleReinitialiser();
        CinG = CinParam{};
        KdxCineSchemaInitParam();
        CineInitOrigine();
    }

    // The mechanism at this arm angle, on a canvas cleared whole.
    void At(double theta) {
        CinG.theta = theta;
        CineCalculTeta();
        CanvasClear(panel, kCanvas, VAL_ENTIRE_OBJECT);
    }
    void AllViews() {
        CinG.numeros = CinG.points = CinG.reperes = 1;
    }
    // As the window redraws: the frame, then the moving views its options ask for.
    void Redraw() {
        CineDessinerBati(1);
        CineDessinerCorps2();
        CineDessinerBras();
        CineDessinerVis();
        if (CinG.numeros) CineDessinerNumeros();
        if (CinG.points) CineDessinerPoints();
        if (CinG.reperes) CineDessinerReperes();
    }
    // What the views drew since the canvas was cleared.
    std::vector<CanvasOp> Drawn() const {
        std::vector<CanvasOp> ops = rte::ui::GetCanvasDisplayList(panel, kCanvas);
        EXPECT_FALSE(ops.empty());
        if (!ops.empty()) {
            EXPECT_EQ(ops.front().kind, CanvasOpKind::kClear);
            ops.erase(ops.begin());
        }
        return ops;
    }
    int Pixel(double x, double y) const {
        int c = -1;
        CanvasGetPixel(panel, kCanvas, MakePoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))),
                       &c);
        return c;
    }
    // The colour at (x, y) or at one of its eight neighbours: a line's pixels
    // lie within a pixel of the exact line.
    bool Near(double x, double y, int color) const {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (Pixel(x + dx, y + dy) == color) return true;
        return false;
    }
    int PenWidth() const {
        int w = 0;
        GetCtrlAttribute(panel, kCanvas, ATTR_PEN_WIDTH, &w);
        return w;
    }

    testsupport::ScriptedUser user;
    int panel = 0;
};

// The operations that follow the first arc with this rectangle, up to the
// next line or arc: the arrow heads drawn at the arc's end.
std::vector<CanvasOp> HeadsAfterArc(const std::vector<CanvasOp>& ops, Rect arc, int* begin = nullptr,
                                    int* sweep = nullptr) {
    std::vector<CanvasOp> heads;
    bool found = false;
    for (const CanvasOp& op : ops) {
        if (!found) {
            if (op.kind == CanvasOpKind::kArc && op.rect == arc) {
                found = true;
                if (begin) *begin = op.beginAngle;
                if (sweep) *sweep = op.arcAngle;
            }
            continue;
        }
        if (op.kind == CanvasOpKind::kPoly) heads.push_back(op);
        else if (op.kind != CanvasOpKind::kTextAtPoint) break;
    }
    EXPECT_TRUE(found) << "no arc at " << arc.top << "," << arc.left;
    return heads;
}

constexpr Rect kArmAngleArc{109, -8, 392, 392};
constexpr Rect kScrewAngleArc{151, 48, 84, 84};

TEST_F(KinematicsViews, TheWholeDrawingAtZeroAndNinetyDegreesIsExactlyTheMechanismsGeometry) {
    struct Case {
        double theta;
        const char* expected;
    };
    for (const Case& c : {Case{0.0, kRedrawAt0}, Case{90.0, kRedrawAt90}}) {
        SCOPED_TRACE(c.theta);
        // A canvas's pen as it comes.
        SetCtrlAttribute(panel, kCanvas, ATTR_PEN_COLOR, VAL_BLACK);
        SetCtrlAttribute(panel, kCanvas, ATTR_PEN_FILL_COLOR, VAL_WHITE);
        SetCtrlAttribute(panel, kCanvas, ATTR_PEN_WIDTH, 1);
        At(c.theta);
        EXPECT_EQ(CinMecaG.rayon, 9);
        EXPECT_EQ(CinMecaG.a, 98);
        EXPECT_EQ(CinMecaG.b, 112);
        EXPECT_EQ(CinMecaG.c, 112);
        EXPECT_EQ(CinMecaG.longueur, 287);
        AllViews();
        Redraw();
        const std::vector<CanvasOp> ops = Drawn();
        EXPECT_EQ(Listing(ops), c.expected);
        for (const CanvasOp& op : ops) {
            EXPECT_EQ(op.pen.style, LINE_SOLID);
            if (op.kind == CanvasOpKind::kText || op.kind == CanvasOpKind::kTextAtPoint) {
                EXPECT_EQ(op.font, "NIAppMetaFont");
                EXPECT_EQ(op.pen.fillColor, VAL_TRANSPARENT) << op.text;
            }
        }
        EXPECT_EQ(PenWidth(), 1);
    }
}

TEST_F(KinematicsViews, TheFrameWithFlagZeroIsTheSameFigureAllInWhiteAndWipesItsColouredSelf) {
    At(0.0);
    CineDessinerBati(0);
    const std::vector<CanvasOp> ops = Drawn();
    EXPECT_EQ(Listing(ops), kFrameWiped);
    for (const CanvasOp& op : ops) {
        EXPECT_EQ(op.pen.color, VAL_WHITE);
        EXPECT_TRUE(op.pen.fillColor == VAL_WHITE || op.pen.fillColor == VAL_TRANSPARENT);
    }
    // Drawn over the coloured frame, it leaves a white canvas.
    At(0.0);
    CineDessinerBati(1);
    EXPECT_EQ(Pixel(120, 305), 0x000080);
    CineDessinerBati(0);
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 620; ++x)
            ASSERT_EQ(Pixel(x, y), VAL_WHITE) << x << "," << y;
}

TEST_F(KinematicsViews, TheArmAngleArcTurnsWithTheArmAndGetsItsHeadFromThreeDegreesEitherWay) {
    struct Case {
        double theta;
        int begin;
        int sweep;
        std::size_t heads;
    };
    const Case cases[] = {
        {-3.0, -30, 30, 1}, {-2.999, -29, 29, 0}, {0.0, 0, 0, 0},   {2.999, 0, 29, 0},
        {3.0, 0, 30, 1},    {45.67, 0, 456, 1},   {-20.0, -200, 200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theta);
        At(c.theta);
        CineDessinerCotes();
        int begin = 1, sweep = 1;
        const std::vector<CanvasOp> heads = HeadsAfterArc(Drawn(), kArmAngleArc, &begin, &sweep);
        EXPECT_EQ(begin, c.begin);
        EXPECT_EQ(sweep, c.sweep);
        EXPECT_EQ(heads.size(), c.heads);
    }
    // Below the horizontal the arc runs from the arm up to it, and the head
    // at the arm points clockwise.
    At(-20.0);
    CineDessinerCotes();
    EXPECT_EQ(Listing(Drawn()), kAnnotationsAtMinus20);
}

TEST_F(KinematicsViews, TheScrewAngleTakesOneHeadUpToMinus7Point11AndTwoAboveIt) {
    struct Case {
        double alpha;
        std::size_t heads;
    };
    for (const Case& c : {Case{-28.0725, 1}, Case{-7.12, 1}, Case{-7.11, 1}, Case{-7.1099999, 2}, Case{0.0, 2},
                          Case{12.5, 2}}) {
        SCOPED_TRACE(c.alpha);
        At(0.0);
        CinMecaG.alpha = c.alpha;
        CineDessinerCotes();
        const int b = static_cast<int>(std::trunc(10 * c.alpha + 1800));
        const std::vector<CanvasOp> ops = Drawn();
        int begin = 0, sweep = 0;
        const std::vector<CanvasOp> heads = HeadsAfterArc(ops, kScrewAngleArc, &begin, &sweep);
        EXPECT_EQ(begin, b);
        EXPECT_EQ(sweep, static_cast<int>(std::trunc(-10 * c.alpha)));
        ASSERT_EQ(heads.size(), c.heads);
        // The second head stands on the horizontal at B, pointing up.
        if (c.heads == 2) {
            EXPECT_EQ(heads[1].points, (std::vector<Point>{{48, 193}, {50, 201}, {45, 201}}));
        }
    }
}

TEST_F(KinematicsViews, PenWidthAndFillPassFromOneViewToTheNext) {
    At(30.0);
    // The part numbers draw their leaders and circles with the width they find, and leave 1.
    SetCtrlAttribute(panel, kCanvas, ATTR_PEN_WIDTH, 4);
    CineDessinerNumeros();
    std::vector<CanvasOp> ops = Drawn();
    ASSERT_EQ(ops.size(), 22u);
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(ops[i].pen.width, 4) << Describe(ops[i]);
    for (int i = 11; i <= 21; ++i) EXPECT_EQ(ops[i].pen.width, 2) << Describe(ops[i]);
    EXPECT_EQ(PenWidth(), 1);
    // The point labels never set a width: they keep whatever is there.
    At(30.0);
    SetCtrlAttribute(panel, kCanvas, ATTR_PEN_WIDTH, 3);
    CineDessinerPoints();
    ops = Drawn();
    ASSERT_EQ(ops.size(), 14u);
    for (const CanvasOp& op : ops) EXPECT_EQ(op.pen.width, 3) << Describe(op);
    EXPECT_EQ(PenWidth(), 3);
    // The motor body, the screw and the nut keep the fill they find; the
    // nut leaves the width at 1.
    At(30.0);
    SetCtrlAttribute(panel, kCanvas, ATTR_PEN_FILL_COLOR, 0x123456);
    CinG.cotes = 0;
    CineDessinerCorps2();
    CineDessinerVis();
    for (const CanvasOp& op : Drawn()) EXPECT_EQ(op.pen.fillColor, 0x123456) << Describe(op);
    EXPECT_EQ(PenWidth(), 1);
}

TEST_F(KinematicsViews, TheAnnotationsFollowTheirSwitch) {
    for (int cotes : {0, 1}) {
        At(45.0);
        CinG.cotes = cotes;
        CineDessinerVis();
        const std::vector<CanvasOp> ops = Drawn();
        int batches = 0, texts = 0;
        for (const CanvasOp& op : ops) {
            batches += op.kind == CanvasOpKind::kStartBatch;
            texts += op.kind == CanvasOpKind::kTextAtPoint;
        }
        EXPECT_EQ(batches, cotes ? 3 : 2);
        EXPECT_EQ(texts, cotes ? 5 : 0);
    }
}

TEST_F(KinematicsViews, CanvasCoordinatesTruncateTowardZeroAndHoldAtTheEndsOfTheIntRange) {
    struct Case {
        double v;
        int expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {2147483647.9, kIntMax},
        {2147483648.0, kIntMax},
        {-2147483648.9, kIntMin},
        {-2147483649.0, kIntMin},
        {1e300, kIntMax},
        {-1e300, kIntMin},
        {inf, kIntMax},
        {-inf, kIntMin},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CineEnPixel(c.v), c.expected) << c.v;
}

TEST_F(KinematicsViews, AnyArmAngleDrawsEveryView) {
    struct Case {
        double theta;
        int begin;
        int sweep;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {1e300, 0, kIntMax},
        {-1e300, kIntMin, kIntMax},
        {inf, 0, kIntMax},
        {std::nan(""), 0, 0},
    };
    At(0.0);
    AllViews();
    Redraw();
    const std::size_t count = Drawn().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theta);
        At(c.theta);
        Redraw();
        const std::vector<CanvasOp> ops = Drawn();
        int begin = 1, sweep = 1;
        HeadsAfterArc(ops, kArmAngleArc, &begin, &sweep);
        EXPECT_EQ(begin, c.begin);
        EXPECT_EQ(sweep, c.sweep);
        // The same operations as at 0 degrees, give or take the arrow heads.
        EXPECT_GE(ops.size() + 2, count);
        EXPECT_LE(ops.size(), count + 2);
    }
}

TEST_F(KinematicsViews, ArrowHeadsAreFilledTrianglesAcrossTheirAxis) {
    struct Case {
        int direction;
        int x, y, width, length;
        std::vector<Point> triangle;   // empty: nothing drawn
    };
    const Case cases[] = {
        {0, 100, 50, 6, 12, {{100, 53}, {100, 47}, {112, 50}}},
        {0, 100, 50, 6, -12, {{100, 53}, {100, 47}, {88, 50}}},
        {1, 100, 50, 6, 12, {{103, 50}, {97, 50}, {100, 62}}},
        {1, 90, 79, 4, -8, {{92, 79}, {88, 79}, {90, 71}}},
        {0, 100, 50, 5, 12, {{100, 52}, {100, 48}, {112, 50}}},   // half of 5 is 2
        {0, 100, 50, 1, 12, {{100, 50}, {100, 50}, {112, 50}}},   // no base: a line
        {1, 100, 50, -5, 12, {{98, 50}, {102, 50}, {100, 62}}},   // half of -5 is -2
        {0, 100, 50, 6, 0, {{100, 53}, {100, 47}, {100, 50}}},
        {2, 100, 50, 6, 12, {}},
        {-1, 100, 50, 6, 12, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.width << " " << c.length);
        CanvasClear(panel, kCanvas, VAL_ENTIRE_OBJECT);
        SetCtrlAttribute(panel, kCanvas, ATTR_PEN_COLOR, 0x00FF00);
        SetCtrlAttribute(panel, kCanvas, ATTR_PEN_FILL_COLOR, 0x0000FF);
        SetCtrlAttribute(panel, kCanvas, ATTR_PEN_WIDTH, 2);
        KdxDessinFleche(c.direction, c.x, c.y, c.width, c.length, panel, kCanvas);
        const std::vector<CanvasOp> ops = Drawn();
        if (c.triangle.empty()) {
            EXPECT_TRUE(ops.empty());
            continue;
        }
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0], rte::ui::PolyOp(c.triangle, 1, DRAW_FRAME_AND_INTERIOR, CanvasPen{0x00FF00, 0x0000FF, 2}));
        // It sets nothing on the canvas.
        int color = 0, fill = 0;
        GetCtrlAttribute(panel, kCanvas, ATTR_PEN_COLOR, &color);
        GetCtrlAttribute(panel, kCanvas, ATTR_PEN_FILL_COLOR, &fill);
        EXPECT_EQ(color, 0x00FF00);
        EXPECT_EQ(fill, 0x0000FF);
        EXPECT_EQ(PenWidth(), 2);
    }
    // Filled on the picture: inside the first triangle.
    CanvasClear(panel, kCanvas, VAL_ENTIRE_OBJECT);
    KdxDessinFleche(0, 100, 50, 6, 12, panel, kCanvas);
    EXPECT_EQ(Pixel(104, 50), 0x0000FF);
    EXPECT_EQ(Pixel(120, 50), VAL_WHITE);
}

TEST_F(KinematicsViews, ThePaintedArmLiesOnItsLineFromA) {
    // The window's own options: annotations on, the other views off.
    const double kDeg = 3.141592654 / 180;
    for (double theta : {0.0, 45.0, 60.0, 90.0}) {
        SCOPED_TRACE(theta);
        At(theta);
        Redraw();
        const double ax = 188, ay = 305;
        const double ux = std::cos(theta * kDeg), uy = -std::sin(theta * kDeg);
        // Along the arm, away from the pin, the arcs and labels that cross it.
        for (double d : {20.0, 35.0, 50.0, 85.0, 145.0, 235.0, 250.0, 265.0})
            EXPECT_TRUE(Near(ax + d * ux, ay + d * uy, 0xFF0000)) << d;
        // Beside it, nothing red.
        EXPECT_FALSE(Near(ax + 50 * ux - 8 * uy, ay + 50 * uy + 8 * ux, 0xFF0000));
        EXPECT_FALSE(Near(ax + 250 * ux + 8 * uy, ay + 250 * uy - 8 * ux, 0xFF0000));
        // The pin: a white disc ringed in dark yellow, at c along the arm; the
        // screw and the bracket may hide the ring in a direction or two.
        const double px = ax + 112 * ux, py = ay + 112 * uy;
        EXPECT_EQ(Pixel(px, py), VAL_WHITE);
        int ringed = 0;
        for (int i = 0; i < 8; ++i) {
            const double phi = (theta + 45 * i) * kDeg;
            bool found = false;
            for (double rho = 7; rho <= 10 && !found; rho += 0.5)
                found = Near(px + rho * std::cos(phi), py - rho * std::sin(phi), 0x808000);
            ringed += found;
        }
        EXPECT_GE(ringed, 6);
    }
    // A later view covers an earlier one: at 90 degrees the axis X5 (black)
    // runs up the arm from A, then the arm is red again.
    At(90.0);
    AllViews();
    Redraw();
    EXPECT_EQ(Pixel(187, 280), VAL_BLACK);
    EXPECT_EQ(Pixel(187, 230), 0xFF0000);
    EXPECT_EQ(Pixel(120, 305), 0x000080);   // the frame's bar
}

}  // namespace

}  // namespace kinematics_views_test
