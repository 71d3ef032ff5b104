// The side view of the bench on a canvas of its own: the exact operations
// of the whole view with and without its axes, the pen each part leaves
// behind, and the painted picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bench/app/bench_drawings.h"
#include "bench/rte/ui/canvas_list.h"
#include "bench/rte/ui/userint.h"
#include "support/ui/scripted_user.h"

// Its own namespace: the bench's window tests are compiled as one batch.
namespace bench_drawings_test {

namespace {

using rte::ui::CanvasOp;
using rte::ui::CanvasOpKind;
using rte::ui::CanvasPen;

constexpr int kCanvas = 15;
constexpr int kWhite = 0xFFFFFF;
constexpr int kBlack = 0x000000;
constexpr int kGrey = 0x808080;
constexpr int kSilver = 0xC0C0C0;
constexpr int kYellow = 0xFFFF00;
constexpr int kGreen = 0x00FF00;
constexpr int kFrame = DRAW_FRAME;
constexpr int kFilled = DRAW_FRAME_AND_INTERIOR;

// The operations a drawing should send, written as the bench's dimension
// tables read: each shape takes the pen set before it.
class Plan {
public:
    Plan& Pen(int color, int fill) {
        pen_.color = color;
        pen_.fillColor = fill;
        return *this;
    }
    // Changes the outline alone and keeps the fill of the last Pen. In Motor, Pen(kBlack, kWhite)
    // followed by Color(kWhite) ends as white on white, which is the pen the motor case expects to
    // find afterwards.
    Plan& Color(int color) {
        pen_.color = color;
        return *this;
    }
    Plan& Width(int width) {
        pen_.width = width;
        return *this;
    }
    Plan& Style(int style) {
        pen_.style = style;
        return *this;
    }
    // The arguments run top, left, height, width, so y comes before x here and in Oval and Arc,
    // while Line, Poly and Head take x first.
    Plan& Rect(int top, int left, int height, int width, int mode) {
        ops.push_back(rte::ui::RectOp(MakeRect(top, left, height, width), mode, pen_));
        return *this;
    }
    Plan& Oval(int top, int left, int height, int width) {
        ops.push_back(rte::ui::OvalOp(MakeRect(top, left, height, width), kFilled, pen_));
        return *this;
    }
    // The angles are in tenths of a degree: the sweep of 450 in Marks is the 45 degrees between
    // the x axis and the arm.
    Plan& Arc(int top, int left, int height, int width, int begin, int sweep) {
        ops.push_back(rte::ui::ArcOp(MakeRect(top, left, height, width), begin, sweep, kFrame, pen_));
        return *this;
    }
    Plan& Line(int x1, int y1, int x2, int y2) {
        ops.push_back(rte::ui::LineOp(MakePoint(x1, y1), MakePoint(x2, y2), pen_));
        return *this;
    }
    Plan& Poly(std::vector<Point> points) {
        ops.push_back(rte::ui::PolyOp(std::move(points), 1, kFilled, pen_));
        return *this;
    }
    // A 6-pixel-wide arrow head, its base through (x, y).
    Plan& Head(int direction, int x, int y, int length) {
        // Direction 0 points along x, another value along y, and the sign of the length picks the
        // side. Head(1, 285, 92, -12) has its base from (288, 92) to (282, 92) and its tip at
        // (285, 80), higher on the canvas because y grows downwards.
        if (direction == 0) return Poly({{x, y + 3}, {x, y - 3}, {x + length, y}});
        return Poly({{x + 3, y}, {x - 3, y}, {x, y + length}});
    }

    std::vector<CanvasOp> ops;

private:
    // Carried from shape to shape and from part to part. The part functions below set width, style
    // and both colours before their first shape, so the starting values never reach an operation.
    CanvasPen pen_;
};

// (x, y) is the top left corner of the motor body, and the screw's axis lies at y + 20. The order
// of the calls counts twice: operations are compared by index, and later shapes cover earlier
// ones, so the white nut has to come after the threads it hides.
void Motor(Plan& p, int x, int y) {
    p.Width(1).Style(LINE_SOLID);
    p.Pen(kGrey, kGrey).Rect(y + 16, x + 126, 9, 239, kFrame);
    p.Width(2);
    // The threads are 24 slanted strokes, for i from 0 to 230. The last one ends at x + 363, just
    // inside the screw's end at x + 365.
    for (int i = 0; i <= 230; i += 10) p.Line(x + 126 + i, y + 24, x + 133 + i, y + 17);
    p.Width(1);
    p.Pen(kGrey, kBlack).Rect(y, x, 40, 80, kFilled);
    // The stripes lie 4, 10, 14 and 17 pixels below the axis at y + 20, then as far above it.
    // Sorting the list would change the order of the operations and fail the comparison.
    for (int d : {24, 30, 34, 37, 16, 10, 6, 3}) p.Line(x, y + d, x + 80, y + d);
    p.Pen(kGrey, kGrey).Rect(y, x + 80, 40, 46, kFilled);
    p.Pen(kGrey, kWhite).Rect(y + 10, x + 365, 20, 4, kFilled).Rect(y, x + 226, 40, 40, kFilled);
    p.Pen(kYellow, kYellow).Rect(y + 20, x + 90, 115, 26, kFilled).Rect(y + 100, x + 128, 35, 80, kFilled);
    p.Oval(y + 60, x + 128, 80, 80).Oval(y + 7, x + 90, 26, 26);
    p.Pen(kSilver, kYellow).Rect(y + 132, x + 30, 10, 370, kFilled);
    p.Pen(kBlack, kWhite).Oval(y + 12, x + 95, 16, 16);
    // The style goes back to solid but the colour stays white, and both belong to the pen the
    // motor leaves behind.
    p.Color(kWhite).Style(LINE_DASH_DOT).Line(x + 126, y + 20, x + 410, y + 20).Style(LINE_SOLID);
}

// (x, y) is the centre of the shaft, and the arm rises from it at 45 degrees. The 16-pixel oval is
// the pin, centred on (x + 80, y - 80): with the shaft at (285, 362) that is (365, 282), on the
// screw's axis at 262 + 20.
void Arm(Plan& p, int x, int y) {
    p.Width(1).Style(LINE_SOLID);
    p.Pen(kSilver, kSilver).Poly({{x - 8, y - 8}, {x + 8, y + 8}, {x + 228, y - 212}, {x + 212, y - 228}});
    p.Oval(y - 30, x - 30, 60, 60);
    p.Pen(kSilver, kWhite).Oval(y - 88, x + 72, 16, 16).Oval(y - 24, x - 24, 48, 48);
    p.Color(kBlack).Style(LINE_DASH_DOT).Line(x - 25, y + 25, x + 260, y - 260).Style(LINE_SOLID);
    p.Pen(kBlack, kBlack).Poly({{x - 17, y - 2}, {x + 2, y + 17}, {x + 12, y + 7}, {x - 7, y - 12}});
    p.Oval(y - 11, x - 11, 22, 22);
}

// A strip lying across the arm: (x, y) is the middle of its lower long edge, and its thickness
// goes 5 pixels right and 5 up, towards the arm's far end.
void Plate(Plan& p, int x, int y) {
    p.Width(1).Style(LINE_SOLID);
    p.Pen(kSilver, kWhite).Poly({{x - 40, y - 40}, {x + 40, y + 40}, {x + 45, y + 35}, {x - 35, y - 45}});
}

void Fixing(Plan& p, int x, int y) {
    p.Width(1).Style(LINE_SOLID);
    p.Pen(kSilver, kSilver).Poly({{x - 5, y - 5}, {x + 5, y + 5}, {x + 10, y}, {x, y - 10}});
}

// (x, y) is the origin of the axes, the arm's shaft in the whole view. These calls make twelve
// operations, the number of green ones the whole view is checked for.
void Marks(Plan& p, int x, int y) {
    p.Width(1).Style(LINE_SOLID).Pen(kGreen, kGreen);
    p.Line(x, y, x + 300, y).Head(0, x + 300, y, 12);
    p.Line(x, y, x, y - 270).Head(1, x, y - 270, -12);
    p.Arc(y - 275, x - 275, 550, 550, 0, 450);
    p.Line(x + 120, y - 65, x + 140, y - 65).Head(0, x + 120, y - 65, -12).Head(0, x + 140, y - 65, 12);
    p.Arc(y - 103, x + 209, 46, 15, 500, 2500).Head(1, x + 221, y - 95, 12).Head(1, x + 221, y - 65, -12);
    p.Poly({{x + 194, y - 194}, {x + 206, y - 186}, {x + 202, y - 182}});
}

// The first plate is 221 right of the shaft and 221 above it, so on the arm's axis, and each
// further piece moves by (6, -6) along it. The marks come last, over the rest; without them the
// fixing's pen is the one left on the canvas.
std::vector<CanvasOp> WholeView(bool marks) {
    Plan p;
    Motor(p, 117, 262);
    Arm(p, 285, 362);
    Plate(p, 506, 141);
    Plate(p, 512, 135);
    Plate(p, 518, 129);
    Fixing(p, 524, 123);
    if (marks) Marks(p, 285, 362);
    return p.ops;
}

// Either colour is enough, so a shape with only a green outline or only a green fill still counts
// as a mark.
bool Green(const CanvasPen& pen) { return pen.color == kGreen || pen.fillColor == kGreen; }

class BenchDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        rte::ui::SetPanelDirectory(KDX_DRAWINGS_TEST_PANELS);
        panel = LoadPanel(0, "DessinBanc.uir", 1);
        // A fatal failure here keeps the test body from running on a panel that did not load.
        ASSERT_GT(panel, 0);
    }

    // The canvas cleared, its pen as unlike the drawing's as can be.
    void Fresh() {
        // The clear is itself recorded as the first operation, which Drawn checks and removes. A
        // test that reads Drawn has to call Fresh first.
        CanvasClear(panel, kCanvas, VAL_ENTIRE_OBJECT);
        SetCtrlAttribute(panel, kCanvas, ATTR_PEN_COLOR, 0x123456);
        SetCtrlAttribute(panel, kCanvas, ATTR_PEN_FILL_COLOR, 0x654321);
        SetCtrlAttribute(panel, kCanvas, ATTR_PEN_WIDTH, 4);
        SetCtrlAttribute(panel, kCanvas, ATTR_PEN_STYLE, LINE_DASH);
    }
    std::vector<CanvasOp> Drawn() const {
        std::vector<CanvasOp> ops = rte::ui::GetCanvasDisplayList(panel, kCanvas);
        EXPECT_FALSE(ops.empty());
        // ASSERT macros need a function returning void, so the empty list is guarded by hand
        // before front() and erase().
        if (!ops.empty()) {
            EXPECT_EQ(ops.front().kind, CanvasOpKind::kClear);
            ops.erase(ops.begin());
        }
        return ops;
    }
    CanvasPen Left() const {
        CanvasPen pen;
        GetCtrlAttribute(panel, kCanvas, ATTR_PEN_COLOR, &pen.color);
        GetCtrlAttribute(panel, kCanvas, ATTR_PEN_FILL_COLOR, &pen.fillColor);
        GetCtrlAttribute(panel, kCanvas, ATTR_PEN_WIDTH, &pen.width);
        GetCtrlAttribute(panel, kCanvas, ATTR_PEN_STYLE, &pen.style);
        return pen;
    }
    int Pixel(int x, int y) const {
        // No colour is negative, so a read that leaves this untouched cannot pass for an expected
        // pixel.
        int c = -1;
        CanvasGetPixel(panel, kCanvas, MakePoint(x, y), &c);
        return c;
    }

    testsupport::ScriptedUser user;
    int panel = 0;
};

void ExpectSameOps(const std::vector<CanvasOp>& drawn, const std::vector<CanvasOp>& expected) {
    // Equal sizes are required before the loop indexes both lists. The assertion leaves only this
    // helper; the calling test goes on to its pen checks.
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], expected[i]) << "operation " << i;
}

TEST_F(BenchDrawing, TheWholeViewIsThePartsInTurnAndTheAxesOnlyWithTheFlag) {
    struct Case {
        int flag;
        bool marks;
        CanvasPen left;
    };
    // The flag -3 shows that a value other than 0 or 1 also brings the axes. The transparent fill
    // is set after the last green shape, so no operation reveals it and only the pen read back
    // from the canvas does.
    const Case cases[] = {
        {1, true, CanvasPen{kGreen, VAL_TRANSPARENT, 1, LINE_SOLID}},
        {-3, true, CanvasPen{kGreen, VAL_TRANSPARENT, 1, LINE_SOLID}},
        {0, false, CanvasPen{kSilver, kSilver, 1, LINE_SOLID}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        Fresh();
        DessinKordaxTP(c.flag, panel);
        const std::vector<CanvasOp> ops = Drawn();
        ExpectSameOps(ops, WholeView(c.marks));
        EXPECT_EQ(Left(), c.left);
        int green = 0;
        for (const CanvasOp& op : ops) green += Green(op.pen);
        EXPECT_EQ(green, c.marks ? 12 : 0);
    }
}

TEST_F(BenchDrawing, ThePartsMeetWhereTheMechanismSaysAndTheViewSpansItsArea) {
    Fresh();
    DessinKordaxTP(1, panel);
    const std::vector<CanvasOp> ops = Drawn();
    // The halves are exact for the pins, whose sizes of 16 and 22 are even.
    auto centre = [](const CanvasOp& op) {
        return MakePoint(op.rect.left + op.rect.width / 2, op.rect.top + op.rect.height / 2);
    };
    // The motor's pivot pin, the arm's pin on the screw axis, the arm's shaft.
    std::vector<Point> pins;
    // The other ovals are 26 pixels wide or more, so the width alone picks out the three pins, in
    // drawing order.
    for (const CanvasOp& op : ops)
        if (op.kind == CanvasOpKind::kOval && op.rect.width <= 22) pins.push_back(centre(op));
    EXPECT_EQ(pins, (std::vector<Point>{{220, 282}, {365, 282}, {285, 362}}));
    int axes = 0;
    for (const CanvasOp& op : ops) {
        // Only the two axes are drawn with the dash-dot style, which makes it enough to recognise
        // them.
        if (op.kind != CanvasOpKind::kLine || op.pen.style != LINE_DASH_DOT) continue;
        ++axes;
        // Both axes cross the pin, the screw's horizontally, the arm's at 45 degrees.
        const Point a = op.points[0], b = op.points[1];
        // A cross product in whole numbers, zero difference meaning that the pin is on the line.
        // For the arm's axis from (260, 387) to (545, 102), both sides are 105 * -285.
        EXPECT_EQ((365 - a.x) * (b.y - a.y), (282 - a.y) * (b.x - a.x));
        EXPECT_TRUE(a.y == b.y || a.x - b.x == b.y - a.y);
    }
    EXPECT_EQ(axes, 2);

    // Painted: from the motor's left end to the x axis's head, from the y
    // axis's head down to the base's last row.
    int minX = 9999, maxX = -1, minY = 9999, maxY = -1;
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 640; ++x)
            if (Pixel(x, y) != kWhite) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // The edges follow from the parts: 117 is the motor's x, 597 is 285 + 300 + 12, 80 is 362 -
    // 270 - 12, and 403 is 262 + 132 + 10 - 1.
    EXPECT_EQ(minX, 117);
    EXPECT_EQ(maxX, 597);
    EXPECT_EQ(minY, 80);
    EXPECT_EQ(maxY, 403);
}

TEST_F(BenchDrawing, EachPartDrawsWithItsOwnPenWhateverTheCanvasHeldAndLeavesItsLast) {
    struct Case {
        const char* name;
        std::function<void(int)> draw;
        std::function<void(Plan&)> plan;
        CanvasPen left;
    };
    // The positions differ from those of the whole view, so a part that ignored its x and y would
    // fail here.
    const Case cases[] = {
        {"motor", [](int pn) { DessinMoteurVis(10, 20, pn); }, [](Plan& p) { Motor(p, 10, 20); },
         CanvasPen{kWhite, kWhite, 1, LINE_SOLID}},
        {"arm", [](int pn) { DessinBrasTP(40, 300, pn); }, [](Plan& p) { Arm(p, 40, 300); },
         CanvasPen{kBlack, kBlack, 1, LINE_SOLID}},
        {"plate", [](int pn) { DessinMasseTP(100, 100, pn); }, [](Plan& p) { Plate(p, 100, 100); },
         CanvasPen{kSilver, kWhite, 1, LINE_SOLID}},
        {"fixing", [](int pn) { DessinFixationTP(100, 100, pn); }, [](Plan& p) { Fixing(p, 100, 100); },
         CanvasPen{kSilver, kSilver, 1, LINE_SOLID}},
        {"axes", [](int pn) { DessinReperesTP(300, 320, pn); }, [](Plan& p) { Marks(p, 300, 320); },
         CanvasPen{kGreen, VAL_TRANSPARENT, 1, LINE_SOLID}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.draw(panel);
        Plan p;
        c.plan(p);
        ExpectSameOps(Drawn(), p.ops);
        EXPECT_EQ(Left(), c.left);
    }
}

TEST_F(BenchDrawing, ThePaintedViewShowsEachPartInItsColour) {
    struct Spot {
        const char* what;
        int x, y;
        int withAxes, without;
    };
    // The points come from the plan's numbers: the stripe at y 286 is the motor's 262 + 24, and
    // the nut travel at y 297 is the shaft's 362 - 65. Only the last four depend on the axes.
    const Spot spots[] = {
        {"motor body", 150, 282, kBlack, kBlack},
        {"motor's grey stripe", 150, 286, kGrey, kGrey},
        {"gear case", 220, 265, kGrey, kGrey},
        {"motor support", 220, 380, kYellow, kYellow},
        {"arm support", 315, 390, kYellow, kYellow},
        {"arm bearing", 270, 326, kYellow, kYellow},
        {"base", 300, 399, kYellow, kYellow},
        {"base frame", 300, 394, kSilver, kSilver},
        {"screw's upper edge", 420, 278, kGrey, kGrey},
        {"inside the screw, between threads", 430, 284, kWhite, kWhite},
        {"nut", 350, 270, kWhite, kWhite},
        {"motor pivot pin", 220, 282, kWhite, kWhite},
        {"arm", 335, 317, kSilver, kSilver},
        {"arm's pin", 362, 282, kWhite, kWhite},
        {"arm's shaft", 280, 360, kBlack, kBlack},
        {"first plate's edge", 506, 141, kSilver, kSilver},
        {"fixing", 526, 121, kSilver, kSilver},
        {"x axis", 500, 362, kGreen, kWhite},
        {"x axis's head", 590, 362, kGreen, kWhite},
        {"y axis", 285, 150, kGreen, kWhite},
        {"nut travel", 410, 297, kGreen, kWhite},
    };
    for (int flag : {1, 0}) {
        SCOPED_TRACE(flag);
        Fresh();
        DessinKordaxTP(flag, panel);
        for (const Spot& s : spots)
            EXPECT_EQ(Pixel(s.x, s.y), flag ? s.withAxes : s.without) << s.what << " at " << s.x << "," << s.y;
        if (flag) continue;
        // Stops at the first green pixel, so that a stray axis does not print a message for each
        // of its points.
        for (int y = 0; y < 450; ++y)
            for (int x = 0; x < 640; ++x) ASSERT_NE(Pixel(x, y), kGreen) << x << "," << y;
    }
}

}  // namespace

}  // namespace bench_drawings_test
