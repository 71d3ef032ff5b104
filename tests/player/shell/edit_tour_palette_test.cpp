// The "palette" mode of the edit tour (edit_tour_palette.cpp) under a
// virtual X server, with xdotool (skipped without them): the inspector
// palette's six headers, a section opened by its header, the palette
// scrolled by its bar, and a hint in the tip window.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/temp_dir.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::palette_test {
namespace {

TEST_F(PlayerEditTourSteps, ThePaletteShowsItsHeadersOpensASectionScrollsAndSetsAHint) {
    lv6test::TempDir dir;
    lv6write::TestScenario s = OneScreenScenario();
    lv6write::TestEditingState editing;
    editing.windowRects[1] = lv6write::TestRect{20, 20, 20 + 300, 20 + 400};
    const std::string file = dir.Write("edited.lv6", lv6write::PlainScenarioBytes(s, editing));
    const std::vector<std::string> names = {"palette", "palette_open", "palette_scrolled", "palette_tip", "palette_hint"};
    const int status = RunTourOn(file, kScreenRgb, "edit_tour", "edit_", names, "palette", "edit_palette.txt");
    if (status == -1) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    EXPECT_EQ(status, 0);
    ASSERT_EQ(info["header_rgb"].size(), 2u);
    const QRgb row2 = static_cast<QRgb>(std::stoul(info["header_rgb"][0], nullptr, 16));
    const QRgb row8 = static_cast<QRgb>(std::stoul(info["header_rgb"][1], nullptr, 16));

    // The palette's client (left top right bottom) and scroll in a picture.
    struct Palette {
        QImage image;
        int left = 0, top = 0, right = 0, bottom = 0, scroll = 0;
        QRgb At(int h, int row) const { return image.pixel(left + h, top + row - scroll) & 0xFFFFFF; }
        bool Shows(int row) const { return top + row - scroll >= top && top + row - scroll < bottom; }
    };
    const auto shot = [&](const std::string& name) {
        Palette p;
        p.image = QImage(QString::fromStdString(out + "/edit_" + name + ".png"));
        const std::vector<int> at = Ints(name);
        EXPECT_FALSE(p.image.isNull()) << name;
        EXPECT_EQ(at.size(), 5u) << name;
        if (at.size() == 5) p.left = at[0], p.top = at[1], p.right = at[2], p.bottom = at[3], p.scroll = at[4];
        return p;
    };
    // A header from offscreen row `top`: the picture's rows 2 and 8, and
    // not the row above it.
    const auto header = [&](const Palette& p, int top) {
        const bool rows = lv6test::ColourDistance(p.At(2, top + 2), row2) <= 6 &&
                          lv6test::ColourDistance(p.At(2, top + 8), row8) <= 6;
        return rows && (top == p.scroll || lv6test::ColourDistance(p.At(2, top - 1), row8) > 60);
    };
    {
        SCOPED_TRACE("edit_palette.png: Windows > Inspector palette, six headers");
        const Palette p = shot("palette");
        ASSERT_FALSE(p.image.isNull());
        EXPECT_EQ(p.right - p.left, 262);
        EXPECT_EQ(p.bottom - p.top, 445);
        for (const int top : {0, 330, 353, 376, 399, 422})
            EXPECT_TRUE(header(p, top)) << top << " " << std::hex << p.At(2, top + 2);
        // Section 0 open and empty: the background, no header.
        EXPECT_FALSE(header(p, 200));
        EXPECT_GT(lv6test::ColourDistance(p.At(100, 200), row8), 60);
    }
    int scrollRange = 0;
    {
        SCOPED_TRACE("edit_palette_open.png: section 3 opened by its header");
        const Palette p = shot("palette_open");
        ASSERT_FALSE(p.image.isNull());
        EXPECT_EQ(Ints("section3_open"), std::vector<int>{1});
        // As tall as the screen lets it be: the content (737) goes on below.
        EXPECT_EQ(p.bottom, 768);
        scrollRange = 737 - (p.bottom - p.top);
        EXPECT_GT(scrollRange, 0);
        EXPECT_TRUE(header(p, 376));
        EXPECT_TRUE(p.Shows(376 + 315 + 8));
        EXPECT_TRUE(header(p, 376 + 315)) << std::hex << p.At(2, 376 + 315 + 2);
        EXPECT_FALSE(header(p, 376 + 100));
    }
    {
        SCOPED_TRACE("edit_palette_scrolled.png: its bar's lower arrow held");
        const Palette p = shot("palette_scrolled");
        ASSERT_FALSE(p.image.isNull());
        EXPECT_GT(p.scroll, 0);
        EXPECT_LE(p.scroll, scrollRange);
        EXPECT_TRUE(header(p, 376 + 315)) << std::hex << p.At(2, 376 + 315 + 2);
        // The headers moved up by the scroll.
        EXPECT_TRUE(header(p, 376));
        EXPECT_TRUE(header(p, 330));
    }
    {
        SCOPED_TRACE("edit_palette_hint.png: the pointer on section 1's header sets its hint in the tip window");
        const Palette tip = shot("palette_tip"), hint = shot("palette_hint");
        ASSERT_FALSE(tip.image.isNull());
        ASSERT_FALSE(hint.image.isNull());
        ASSERT_EQ(info["text_rgb"].size(), 1u);
        const QRgb text = static_cast<QRgb>(std::stoul(info["text_rgb"][0], nullptr, 16));
        // The tip's text colour inside the tip window where it showed
        // nothing before.
        const std::vector<int> tipRect = Ints("tip");
        ASSERT_EQ(tipRect.size(), 4u);
        EXPECT_GT(tipRect[2] - tipRect[0], 100);
        int count = 0;
        for (int v = std::max(tipRect[1], 0); v < std::min(tipRect[3], hint.image.height()); ++v)
            for (int h = std::max(tipRect[0], 0); h < std::min(tipRect[2], hint.image.width()); ++h) {
                const QRgb now = hint.image.pixel(h, v) & 0xFFFFFF;
                count += now != (tip.image.pixel(h, v) & 0xFFFFFF) && lv6test::ColourDistance(now, text) <= 60;
            }
        EXPECT_GE(count, 20);
        const std::vector<int> noted = Ints("hint");
        ASSERT_EQ(noted.size(), 5u);
        EXPECT_GE(noted[0], 20);
    }
}

}  // namespace
}  // namespace edit_tour_test::palette_test
