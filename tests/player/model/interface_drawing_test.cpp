/*
 * Draws captions, fields, tiles, overlays and boxes into a small offscreen canvas and checks the
 * result pixel by pixel. The fixture makes the canvas the current port and erases it to white, so
 * whatever differs from white was drawn by the call under test. Helpers read one pixel or find the
 * bounds of all ink in a rectangle. Tests that need theme colours or icons load generated pictures
 * first, whose colours follow from their index and so can be computed as expected values.
 */
#include "player/model/interface_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "interface_fixture.h"
#include "player/model/offscreens.h"
#include "player/model/ports_clip.h"
#include "player/model/preferences.h"
#include "player/model/text_measure.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/drawing_work.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace interface_drawing_test {

namespace {

using drawfix::InterfaceTest;
using tbx::MakeRect;
using tbx::Rect;

constexpr std::uint32_t kWhite = 0xFFFFFF;

class DrawingTest : public InterfaceTest {
protected:
    // The port is set before erasing because the erase acts on the current port. It also gives the
    // tests the white ground on which ink is found.
    void SetUp() override {
        InterfaceTest::SetUp();
        tbx::SetPort(canvas_.get());
        Rect all = MakeRect(0, 0, 200, 80);
        tbx::EraseRect(&all);
    }
    // The clip stack and the edit zoom are globals, so a value left behind would change the next
    // test. The port is detached before the canvas, a member, is destroyed.
    void TearDown() override {
        lv6::ClearClipStack();
        lv6::EditZoom = 1.0f;
        tbx::SetPort(nullptr);
        InterfaceTest::TearDown();
    }
    // Drops the top byte, so pixels compare with plain 0xRRGGBB values whatever their alpha.
    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(canvas_.pixels(), h, v) & 0xFFFFFF; }
    // Inclusive bounds of the pixels found. They start crossed over, so the first pixel sets all
    // four, and a right side still at -1 means that nothing was found.
    struct Ink {
        int left = 9999, right = -1, top = 9999, bottom = -1;
        bool any() const { return right >= 0; }
    };
    // Scans up to but not including the right and bottom sides, as rectangles are drawn. A field
    // with its own fill passes that colour as background.
    Ink InkIn(const Rect& r, std::uint32_t background = kWhite) const {
        Ink ink;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h)
                if (At(h, v) != background) {
                    ink.left = std::min(ink.left, h), ink.right = std::max(ink.right, h);
                    ink.top = std::min(ink.top, v), ink.bottom = std::max(ink.bottom, v);
                }
        return ink;
    }
    tbx::ScopedGWorld canvas_{MakeRect(0, 0, 200, 80), 32};
};

TEST_F(DrawingTest, CaptionsAlignOnABaselineFiveAboveTheBottom) {
    LoadFixtures();
    tbx::TextFont(tbx::applFont);
    tbx::TextSize(8);
    const int width = tbx::StringWidth("Wide");
    Rect r = MakeRect(0, 0, 100, 20);
    lv6::DrawTextInRect(0, &r, 0, "Wide", 0, 0, 0);
    // The search is wider than the caption's rectangle, so ink that spills past its right side is
    // caught as well.
    Ink left = InkIn(MakeRect(0, 0, 200, 20));
    ASSERT_TRUE(left.any());
    EXPECT_GE(left.left, 0);
    EXPECT_LE(left.right, width);
    // The rectangle ends at 20, five above is 15, and the last row of ink above that line is 14.
    EXPECT_LE(left.bottom, 14);  // no descender: ink ends on the baseline row 14
    // Colour n is theme colour n + 13; the fore colour is black afterwards.
    bool themed = false;
    for (int v = 0; v < 20; ++v)
        for (int h = 0; h < 100; ++h) themed |= At(h, v) == drawfix::ThemeFixtureColor(13);
    EXPECT_TRUE(themed);
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    EXPECT_EQ(fore, (tbx::RGBColor{0, 0, 0}));
    Rect right = MakeRect(0, 20, 100, 40);
    // Alignment 0 starts at the left, 2 ends at the right and 3 is centred. With the right side at
    // 100, the last column that may hold ink is 99.
    lv6::DrawTextInRect(0, &right, 2, "Wide", 0, 0, -1);
    Ink r2 = InkIn(MakeRect(0, 20, 200, 40));
    EXPECT_GE(r2.left, 100 - width);
    EXPECT_LE(r2.right, 99);
    Rect centre = MakeRect(0, 40, 100, 60);
    lv6::DrawTextInRect(0, &centre, 3, "Wide", 0, 0, -1);
    Ink c = InkIn(MakeRect(0, 40, 200, 60));
    EXPECT_GE(c.left, 50 - width / 2);
    EXPECT_LE(c.right, 50 - width / 2 + width);
}

TEST_F(DrawingTest, ACaptionTooWideIsShortenedAndStaysInItsRectangle) {
    tbx::TextFont(tbx::applFont);
    tbx::TextSize(8);
    const std::string text = "A caption much wider than its little box";
    // The box below runs from 70 to 130, so the test means something only if the text is wider
    // than 60.
    ASSERT_GT(tbx::StringWidth(text), 60);
    for (std::int16_t align : {0, 2, 3}) {
        Rect all = MakeRect(0, 0, 200, 80);
        // Erased for each alignment, or the ink of the previous one would be measured too.
        tbx::EraseRect(&all);
        Rect r = MakeRect(70, 0, 130, 20);
        lv6::DrawTextInRect(0, &r, align, text, 0, 0, -1);
        Ink ink = InkIn(all);
        ASSERT_TRUE(ink.any()) << align;
        EXPECT_GE(ink.left, 70) << align;
        EXPECT_LT(ink.right, 130) << align;
    }
    // The shortened text ends with the ellipsis.
    std::string cut = text;
    tbx::TruncString(60, cut, tbx::truncEnd);
    EXPECT_EQ(cut.back(), '\x85');
}

TEST_F(DrawingTest, BackgroundEraseAndTiling) {
    LoadFixtures();
    Rect r = MakeRect(10, 10, 50, 30);
    lv6::EraseToBackground(r);
    EXPECT_EQ(At(20, 20), drawfix::ThemeFixtureColor(36));
    EXPECT_EQ(At(9, 20), kWhite);
    tbx::RGBColor back;
    tbx::GetBackColor(&back);
    EXPECT_EQ(back, (tbx::RGBColor{65535, 65535, 65535}));
    // A 31 × 20 pattern tiles in 30 × 20 tiles, cut at the rectangle.
    const std::string pattern = drawfix::WritePicture(dir_, "TeskPatternOne.pct", 31, 20, [](int x, int y) {
        return static_cast<std::uint32_t>(x * 8) << 16 | static_cast<std::uint32_t>(y * 12);
    });
    ASSERT_TRUE(lv6::LoadInterfacePicture(pattern, lv6::Interface.pattern));
    lv6::Interface.patternLoaded = true;
    lv6::Interface.patternUsed = true;
    // Tiles start at the corner of the area, not of the canvas, so column 100 shows picture column
    // 0.
    Rect area = MakeRect(100, 0, 170, 50);
    lv6::EraseToBackground(area);
    EXPECT_EQ(At(100, 0), 0u);
    EXPECT_EQ(At(129, 0), static_cast<std::uint32_t>(29 * 8) << 16);
    EXPECT_EQ(At(130, 0), 0u);  // the second tile starts after 30 columns
    // Column 60 of the area is 60 mod 30 = 0 and row 45 is 45 mod 20 = 5, which gives blue 5 * 12
    // = 60.
    EXPECT_EQ(At(160, 45), (static_cast<std::uint32_t>(0) << 16) | (5 * 12));
    EXPECT_EQ(At(170, 10), kWhite);  // cut at the right edge
    EXPECT_EQ(At(120, 50), kWhite);
}

TEST_F(DrawingTest, APictureTooSmallToTileDrawsNothingAndEnds) {
    // In these tests a width of 31 tiles by 30 and a width of 4 by 4, as if cut to an even number.
    // A width of 1 would leave 0, and stepping by that would never reach the right side.
    lv6::Offscreen dot;
    ASSERT_TRUE(lv6::NewOffscreen(dot, MakeRect(0, 0, 1, 5), 32));
    tbx::FillPixMap(dot.pixMap(), 0xFF000000u);
    tbx::SetPort(canvas_.get());
    lv6::TilePicture(MakeRect(0, 0, 50, 50), dot.world);
    lv6::TilePictureZoomed(MakeRect(0, 0, 50, 50), dot.world, nullptr);
    EXPECT_FALSE(InkIn(MakeRect(0, 0, 200, 80)).any());
    lv6::DisposeOffscreen(dot);
}

TEST_F(DrawingTest, HugeRectanglesTileOnlyWhatShows) {
    lv6::Offscreen tile;
    ASSERT_TRUE(lv6::NewOffscreen(tile, MakeRect(0, 0, 4, 4), 32));
    // The colour is the column times 16 plus the row, so 0x11 is column 1, row 1.
    for (int v = 0; v < 4; ++v)
        for (int h = 0; h < 4; ++h) tbx::WritePixel(tile.pixMap(), h, v, 0xFF000000u | static_cast<std::uint32_t>(h * 16 + v));
    tbx::SetPort(canvas_.get());
    // The rectangles hold 16000 x 16000 tiles; only those over the 200 x 80
    // canvas are copied: 50 x 20 of 4 pixels, with a partial one on each
    // side, then 25 x 10 of 8 with a column and a row to spare each side.
    std::uint64_t copies = tbx::DrawingWorkDone.copies;
    lv6::TilePicture(MakeRect(-32000, -31999, 32000, 32000), tile.world);
    EXPECT_LE(tbx::DrawingWorkDone.copies - copies, (200u / 4 + 2) * (80u / 4 + 2));
    EXPECT_EQ(At(0, 0), 3u);       // column 32000 mod 4 = 0, row 31999 mod 4 = 3
    // Column (32000 + 5) mod 4 = 1 and row (31999 + 2) mod 4 = 1, hence 0x11.
    EXPECT_EQ(At(5, 2), 0x10u + 1);
    lv6::EditZoom = 2.0f;
    copies = tbx::DrawingWorkDone.copies;
    lv6::TilePictureZoomed(MakeRect(-32000, -32000, 32000, 32000), tile.world, nullptr);
    EXPECT_LE(tbx::DrawingWorkDone.copies - copies, (200u / 8 + 4) * (80u / 8 + 4));
    EXPECT_EQ(At(0, 0), 0u);
    EXPECT_EQ(At(2, 0), 0x10u);  // each tile pixel two pixels wide
    lv6::DisposeOffscreen(tile);
}

TEST_F(DrawingTest, ZoomedTilesScaleWithTheEditZoom) {
    lv6::Offscreen tile;
    ASSERT_TRUE(lv6::NewOffscreen(tile, MakeRect(0, 0, 4, 4), 32));
    tbx::FillPixMap(tile.pixMap(), 0xFF000000u);
    // Fills the top left 2 by 2 pixels with red. At half size they shrink to one pixel, which is
    // pure red whichever of the four is taken.
    for (int k = 0; k < 4; ++k) tbx::WritePixel(tile.pixMap(), k % 2, k / 2, 0xFFFF0000u);
    tbx::SetPort(canvas_.get());
    lv6::EditZoom = -2.0f;  // half size: 2 × 2 tiles
    tbx::RgnHandle clip = tbx::NewRgn();
    // Without the clip, pixel (6, 6) would start a tile and be red, as 6 is a multiple of the tile
    // size 2.
    tbx::SetRectRgn(clip, 0, 0, 6, 6);
    lv6::TilePictureZoomed(MakeRect(0, 0, 10, 10), tile.world, clip);
    EXPECT_EQ(At(0, 0), 0xFF0000u);
    EXPECT_EQ(At(2, 2), 0xFF0000u);
    EXPECT_EQ(At(4, 0), 0xFF0000u);
    EXPECT_EQ(At(6, 6), kWhite);  // the caller's clip
    tbx::DisposeRgn(clip);
    lv6::DisposeOffscreen(tile);
}

TEST_F(DrawingTest, OverlaysBlendThemeColoursAndKeepThePen) {
    LoadFixtures();
    tbx::PenSize(3, 3);
    const tbx::RGBColor red{65535, 0, 0};
    tbx::RGBForeColor(&red);
    Rect r = MakeRect(0, 0, 10, 10);
    lv6::DrawHighlightOverlay(&r);
    const std::uint32_t w = drawfix::ThemeFixtureColor(2);
    const std::uint32_t ink = drawfix::ThemeFixtureColor(3);
    std::uint32_t expected = 0;
    // Theme colour 2 is the weight and colour 3 the ink, blended over white for each channel. For
    // red the weight is 8 * 257 = 2056 and the ink 12, so (12 * 2056 + 255 * 63479 + 32767) /
    // 65535 gives 247.
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t ww = ((w >> shift) & 255) * 257;
        expected |= ((((ink >> shift) & 255) * ww + 255 * (65535 - ww) + 32767) / 65535) << shift;
    }
    EXPECT_EQ(At(5, 5), expected);
    tbx::PenState pen;
    tbx::GetPenState(&pen);
    EXPECT_EQ(pen.pnSize, (tbx::Point{3, 3}));
    EXPECT_EQ(pen.pnMode, tbx::patCopy);
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    EXPECT_EQ(fore, red);
}

TEST_F(DrawingTest, DrawingStateSlotSurvivesThePrimitives) {
    LoadFixtures();
    const tbx::RGBColor blue{0, 0, 65535};
    tbx::RGBForeColor(&blue);
    tbx::PenSize(2, 2);
    // There is one slot, so the primitives called before the restore must not save into it. If
    // they did, black and a pen of one pixel would come back instead of blue and 2 by 2.
    lv6::SaveDrawingState();
    tbx::PenNormal();
    tbx::ForeColor(tbx::blackColor);
    Rect r = MakeRect(0, 0, 20, 20);
    lv6::DrawDisabledOverlay(&r);
    lv6::EraseToBackground(r);
    lv6::RestoreDrawingState();
    tbx::RGBColor fore;
    tbx::GetForeColor(&fore);
    EXPECT_EQ(fore, blue);
    tbx::PenState pen;
    tbx::GetPenState(&pen);
    EXPECT_EQ(pen.pnSize, (tbx::Point{2, 2}));
}

TEST_F(DrawingTest, ValueFieldWithLabelOrIcon) {
    LoadFixtures();
    Rect r = MakeRect(60, 10, 140, 30);
    lv6::DrawValueField(&r, "1234567890123456789", "Label", 0, -1);
    // The sunken field: fill, frame, edges.
    EXPECT_EQ(At(100, 13), drawfix::ThemeFixtureColor(20));
    EXPECT_EQ(At(100, 28), drawfix::ThemeFixtureColor(16));  // bottom edge
    EXPECT_EQ(At(60, 20), drawfix::ThemeFixtureColor(17));   // left edge, one outside
    // The label ends 8 pixels before the field (field left 61).
    Ink label = InkIn(MakeRect(0, 0, 60, 40));
    ASSERT_TRUE(label.any());
    EXPECT_LE(label.right, 61 - 8);
    // The value stays inside the field.
    bool outside = false;
    for (int v = 0; v < 40; ++v)
        for (int h = 140; h < 200; ++h) outside |= At(h, v) != kWhite;
    EXPECT_FALSE(outside);
    // With an icon in place of the label.
    Rect second = MakeRect(60, 40, 140, 60);
    lv6::DrawValueField(&second, "", "ignored", 0, 4);
    // The icon's cell starts 23 left of the field, and 9 is half of an 18-pixel cell, so the
    // sample falls in the coloured middle and not in the see-through border.
    EXPECT_EQ(At(61 - 23 + 9, 50), IconColor(4));
}

TEST_F(DrawingTest, TextAreaWrapsInsideTheField) {
    LoadFixtures();
    Rect r = MakeRect(60, 0, 120, 70);
    lv6::DrawTextAreaField(&r, "some words that wrap over several lines", "", 0, -1);
    const std::uint32_t fill = drawfix::ThemeFixtureColor(20);
    // The search stays inside the frame and takes the fill as background, so neither the edges nor
    // the field's own colour counts as text.
    Ink text = InkIn(MakeRect(65, 5, 116, 66), fill);
    ASSERT_TRUE(text.any());
    EXPECT_GT(text.bottom - text.top, 12);  // more than one line
    bool outside = false;
    for (int v = 0; v < 80; ++v)
        for (int h = 121; h < 200; ++h) outside |= At(h, v) != kWhite;
    EXPECT_FALSE(outside);
}

TEST_F(DrawingTest, GroupBoxAndEtchedLines) {
    LoadFixtures();
    Rect box = MakeRect(10, 20, 110, 70);
    lv6::DrawGroupBox(&box, "Group");
    EXPECT_EQ(At(60, 22), drawfix::ThemeFixtureColor(14));  // the dark frame's top
    EXPECT_EQ(At(60, 23), drawfix::ThemeFixtureColor(15));  // the light one below it
    // Inside, a faint shade of black: 10 % darker than white.
    const std::uint32_t shade = At(60, 45);
    // The weight 6553 is a tenth of 65535, so red becomes (255 * 58982 + 32767) / 65535 = 230.
    // Only the red channel is compared.
    EXPECT_EQ(shade >> 16, (255u * (65535u - 6553u) + 32767u) / 65535u);
    EXPECT_TRUE(InkIn(MakeRect(15, 5, 60, 22)).any());  // the title above the frame
    Rect line = MakeRect(150, 10, 160, 60);
    lv6::DrawEtchedVLine(&line);
    // The rectangle is 10 wide, but the vertical line takes just two columns at its left side,
    // dark then light. The horizontal one does the same with two rows at the top.
    EXPECT_EQ(At(150, 30), drawfix::ThemeFixtureColor(14));
    EXPECT_EQ(At(151, 30), drawfix::ThemeFixtureColor(15));
    lv6::DrawEtchedHLine(&line);
    EXPECT_EQ(At(155, 10), drawfix::ThemeFixtureColor(14));
    EXPECT_EQ(At(155, 11), drawfix::ThemeFixtureColor(15));
}

TEST_F(DrawingTest, TextBoxesKeepThePortsTextSettings) {
    tbx::TextFont(tbx::systemFont);
    tbx::TextSize(14);
    tbx::TextFace(tbx::italic);
    const tbx::RGBColor back{0, 0, 65535};
    const tbx::RGBColor fore{65535, 65535, 0};
    Rect r = MakeRect(0, 0, 100, 40);
    lv6::DrawTextBoxOnColor(&r, 1, "centred", &back, &fore);
    // A corner pixel lies clear of the centred text and shows the fill; a full channel of 65535
    // reads back as 0xFF.
    EXPECT_EQ(At(2, 2), 0x0000FFu);
    bool yellow = false;
    for (int v = 0; v < 40; ++v)
        for (int h = 0; h < 100; ++h) yellow |= At(h, v) == 0xFFFF00u;
    EXPECT_TRUE(yellow);
    // The box may set its own text style while it draws, but size 14 and italic must be back
    // afterwards, and the back colour white.
    EXPECT_EQ(canvas_.get()->txSize, 14);
    EXPECT_EQ(canvas_.get()->txFace, tbx::italic);
    tbx::RGBColor now;
    tbx::GetBackColor(&now);
    EXPECT_EQ(now, (tbx::RGBColor{65535, 65535, 65535}));
}

}  // namespace

namespace {

TEST_F(DrawingTest, TextWidthsCountAtMost255Characters) {
    tbx::TextFont(tbx::applFont);
    tbx::TextSize(10);
    EXPECT_EQ(lv6::MeasureTextWidth("Width"), tbx::StringWidth("Width"));
    const std::string longText(300, 'm');
    // Of 300 equal letters only 255 are counted, so the width stops growing there instead of
    // failing.
    EXPECT_EQ(lv6::MeasureTextWidth(longText), 255 * tbx::CharWidth('m'));
    EXPECT_EQ(lv6::MeasureTextWidth(""), 0);
}

}  // namespace

}  // namespace interface_drawing_test
