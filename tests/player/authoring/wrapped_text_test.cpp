// The help viewer's wrapped blocks: the rectangle a text takes (one line,
// wrapped lines, a long word alone) against the toolbox's own layout in
// the same font, the coloured box's extent, the clip (the port's and the
// device context's) left as it was, and the cases that answer false.
#include "player/authoring/commands/wrapped_text.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "player/toolbox/gdi.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"
#include "player/toolbox/text.h"

namespace wrapped_text_test {
namespace {

using tbx::MakeRect;
using tbx::Rect;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xCC0000;
// RGBColor channels are 16 bits wide while the pixel checks compare 8 bits a channel: the high
// byte of 0xCCCC is 0xCC, so a box in kRedColour reads back as kRed, 0xCC0000.
constexpr tbx::RGBColor kBlack{0, 0, 0};
constexpr tbx::RGBColor kRedColour{0xCCCC, 0, 0};

class WrappedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.valid());
        tbx::FillPixMap(world.pixels(), 0xFF000000u | kWhite);
        // Counted once the members exist, so the objects they hold are in both counts and TearDown
        // compares just what the test body created and did not delete.
        objects = tbx::LiveGdiObjectCount();
    }
    void TearDown() override { EXPECT_EQ(tbx::LiveGdiObjectCount(), objects) << "a font, brush or region leaked"; }

    // What the toolbox lays out for the text in an Arial of the given em
    // height at r's top left, wrapping at its width.
    Rect Layout(const Rect& r, const std::string& text, int height) const {
        tbx::HDC dc = tbx::GetPortHDC(world.get());
        tbx::HFONT font = tbx::CreateFontA(height, 0, 0, 0, tbx::FW_NORMAL, 0, 0, 0, tbx::ANSI_CHARSET,
                                           tbx::OUT_TT_ONLY_PRECIS, tbx::CLIP_DEFAULT_PRECIS, tbx::PROOF_QUALITY,
                                           tbx::DEFAULT_PITCH, "Arial");
        tbx::HGDIOBJ old = tbx::SelectObject(dc, font);
        tbx::WinRect w{r.left, r.top, r.right, r.bottom};
        // DT_CALCRECT draws nothing: it writes the laid-out extent into w, moving the right edge
        // to the widest line and the bottom to the end of the last one.
        tbx::DrawTextA(dc, text.c_str(), -1, &w, tbx::DT_CALCRECT | tbx::DT_WORDBREAK);
        // The old font goes back first, since GDI does not delete an object that is still selected
        // into a context; a font left behind would also upset the count in TearDown.
        tbx::SelectObject(dc, old);
        tbx::DeleteObject(font);
        return MakeRect(w.left, w.top, w.right, w.bottom);
    }
    // The rectangle starts at 0 and is far wider than "Mg", so its bottom after the layout is the
    // height of exactly one line.
    int LineHeight(int height) const { return Layout(MakeRect(0, 0, 1000, 0), "Mg", height).bottom; }
    int Width(const std::string& text, int height) const { return Layout(MakeRect(0, 0, 10000, 0), text, height).right; }

    // The mask drops the alpha byte that SetUp fills with 0xFF, so results compare directly with
    // kWhite and kRed.
    std::uint32_t Pixel(int h, int v) const { return tbx::ReadPixel(world.pixels(), h, v) & 0xFFFFFF; }
    // Pixels of the rows that are not the background.
    int InkIn(const Rect& r) const {
        // Right and bottom are exclusive, as in the toolbox's rectangles. Anything not white
        // counts, a coloured box as well as glyphs.
        int n = 0;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) n += Pixel(h, v) != kWhite;
        return n;
    }

    // The order of these members matters: port is built from world, so world must be declared
    // before it, and destruction in reverse order lets go of the port while the world still
    // exists.
    tbx::ScopedTestFont font;
    tbx::ScopedGWorld world{MakeRect(0, 0, 400, 300), 32};
    tbx::ScopedPort port{world.get()};
    const Rect all = MakeRect(0, 0, 400, 300);
    int objects = 0;
};

TEST_F(WrappedTextTest, TheRectangleIsTheTextsLayoutInAnArialOfTheSizesPoints) {
    // Size 10 at 96 dots an inch is an em of 13 pixels.
    ASSERT_NE(LineHeight(-13), LineHeight(-20));
    struct Case {
        const char* name;
        std::string text;
        int width;
        int lines;
    };
    const std::string longWord = "Incomprehensibilities";
    // The widths are measured in the same font, so the line counts hold whatever the face's
    // metrics. "alpha beta" plus 2 pixels has room for two words, which makes two lines of the
    // four; half the long word's width puts "a", the word and "b" on a line each, which makes
    // three.
    const Case cases[] = {
        {"one short line", "Short", 300, 1},
        {"wrapped between words", "alpha beta alpha beta", Width("alpha beta", -13) + 2, 2},
        {"a long word alone", "a " + longWord + " b", Width(longWord, -13) / 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The block comes in one pixel high, so a correct bottom can come only from the measuring,
        // not from the input.
        Rect r = MakeRect(20, 30, 20 + c.width, 31);
        ASSERT_TRUE(lv6::MeasureWrappedText(r, c.text, false, false, false, 10));
        EXPECT_EQ(r, Layout(MakeRect(20, 30, 20 + c.width, 31), c.text, -13));
        EXPECT_EQ(r.bottom - r.top, c.lines * LineHeight(-13));
        EXPECT_EQ(r.left, 20);
        EXPECT_EQ(r.top, 30);

        // Drawing starts from the unmeasured block again, because r already holds the result; both
        // calls must arrive at the same rectangle.
        Rect drawn = MakeRect(20, 30, 20 + c.width, 31);
        ASSERT_TRUE(lv6::DrawWrappedText(drawn, c.text, false, false, false, kBlack, nullptr, 10, all));
        EXPECT_EQ(drawn, r);
        EXPECT_GT(InkIn(drawn), 0);
    }
    // One line shrinks to the text's width; a word wider than the block
    // stands out past it.
    Rect one = MakeRect(20, 30, 320, 31);
    lv6::MeasureWrappedText(one, "Short", false, false, false, 10);
    EXPECT_EQ(one.right, 20 + Width("Short", -13));
    // The left edge is 0, so the right edge is the width itself: about twice what the block was
    // given.
    Rect alone = MakeRect(0, 0, Width(longWord, -13) / 2, 1);
    lv6::MeasureWrappedText(alone, "a " + longWord + " b", false, false, false, 10);
    EXPECT_EQ(alone.right, Width(longWord, -13));
    // Bold is wider.
    Rect bold = MakeRect(0, 0, 300, 1);
    lv6::MeasureWrappedText(bold, "Short", true, false, false, 10);
    EXPECT_GT(bold.right, Width("Short", -13));
}

TEST_F(WrappedTextTest, TheBoxReachesTenPixelsPastTheTextAndTheBlockAndTwoAboveAndBelow) {
    // The block spans 60 to 260, so the box should cover columns 50 to 269: 269 is given.right + 9
    // and still red, 270 is given.right + 10 and white again.
    const Rect given = MakeRect(60, 50, 260, 51);
    Rect r = given;
    ASSERT_TRUE(lv6::DrawWrappedText(r, "Box under a short text", false, false, false, kBlack, &kRedColour, 12, all));
    // Its corners and just past them: the box is painted whole, no further.
    EXPECT_EQ(Pixel(r.left - 10, r.top - 2), kRed);
    EXPECT_EQ(Pixel(given.right + 9, r.bottom + 1), kRed);
    EXPECT_EQ(Pixel(r.left - 10, r.bottom + 1), kRed);
    EXPECT_EQ(Pixel(given.right + 9, r.top - 2), kRed);
    EXPECT_EQ(Pixel(r.left - 11, r.top), kWhite);
    EXPECT_EQ(Pixel(r.left, r.top - 3), kWhite);
    EXPECT_EQ(Pixel(given.right + 10, r.top), kWhite);
    EXPECT_EQ(Pixel(r.left, r.bottom + 2), kWhite);
    // The text has to end short of the block, or the checks on the right would not tell whether
    // the box follows the block's edge or the text's.
    EXPECT_LT(r.right, given.right);
}

TEST_F(WrappedTextTest, TextPastTheClipIsCountedButNotPaintedAndBothClipsComeBack) {
    const std::string text = "first second third fourth fifth sixth";
    // Wide enough for "first second" with 2 pixels to spare, so the six words fall into three
    // lines of two.
    const Rect given = MakeRect(10, 10, 10 + Width("first second", -13) + 2, 11);
    const int line = LineHeight(-13);
    // The clip ends where the first line does, which leaves lines two and three, and the box under
    // them, outside it.
    const Rect clip = MakeRect(0, 0, 400, 10 + line);
    const tbx::RgnHandle before = tbx::NewRgn();
    // The port's clip differs from the one passed to the call, so a clip that was not put back
    // shows up in EqualRgn.
    tbx::RectRgn(before, MakeRect(0, 0, 300, 200));
    tbx::SetClip(before);

    Rect r = given;
    ASSERT_TRUE(lv6::DrawWrappedText(r, text, false, false, false, kBlack, &kRedColour, 10, clip));
    // The height still covers all three lines although one is visible: the clip limits the
    // painting, not the layout.
    EXPECT_EQ(r.bottom - r.top, 3 * line);
    EXPECT_GT(InkIn(MakeRect(0, 10, 400, 10 + line)), 0);
    EXPECT_EQ(InkIn(MakeRect(0, 10 + line, 400, 300)), 0);

    const tbx::RgnHandle after = tbx::NewRgn();
    tbx::GetClip(after);
    EXPECT_TRUE(tbx::EqualRgn(before, after));
    // The port's context keeps no clip of the block's.
    tbx::HDC dc = tbx::GetPortHDC(world.get());
    // Row 200 is far below the block's clip, so ink can appear here only if the context is no
    // longer limited to it.
    tbx::WinRect below{10, 200, 300, 260};
    tbx::DrawTextA(dc, "Later", -1, &below, 0);
    EXPECT_GT(InkIn(MakeRect(10, 200, 300, 260)), 0);
    tbx::DisposeRgn(before);
    tbx::DisposeRgn(after);
}

TEST_F(WrappedTextTest, AnEmptyTextOrNoPortAnswersFalseAndLeavesEverythingAsItWas) {
    const Rect given = MakeRect(10, 10, 200, 20);
    const tbx::RgnHandle before = tbx::NewRgn();
    tbx::RectRgn(before, MakeRect(5, 5, 100, 100));
    tbx::SetClip(before);
    // The second string has a size of 7 but starts with a NUL, so as a C string it is empty. It
    // must be refused like the first, which a test of size() alone would miss.
    for (const std::string& text : {std::string(), std::string("\0hidden", 7)}) {
        Rect r = given;
        EXPECT_FALSE(lv6::DrawWrappedText(r, text, false, false, false, kBlack, &kRedColour, 10, all));
        EXPECT_EQ(r, given);
        EXPECT_FALSE(lv6::MeasureWrappedText(r, text, false, false, false, 10));
        EXPECT_EQ(r, given);
    }
    const tbx::RgnHandle after = tbx::NewRgn();
    tbx::GetClip(after);
    EXPECT_TRUE(tbx::EqualRgn(before, after));
    // A box colour was passed, so this also shows that no box is painted when there is no text.
    EXPECT_EQ(InkIn(all), 0);

    // This comes last because GetClip above reads the clip of the current port.
    tbx::SetPort(nullptr);
    Rect r = given;
    EXPECT_FALSE(lv6::DrawWrappedText(r, "Text", false, false, false, kBlack, nullptr, 10, all));
    EXPECT_FALSE(lv6::MeasureWrappedText(r, "Text", false, false, false, 10));
    EXPECT_EQ(r, given);
    tbx::DisposeRgn(before);
    tbx::DisposeRgn(after);
}

}  // namespace
}  // namespace wrapped_text_test
