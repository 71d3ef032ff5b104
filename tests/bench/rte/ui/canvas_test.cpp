// The canvas control: the display list of a known drawing, the pen state it
// keeps, clearing, and what lands on the picture.

#include "bench/rte/ui/canvas_list.h"
#include "ui_fixture.h"

namespace {

using Canvas = UiTest;
using rte::ui::CanvasOp;
using rte::ui::CanvasOpKind;
using rte::ui::CanvasPen;

// c starts at -1, so a read that fails without setting it cannot pass for an expected colour.
int Pixel(int p, int x, int y) {
    int c = -1;
    CanvasGetPixel(p, kCanvas, MakePoint(x, y), &c);
    return c;
}

// Each drawing call has to record the pen in force at that moment, so a later attribute change
// must leave earlier entries alone. The pen changes twice between the calls to show this: red,
// then dashed, then hollow.
TEST_F(Canvas, KeepsTheExactListOfAKnownDrawingWithThePenInForce) {
    const int p = LoadSample();
    // Gives the list a known first entry, whatever was on the canvas before.
    CanvasClear(p, kCanvas, VAL_ENTIRE_OBJECT);
    // An arrow head and a frame, as the bench draws them.
    SetCtrlAttribute(p, kCanvas, ATTR_PEN_COLOR, VAL_RED);
    SetCtrlAttribute(p, kCanvas, ATTR_PEN_FILL_COLOR, VAL_RED);
    CanvasStartBatchDraw(p, kCanvas);
    const Point head[] = {MakePoint(100, 53), MakePoint(100, 47), MakePoint(112, 50)};
    CanvasDrawPoly(p, kCanvas, 3, head, 1, DRAW_FRAME_AND_INTERIOR);
    SetCtrlAttribute(p, kCanvas, ATTR_PEN_WIDTH, 2);
    SetCtrlAttribute(p, kCanvas, ATTR_PEN_STYLE, LINE_DASH_DOT);
    // Negative coordinates are expected back in the list as given, not clipped to the canvas.
    CanvasDrawLine(p, kCanvas, MakePoint(-25, 25), MakePoint(260, -260));
    SetCtrlAttribute(p, kCanvas, ATTR_PEN_FILL_COLOR, VAL_TRANSPARENT);
    // MakeRect takes top, left, height, width. Angles are in tenths of a degree, counterclockwise
    // from 3 o'clock: this arc starts 28 degrees below it and sweeps 28 degrees, ending at 3
    // o'clock.
    CanvasDrawArc(p, kCanvas, MakeRect(256, 251, 98, 98), -280, 280, DRAW_FRAME);
    CanvasDrawOval(p, kCanvas, MakeRect(10, 20, 30, 30), DRAW_FRAME);
    CanvasDrawRect(p, kCanvas, MakeRect(1, 2, 3, 4), DRAW_FRAME_AND_INTERIOR);
    CanvasDrawTextAtPoint(p, kCanvas, "X1", "NIAppMetaFont", MakePoint(80, 90), ALIGN_TOP_RIGHT);
    CanvasDrawText(p, kCanvas, "5", "NIAppMetaFont", MakeRect(0, 0, 20, 20), ALIGN_CENTER);
    CanvasEndBatchDraw(p, kCanvas);

    // Width 1 and a solid line are never set above, so they are the values the pen starts with.
    const CanvasPen red{VAL_RED, VAL_RED, 1, LINE_SOLID};
    const CanvasPen dashed{VAL_RED, VAL_RED, 2, LINE_DASH_DOT};
    const CanvasPen hollow{VAL_RED, VAL_TRANSPARENT, 2, LINE_DASH_DOT};
    CanvasOp clear;
    clear.kind = CanvasOpKind::kClear;
    clear.rect = VAL_ENTIRE_OBJECT;
    // The clear is expected with a default-built pen, unlike the batch marks, which carry the pen
    // in force when they were called.
    clear.pen = CanvasPen{};
    CanvasOp start;
    start.kind = CanvasOpKind::kStartBatch;
    start.pen = red;
    CanvasOp end;
    end.kind = CanvasOpKind::kEndBatch;
    end.pen = hollow;
    const std::vector<CanvasOp> expected = {
        clear,
        start,
        rte::ui::PolyOp({{100, 53}, {100, 47}, {112, 50}}, 1, DRAW_FRAME_AND_INTERIOR, red),
        rte::ui::LineOp({-25, 25}, {260, -260}, dashed),
        rte::ui::ArcOp({256, 251, 98, 98}, -280, 280, DRAW_FRAME, hollow),
        rte::ui::OvalOp({10, 20, 30, 30}, DRAW_FRAME, hollow),
        rte::ui::RectOp({1, 2, 3, 4}, DRAW_FRAME_AND_INTERIOR, hollow),
        rte::ui::TextAtPointOp("X1", "NIAppMetaFont", {80, 90}, ALIGN_TOP_RIGHT, hollow),
        rte::ui::TextOp("5", "NIAppMetaFont", {0, 0, 20, 20}, ALIGN_CENTER, hollow),
        end,
    };
    EXPECT_EQ(rte::ui::GetCanvasDisplayList(p, kCanvas), expected);
    // The pen stays on the canvas for the next drawing.
    int width = 0, fill = 0;
    GetCtrlAttribute(p, kCanvas, ATTR_PEN_WIDTH, &width);
    GetCtrlAttribute(p, kCanvas, ATTR_PEN_FILL_COLOR, &fill);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(fill, VAL_TRANSPARENT);
}

TEST_F(Canvas, ClearingTheWholeCanvasStartsTheListAgainAndPaintsTheBackground) {
    const int p = LoadSample();
    SetCtrlAttribute(p, kCanvas, ATTR_PEN_FILL_COLOR, VAL_BLUE);
    // Covers 10..29 both ways. The partial clear below covers 0..11, so (11, 11) turns white while
    // (15, 15) stays blue, and the list holds two entries, the rectangle and the clear.
    CanvasDrawRect(p, kCanvas, MakeRect(10, 10, 20, 20), DRAW_INTERIOR);
    EXPECT_EQ(Pixel(p, 15, 15), VAL_BLUE);
    CanvasClear(p, kCanvas, MakeRect(0, 0, 12, 12));   // part of it: the list goes on
    EXPECT_EQ(rte::ui::GetCanvasDisplayList(p, kCanvas).size(), 2u);
    EXPECT_EQ(Pixel(p, 11, 11), VAL_WHITE);
    EXPECT_EQ(Pixel(p, 15, 15), VAL_BLUE);
    SetCtrlAttribute(p, kCanvas, ATTR_CANVAS_BGCOLOR, 0x101010);
    // Drops both earlier entries and leaves only itself, so the list shrinks from two to one; the
    // picture takes the background colour set just before.
    CanvasClear(p, kCanvas, VAL_ENTIRE_OBJECT);
    const auto list = rte::ui::GetCanvasDisplayList(p, kCanvas);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, CanvasOpKind::kClear);
    EXPECT_EQ(Pixel(p, 15, 15), 0x101010);
}

TEST_F(Canvas, ACanvasWhoseCornerShowsOtherCoordinatesDrawsAndClearsInItsOwnCoordinates) {
    const int p = LoadPanel(0, "UiTest.uir", 7);   // 100 x 60, (-20, -10) at its corner
    ASSERT_GT(p, 0);
    SetCtrlAttribute(p, kCanvas, ATTR_PEN_FILL_COLOR, VAL_BLUE);
    // With this corner the valid coordinates run from -20 to 79 across and from -10 to 49 down.
    // This square fills x -20..-17 and y -10..-7, the next one x 76..79 and y 46..49, so both
    // touch opposite corners and (-16, -6) is the first diagonal pixel outside.
    CanvasDrawRect(p, kCanvas, MakeRect(-10, -20, 4, 4), DRAW_INTERIOR);
    CanvasDrawRect(p, kCanvas, MakeRect(46, 76, 4, 4), DRAW_INTERIOR);
    EXPECT_EQ(Pixel(p, -20, -10), VAL_BLUE);
    EXPECT_EQ(Pixel(p, 79, 49), VAL_BLUE);
    EXPECT_EQ(Pixel(p, -16, -6), VAL_WHITE);
    int c = 0;
    // Each point lies one pixel beyond a different edge: left, top, right, bottom.
    for (const Point outside : {MakePoint(-21, 0), MakePoint(0, -11), MakePoint(80, 0), MakePoint(0, 50)})
        EXPECT_EQ(CanvasGetPixel(p, kCanvas, outside, &c), UIE_BAD_ARGUMENT) << outside.x << "," << outside.y;
    // To the edge reaches the control's right and bottom edges.
    CanvasClear(p, kCanvas, MakeRect(0, 1, VAL_TO_EDGE, VAL_TO_EDGE));
    // The clear began at x 1, y 0, so it reached the lower right square and missed the upper left
    // one. Being partial, it is added to the two rectangles, which makes three entries.
    EXPECT_EQ(Pixel(p, 79, 49), VAL_WHITE);
    EXPECT_EQ(Pixel(p, -20, -10), VAL_BLUE);
    EXPECT_EQ(rte::ui::GetCanvasDisplayList(p, kCanvas).size(), 3u);
    // The whole control, wherever its corner is: the list starts again.
    CanvasClear(p, kCanvas, VAL_ENTIRE_OBJECT);
    EXPECT_EQ(Pixel(p, -20, -10), VAL_WHITE);
    EXPECT_EQ(rte::ui::GetCanvasDisplayList(p, kCanvas).size(), 1u);
}

TEST_F(Canvas, ShapesLandOnTheirPixelsWithoutAntialiasing) {
    const int p = LoadSample();
    CanvasClear(p, kCanvas, VAL_ENTIRE_OBJECT);
    SetCtrlAttribute(p, kCanvas, ATTR_PEN_COLOR, VAL_BLACK);
    SetCtrlAttribute(p, kCanvas, ATTR_PEN_FILL_COLOR, VAL_YELLOW);
    CanvasDrawRect(p, kCanvas, MakeRect(10, 20, 5, 8), DRAW_FRAME_AND_INTERIOR);
    // The frame covers exactly the rectangle: left 20..27, top 10..14.
    EXPECT_EQ(Pixel(p, 20, 10), VAL_BLACK);
    EXPECT_EQ(Pixel(p, 27, 14), VAL_BLACK);
    EXPECT_EQ(Pixel(p, 23, 12), VAL_YELLOW);
    EXPECT_EQ(Pixel(p, 28, 12), VAL_WHITE);
    EXPECT_EQ(Pixel(p, 23, 15), VAL_WHITE);
    // A filled triangle, as the arrow heads.
    const Point head[] = {MakePoint(100, 53), MakePoint(100, 47), MakePoint(112, 50)};
    CanvasDrawPoly(p, kCanvas, 3, head, 1, DRAW_FRAME_AND_INTERIOR);
    // This point is inside the fill; the tip at x 112 belongs to the frame, and x 113 is already
    // background.
    EXPECT_EQ(Pixel(p, 104, 50), VAL_YELLOW);
    EXPECT_EQ(Pixel(p, 112, 50), VAL_BLACK);
    EXPECT_EQ(Pixel(p, 113, 50), VAL_WHITE);
    // An arc from 0 over 90 degrees stays in the upper right quarter.
    SetCtrlAttribute(p, kCanvas, ATTR_PEN_COLOR, VAL_RED);
    // The 41 pixel square from 40 to 80 has its centre at (60, 60) and a radius of 20, which gives
    // the three points checked below. 900 tenths are the 90 degrees.
    CanvasDrawArc(p, kCanvas, MakeRect(40, 40, 41, 41), 0, 900, DRAW_FRAME);
    EXPECT_EQ(Pixel(p, 80, 60), VAL_RED);   // 3 o'clock
    EXPECT_EQ(Pixel(p, 60, 40), VAL_RED);   // 12 o'clock
    EXPECT_EQ(Pixel(p, 40, 60), VAL_WHITE); // 9 o'clock is not drawn
    // Only the pen's and the background's colours: no blending anywhere.
    for (int y = 0; y < 100; ++y) {
        // The scan takes in all three shapes, whose furthest pixel is at x 112. ASSERT stops at
        // the first wrong colour instead of reporting thousands.
        for (int x = 0; x < 130; ++x) {
            const int c = Pixel(p, x, y);
            ASSERT_TRUE(c == VAL_BLACK || c == VAL_YELLOW || c == VAL_WHITE || c == VAL_RED) << x << "," << y;
        }
    }
}

TEST_F(Canvas, TextAlignmentCodesPlaceTheTextAroundItsAnchor) {
    const int p = LoadSample();
    // Keeps the pen's fill colour out of the picture, so that only the text itself counts as ink.
    SetCtrlAttribute(p, kCanvas, ATTR_PEN_FILL_COLOR, VAL_TRANSPARENT);
    // Bounds of the ink drawn for a code, anchored at (160, 70).
    auto inkBox = [&](int code, int* left, int* top, int* right, int* bottom) {
        // Wipes the text of the previous code, so each box belongs to one code only.
        CanvasClear(p, kCanvas, VAL_ENTIRE_OBJECT);
        CanvasDrawTextAtPoint(p, kCanvas, "MMMM", "NIAppMetaFont", MakePoint(160, 70), code);
        *left = *top = 1000;
        *right = *bottom = -1;
        for (int y = 0; y < 140; ++y) {
            for (int x = 0; x < 320; ++x) {
                // A failed read gives -1 and would count as ink, so the scan has to stay inside
                // the canvas. With no ink at all, left stays 1000 and right -1, which the centred
                // case below would not accept.
                if (Pixel(p, x, y) != VAL_WHITE) {
                    *left = std::min(*left, x);
                    *right = std::max(*right, x);
                    *top = std::min(*top, y);
                    *bottom = std::max(*bottom, y);
                }
            }
        }
    };
    int l, t, r, b;
    inkBox(ALIGN_TOP_LEFT, &l, &t, &r, &b);
    // The code names the part of the text that sits on the anchor: with its top left corner there,
    // the ink lies to the right and below.
    EXPECT_GE(l, 160);
    EXPECT_GE(t, 70);
    inkBox(ALIGN_BOTTOM_RIGHT, &l, &t, &r, &b);
    EXPECT_LE(r, 160);
    EXPECT_LE(b, 70);
    inkBox(ALIGN_CENTER, &l, &t, &r, &b);
    EXPECT_LT(l, 160);
    EXPECT_GT(r, 160);
    EXPECT_LT(t, 70);
    EXPECT_GT(b, 70);
    // The ink need not fill the text's box evenly, hence the 3 pixels of tolerance: ink from 140
    // to 181 has its middle at 160.5 and passes.
    EXPECT_NEAR((l + r) / 2.0, 160, 3);
    inkBox(ALIGN_CENTER_RIGHT, &l, &t, &r, &b);
    // The two directions are independent: the right edge is on the anchor, while the height is
    // centred on it.
    EXPECT_LE(r, 160);
    EXPECT_LT(t, 70);
    EXPECT_GT(b, 70);
}

TEST_F(Canvas, RefusesBadArgumentsAndNonCanvases) {
    const int p = LoadSample();
    // Control 2 exists to be the wrong kind of control: the refusal has its own code, distinct
    // from that of a bad argument.
    EXPECT_EQ(CanvasDrawLine(p, 2, MakePoint(0, 0), MakePoint(1, 1)), UIE_OPERATION_REFUSED);
    // Draw mode 0 asks for neither frame nor interior.
    EXPECT_EQ(CanvasDrawRect(p, kCanvas, MakeRect(0, 0, 1, 1), 0), UIE_BAD_ARGUMENT);
    EXPECT_EQ(CanvasDrawPoly(p, kCanvas, 3, nullptr, 1, DRAW_FRAME), UIE_BAD_ARGUMENT);
    // A pen is at least one pixel wide, and a bad width is refused when it is set, not at the next
    // drawing.
    EXPECT_EQ(SetCtrlAttribute(p, kCanvas, ATTR_PEN_WIDTH, 0), UIE_BAD_ATTRIBUTE_VALUE);
    int c = 0;
    // The sample's corner is at (0, 0), so -1 is outside here, though it is valid on the canvas
    // with the shifted corner.
    EXPECT_EQ(CanvasGetPixel(p, kCanvas, MakePoint(-1, 0), &c), UIE_BAD_ARGUMENT);
}

}  // namespace
