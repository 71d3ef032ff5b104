/*
 * Draws into small off-screen ports and checks the pixels against pictures written as text, exact
 * counts, or a second drawing that must come out the same. Building a World makes it the target of
 * the drawing calls after it, so the order of declarations decides where a shape lands, while an
 * earlier World can still be read. The first tests fix the rules for single shapes: half-open
 * rectangles, a pen hanging below and right of its position, modes, clips and origins. The later
 * ones run seeded random input through a fast or clipped path and compare every pixel with a
 * plainer way of getting the result.
 */
#include "player/toolbox/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "drawing_fixture.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/drawing_work.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/raster.h"
#include "player/toolbox/region.h"

// Its own namespace: the toolbox's tests are compiled as one batch.
namespace shapes_test {

namespace {

using drawtest::kBlack;
using drawtest::kWhite;
using drawtest::Rows;
using drawtest::World;
using tbx::MakeRect;
using tbx::Rect;

TEST(Shapes, FrameLiesInsideAndPaintCoversTheRectangle) {
    World w(8, 6);
    Rect r = MakeRect(1, 1, 7, 5);
    // The pen is two wide and one high, so the upright sides come out two pixels thick and the
    // level ones one pixel.
    tbx::PenSize(2, 1);
    tbx::FrameRect(&r);
    EXPECT_EQ(w.Picture(), Rows({"........",
                                 ".######.",
                                 ".##..##.",
                                 ".##..##.",
                                 ".######.",
                                 "........"}));
    // From here on drawing goes to p. The rectangle spans columns 1 to 6 and rows 1 to 4, hence 6
    // * 4 pixels.
    World p(8, 6);
    tbx::PaintRect(&r);
    EXPECT_EQ(p.Count(kBlack), 6 * 4);
    EXPECT_EQ(p.At(0, 0), kWhite);
    EXPECT_EQ(p.At(7, 5), kWhite);  // right and bottom edges are outside
}

TEST(Shapes, AFrameThinnerThanTwoPensIsPainted) {
    World w(6, 6);
    // Three columns wide, while the left and right sides need two each. The hollow would have a
    // negative width, so the frame must fill the 3 by 4 rectangle and neither leave a gap nor
    // spill over the edges.
    Rect r = MakeRect(1, 1, 4, 5);
    tbx::PenSize(2, 2);
    tbx::FrameRect(&r);
    EXPECT_EQ(w.Count(kBlack), 3 * 4);
}

TEST(Shapes, ThePenHangsBelowAndRightOfTheLine) {
    World w(8, 6);
    tbx::PenSize(2, 2);
    tbx::MoveTo(1, 1);
    // The pen's top left corner visits columns 1 to 4, and its second column reaches one further,
    // so ink covers columns 1 to 5 in rows 1 and 2.
    tbx::LineTo(4, 1);
    EXPECT_EQ(w.Picture(), Rows({"........",
                                 ".#####..",
                                 ".#####..",
                                 "........",
                                 "........",
                                 "........"}));
    tbx::Point at;
    tbx::GetPen(&at);
    // The pen position is the end point as given, not the last inked pixel at column 5.
    EXPECT_EQ(at.h, 4);
    EXPECT_EQ(at.v, 1);
}

TEST(Shapes, ZeroLengthLinesPlotOnePenSizedDot) {
    World w(6, 6);
    tbx::PenSize(3, 2);
    tbx::MoveTo(2, 3);
    tbx::LineTo(2, 3);
    EXPECT_EQ(w.Picture(), Rows({"......",
                                 "......",
                                 "......",
                                 "..###.",
                                 "..###.",
                                 "......"}));
    World none(4, 4);
    // With no width the pen covers no pixels, even though its height is 1.
    tbx::PenSize(0, 1);
    tbx::MoveTo(1, 1);
    tbx::LineTo(3, 3);
    EXPECT_EQ(none.Count(kBlack), 0);
}

TEST(Shapes, DiagonalLinesStepOnePixelAtATime) {
    World w(5, 5);
    tbx::MoveTo(0, 0);
    tbx::LineTo(4, 4);
    EXPECT_EQ(w.Picture(), Rows({"#....", ".#...", "..#..", "...#.", "....#"}));
    World shallow(5, 3);
    tbx::MoveTo(4, 0);
    // Line takes an offset from the pen, not an end point: from (4, 0) it leads to (0, 2). The
    // longer axis spans columns 0 to 4, hence five pixels.
    tbx::Line(-4, 2);  // one pixel in each column, both ends included
    EXPECT_EQ(shallow.Count(kBlack), 5);
    EXPECT_EQ(shallow.At(4, 0), kBlack);
    EXPECT_EQ(shallow.At(0, 2), kBlack);
}

TEST(Shapes, XorDrawnTwiceLeavesThePictureAndOverlapsCancel) {
    World w(10, 10);
    Rect gray = MakeRect(0, 0, 10, 5);
    // The gray upper half gives the line black and white pixels to invert, so a mode that merely
    // painted black would not restore the picture.
    tbx::PenPat(tbx::kGrayPattern);
    tbx::PaintRect(&gray);
    tbx::PenNormal();
    const std::string before = w.Picture();
    tbx::PenMode(tbx::srcXor);  // a source mode reads as the pattern mode
    tbx::PenSize(3, 3);
    tbx::MoveTo(1, 1);
    tbx::LineTo(8, 6);
    // Makes sure the first line changed something; otherwise the final comparison would also pass
    // if nothing were drawn.
    EXPECT_NE(w.Picture(), before);
    // LineTo left the pen at (8, 6), so it has to go back to the start for the second line to
    // cover the same pixels.
    tbx::MoveTo(1, 1);
    tbx::LineTo(8, 6);
    EXPECT_EQ(w.Picture(), before);
    // Two inverted handles that overlap: the overlap is inverted twice.
    World h(6, 6);
    Rect a = MakeRect(0, 0, 4, 4);
    Rect b = MakeRect(2, 2, 6, 6);
    tbx::InvertRect(&a);
    tbx::InvertRect(&b);
    EXPECT_EQ(h.Picture(), Rows({"####..", "####..", "##..##", "##..##", "..####", "..####"}));
}

// Many rectangles inverted in one call give what inverting each in turn
// gives, overlaps put back, in every depth and under a clip of one
// rectangle or of two; in 32 bits each colour is flipped exactly.
TEST(Shapes, InvertRectsGivesWhatInvertingEachInTurnGives) {
    // The second and third are the same rectangle, so they cancel. The fourth reaches past the
    // left and bottom edges of the port, the fifth is empty because left equals right, and the
    // sixth runs past the right edge.
    const Rect rects[] = {MakeRect(1, 1, 7, 7),    MakeRect(4, 4, 10, 10), MakeRect(4, 4, 10, 10),
                          MakeRect(-5, 2, 3, 30),  MakeRect(8, 8, 8, 12),  MakeRect(12, 0, 20, 6),
                          MakeRect(0, 13, 16, 16)};
    for (const int depth : {8, 16, 32}) {
        for (const bool twoRectangles : {false, true}) {
            SCOPED_TRACE(depth);
            SCOPED_TRACE(twoRectangles);
            // Reseeding on every call gives both worlds the same pixels and the same clip. The
            // braces around the three part() calls fix their order from left to right, which
            // function arguments would not.
            const auto paint = [&] {
                std::mt19937 random(7);
                for (int v = 0; v < 16; ++v)
                    for (int h = 0; h < 16; ++h) {
                        const auto part = [&] { return static_cast<std::uint16_t>(random()); };
                        const tbx::RGBColor c{part(), part(), part()};
                        tbx::SetCPixel(h, v, &c);
                    }
                tbx::RgnHandle clip = tbx::NewRgn();
                // Columns 14 and 15 stay outside the clip, so both ways of inverting must leave
                // them alone.
                tbx::RectRgn(clip, MakeRect(0, 0, 14, 16));
                if (twoRectangles) {
                    tbx::RgnHandle hole = tbx::NewRgn();
                    tbx::RectRgn(hole, MakeRect(5, 3, 9, 12));
                    // Cutting a hole out of the middle leaves a clip that is no longer a
                    // rectangle. The result goes back into clip, which is also the first operand.
                    tbx::DiffRgn(clip, hole, clip);
                    tbx::DisposeRgn(hole);
                }
                tbx::SetClip(clip);
                tbx::DisposeRgn(clip);
            };
            World each(16, 16, depth);
            paint();
            // Rows are stored one after another, so pixel (h, v) sits at v * 16 + h, the index
            // used by the checks below.
            std::vector<std::uint32_t> before;
            for (int v = 0; v < 16; ++v)
                for (int h = 0; h < 16; ++h) before.push_back(each.At(h, v));
            for (const Rect& r : rects) tbx::InvertRect(&r);
            std::vector<std::uint32_t> expected;
            for (int v = 0; v < 16; ++v)
                for (int h = 0; h < 16; ++h) expected.push_back(each.At(h, v));
            World batch(16, 16, depth);
            paint();
            tbx::InvertRects(rects, std::size(rects));
            std::vector<std::uint32_t> got;
            for (int v = 0; v < 16; ++v)
                for (int h = 0; h < 16; ++h) got.push_back(batch.At(h, v));
            EXPECT_EQ(got, expected);
            // Guards against both ways doing nothing, which would make them agree as well.
            EXPECT_NE(got, before);
            // Inverted once: every colour bit flipped; twice or never: as it
            // was.
            if (depth == 32) {
                // These four points lie inside both clips: the hole spans columns 5 to 8, so (9,
                // 9) is just outside it. What happens to them therefore depends on the rectangles
                // alone. Point (1, 1) is in the first one only, since the fourth starts at row 2,
                // and (4, 13) is in the last one only.
                EXPECT_EQ(batch.At(1, 1), before[1 * 16 + 1] ^ 0xFFFFFFu);
                EXPECT_EQ(batch.At(13, 8), before[8 * 16 + 13]);  // outside every rectangle
                EXPECT_EQ(batch.At(4, 13), before[13 * 16 + 4] ^ 0xFFFFFFu);
                EXPECT_EQ(batch.At(9, 9), before[9 * 16 + 9]);    // inverted twice
            }
        }
    }
}

TEST(Shapes, GrayPatternIsAOnePixelChecker) {
    World w(4, 2);
    Rect r = MakeRect(0, 0, 4, 2);
    tbx::FillRect(&r, tbx::kGrayPattern);
    EXPECT_EQ(w.Picture(), Rows({"#.#.", ".#.#"}));
}

TEST(Shapes, BlendModeWeighsTheForeColourByTheOpColour) {
    World w(2, 1);
    const tbx::RGBColor red{65535, 0, 0};
    const tbx::RGBColor quarter{16384, 32768, 65535};
    tbx::RGBForeColor(&red);
    tbx::OpColor(&quarter);
    tbx::PenMode(tbx::blend);
    Rect r = MakeRect(0, 0, 1, 1);
    tbx::PaintRect(&r);
    // (s × w + d × (65535 − w)) / 65535 per component, d white.
    const std::uint32_t expected = ((255 * 16384 + 255 * (65535 - 16384) + 32767) / 65535) << 16 |
                                   ((0 * 32768 + 255 * (65535 - 32768) + 32767) / 65535) << 8 |
                                   ((0 * 65535 + 255 * 0 + 32767) / 65535);
    EXPECT_EQ(w.At(0, 0), expected);
    EXPECT_EQ(w.At(1, 0), kWhite);
}

TEST(Shapes, OvalTouchesEverySideAndStaysInside) {
    World w(9, 7);
    // Seven columns by five rows give a single middle column, 4, and a single middle row, 3, so
    // the touching points are exact. Columns 1 to 7 mirror around 4, which pairs h with 8 - h in
    // the symmetry check.
    Rect r = MakeRect(1, 1, 8, 6);
    tbx::PaintOval(&r);
    EXPECT_EQ(w.At(4, 1), kBlack);  // top middle
    EXPECT_EQ(w.At(4, 5), kBlack);  // bottom middle
    EXPECT_EQ(w.At(1, 3), kBlack);  // left middle
    EXPECT_EQ(w.At(7, 3), kBlack);  // right middle
    EXPECT_EQ(w.At(1, 1), kWhite);  // corners are cut
    EXPECT_EQ(w.At(7, 5), kWhite);
    for (int h = 0; h < 9; ++h) EXPECT_EQ(w.At(h, 0), kWhite);
    // Symmetric left to right.
    for (int v = 0; v < 7; ++v)
        for (int h = 0; h < 9; ++h) EXPECT_EQ(w.At(h, v), w.At(8 - h, v)) << h << "," << v;
    World f(9, 7);
    tbx::FrameOval(&r);
    EXPECT_EQ(f.At(4, 3), kWhite);  // hollow
    EXPECT_EQ(f.At(4, 1), kBlack);
    EXPECT_LT(f.Count(kBlack), w.Count(kBlack));
}

TEST(Shapes, RoundRectCornersAreRoundedAndEdgesStraight) {
    World w(12, 10);
    Rect r = MakeRect(0, 0, 12, 10);
    // The corner ovals are 6 by 6, so each corner rounds off three pixels both ways. Column 6 on
    // the top edge and row 5 on the left edge lie in the straight parts between them.
    tbx::PaintRoundRect(&r, 6, 6);
    EXPECT_EQ(w.At(0, 0), kWhite);
    EXPECT_EQ(w.At(11, 9), kWhite);
    EXPECT_EQ(w.At(6, 0), kBlack);
    EXPECT_EQ(w.At(0, 5), kBlack);
    World f(12, 10);
    tbx::FrameRoundRect(&r, 6, 6);
    EXPECT_EQ(f.At(6, 0), kBlack);
    // With the pen at its default size the frame is one pixel thick, so the next row is already
    // hollow.
    EXPECT_EQ(f.At(6, 1), kWhite);
    EXPECT_EQ(f.At(0, 5), kBlack);
    EXPECT_EQ(f.At(0, 0), kWhite);
}

TEST(Shapes, SixtyDegreeWedgeFromTwelveOClock) {
    World w(21, 21);
    Rect r = MakeRect(0, 0, 21, 21);
    // Angles start at 12 o'clock and run clockwise; the second number is the extent of the arc,
    // not its end.
    tbx::PaintArc(&r, 0, 60);
    // Centre (10.5, 10.5): pixels at 30 degrees inside, at 90 and at -10 outside.
    EXPECT_EQ(w.At(13, 4), kBlack);   // about 26 degrees
    EXPECT_EQ(w.At(16, 5), kBlack);   // 45 degrees
    EXPECT_EQ(w.At(18, 10), kWhite);  // 90 degrees
    EXPECT_EQ(w.At(9, 3), kWhite);    // just left of 12 o'clock
    EXPECT_EQ(w.At(12, 15), kWhite);  // below the centre
    for (int v = 0; v < 21; ++v)
        for (int h = 0; h < 10; ++h) EXPECT_EQ(w.At(h, v), kWhite);  // nothing left of the centre
    // The same wedge counter-clockwise from 60 covers the same pixels.
    World back(21, 21);
    tbx::PaintArc(&r, 60, -60);
    EXPECT_EQ(back.Picture(), w.Picture());
    // 45 degrees points at the corner whatever the proportions.
    std::int16_t angle = 0;
    Rect wide = MakeRect(0, 0, 200, 20);
    // The point is the top right corner, given as v then h. Measured plainly from the centre (100,
    // 10) it would lie about 84 degrees from the top, but angles are scaled to the rectangle's
    // proportions, which makes any corner a multiple of 45.
    tbx::PtToAngle(&wide, tbx::Point{0, 200}, &angle);
    EXPECT_EQ(angle, 45);
    tbx::PtToAngle(&wide, tbx::Point{10, 0}, &angle);
    EXPECT_EQ(angle, 270);
}

TEST(Shapes, ClipAndNegativeOriginKeepDrawingInside) {
    // The last two arguments are the left and top of the port, so it covers -200 to -191 both
    // ways. The clip below leaves 3 by 3 pixels of it, hence the count of nine.
    World w(10, 10, 32, -200, -200);
    tbx::ClipRect(MakeRect(-198, -198, -195, -195));
    Rect big = MakeRect(-1000, -1000, 1000, 1000);
    tbx::PaintRect(&big);
    EXPECT_EQ(w.Count(kBlack), 9);
    EXPECT_EQ(w.At(-198, -198), kBlack);
    EXPECT_EQ(w.At(-195, -195), kWhite);
    // Far outside: nothing happens, nothing breaks.
    tbx::ClipRect(MakeRect(-32000, -32000, 32000, 32000));
    tbx::MoveTo(30000, 30000);
    tbx::LineTo(31000, 30500);
    tbx::SetCPixel(5000, -5000, nullptr);
    const tbx::RGBColor red{65535, 0, 0};
    tbx::SetCPixel(5000, -5000, &red);
    // The last pixel still inside the port, next to its excluded edge at -190.
    tbx::SetCPixel(-191, -191, &red);
    tbx::RGBColor got;
    tbx::GetCPixel(-191, -191, &got);
    EXPECT_EQ(got, (tbx::RGBColor{65535, 0, 0}));
    // got still holds red from the call before, so reading outside the port must write black into
    // it, not leave it as it was.
    tbx::GetCPixel(9999, 9999, &got);
    EXPECT_EQ(got, (tbx::RGBColor{0, 0, 0}));
}

TEST(Shapes, HugeShapesCostNoMoreThanTheirTarget) {
    // Coordinates a script may bring: work stays within the port's pixels.
    const tbx::DrawingWork before = tbx::DrawingWorkDone;
    World w(20, 20);
    tbx::PenSize(3000, 3000);
    tbx::MoveTo(-32000, -32000);
    tbx::LineTo(32000, 32000);
    EXPECT_EQ(w.Count(kBlack), 400);
    World o(20, 20);
    Rect huge = MakeRect(-32000, -32000, 32000, 32000);
    tbx::PenSize(5, 5);
    // The rectangle's centre is (0, 0), so the 20 by 20 target lies just below and right of it.
    // The frames run about 32000 pixels away, and the wedge from 0 to 45 degrees points up and
    // right. The inverted round rectangle is the one shape that covers the target.
    tbx::FrameOval(&huge);
    tbx::FrameArc(&huge, 10, 300);
    tbx::InvertRoundRect(&huge, 30000, 30000);
    tbx::PaintArc(&huge, 0, 45);
    EXPECT_EQ(o.At(10, 10), kBlack);  // inverted once; the frames and the wedge lie elsewhere
    tbx::RgnHandle rgn = tbx::NewRgn();
    tbx::SetRectRgn(rgn, -30000, -30000, 30000, 30000);
    tbx::PenSize(30000, 30000);
    tbx::FrameRgn(rgn);
    tbx::DisposeRgn(rgn);
    // Six drawings into 20 x 20 pixels, each going over the target's rows
    // and pixels a few times; shapes 64000 pixels across would make that
    // thousands of times more. Only the line's walk goes by its length
    // (64001 positions), and the region's inset takes a few growing steps.
    const tbx::DrawingWork& after = tbx::DrawingWorkDone;
    constexpr std::uint64_t kCalls = 6, kRows = 20, kPixels = 20 * 20;
    // The counters must have moved at all, or the upper limits would hold for nothing.
    EXPECT_GT(after.rows, before.rows);
    // The limits come to 6 * 4 * 20 = 480 rows and 6 * 4 * 400 = 9600 pixels, independent of the
    // shapes' own sizes.
    EXPECT_LE(after.rows - before.rows, kCalls * 4 * kRows);
    EXPECT_LE(after.pixels - before.pixels, kCalls * 4 * kPixels);
    EXPECT_LE(after.steps - before.steps, 64001u + 64u);
}

TEST(Shapes, SetOriginMovesCoordinatesNotPixels) {
    World w(4, 4);
    tbx::SetOrigin(100, 50);
    EXPECT_EQ(w.port()->portRect, MakeRect(100, 50, 104, 54));
    const tbx::RGBColor red{65535, 0, 0};
    // With the origin at (100, 50) the top left pixel is called (100, 50), so this is the pixel
    // one right and one down from it. After the origin returns to zero the same pixel is (1, 1).
    tbx::SetCPixel(101, 51, &red);
    tbx::SetOrigin(0, 0);
    EXPECT_EQ(w.At(1, 1), 0xFF0000u);
}

TEST(Shapes, RecordedOutlinesMakeAnEvenOddRegion) {
    World w(20, 20);
    tbx::RgnHandle rgn = tbx::NewRgn();
    // Until CloseRgn, lines are collected as outlines instead of being drawn. CloseRgn then stores
    // the enclosed area in the region it is given.
    tbx::OpenRgn();
    // An outer square and an inner one: a ring.
    tbx::MoveTo(0, 0);
    tbx::LineTo(10, 0);
    tbx::LineTo(10, 10);
    tbx::LineTo(0, 10);
    tbx::LineTo(0, 0);
    // MoveTo begins a second outline without joining it to the first. A point is inside when an
    // odd number of outlines surround it: (1, 1) has one around it, (5, 5) has two and falls in
    // the hole.
    tbx::MoveTo(3, 3);
    tbx::LineTo(7, 3);
    tbx::LineTo(7, 7);
    tbx::LineTo(3, 7);
    tbx::LineTo(3, 3);
    tbx::CloseRgn(rgn);
    EXPECT_EQ(w.Count(kBlack), 0);  // nothing drawn while recording
    EXPECT_EQ(tbx::RegionBounds(rgn), MakeRect(0, 0, 10, 10));
    EXPECT_TRUE(tbx::PtInRgn(tbx::Point{1, 1}, rgn));
    EXPECT_FALSE(tbx::PtInRgn(tbx::Point{5, 5}, rgn));
    // A framed rectangle counts as an outline too.
    tbx::RgnHandle second = tbx::NewRgn();
    tbx::OpenRgn();
    Rect a = MakeRect(12, 12, 18, 18);
    tbx::FrameRect(&a);
    tbx::CloseRgn(second);
    // The region reaches the outer edge of the rectangle, 12 to 18, not the inner edge of the
    // frame.
    EXPECT_EQ(tbx::RegionBounds(second), a);
    // The pen draws again after closing.
    tbx::PaintRgn(rgn);
    EXPECT_EQ(w.At(1, 1), kBlack);
    EXPECT_EQ(w.At(5, 5), kWhite);
    tbx::DisposeRgn(rgn);
    tbx::DisposeRgn(second);
}

TEST(Shapes, FrameRgnTracesTheInsideOfTheOutlineWithThePen) {
    World w(10, 10);
    tbx::RgnHandle rgn = tbx::NewRgn();
    tbx::RectRgn(rgn, MakeRect(1, 1, 9, 9));
    tbx::PenSize(2, 2);
    tbx::FrameRgn(rgn);
    World ref(10, 10);
    Rect r = MakeRect(1, 1, 9, 9);
    // Set again once ref is the target, so both frames use the same 2 by 2 pen whatever a new
    // World starts with. For a rectangular region the two calls must give the same picture.
    tbx::PenSize(2, 2);
    tbx::FrameRect(&r);
    EXPECT_EQ(w.Picture(), ref.Picture());
    tbx::DisposeRgn(rgn);
}

TEST(Shapes, EraseUsesTheBackColourAndHiddenPenDrawsNothing) {
    World w(4, 4);
    const tbx::RGBColor blue{0, 0, 65535};
    tbx::RGBBackColor(&blue);
    Rect r = MakeRect(0, 0, 2, 2);
    tbx::EraseRect(&r);
    EXPECT_EQ(w.At(0, 0), 0x0000FFu);
    // Painting is switched off until the matching ShowPen; without that call the red fill below
    // would not appear either.
    tbx::HidePen();
    Rect all = MakeRect(0, 0, 4, 4);
    tbx::PaintRect(&all);
    EXPECT_EQ(w.Count(kBlack), 0);
    tbx::ShowPen();
    tbx::BackColor(tbx::whiteColor);
    // The named colours are fixed values of their own: this red is 0xDD0806, not the full 0xFF0000
    // that RGBForeColor would give.
    tbx::ForeColor(tbx::redColor);
    tbx::PaintRect(&all);
    EXPECT_EQ(w.At(3, 3), (0xDDu << 16) | (0x08u << 8) | 0x06u);
}

TEST(Shapes, DrawingInEveryDepth) {
    for (int depth : {8, 16, 32}) {
        World w(4, 4, depth);
        // A fully saturated colour comes back exactly in all three depths, so one expected value
        // serves for each.
        const tbx::RGBColor green{0, 65535, 0};
        tbx::RGBForeColor(&green);
        Rect r = MakeRect(1, 1, 3, 3);
        tbx::PaintRect(&r);
        EXPECT_EQ(w.At(1, 1), 0x00FF00u) << depth;
        EXPECT_EQ(w.At(0, 0), kWhite) << depth;
        tbx::InvertRect(&r);
        // Just a difference is asked for, as the colour seen after one inversion depends on the
        // depth. The second inversion must bring back the exact green.
        EXPECT_NE(w.At(1, 1), 0x00FF00u) << depth;
        tbx::InvertRect(&r);
        EXPECT_EQ(w.At(1, 1), 0x00FF00u) << depth;
    }
}

// Patterns keep the port's phase (rows by v, columns by h, mod 8) in every
// depth, over a port whose origin is not a multiple of 8 and a clip of two
// rectangles side by side; the inverted mode swaps the colours; a plain
// fill covers spans shorter and longer than eight pixels exactly.
TEST(Shapes, PatternsAndFillsKeepThePortsPhaseInEveryDepthAndClip) {
    const tbx::Pattern uneven{{0x81, 0x42, 0x24, 0x18, 0xF0, 0x0F, 0xAA, 0x35}};
    // Says whether the pattern has a set bit at a port position, with the highest bit leftmost.
    // Converting to unsigned before masking makes negative coordinates wrap correctly: -13 & 7 is
    // 3, the same column as 3 or 11.
    const auto bit = [&uneven](int h, int v) {
        return ((uneven.pat[static_cast<unsigned>(v) & 7u] >> (7 - (static_cast<unsigned>(h) & 7u))) & 1u) != 0;
    };
    constexpr std::uint32_t kRed = 0xFF0000;
    constexpr std::uint32_t kGreen = 0x00FF00;
    const tbx::RGBColor red{65535, 0, 0};
    const tbx::RGBColor green{0, 65535, 0};
    for (const int depth : {8, 16, 32}) {
        SCOPED_TRACE(depth);
        World w(30, 12, depth, -13, -5);
        const Rect all = MakeRect(-13, -5, 17, 7);
        tbx::RGBForeColor(&red);
        // The whole port is red before the clip is set, so any pixel painted outside the clip
        // shows up as not red.
        tbx::PaintRect(&all);
        tbx::ForeColor(tbx::blackColor);
        tbx::RgnHandle clip = tbx::NewRgn();
        tbx::RgnHandle right = tbx::NewRgn();
        // The left rectangle covers columns -12 to -4 and rows -4 to 4, the right one columns 2 to
        // 15 and rows -3 to 5. Row -4 therefore meets only the left one, row 5 only the right one,
        // and the rows between have two separate spans.
        tbx::SetRectRgn(clip, -12, -4, -3, 5);
        tbx::SetRectRgn(right, 2, -3, 16, 6);
        tbx::UnionRgn(clip, right, clip);
        tbx::SetClip(clip);
        const auto inside = [&](int h, int v) { return tbx::PtInRgn(tbx::Point{static_cast<std::int16_t>(v),
                                                                                static_cast<std::int16_t>(h)}, clip); };
        for (const bool inverted : {false, true}) {
            SCOPED_TRACE(inverted ? "notPatCopy" : "patCopy");
            tbx::PenPat(uneven);
            tbx::PenMode(inverted ? tbx::notPatCopy : tbx::patCopy);
            tbx::PaintRect(&all);
            int wrong = 0;
            for (int v = all.top; v < all.bottom; ++v)
                for (int h = all.left; h < all.right; ++h) {
                    // Outside the clip the red must survive. Inside, a set bit means black and a
                    // clear one white, and comparing with inverted swaps the two.
                    const std::uint32_t want = !inside(h, v) ? kRed : (bit(h, v) != inverted ? kBlack : kWhite);
                    wrong += w.At(h, v) != want;
                }
            EXPECT_EQ(wrong, 0);
        }
        tbx::PenNormal();
        tbx::RGBForeColor(&green);
        tbx::PaintRect(&all);
        int notGreen = 0;
        for (int v = all.top; v < all.bottom; ++v)
            for (int h = all.left; h < all.right; ++h) notGreen += inside(h, v) && w.At(h, v) != kGreen;
        EXPECT_EQ(notGreen, 0);
        // Column -3 is the excluded right edge of the left rectangle, so a span running one pixel
        // too far would turn it green.
        EXPECT_EQ(w.At(-3, 0), kRed);  // between the two rectangles
        EXPECT_EQ(w.At(-13, -5), kRed);
        tbx::ClipRect(MakeRect(-32767, -32767, 32767, 32767));
        tbx::DisposeRgn(clip);
        tbx::DisposeRgn(right);
    }
}

// A clip keeps a shape's pixels inside it and leaves every other pixel: the
// shape drawn clipped is the shape drawn whole, cut. Random shapes, pens,
// modes and patterns, under clips of one rectangle and of two.
TEST(Shapes, AClippedShapeIsTheWholeShapeCut) {
    // The fixed seed lets a failing round, named by the trace, be run again. The distribution's
    // exact results may differ between standard libraries.
    std::mt19937 random(7);
    const auto in = [&random](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    const tbx::RGBColor op{30000, 20000, 50000};
    const tbx::Pattern uneven{{0x81, 0x42, 0x24, 0x18, 0xF0, 0x0F, 0xAA, 0x35}};
    int drawn = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const int h0 = in(-6, 34), h1 = in(-6, 34), v0 = in(-6, 34), v1 = in(-6, 34);
        // Sorting the corners and adding one keeps the rectangle from being empty: two equal
        // values of 5 give 5 to 6. Values from -6 to 35 let shapes reach past the port, which
        // covers -2 to 29.
        const Rect r = MakeRect(std::min(h0, h1), std::min(v0, v1), std::max(h0, h1) + 1, std::max(v0, v1) + 1);
        const int kind = in(0, 7), penH = in(1, 4), penV = in(1, 4), mode = in(0, 3), ow = in(0, 20), oh = in(0, 20);
        const int start = in(0, 359), arc = in(-360, 360);
        const bool twoBoxes = round % 2 == 1;
        // The edges are drawn independently, so a box may come out reversed, such as left 20 and
        // right 10. The comparison below asks the region itself which points it holds and needs no
        // rule for that case.
        const Rect box = MakeRect(in(-4, 20), in(-4, 20), in(10, 36), in(10, 36));
        const Rect other = MakeRect(in(-4, 30), in(-4, 30), in(0, 36), in(0, 36));
        // Sets the size, pattern, weight colour and mode before every shape and ends with
        // PenNormal, so the whole and the clipped drawing start from the same pen.
        const auto draw = [&] {
            tbx::PenSize(penH, penV);
            tbx::PenPat(mode == 2 ? uneven : tbx::Pattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}});
            tbx::OpColor(&op);
            tbx::PenMode(mode == 0 ? tbx::patCopy : mode == 1 ? tbx::blend : mode == 2 ? tbx::patOr : tbx::patXor);
            switch (kind) {
                case 0: tbx::PaintRect(&r); break;
                case 1: tbx::FrameRect(&r); break;
                case 2: tbx::PaintOval(&r); break;
                case 3: tbx::FrameOval(&r); break;
                case 4: tbx::PaintRoundRect(&r, ow, oh); break;
                case 5: tbx::FrameRoundRect(&r, ow, oh); break;
                case 6: tbx::PaintArc(&r, start, arc); break;
                default:
                    tbx::MoveTo(r.left, r.top);
                    tbx::LineTo(r.right, r.bottom);
                    break;
            }
            tbx::PenNormal();
        };
        // Must come before cut: this draw() goes into whole without the clip, and the next World
        // then takes over as the target.
        World whole(32, 32, 32, -2, -2);
        draw();
        World cut(32, 32, 32, -2, -2);
        tbx::RgnHandle clip = tbx::NewRgn();
        tbx::RectRgn(clip, box);
        if (twoBoxes) {
            tbx::RgnHandle more = tbx::NewRgn();
            tbx::RectRgn(more, other);
            tbx::UnionRgn(clip, more, clip);
            tbx::DisposeRgn(more);
        }
        tbx::SetClip(clip);
        draw();
        int wrong = 0;
        for (int v = -2; v < 30; ++v)
            for (int h = -2; h < 30; ++h) {
                const bool inside = tbx::PtInRgn(tbx::Point{static_cast<std::int16_t>(v), static_cast<std::int16_t>(h)}, clip);
                // Inside the clip the pixel must match the unclipped drawing, so a pattern or edge
                // shifted by clipping is caught; outside it must still be the white of a fresh
                // port.
                wrong += cut.At(h, v) != (inside ? whole.At(h, v) : kWhite);
                drawn += inside && whole.At(h, v) != kWhite;
            }
        EXPECT_EQ(wrong, 0);
        tbx::ClipRect(MakeRect(-32767, -32767, 32767, 32767));
        tbx::DisposeRgn(clip);
    }
    // Makes sure the rounds really put ink inside their clips, about 25 pixels each on average.
    // Shapes that missed their clips would pass every comparison above.
    EXPECT_GT(drawn, 10000);
}

// The pen's fills (shared rows, colours kept between pixels) give what the
// per-pixel rule gives, pixel for pixel, in every depth and mode: random
// colours and weights, spans of random shapes partly outside the pixels,
// over runs of one colour and single pixels, among them the back and
// hilite colours.
TEST(Shapes, FillsGiveWhatThePixelRuleGives) {
    namespace raster = tbx::raster;
    // The plain version to compare with: it handles one pixel at a time and shares nothing between
    // pixels. Spans are in port coordinates and the pixel functions count from the top left of the
    // pixels, so bounds.left and bounds.top are subtracted.
    const auto reference = [](tbx::PixMap* pm, const raster::Spans& spans, int mode, const tbx::Pattern& pattern,
                              const raster::ModeColors& colors) {
        const raster::PixelContext c = raster::PrepareContext(pm->pixelSize, tbx::DecodeTransferMode(mode), colors);
        for (const raster::Span& s : spans) {
            const int y = s.y - pm->bounds.top;
            if (y < 0 || y >= pm->height) continue;
            // Cuts the span to the pixels: with left at -13, a span from -17 to -10 becomes x = 0
            // to 2.
            for (int x = std::max(s.x0 - pm->bounds.left, 0); x < std::min(s.x1 - pm->bounds.left, pm->width); ++x) {
                // Back to port coordinates, since the pattern is fixed to the port and not to the
                // start of the span or of the row.
                const unsigned h = static_cast<unsigned>(x + pm->bounds.left);
                const bool bit = (pattern.pat[static_cast<unsigned>(s.y) & 7u] >> (7 - (h & 7u))) & 1u;
                std::uint32_t out = 0;
                // A false result means the pixel keeps its value, so out is not stored.
                if (raster::CombinePattern(c, bit, raster::LoadRaw(pm, x, y), out)) raster::StoreRaw(pm, x, y, out);
            }
        }
    };
    const tbx::Pattern uneven{{0x81, 0x42, 0x24, 0x18, 0xF0, 0x0F, 0xAA, 0x35}};
    struct Case {
        int mode;
        tbx::Pattern pattern;
    };
    // Pairs the modes with patterns that are solid, empty, checkered or uneven, so set and clear
    // bits both occur. Two entries test the decoding of the mode number as well: srcXor is a
    // source mode used for a pattern, and the last one adds transparent to blend.
    const Case cases[] = {
        {tbx::blend, tbx::kBlackPattern},     {tbx::blend, tbx::kWhitePattern},   {tbx::blend, uneven},
        {tbx::addPin, tbx::kBlackPattern},    {tbx::addOver, uneven},             {tbx::subPin, tbx::kBlackPattern},
        {tbx::addMax, tbx::kGrayPattern},     {tbx::subOver, tbx::kBlackPattern}, {tbx::adMin, uneven},
        {tbx::patOr, uneven},                 {tbx::patXor, tbx::kBlackPattern},  {tbx::patBic, tbx::kGrayPattern},
        {tbx::notPatOr, uneven},              {tbx::notPatXor, uneven},           {tbx::hilite, tbx::kBlackPattern},
        {tbx::transparent, uneven},           {tbx::patCopy, uneven},             {tbx::notPatCopy, tbx::kBlackPattern},
        {tbx::srcXor, tbx::kBlackPattern},    {tbx::blend + tbx::transparent, uneven},
    };
    std::mt19937 random(53);
    // Nine of twelve picks take a value from the table, at or near the ends, the middle and byte
    // borders, where rounding and limiting are most likely to differ. The other three take any
    // 16-bit value.
    const auto component = [&random]() -> std::uint16_t {
        static constexpr std::uint16_t kEdges[] = {0, 1, 255, 256, 32767, 32768, 65279, 65534, 65535};
        const std::uint32_t pick = random() % 12;
        return pick < 9 ? kEdges[pick] : static_cast<std::uint16_t>(random());
    };
    const auto color = [&component]() { return tbx::RGBColor{component(), component(), component()}; };
    constexpr int kW = 61;
    constexpr int kH = 23;
    // Left and top are not multiples of 8, so a fill that took the pattern's phase from the first
    // pixel of the buffer would be found out.
    const Rect bounds = MakeRect(-13, -5, kW - 13, kH - 5);
    for (const int depth : {8, 16, 32}) {
        for (const Case& test : cases) {
            for (int trial = 0; trial < 12; ++trial) {
                SCOPED_TRACE(::testing::Message() << "depth " << depth << " mode " << test.mode << " trial " << trial);
                const raster::ModeColors colors{color(), color(), color(), color()};
                // Needed here for the back and hilite colours as they are stored at this depth.
                // PaintSpans and the reference are given the mode and the colours and do not use
                // this context.
                const raster::PixelContext c = raster::PrepareContext(depth, tbx::DecodeTransferMode(test.mode), colors);
                tbx::ScopedGWorld fast(bounds, depth);
                tbx::ScopedGWorld slow(bounds, depth);
                // Keeps random values within the bits that one pixel has at this depth.
                const std::uint32_t rawMask = depth == 8 ? 0xFFu : depth == 16 ? 0xFFFFu : 0xFFFFFFFFu;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW;) {
                        const std::uint32_t pick = random() % 4;
                        // Half of the runs, on average, use the back or the hilite colour, which
                        // the transparent and hilite modes look for. Plain random values would
                        // almost never hit them in 32 bits.
                        const std::uint32_t raw = pick == 0 ? c.backRaw : pick == 1 ? c.hiliteRaw : random() & rawMask;
                        // Runs are one to nine pixels long and advance x themselves, which is why
                        // the loop over x has no step of its own. Repeated values exercise colours
                        // kept from the pixel before, and changes of value show whether a kept
                        // colour is used too long.
                        for (int run = 1 + static_cast<int>(random() % 9); run > 0 && x < kW; --run, ++x) {
                            raster::StoreRaw(fast.pixels(), x, y, raw);
                            // Both buffers must start out the same, since most modes mix the new
                            // colour with the pixel already there.
                            raster::StoreRaw(slow.pixels(), x, y, raw);
                        }
                    }
                // Rows of one to three runs that may overlap and leave the pixels.
                raster::SpanBuilder shape(bounds.top - 2, bounds.bottom + 2);
                for (int y = bounds.top - 2; y < bounds.bottom + 2; ++y)
                    for (int n = static_cast<int>(random() % 4); n > 0; --n) {
                        // Starts range from -17 to 51 and the pixels from -13 to 47, so runs can
                        // begin before the left edge or lie wholly past the right one. The length
                        // is at least one, so no run is empty.
                        const int x0 = bounds.left - 4 + static_cast<int>(random() % (kW + 8));
                        shape.Add(y, x0, x0 + 1 + static_cast<int>(random() % 40));
                    }
                const raster::Spans spans = shape.Finish();
                raster::PaintSpans(fast.pixels(), spans, test.mode, test.pattern, colors);
                reference(slow.pixels(), spans, test.mode, test.pattern, colors);
                int wrong = 0;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        wrong += raster::LoadRaw(fast.pixels(), x, y) != raster::LoadRaw(slow.pixels(), x, y);
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

}  // namespace

}  // namespace shapes_test
