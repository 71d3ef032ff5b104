/*
 * Checks text from line breaking on a plain width table up to drawn pixels and the work counted in
 * drawing them. The layout tests need no port; the others make a World, choose a font, draw or
 * measure, then read back sizes, pixels or counters. DrawString and its kin name no port and draw
 * in the World made last, so it must exist before the font is set. The work counters are shared
 * and not reset here, so they are compared as differences.
 */
#include "player/toolbox/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "drawing_fixture.h"
#include "player/toolbox/drawing_work.h"
#include "player/toolbox/gdi.h"
#include "player/toolbox/text_layout.h"

// Its own namespace: the toolbox's tests are compiled as one batch.
namespace text_test {

namespace {

using drawtest::kWhite;
using drawtest::World;
using tbx::MakeRect;
using tbx::Rect;

// Every character 10 wide, blanks 5, the ellipsis 6: layouts by hand.
tbx::CharWidths Fixed() {
    tbx::CharWidths w{};
    w.fill(10);
    w[' '] = 5;
    w[static_cast<unsigned char>(tbx::kEllipsis)] = 6;
    return w;
}

// Cuts the lines back out of the text by start and length, so a blank kept at a line's end shows
// in the comparison even though the line's width leaves it out.
std::vector<std::string> Texts(std::string_view text, const std::vector<tbx::TextLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.emplace_back(text.substr(l.start, l.length));
    return out;
}

TEST(TextLayout, LinesBreakBetweenWordsAndAtLineEnds) {
    const auto w = Fixed();
    const std::string text = "ab cd ef\r\ngh\rij\nkl";
    // "ab cd " takes 20 + 5 + 20 + 5 = 50 and "ef" would make it 70, over 55, so the line breaks
    // there. The pair \r\n ends one line, as \r and \n do alone.
    const auto lines = tbx::BreakLines(text, 55, w, tbx::WideWords::OwnLine);
    EXPECT_EQ(Texts(text, lines), (std::vector<std::string>{"ab cd ", "ef", "gh", "ij", "kl"}));
    EXPECT_EQ(lines[0].width, 45);  // the blank at the break does not count
    EXPECT_EQ(lines[1].width, 20);
    // Exactly the width fits.
    EXPECT_EQ(tbx::BreakLines("ab cd", 45, w, tbx::WideWords::OwnLine).size(), 1u);
    EXPECT_EQ(tbx::BreakLines("ab cd", 44, w, tbx::WideWords::OwnLine).size(), 2u);
    // An empty text is one empty line; a final line end opens another.
    EXPECT_EQ(tbx::BreakLines("", 50, w, tbx::WideWords::OwnLine).size(), 1u);
    EXPECT_EQ(tbx::BreakLines("ab\r\n", 50, w, tbx::WideWords::OwnLine).size(), 2u);
}

TEST(TextLayout, AWordWiderThanTheBoxStandsAloneOrIsCut) {
    const auto w = Fixed();
    const std::string text = "a abcdefgh b";
    // The word's 80 cannot fit in 40, so it gets a line of its own and overhangs; its trailing
    // blank stays in the line but not in the width.
    const auto own = tbx::BreakLines(text, 40, w, tbx::WideWords::OwnLine);
    EXPECT_EQ(Texts(text, own), (std::vector<std::string>{"a ", "abcdefgh ", "b"}));
    EXPECT_EQ(own[1].width, 80);
    // Split also starts the word on a fresh line, though two of its letters would fit after "a "
    // (15 + 20 = 35), and then cuts it after 40 / 10 = 4 characters.
    const auto cut = tbx::BreakLines(text, 40, w, tbx::WideWords::Split);
    EXPECT_EQ(Texts(text, cut), (std::vector<std::string>{"a ", "abcd", "efgh ", "b"}));
    // Narrower than one character: one character a line.
    EXPECT_EQ(tbx::BreakLines("abc", 5, w, tbx::WideWords::Split).size(), 3u);
}

TEST(TextLayout, TruncationAtTheEndAndInTheMiddle) {
    const auto w = Fixed();
    std::string text = "abcdefgh";
    EXPECT_FALSE(tbx::TruncateToWidth(text, 80, w, tbx::TruncPlace::End));
    EXPECT_EQ(text, "abcdefgh");
    EXPECT_TRUE(tbx::TruncateToWidth(text, 50, w, tbx::TruncPlace::End));
    EXPECT_EQ(text, std::string("abcd") + tbx::kEllipsis);  // 40 + 6 fits 50, 50 + 6 does not
    text = "abcdefgh";
    // 44 is left beside the ellipsis, room for four characters, two from either end.
    EXPECT_TRUE(tbx::TruncateToWidth(text, 50, w, tbx::TruncPlace::Middle));
    EXPECT_EQ(text, std::string("ab") + tbx::kEllipsis + "gh");
    text = "abcdefgh";
    // Not even the ellipsis, 6 wide, fits in 5: the text is emptied and still reported as cut.
    EXPECT_TRUE(tbx::TruncateToWidth(text, 5, w, tbx::TruncPlace::End));
    EXPECT_EQ(text, "");
}

TEST(Fonts, ArialIsLiberationSans) {
    World w(10, 10);
    tbx::HDC dc = tbx::GetPortHDC(w.port());
    // The width of one sample word stands for the face. The old font goes back before the new one
    // is deleted, because a deleted font lives on while it is selected.
    auto width = [&](const char* face) {
        tbx::HFONT f = tbx::CreateFontA(-13, 0, 0, 0, tbx::FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
        tbx::HGDIOBJ old = tbx::SelectObject(dc, f);
        tbx::SIZE s;
        tbx::GetTextExtentPoint32A(dc, "Hamburgefonstiv", 15, &s);
        tbx::SelectObject(dc, old);
        tbx::DeleteObject(f);
        return s.cx;
    };
    EXPECT_EQ(width("Arial"), width("Liberation Sans"));
    EXPECT_EQ(width("arial"), width("Liberation Sans"));
    EXPECT_EQ(width("Courier New"), width("Liberation Mono"));
    EXPECT_NE(width("Arial"), width("Liberation Mono"));
    // A name no installed font has falls back to Liberation Sans.
    EXPECT_EQ(width("No Such Font Anywhere"), width("Liberation Sans"));
}

class TestFontText : public ::testing::Test {
protected:
    // Built before the test's body and destroyed after it, so the Worlds made in the body live
    // within its lifetime.
    tbx::ScopedTestFont font_;
};

TEST_F(TestFontText, WidthsAreWholePixelsThatAddUp) {
    World w(10, 10);
    tbx::TextFont(tbx::applFont);
    tbx::TextSize(12);
    const std::int16_t hello = tbx::StringWidth("Hello");
    int sum = 0;
    for (char c : std::string("Hello")) sum += tbx::CharWidth(c);
    EXPECT_EQ(hello, sum);
    EXPECT_GT(tbx::CharWidth('W'), tbx::CharWidth('i'));
    tbx::FontInfo info;
    tbx::GetFontInfo(&info);
    EXPECT_GE(info.ascent, 9);
    EXPECT_LE(info.ascent, 13);
    EXPECT_GE(info.descent, 2);
    tbx::TextSize(24);
    // Widths rounded to whole pixels need not double exactly with the size, so the bound is one
    // and a half times.
    EXPECT_GT(tbx::StringWidth("Hello"), hello * 3 / 2);
    tbx::TextSize(12);
    tbx::TextFace(tbx::bold);
    EXPECT_GT(tbx::StringWidth("Hello"), hello);
    // The same metrics on every run: the test font is a fixed file.
    tbx::TextFace(tbx::normal);
    EXPECT_EQ(tbx::StringWidth("Hello"), hello);
}

TEST_F(TestFontText, DrawStringDrawsAtThePenAndMovesIt) {
    World w(80, 20);
    tbx::TextSize(12);
    tbx::MoveTo(5, 15);
    tbx::DrawString("Mm");
    tbx::Point at;
    tbx::GetPen(&at);
    EXPECT_EQ(at.h, 5 + tbx::StringWidth("Mm"));
    // The bounds start outside the 80 × 20 port, so any ink replaces them, and a blank port leaves
    // right at -1 for the assertion below to catch.
    int left = 99, right = -1, top = 99, bottom = -1;
    for (int v = 0; v < 20; ++v)
        for (int h = 0; h < 80; ++h)
            if (w.At(h, v) != kWhite) {
                left = std::min(left, h), right = std::max(right, h);
                top = std::min(top, v), bottom = std::max(bottom, v);
            }
    ASSERT_GE(right, 0) << "no ink";
    EXPECT_GE(left, 5);
    EXPECT_LE(right, at.h);
    // The pen's 15 is the baseline: ink may touch row 15 but go no lower, and reach at most 12
    // rows above it.
    EXPECT_LT(bottom, 15 + 1);  // no descenders in "Mm"
    EXPECT_GE(top, 15 - 12);
}

// A text drawn again the same is not rendered again, and comes out the
// same, in either colour; another face or size is rendered afresh.
TEST_F(TestFontText, ARunDrawnAgainIsNotRenderedAgain) {
    // Draws in a World of its own and gives the glyphs rendered by that one DrawString along with
    // the pixels. As the port is new on each call, a count of 0 means the rendered run was kept
    // outside the port.
    const auto draw = [](std::int16_t size, std::int16_t face, bool red) {
        World w(120, 24);
        tbx::TextSize(size);
        tbx::TextFace(face);
        const tbx::RGBColor redColour{65535, 0, 0};
        const tbx::RGBColor black{0, 0, 0};
        tbx::RGBForeColor(red ? &redColour : &black);
        tbx::MoveTo(4, 18);
        const std::uint64_t before = tbx::DrawingWorkDone.glyphs;
        tbx::DrawString("Kept run 42");
        std::vector<std::uint32_t> pixels;
        for (int v = 0; v < 24; ++v)
            for (int h = 0; h < 120; ++h) pixels.push_back(w.At(h, v));
        tbx::RGBForeColor(&black);
        tbx::TextFace(0);
        return std::make_pair(tbx::DrawingWorkDone.glyphs - before, pixels);
    };
    const auto first = draw(13, 0, false);
    const auto again = draw(13, 0, false);
    EXPECT_EQ(again.first, 0u);
    EXPECT_EQ(again.second, first.second);
    const auto red = draw(13, 0, true);
    // The kept run does not depend on the colour: red renders no glyph again, yet the pixels
    // differ.
    EXPECT_EQ(red.first, 0u);
    EXPECT_NE(red.second, first.second);
    EXPECT_GT(draw(13, tbx::bold, false).first, 0u);
    EXPECT_GT(draw(14, 0, false).first, 0u);
}

TEST_F(TestFontText, TruncStringFitsWithItsEllipsis) {
    World w(10, 10);
    tbx::TextSize(12);
    std::string text = "A rather long caption";
    const int full = tbx::StringWidth(text);
    EXPECT_EQ(tbx::TruncString(full, text, tbx::truncEnd), tbx::notTruncated);
    EXPECT_EQ(tbx::TruncString(full / 2, text, tbx::truncEnd), tbx::truncated);
    EXPECT_LE(tbx::StringWidth(text), full / 2);
    EXPECT_EQ(text.back(), tbx::kEllipsis);
    EXPECT_EQ(text.rfind("A rather", 0), 0u);
    std::string middle = "Beginning-middle-end";
    tbx::TruncString(tbx::StringWidth(middle) - 10, middle, tbx::truncMiddle);
    EXPECT_NE(middle.find(tbx::kEllipsis), std::string::npos);
    EXPECT_EQ(middle.front(), 'B');
    EXPECT_EQ(middle.back(), 'd');
}

TEST_F(TestFontText, TextBoxWrapsOnLinesOfTheFontsHeight) {
    World w(60, 60);
    tbx::TextSize(10);
    tbx::FontInfo info;
    tbx::GetFontInfo(&info);
    const int lineHeight = info.ascent + info.descent + info.leading;
    Rect box = MakeRect(0, 0, 60, 60);
    const std::string text = "one two three four";
    tbx::TETextBox(text.data(), static_cast<std::int32_t>(text.size()), &box, tbx::teFlushDefault);
    // Compare with the layout rule: the rows holding ink are the lines'.
    const auto lines = tbx::BreakLines(text, 60, tbx::CurrentCharWidths(), tbx::WideWords::Split);
    ASSERT_GE(lines.size(), 2u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool ink = false;
        for (int v = static_cast<int>(i) * lineHeight; v < static_cast<int>(i + 1) * lineHeight && v < 60; ++v)
            for (int h = 0; h < 60; ++h) ink |= w.At(h, v) != kWhite;
        EXPECT_TRUE(ink) << i;
    }
    bool below = false;
    for (int v = static_cast<int>(lines.size()) * lineHeight + 2; v < 60; ++v)
        for (int h = 0; h < 60; ++h) below |= w.At(h, v) != kWhite;
    EXPECT_FALSE(below);
    // Right justification: the ink ends at the box's right edge.
    World r(60, 20);
    // The size belongs to the port, so the new World needs it set again.
    tbx::TextSize(10);
    Rect line = MakeRect(0, 0, 60, 20);
    tbx::TETextBox("Hi", 2, &line, tbx::teFlushRight);
    int right = -1;
    for (int v = 0; v < 20; ++v)
        for (int h = 0; h < 60; ++h)
            if (r.At(h, v) != kWhite) right = std::max(right, h);
    EXPECT_GE(right, 55);
}

TEST_F(TestFontText, DrawTextBreaksWordsAlignsAndMeasures) {
    World w(100, 60);
    tbx::HDC dc = tbx::GetPortHDC(w.port());
    tbx::HFONT font = tbx::CreateFontA(-12, 0, 0, 0, tbx::FW_NORMAL, 0, 0, 0, tbx::ANSI_CHARSET, tbx::OUT_TT_ONLY_PRECIS,
                                       tbx::CLIP_DEFAULT_PRECIS, tbx::PROOF_QUALITY, tbx::DEFAULT_PITCH, "Arial");
    tbx::HGDIOBJ old = tbx::SelectObject(dc, font);
    tbx::SIZE one;
    ASSERT_TRUE(tbx::GetTextExtentPoint32A(dc, "x", 1, &one));
    // The extent's height comes from the font and not from the letter, so an x gives the height of
    // a whole line.
    const int lineHeight = one.cy;
    tbx::WinRect box{0, 0, 100, 60};
    // Measuring (0x400) draws nothing and gives the lines' extent.
    tbx::WinRect calc = box;
    const int height = tbx::DrawTextA(dc, "alpha beta gamma delta epsilon", -1, &calc, tbx::DT_WORDBREAK | tbx::DT_CALCRECT);
    EXPECT_EQ(w.Count(kWhite), 100 * 60);
    EXPECT_EQ(height % lineHeight, 0);
    EXPECT_GE(height / lineHeight, 2);
    EXPECT_LE(calc.right, 100);
    EXPECT_EQ(calc.bottom, height);
    // A word wider than the box is alone on its line and not broken.
    tbx::WinRect narrow{0, 0, 20, 60};
    // "a", the long word and "b" make the three lines; measuring then widens the rectangle past 20
    // to hold the word.
    EXPECT_EQ(tbx::DrawTextA(dc, "a incomprehensibilities b", -1, &narrow, tbx::DT_WORDBREAK | tbx::DT_CALCRECT),
              3 * lineHeight);
    EXPECT_GT(narrow.right, 20);
    // "&" marks: measured without them, "&&" is one "&".
    tbx::SIZE plain, amp;
    tbx::GetTextExtentPoint32A(dc, "File", 4, &plain);
    tbx::WinRect r1{0, 0, 100, 20};
    tbx::DrawTextA(dc, "&File", -1, &r1, tbx::DT_CALCRECT);
    EXPECT_EQ(r1.right, plain.cx);
    tbx::GetTextExtentPoint32A(dc, "a&b", 3, &amp);
    tbx::WinRect r2{0, 0, 100, 20};
    tbx::DrawTextA(dc, "a&&b", -1, &r2, tbx::DT_CALCRECT);
    EXPECT_EQ(r2.right, amp.cx);
    tbx::WinRect r3{0, 0, 100, 20};
    // With DT_NOPREFIX both marks count, so the text is one & wider than "a&b".
    tbx::DrawTextA(dc, "a&&b", -1, &r3, tbx::DT_CALCRECT | tbx::DT_NOPREFIX);
    EXPECT_GT(r3.right, amp.cx);
    // Right alignment ends at the right edge; centring splits the rest.
    tbx::SetBkMode(dc, tbx::TRANSPARENT);
    tbx::SetTextColor(dc, tbx::RGB(255, 0, 0));
    tbx::WinRect right{0, 0, 100, 20};
    tbx::DrawTextA(dc, "WWW", -1, &right, tbx::DT_RIGHT);
    int minX = 999, maxX = -1;
    bool red = false;
    for (int v = 0; v < 20; ++v)
        for (int h = 0; h < 100; ++h)
            if (w.At(h, v) != kWhite) {
                minX = std::min(minX, h), maxX = std::max(maxX, h);
                // At reports red in the high byte, so RGB(255, 0, 0) is looked for as 0xFF0000.
                // One pixel of the pure colour is enough, as edges may be blended.
                red |= w.At(h, v) == 0xFF0000u;
            }
    tbx::SIZE www;
    tbx::GetTextExtentPoint32A(dc, "WWW", 3, &www);
    EXPECT_GE(minX, 100 - www.cx - 1);
    EXPECT_LE(maxX, 99);
    EXPECT_TRUE(red);
    // Opaque background fills the text's cells with the back colour.
    tbx::SetBkMode(dc, tbx::OPAQUE);
    tbx::SetBkColor(dc, tbx::RGB(0, 0, 255));
    tbx::WinRect centre{0, 30, 100, 50};
    tbx::DrawTextA(dc, "ii", -1, &centre, tbx::DT_CENTER);
    tbx::SIZE ii;
    tbx::GetTextExtentPoint32A(dc, "ii", 2, &ii);
    // An odd remainder rounds down: for a width of 7, 93 / 2 = 46, so the cells cover columns 46
    // to 52, and 45 and 53 must stay white.
    const int start = (100 - ii.cx) / 2;
    EXPECT_EQ(w.At(start - 1, 31), kWhite);
    EXPECT_EQ(w.At(start + ii.cx, 31), kWhite);
    int blue = 0;
    // Row 30 is the top of the cells, above the letters' ink, so its whole width must be the back
    // colour.
    for (int h = start; h < start + ii.cx; ++h) blue += w.At(h, 30) == 0x0000FFu;
    EXPECT_EQ(blue, ii.cx);
    tbx::SelectObject(dc, old);
    tbx::DeleteObject(font);
}

TEST_F(TestFontText, LongTextsRenderOnlyWhereTheyShow) {
    World w(100, 20);
    tbx::HDC dc = tbx::GetPortHDC(w.port());
    const std::string text(20000, 'M');
    const tbx::DrawingWork before = tbx::DrawingWorkDone;
    // The run starts 60000 pixels left of the port and crosses it if an M is at least 4 wide; at
    // exactly 4, characters 15000 to 15024 fall on the 100 columns.
    ASSERT_TRUE(tbx::TextOutA(dc, -60000, 2, text.data(), static_cast<int>(text.size())));
    int ink = 0;
    for (int v = 0; v < 20; ++v)
        for (int h = 0; h < 100; ++h) ink += w.At(h, v) != kWhite;
    EXPECT_GT(ink, 200);  // the middle of the run crosses the whole port
    // Starting at -30000, 255 characters would have to be about 118 pixels wide to reach the port,
    // so this run should add no glyphs to the count.
    tbx::MoveTo(-30000, 15);
    tbx::DrawString(std::string(255, 'W'));
    // Of 20255 characters only those across the 100 pixels of the port are
    // rendered (a glyph is at least a pixel wide), and the drawing goes over
    // the port's 2000 pixels no more than a few times.
    const tbx::DrawingWork& after = tbx::DrawingWorkDone;
    EXPECT_GT(after.glyphs, before.glyphs);
    EXPECT_LE(after.glyphs - before.glyphs, 100u);
    EXPECT_LE(after.pixels - before.pixels, 4u * 100u * 20u);
}

// A line of text on a tall port walks the rows it can reach, not the port's.
TEST_F(TestFontText, TextOnATallPortWalksOnlyItsOwnRows) {
    World w(100, 3000);
    tbx::TextSize(12);
    tbx::MoveTo(4, 1500);
    const std::uint64_t before = tbx::DrawingWorkDone.rows;
    tbx::DrawString("Tall");
    // Far below the port's 3000 rows but ample for one line of size 12, so a walk over the port's
    // full height fails here.
    EXPECT_LE(tbx::DrawingWorkDone.rows - before, 40u);
    int ink = 0;
    for (int v = 1480; v < 1505; ++v)
        for (int h = 0; h < 60; ++h) ink += w.At(h, v) != kWhite;
    EXPECT_GT(ink, 10);
}

TEST_F(TestFontText, FontHeightsAndDeviceUnits) {
    World w(10, 10);
    tbx::HDC dc = tbx::GetPortHDC(w.port());
    EXPECT_EQ(tbx::GetDeviceCaps(dc, tbx::LOGPIXELSY), 96);
    EXPECT_EQ(tbx::MulDiv(14, 96, 72), 19);
    EXPECT_EQ(tbx::MulDiv(-7, 3, 2), -11);  // halves away from zero
    EXPECT_EQ(tbx::MulDiv(1, 2, 0), -1);
    const int live = tbx::LiveGdiObjectCount();
    // A positive height asks for the cell, ascent and descent together, where the negative ones
    // above ask for the character height; hence an extent near 20.
    tbx::HFONT cell = tbx::CreateFontA(20, 0, 0, 0, tbx::FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    tbx::HGDIOBJ old = tbx::SelectObject(dc, cell);
    tbx::SIZE s;
    tbx::GetTextExtentPoint32A(dc, "x", 1, &s);
    EXPECT_NEAR(s.cy, 20, 1);
    // A font deleted while selected lives until it is replaced.
    EXPECT_TRUE(tbx::DeleteObject(cell));
    // The first delete gave up the handle, so a second one fails, yet the object still counts
    // until the old font is selected back.
    EXPECT_FALSE(tbx::DeleteObject(cell));
    EXPECT_EQ(tbx::LiveGdiObjectCount(), live + 1);
    tbx::SelectObject(dc, old);
    EXPECT_EQ(tbx::LiveGdiObjectCount(), live);
}

}  // namespace

}  // namespace text_test
