/*
 * Draws each skinned control into an offscreen 32-bit canvas and reads single pixels back. The
 * fixture pictures give their cells different flat colours inside a key-coloured border, so one
 * pixel tells which cell was drawn and where its edge lies. LoadFixtures has to run before a
 * control can show anything, except in the tests that want no pictures or load the shipped ones.
 * The loaded pictures, the player settings and the sound slots are globals that the drawing and
 * sound calls read, so a test sets them before it calls.
 */
#include "player/model/skin_controls.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "interface_fixture.h"
#include "player/model/blit.h"
#include "player/model/interface_drawing.h"
#include "player/model/interface_sounds.h"
#include "player/model/message_table.h"
#include "player/model/preferences.h"

// Its own namespace: the player's model tests are compiled as one batch.
namespace skin_controls_test {

namespace {

using drawfix::InterfaceTest;
using drawfix::kCellColors;
using tbx::MakeRect;
using tbx::Rect;

// The colour of the erased canvas. A white pixel was either not touched or lies under a
// key-coloured pixel, which the copy leaves out.
constexpr std::uint32_t kWhite = 0xFFFFFF;

class SkinTest : public InterfaceTest {
protected:
    // The canvas becomes the current port and is erased, so later ink comes from the control under
    // test. If the ASSERT fails, GoogleTest skips the test body.
    void SetUp() override {
        InterfaceTest::SetUp();
        ASSERT_TRUE(canvas_.valid());
        tbx::SetPort(canvas_.get());
        Rect all = MakeRect(0, 0, 240, 60);
        tbx::EraseRect(&all);
    }
    // canvas_ is destroyed with the fixture object, after TearDown, so the port is released here
    // while its world still exists.
    void TearDown() override {
        tbx::SetPort(nullptr);
        InterfaceTest::TearDown();
    }
    // The mask drops the top byte of the 32-bit pixel, so colours compare as 24-bit values.
    std::uint32_t At(int h, int v) const { return tbx::ReadPixel(canvas_.pixels(), h, v) & 0xFFFFFF; }
    int Count(std::uint32_t c, const Rect& in) const {
        int n = 0;
        for (int v = in.top; v < in.bottom; ++v)
            for (int h = in.left; h < in.right; ++h) n += At(h, v) == c;
        return n;
    }
    // Leftmost and rightmost columns holding a colour other than white.
    std::pair<int, int> InkColumns(const Rect& in) const {
        // With no ink the result stays {9999, -1}, a left edge greater than the right one.
        int lo = 9999, hi = -1;
        for (int v = in.top; v < in.bottom; ++v)
            for (int h = in.left; h < in.right; ++h)
                if (At(h, v) != kWhite) lo = std::min(lo, h), hi = std::max(hi, h);
        return {lo, hi};
    }
    // (s × w + d × (65535 − w)) / 65535 per component, as the blend pen.
    static std::uint32_t Blend(std::uint32_t s, std::uint32_t d, std::uint32_t w) {
        std::uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            // Times 257 widens 8 bits to 16, so 255 becomes exactly 65535 and a full weight gives
            // the source colour unchanged.
            const std::uint32_t ww = ((w >> shift) & 255) * 257;
            // Adding 32767 rounds to the nearest value. With s 255, d 0 and weight 128, ww is
            // 32896 and the component comes out as 128.
            out |= ((((s >> shift) & 255) * ww + ((d >> shift) & 255) * (65535 - ww) + 32767) / 65535) << shift;
        }
        return out;
    }

    tbx::ScopedGWorld canvas_{MakeRect(0, 0, 240, 60), 32};
};

TEST_F(SkinTest, WithoutPicturesControlsDrawNothingAndRaiseNothing) {
    // The precondition: id -1 marks a kind whose picture has not been loaded.
    for (const lv6::SkinRecord& r : lv6::Interface.skins) EXPECT_EQ(r.id, -1);
    Rect r = MakeRect(0, 0, 100, 24);
    lv6::DrawSkinToggle(&r, 2, "Caption", 0);
    lv6::DrawSkinRadioButton(&r, 0, "Caption", 0);
    lv6::DrawSkinPushButton(&r, 0, "OK", 0);
    lv6::DrawSkinTextToolButton(&r, 0, "Tool", 0);
    lv6::DrawSkinPopupMenu(&r, "Menu");
    lv6::DrawComboField(&r, "Combo");
    lv6::DrawSkinIconToggle(&r, 0, 3);
    lv6::DrawSkinIconButton(&r, 0, 3);
    lv6::DrawSkinToolButton(&r, 0, 3);
    lv6::DrawSkinToolToggle(&r, 0, 3);
    lv6::DrawSkinTriangle(r, 0);
    lv6::DrawSkinSlider(&r, 0, 0, 10, 5);
    lv6::DrawSectionHeader(tbx::Point{0, 0}, 1, 8000, true, 100);
    lv6::DrawSkinIcon(5, r);
    EXPECT_TRUE(user_.boxes.empty());
    EXPECT_EQ(Count(kWhite, MakeRect(0, 0, 240, 60)), 240 * 60);
}

TEST_F(SkinTest, RecordsTakeAnIdWhenTheirPictureLoads) {
    EXPECT_EQ(LoadFixtures(), 14);  // every fixture but a background pattern
    for (int k = 0; k < lv6::kSkinKindCount; ++k) EXPECT_NE(lv6::Interface.skins[static_cast<std::size_t>(k)].id, -1) << k;
    EXPECT_EQ(lv6::SkinCellWidth(lv6::kSkinCheckBox), 16);
    EXPECT_EQ(lv6::SkinCellWidth(lv6::kSkinPushButton), 10);
    for (int n : {0, 13, 36, 53}) EXPECT_EQ(drawfix::Rgb(lv6::ThemeColor(n)), drawfix::ThemeFixtureColor(n)) << n;
    // An index just below the first colour or just past the last one gives black.
    EXPECT_EQ(lv6::ThemeColor(-1), (tbx::RGBColor{0, 0, 0}));
    EXPECT_EQ(lv6::ThemeColor(lv6::kThemeColorCount), (tbx::RGBColor{0, 0, 0}));
}

TEST_F(SkinTest, TheProgramsOwnPicturesLoadAndFitTheirControls) {
    // This loads the shipped pictures instead of the fixtures. The ASSERT on the count stops the
    // test before the checks below use a world that did not load.
    ASSERT_EQ(lv6::LoadInterfaceResourcesFrom(LV6_RUNTIME_DIR "/Modules/Interface"), 21);
    EXPECT_TRUE(lv6::Interface.horizontalRuler);
    EXPECT_TRUE(lv6::Interface.verticalRuler);
    for (int k = 0; k < lv6::kSkinKindCount; ++k) {
        const lv6::SkinRecord& r = lv6::Interface.skins[static_cast<std::size_t>(k)];
        EXPECT_NE(r.id, -1) << k;
        // Cells divide the picture evenly.
        const int cells[lv6::kSkinKindCount] = {4, 4, 3, 6, 4, 2, 2, 2, 4, 2};
        // The table follows the order of the skin kinds. A new kind needs its cell count at the
        // matching place, because an entry left out would be zero and this would divide by it.
        EXPECT_EQ((r.bounds.right - r.bounds.left) % cells[k], 0) << k;
    }
    EXPECT_EQ(lv6::SkinCellWidth(lv6::kSkinCheckBox), 16);  // captions start 18 to the right
    // The icon sheet has 20 columns and 13 rows of 18-pixel cells, the grid that SkinIconCell
    // counts through.
    EXPECT_EQ(lv6::Interface.icons.world->portRect, MakeRect(0, 0, 20 * 18, 13 * 18));
    // Scroll bars: twelve 16-pixel cells, and tracks longer than any window.
    EXPECT_EQ(lv6::Interface.scrollParts.world->portRect, MakeRect(0, 0, 12 * 16, 16));
    EXPECT_EQ(lv6::Interface.scrollVTrack.world->portRect.right, 16);
    EXPECT_GE(lv6::Interface.scrollVTrack.world->portRect.bottom, 2000);
    EXPECT_EQ(lv6::Interface.scrollHTrack.world->portRect.bottom, 16);
    EXPECT_GE(lv6::Interface.scrollHTrack.world->portRect.right, 2000);
    // The tab strip: three caps of equal width.
    EXPECT_EQ(lv6::Interface.tabStrip.world->portRect.right % 3, 0);
    // See-through pixels are pure green: left out by a keyed copy.
    const tbx::PixMap* check = lv6::Interface.skins[lv6::kSkinCheckBox].picture.pixMap();
    EXPECT_EQ(tbx::ReadPixel(check, 0, 0) & 0xFFFFFF, 0x00FF00u);
    EXPECT_NE(drawfix::Rgb(lv6::ThemeColor(36)), 0u);
    EXPECT_TRUE(lv6::Interface.patternLoaded);
    Rect r = MakeRect(0, 0, 120, 16);
    lv6::DrawSkinToggle(&r, 2, "Shipped", 0);
    // The corner pixel is the green one read above, so the keyed copy leaves the canvas white
    // here.
    EXPECT_EQ(At(0, 0), kWhite);
    EXPECT_NE(At(4, 5), kWhite);  // the box's fill, beside its check mark
}

TEST_F(SkinTest, CheckBoxCellsAndTheDimmedState) {
    LoadFixtures();
    Rect r = MakeRect(0, 0, 120, 16);
    lv6::DrawSkinToggle(&r, 2, "", 0);
    EXPECT_EQ(At(8, 8), kCellColors[2]);
    EXPECT_EQ(At(0, 8), kWhite);  // the key border stays out
    // State 4: cell 1 under the dimming overlay.
    lv6::DrawSkinToggle(&r, 4, "", 0);
    const std::uint32_t dim = drawfix::ThemeFixtureColor(1);
    const std::uint32_t weight = drawfix::ThemeFixtureColor(2);
    EXPECT_EQ(At(8, 8), Blend(dim, kCellColors[1], weight));
    // The overlay also covers the pixels that the key border left white, so they are dimmed too.
    EXPECT_EQ(At(0, 8), Blend(dim, kWhite, weight));
    // A picture button in state 4 shows its up cell, dimmed.
    Rect b = MakeRect(30, 30, 80, 54);
    // Icon -1 draws no icon, so the pixel read below belongs to the button's cell.
    lv6::DrawSkinIconButton(&b, 4, -1);
    EXPECT_EQ(At(33, 33), Blend(dim, kCellColors[0], weight));
}

TEST_F(SkinTest, CaptionsSitRightOfTheBoxInTheirStatesColour) {
    LoadFixtures();
    Rect r = MakeRect(0, 10, 200, 30);
    lv6::DrawSkinToggle(&r, 2, "Checked", 0);
    // Theme colour 24 is the caption's colour in state 2. One pixel of exactly this colour is
    // enough, so the test does not depend on the shape of the letters.
    const std::uint32_t on = drawfix::ThemeFixtureColor(24);
    bool inOnColour = false;
    for (int v = 10; v < 31; ++v)
        for (int h = 18; h < 200; ++h) inOnColour |= At(h, v) == on;
    EXPECT_TRUE(inOnColour);
    // The search starts at column 17, one before the caption may begin, so a caption drawn too far
    // left gives 17 and fails. The bounds would also hold for an empty area; the colour check
    // above rules that out.
    const auto [left, right] = InkColumns(MakeRect(17, 10, 200, 31));
    EXPECT_GE(left, 18);
    EXPECT_LT(right, 18 + 60);
}

TEST_F(SkinTest, ToolButtonIconMovesOnePixelWhenDown) {
    LoadFixtures();
    const std::uint32_t icon = IconColor(7);
    // Scans row by row, so it finds the leftmost icon pixel of the topmost row that has one. {-1,
    // -1} means the icon is missing.
    auto firstIconPixel = [&](const Rect& within) {
        for (int v = within.top; v < within.bottom; ++v)
            for (int h = within.left; h < within.right; ++h)
                if (At(h, v) == icon) return std::pair{h, v};
        return std::pair{-1, -1};
    };
    Rect up = MakeRect(0, 0, 24, 24);
    lv6::DrawSkinToolButton(&up, 0, 7);
    // The 18 × 18 box centred in the 24 × 24 cell starts at (3, 3); the
    // icon's colour starts 2 pixels inside it.
    EXPECT_EQ(firstIconPixel(up), (std::pair{5, 5}));
    Rect down = MakeRect(100, 0, 124, 24);
    lv6::DrawSkinToolButton(&down, 1, 7);
    // 100 + 3 + 2 gives column 105 and 3 + 2 gives row 5; the down state adds one to both.
    EXPECT_EQ(firstIconPixel(down), (std::pair{106, 6}));
    EXPECT_EQ(At(101, 20), kCellColors[1]);  // the down cell
    // The marked button draws icon 231 over its icon.
    Rect marked = MakeRect(150, 0, 174, 24);
    lv6::DrawSkinToolButtonMarked(&marked, 0, 7, true);
    // Icon 231 has to be drawn last, or this pixel would still show icon 7.
    EXPECT_EQ(At(158, 12), IconColor(231));
}

TEST_F(SkinTest, PushButtonStretchesOnlyItsMiddleSlice) {
    LoadFixtures();
    // 10-pixel slices, a 200-pixel button: 10 + 180 + 10.
    Rect r = MakeRect(20, 10, 220, 30);
    lv6::DrawSkinPushButton(&r, 0, "", 0);
    EXPECT_EQ(At(25, 15), kCellColors[0]);
    EXPECT_EQ(At(29, 15), kWhite);  // the left slice's own key border
    EXPECT_EQ(At(30, 15), kWhite);  // the middle slice's first (key) column, stretched 18 times
    EXPECT_EQ(At(47, 15), kWhite);
    // The middle slice's eight coloured columns, 18 pixels each, fill 48 to 191. Its last key
    // column then fills 192 to 209, and the right slice starts at 210.
    EXPECT_EQ(At(48, 15), kCellColors[1]);
    EXPECT_EQ(At(191, 15), kCellColors[1]);
    EXPECT_EQ(At(192, 15), kWhite);
    EXPECT_EQ(At(215, 15), kCellColors[2]);
    // Down: slices 3 to 5.
    lv6::DrawSkinPushButton(&r, 1, "", 0);
    EXPECT_EQ(At(25, 15), kCellColors[3]);
    EXPECT_EQ(At(100, 15), kCellColors[4]);
    EXPECT_EQ(At(215, 15), kCellColors[5]);
}

TEST_F(SkinTest, SliderPlacesItsThumbLinearly) {
    LoadFixtures();
    // Track 0..165 (the last 35 pixels hold the value); thumb 10 wide.
    Rect r = MakeRect(0, 10, 200, 30);
    const int travel = 165 - 10;
    struct Case {
        int minimum, maximum, value, left;
    };
    // Travel is 155, so the middle value gives 77.5, cut to 77. An empty range (5 to 5) and a
    // reversed one (20 to 10) both leave the thumb at 0.
    for (const Case& c : {Case{-100, 100, 0, travel / 2}, Case{-100, 100, 100, travel}, Case{10, 20, 10, 0},
                          Case{5, 5, 5, 0}, Case{20, 10, 15, 0}}) {
        Rect all = MakeRect(0, 0, 240, 60);
        // Erasing before each case keeps the search below from finding a thumb left by an earlier
        // one.
        tbx::EraseRect(&all);
        lv6::DrawSkinSlider(&r, 0, static_cast<std::int16_t>(c.minimum), static_cast<std::int16_t>(c.maximum),
                            static_cast<std::int16_t>(c.value));
        int first = -1;
        for (int h = 0; h < 165 && first < 0; ++h)
            if (At(h, 20) == kCellColors[0]) first = h;
        // The thumb's first column is key border, so its colour starts one pixel right of its
        // edge: at 78 when the thumb is at 77.
        EXPECT_EQ(first, c.left + 1) << c.minimum << ".." << c.maximum << " at " << c.value;
    }
    // The alternate thumb is the right half.
    lv6::DrawSkinSlider(&r, 1, 0, 10, 0);
    EXPECT_EQ(At(5, 20), kCellColors[1]);
}

TEST_F(SkinTest, PopupAndComboPutTheArrowAtTheRightEnd) {
    LoadFixtures();
    Rect r = MakeRect(0, 0, 100, 20);
    lv6::DrawSkinPopupMenu(&r, "");
    EXPECT_EQ(At(5, 10), kCellColors[0]);
    EXPECT_EQ(At(50, 10), kCellColors[1]);
    EXPECT_EQ(At(94, 10), kCellColors[2]);
    Rect c = MakeRect(0, 30, 100, 50);
    lv6::DrawComboField(&c, "");
    EXPECT_EQ(At(94, 40), kCellColors[2]);
    EXPECT_EQ(At(50, 40), drawfix::ThemeFixtureColor(20));  // the field's fill
}

TEST_F(SkinTest, IconsComeFromTheirCellOfTheSheet) {
    LoadFixtures();
    // With 20 icons in a row, 45 is 2 × 20 + 5: column 5 of row 2.
    EXPECT_EQ(lv6::SkinIconCell(45), MakeRect(5 * 18, 2 * 18, 6 * 18, 3 * 18));
    lv6::DrawSkinIcon(45, MakeRect(0, 0, 18, 18));
    EXPECT_EQ(At(9, 9), IconColor(45));
    EXPECT_EQ(At(0, 0), kWhite);
    lv6::DrawSkinIcon(-1, MakeRect(20, 0, 38, 18));
    EXPECT_EQ(At(29, 9), kWhite);
    // Centred: an 18 × 18 box fitted into 22 × 20 lands 2 in and 1 down.
    lv6::DrawSkinIconCentered(3, MakeRect(40, 0, 62, 20));
    // The first 2 and the 1 are half of the spare 4 columns and 2 rows; the last 2 on each axis is
    // the border inside the icon's cell.
    EXPECT_EQ(At(40 + 2 + 2, 0 + 1 + 2), IconColor(3));
    EXPECT_EQ(At(40 + 2 + 1, 0 + 1 + 1), kWhite);
}

TEST_F(SkinTest, SectionHeaderStretchesItsFrameAndShowsTheArrowCell) {
    LoadFixtures();
    lv6::DrawSectionHeader(tbx::Point{0, 0}, 1, 8000, true, 200);
    EXPECT_EQ(At(150, 11), kCellColors[0]);
    EXPECT_EQ(At(5 + 15, 11), kCellColors[0]);  // right of the arrow
    EXPECT_EQ(At(5 + 3, 7), kCellColors[1]);    // the open arrow cell
    // Point takes the vertical value first, so {30, 0} moves the header 30 rows down and the arrow
    // pixel from row 7 to row 37.
    lv6::DrawSectionHeader(tbx::Point{30, 0}, 1, 8000, false, 200);
    EXPECT_EQ(At(5 + 3, 37), kCellColors[0]);
}

TEST_F(SkinTest, TrianglesAndPictureTogglesUseTheirStateCells) {
    LoadFixtures();
    lv6::DrawSkinTriangle(MakeRect(0, 0, 12, 12), 2);
    EXPECT_EQ(At(6, 6), kCellColors[2]);
    Rect t = MakeRect(20, 0, 44, 24);
    lv6::DrawSkinIconToggle(&t, 3, -1);
    EXPECT_EQ(At(32, 12), kCellColors[3]);
    // The control-background option paints the rectangle first.
    lv6::PlayerSettings.Set(lv6::settings::SkinnedControls, std::uint8_t{1});
    Rect wide = MakeRect(100, 0, 140, 30);
    lv6::DrawSkinToolToggle(&wide, 0, -1);
    // This pixel lies beyond the cell's colour, so the fill stays visible.
    EXPECT_EQ(At(130, 27), drawfix::ThemeFixtureColor(36));
    EXPECT_EQ(At(100, 0), drawfix::ThemeFixtureColor(36));  // under the key border
}

class SoundMovie final : public lv6::InterfaceSoundMovie {
public:
    void Task() override { ++tasks; }
    bool IsDone() const override { return tasks >= 2; }
    int tasks = 0;
};

TEST_F(SkinTest, InterfaceSoundsRunOnlyWithTheOption) {
    SoundMovie movie;
    lv6::InterfaceSoundSlots[3] = lv6::InterfaceSoundSlot{1, &movie};
    lv6::ServiceInterfaceSounds();
    // The test relies on the option being off at the start: the slot is marked as playing, yet its
    // movie gets no time.
    EXPECT_EQ(movie.tasks, 0);
    lv6::PlayerSettings.Set(lv6::settings::InterfaceSounds, std::uint8_t{1});
    lv6::ServiceInterfaceSounds();
    EXPECT_EQ(movie.tasks, 1);
    EXPECT_EQ(lv6::InterfaceSoundSlots[3].playing, 1);
    lv6::ServiceInterfaceSounds();
    // The second Task makes the movie done, and the same call clears the slot, so IsDone is asked
    // after Task. The next call then passes the slot by and tasks stays at 2.
    EXPECT_EQ(lv6::InterfaceSoundSlots[3].playing, 0);
    lv6::ServiceInterfaceSounds();
    EXPECT_EQ(movie.tasks, 2);
    // The slot points to a local movie, so it has to be emptied before the movie goes out of
    // scope; otherwise the global table would keep a dangling pointer.
    lv6::InterfaceSoundSlots[3] = lv6::InterfaceSoundSlot{};
}

}  // namespace

}  // namespace skin_controls_test
