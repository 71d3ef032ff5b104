// The HTML placeholder drawn into a world: frame and diagonals inside the
// object's frame, the name cut to the box, plain placeholders erased, and
// nothing for an index of -1.
#include <string>

#include <gtest/gtest.h>

#include "player/authoring/media/html_placeholder.h"
#include "player/model/media_records.h"
#include "player/model/object_records.h"
#include "player/model/player_settings.h"
#include "player/model/scenario.h"
#include "player/model/screens.h"
#include "player/toolbox/copy_bits.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pen.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/shapes.h"
#include "support/player/scenario_fixture.h"

namespace html_placeholder_test {
namespace {

using tbx::MakeRect;
using tbx::Rect;

// Draws the HTML placeholder into an offscreen world 100 pixels wide and 80 high, then reads
// single pixels back to check its lines, name, colours and limits. The fixture builds a scenario
// with one HTML media and one object that shows it, and keeps the indices of both for the drawing
// calls. Drawing goes to the current port, so a scoped port makes the world current around it.
// Tests that draw more than once wipe the world to white in between where an earlier picture would
// disturb the next check.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;

class HtmlPlaceholderTest : public lv6test::ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ASSERT_NE(lv6::AddSequenceRecord("Main"), nullptr);
        ASSERT_NE(lv6::AddScreenRecord(MakeRect(0, 0, 100, 80), false), nullptr);
        // The increment claims the next slot before the record is reached, so the index saved
        // further down is the one of this record.
        lv6::MediaRecord& media = lv6::MediaListAt(++lv6::TheScenario.LastMediaIndex);
        media.Clear();
        media.SetId(7);
        media.SetKind(lv6::kMediaHtml);
        media.SetName("Accueil");
        mediaIndex = lv6::TheScenario.LastMediaIndex;
        ASSERT_NE(lv6::AddObjectRecord(0, kObject, false, false), nullptr);
        objectIndex = lv6::TheScenario.LastObjectIndex;
        // The object refers to its media by id (7), while the drawing call takes list indices; the
        // two are not interchangeable.
        lv6::ObjectListAt(objectIndex).SetMediaId(7);
        Clear();
    }
    void TearDown() override {
        // The setting is shared by the tests, so it goes back to 0 here; left at 1, the next test
        // would get a plain erased box instead of lines and a name.
        lv6::PlayerSettings.Set(lv6::settings::PlainPlaceholders, std::uint8_t{0});
        ScenarioTest::TearDown();
    }

    void Clear() {
        // Erasing works on the current port with its background colour, so the world is made
        // current and its background set to white first. The port that was current before returns
        // when this goes out of scope.
        tbx::ScopedPort keep(world.get());
        tbx::BackColor(tbx::whiteColor);
        tbx::EraseRect(&world.get()->portRect);
    }
    void Draw(std::int16_t media, std::int16_t object) {
        tbx::ScopedPort keep(world.get());
        lv6::DrawHtmlPlaceholder(media, object, kObject);
    }
    // The mask drops the top byte of the 32-bit pixel, so comparisons see red, green and blue
    // alone.
    std::uint32_t Pixel(int h, int v) const { return tbx::ReadPixel(world.pixels(), h, v) & 0xFFFFFF; }
    // Whether (h, v) or a pixel above or below it has the colour: a line
    // steps where it will.
    bool Near(int h, int v, std::uint32_t colour) const {
        // Reads one row either side, so v must lie between 1 and 78 to stay inside the world.
        return Pixel(h, v - 1) == colour || Pixel(h, v) == colour || Pixel(h, v + 1) == colour;
    }
    bool AllWhite() const {
        for (int v = 0; v < 80; ++v)
            for (int h = 0; h < 100; ++h)
                if (Pixel(h, v) != kWhite) return false;
        return true;
    }

    // The fields are not in the order MakeRect takes (left, top, right, bottom). The box is 80
    // wide and 60 high; right 90 and bottom 70 are exclusive, so its last pixel is (89, 69).
    static constexpr Rect kObject{10, 10, 70, 90};  // top, left, bottom, right
    tbx::ScopedGWorld world{MakeRect(0, 0, 100, 80), 32};
    std::int16_t mediaIndex = -1;
    std::int16_t objectIndex = -1;
};

TEST_F(HtmlPlaceholderTest, FramedCrossedAndNamedInsideTheObjectsFrame) {
    // The object's own frame width pushes the placeholder inwards: with 2 the edges move from 10
    // and 90 to 12 and 88.
    for (int frame : {0, 2}) {
        SCOPED_TRACE(frame);
        // Without this the lines of the first pass, at columns 10 and 89, would still be there in
        // the second.
        Clear();
        lv6::ObjectListAt(objectIndex).SetFrame(static_cast<std::uint16_t>(frame));
        Draw(mediaIndex, objectIndex);
        const int left = 10 + frame, right = 90 - frame, top = 10 + frame;
        // The frame inside the rectangle, nothing outside it.
        EXPECT_EQ(Pixel(left, 40), kBlack);
        EXPECT_EQ(Pixel(right - 1, 40), kBlack);
        EXPECT_EQ(Pixel(50, top), kBlack);
        if (frame > 0) {
            // For a frame of 2 these are columns 11 and 88, which belong to the object's frame and
            // must stay untouched.
            EXPECT_EQ(Pixel(left - 1, 40), kWhite);
            EXPECT_EQ(Pixel(right, 40), kWhite);
        }
        EXPECT_EQ(Pixel(5, 5), kWhite);
        // Both diagonals: they cross at the centre.
        EXPECT_TRUE(Near(30, 10 + (30 - 10) * 60 / 80, kBlack));
        // Both points come out at row 25: 10 + 20 * 60 / 80. With a frame of 2 the diagonal runs
        // from (12, 12) to (88, 68) and passes column 30 at about 25.3, so one expected row with a
        // tolerance of 1 serves both widths.
        EXPECT_TRUE(Near(70, 10 + (90 - 70) * 60 / 80, kBlack));
        EXPECT_TRUE(Near(50, 40, kBlack));
        // Lies between the diagonals above their crossing, so white here shows that the
        // placeholder is drawn as lines and not filled.
        EXPECT_EQ(Pixel(50, 25), kWhite);
    }
}

TEST_F(HtmlPlaceholderTest, TheNameSitsAboveTheBottomAndIsCutToTheBox) {
    // Holds the same placeholder without a name. Frame and diagonals are equal in both pictures,
    // so the pixels that differ belong to the name.
    tbx::ScopedGWorld unnamed(MakeRect(0, 0, 100, 80), 32);
    lv6::MediaListAt(mediaIndex).SetName("");
    Draw(mediaIndex, objectIndex);
    // Must come before the loop, which wipes the world and draws over the picture being copied.
    tbx::CopyBits(world.pixels(), unnamed.pixels(), &world.get()->portRect, &world.get()->portRect, 0, nullptr);
    for (const char* name : {"Accueil", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"}) {
        SCOPED_TRACE(name);
        Clear();
        lv6::MediaListAt(mediaIndex).SetName(name);
        Draw(mediaIndex, objectIndex);
        int written = 0;
        int lowest = -1;
        int rightmost = -1;
        for (int v = 0; v < 80; ++v) {
            for (int h = 0; h < 100; ++h) {
                // Where the name crosses a black line the colours are equal and the pixel is not
                // counted, so the total is a lower bound on what the text covers.
                if (Pixel(h, v) == (tbx::ReadPixel(unnamed.pixels(), h, v) & 0xFFFFFF)) continue;
                ++written;
                lowest = std::max(lowest, v);
                rightmost = std::max(rightmost, h);
            }
        }
        // Guards the upper bounds below: with nothing written, lowest and rightmost would stay at
        // -1 and pass them.
        EXPECT_GT(written, 20);
        // Baseline 5 above the bottom edge (70): descenders at most reach it.
        EXPECT_LT(lowest, 70);
        EXPECT_GE(lowest, 60);
        // The long name is far wider than the 80-pixel box, so it has to be cut to stay left of
        // column 90.
        EXPECT_LT(rightmost, 90);
    }
}

TEST_F(HtmlPlaceholderTest, DrawnInTheCurrentColourWhichIsBlackAfterwards) {
    tbx::GWorldPtr before = nullptr;
    {
        tbx::ScopedPort keep(world.get());
        // Colour channels have 16 bits here, so 65535 is full red and reads back as 0xFF0000.
        const tbx::RGBColor red{65535, 0, 0};
        tbx::RGBForeColor(&red);
        // Called directly and not through the Draw helper, because the colour has to be set, used
        // and read back while the same port is current.
        lv6::DrawHtmlPlaceholder(mediaIndex, objectIndex, kObject);
        tbx::RGBColor after{};
        tbx::GetForeColor(&after);
        EXPECT_EQ(after.red, 0);
        EXPECT_EQ(after.green, 0);
        EXPECT_EQ(after.blue, 0);
        tbx::GDHandle device = nullptr;
        // Read while the scoped port is still in force, so it tells which world the drawing left
        // current; after the scope ends the earlier port would be back.
        tbx::GetGWorld(&before, &device);
    }
    EXPECT_EQ(before, world.get());
    EXPECT_EQ(Pixel(10, 40), kRed);
}

TEST_F(HtmlPlaceholderTest, PlainPlaceholdersEraseEvenWithoutIndices) {
    lv6::PlayerSettings.Set(lv6::settings::PlainPlaceholders, std::uint8_t{1});
    // The second pass has no media. Erasing must still happen, while without the setting an index
    // of -1 draws nothing.
    for (std::int16_t media : {mediaIndex, std::int16_t{-1}}) {
        Clear();
        {
            tbx::ScopedPort keep(world.get());
            // A green background tells an erased box apart from the white that Clear left behind.
            const tbx::RGBColor green{0, 65535, 0};
            tbx::RGBBackColor(&green);
            lv6::DrawHtmlPlaceholder(media, objectIndex, kObject);
            tbx::BackColor(tbx::whiteColor);
        }
        EXPECT_EQ(Pixel(10, 10), kGreen);
        EXPECT_EQ(Pixel(50, 40), kGreen);
        // The last pixel inside the box; with (10, 10) and the white check at column 90 it pins
        // the exclusive edges.
        EXPECT_EQ(Pixel(89, 69), kGreen);
        EXPECT_EQ(Pixel(90, 40), kWhite);
    }
}

TEST_F(HtmlPlaceholderTest, AnIndexOfMinusOneDrawsNothing) {
    Draw(-1, objectIndex);
    EXPECT_TRUE(AllWhite());
    // No wipe is needed in between: the check above has just shown the world to be white still.
    Draw(mediaIndex, -1);
    EXPECT_TRUE(AllWhite());
}

}  // namespace
}  // namespace html_placeholder_test
