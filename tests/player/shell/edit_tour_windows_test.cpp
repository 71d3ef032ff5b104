// The "windows" mode of the edit tour (edit_tour_windows.cpp) under a
// virtual X server, with xdotool (skipped without them): the scene window
// scrolled by the wheel, its arrows and its thumb, the outline by the
// wheel; the windows opened beside each other, hidden by Alt+F4 and
// Windows > Scene, and the media browser maximised clear of the palette.

#include <gtest/gtest.h>

#include <QImage>

#include <map>
#include <string>
#include <vector>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::windows_test {
namespace {

// A screen larger than its window, its top-left corner at the view's, the
// outline of forty sequences down the left and the tools
// window's place over it: the wheel, Shift and the wheel, a click and a
// hold on an arrow, the thumb dragged both ways and the wheel over the
// outline scroll; the tools window opens beside the others and Alt+F4 hides
// it; Windows > Scene hides the scene window behind the outline and shows
// it; the palette comes back whole after Alt+F4; the media browser
// maximised keeps clear of the palette.
TEST_F(PlayerEditTourSteps, TheWindowsScrollOpenBesideEachOtherAndClose) {
    lv6test::TempDir dir;
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = 1200;
    s.height = 1600;
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    for (std::uint16_t n = 2; n <= 40; ++n) {
        s.sequences.push_back(lv6write::TestSequence{"Act " + std::to_string(n), n});
        lv6write::TestScreen screen = s.screens[0];
        screen.name = "Screen " + std::to_string(n);
        screen.id = n;
        screen.sequenceId = n;
        s.screens.push_back(screen);
    }
    lv6write::TestEditingState editing;
    editing.windowRects[0] = lv6write::TestRect{0, 0, 600, 250};
    editing.windowRects[1] = lv6write::TestRect{10, 260, 470, 760};
    editing.windowRects[2] = lv6write::TestRect{480, 260, 720, 700};
    editing.windowRects[3] = lv6write::TestRect{40, 762, 520, 1024};
    // Over the outline.
    editing.windowRects[6] = lv6write::TestRect{102, 119, 356, 176};
    editing.shownFlags[0] = 1;
    const std::string file = dir.Write("windows.lv6", lv6write::PlainScenarioBytes(s, editing));
    const std::vector<std::string> names = {"open",          "wheel",        "across",         "arrow_click",
                                            "arrow_held",    "thumb_down",   "thumb_up",       "outline_wheel",
                                            "tools_closed",  "scene_hidden", "scene_shown",    "palette",
                                            "palette_closed", "palette_again", "browser",       "browser_max"};
    const int status = RunTourOn(file, kScreenRgb, "edit_tour", "edit_windows_", names, "windows", "edit_windows.txt");
    if (status == -1) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    EXPECT_EQ(status, 0);
    std::map<std::string, QImage> shot;
    for (const std::string& name : names) {
        shot[name] = QImage(QString::fromStdString(out + "/edit_windows_" + name + ".png"));
        ASSERT_FALSE(shot[name].isNull()) << name;
    }
    const auto rect = [&](const std::string& key) {
        const std::vector<int> r = Ints(key);
        return r.size() == 4 ? r : std::vector<int>{0, 0, 0, 0};
    };
    const auto disjoint = [](const std::vector<int>& a, const std::vector<int>& b) {
        return a[2] <= b[0] || b[2] <= a[0] || a[3] <= b[1] || b[3] <= a[1];
    };
    // The screen's colour at a point of the scene window's client, in a
    // picture.
    const std::vector<int> scene = rect("open_scene");
    const auto screenAt = [&](const std::string& name, int h, int v) {
        return lv6test::ColourDistance(shot[name].pixel(scene[0] + 1 + h, scene[1] + 20 + v) & 0xFFFFFF, kScreenRgb) <= 40;
    };

    {
        SCOPED_TRACE("edit_windows_open.png: the tools window beside the outline and the scene window");
        const std::vector<int> tools = rect("open_tools"), outline = rect("open_outline");
        EXPECT_NE(tools, (std::vector<int>{119, 102, 176, 356}));
        EXPECT_TRUE(disjoint(tools, outline));
        EXPECT_TRUE(disjoint(tools, scene));
        EXPECT_EQ(Ints("open_scroll"), (std::vector<int>{0, 0, 0, 0}));
        EXPECT_TRUE(screenAt("open", 5, 5));
    }
    {
        SCOPED_TRACE("edit_windows_wheel.png, _across.png, _arrow_click.png: a notch, Shift and a notch, a click");
        // A notch away from the person: 48 pixels of the margin above the
        // screen's top edge come into view.
        EXPECT_EQ(Ints("wheel_scroll"), (std::vector<int>{0, -48, 0, 0}));
        EXPECT_FALSE(screenAt("wheel", 60, 40));
        EXPECT_TRUE(screenAt("wheel", 60, 56));
        EXPECT_EQ(Ints("across_scroll"), (std::vector<int>{-48, -48, 0, -48}));
        EXPECT_FALSE(screenAt("across", 40, 60));
        EXPECT_TRUE(screenAt("across", 56, 60));
        // The down arrow clicked once: one line of 16 pixels.
        EXPECT_EQ(Ints("arrow_click_scroll"), (std::vector<int>{-48, -32, -48, -48}));
        EXPECT_FALSE(screenAt("arrow_click", 60, 24));
        EXPECT_TRUE(screenAt("arrow_click", 60, 40));
    }
    {
        // The pace the lines come at is the scroll bars' own test's, on the
        // fake clock.
        SCOPED_TRACE("edit_windows_arrow_held.png: ten lines held");
        const std::vector<int> scroll = Ints("arrow_held_scroll");
        ASSERT_EQ(scroll.size(), 4u);
        EXPECT_GE(scroll[1] - scroll[3], 10 * 16);
        EXPECT_TRUE(screenAt("arrow_held", 60, 5));
    }
    for (const char* name : {"thumb_down", "thumb_up"}) {
        SCOPED_TRACE(std::string("edit_windows_") + name + ".png: the thumb stays under the pointer");
        const std::string key = name;
        const std::vector<int> thumb = rect(key + "_thumb"), target = Ints(key + "_target");
        ASSERT_EQ(target.size(), 1u);
        EXPECT_GE(target[0], thumb[1]);
        EXPECT_LT(target[0], thumb[3]);
        const std::vector<int> scroll = Ints(key + "_scroll");
        ASSERT_EQ(scroll.size(), 4u);
        if (key == "thumb_up")
            EXPECT_LT(scroll[1], scroll[3] - 200);
        else
            EXPECT_GT(scroll[1], scroll[3] + 200);
        // The thumb is drawn there: its middle is not the track's colour
        // above and below it.
        const QImage& image = shot[name];
        const int h = (thumb[0] + thumb[2]) / 2;
        EXPECT_NE(image.pixel(h, (thumb[1] + thumb[3]) / 2), image.pixel(h, thumb[1] - 20));
    }
    EXPECT_EQ(Ints("outline_wheel_value"), std::vector<int>{3});
    {
        SCOPED_TRACE("edit_windows_tools_closed.png: Alt+F4 hides the tools window");
        EXPECT_EQ(Ints("tools_closed_shown"), std::vector<int>{0});
        const std::vector<int> was = rect("tools_closed_was");
        const std::vector<QRgb> there = Area(shot["tools_closed"], was[0] + 2, was[1] + 22, was[2] - 2, was[3] - 2);
        const std::vector<QRgb> before = Area(shot["outline_wheel"], was[0] + 2, was[1] + 22, was[2] - 2, was[3] - 2);
        EXPECT_GT(Differing(there, before), 200);
    }
    {
        SCOPED_TRACE("edit_windows_scene_hidden.png, _scene_shown.png: Windows > Scene behind the outline");
        EXPECT_EQ(Ints("scene_hidden_shown"), std::vector<int>{0});
        EXPECT_FALSE(screenAt("scene_hidden", 200, 200));
        EXPECT_EQ(Ints("scene_shown_shown"), std::vector<int>{1});
        EXPECT_TRUE(screenAt("scene_shown", 200, 200));
    }
    {
        SCOPED_TRACE("edit_windows_palette_again.png: reopened after Alt+F4, every header whole");
        for (const char* name : {"palette", "palette_again"}) {
            const std::string key = name;
            const std::vector<int> client = Ints(key + "_palette_client"), tops = Ints(key + "_header_tops"),
                                   height = Ints(key + "_header_height");
            ASSERT_EQ(client.size(), 5u);
            ASSERT_EQ(tops.size(), 6u);
            ASSERT_EQ(height.size(), 1u);
            EXPECT_LE(client[1] + tops[5] + height[0] - client[4], client[3]) << name;
            // Each header's row 2 the same colour in the picture.
            const QRgb first = shot[name].pixel(client[0] + 2, client[1] + tops[0] + 2 - client[4]);
            for (int top : tops) EXPECT_EQ(shot[name].pixel(client[0] + 2, client[1] + top + 2 - client[4]), first) << name;
        }
        EXPECT_TRUE(Ints("palette_closed_palette_client").empty());
    }
    {
        SCOPED_TRACE("edit_windows_browser_max.png: maximised, clear of the palette");
        const std::vector<int> browser = rect("browser_max_browser_client"), palette = rect("browser_max_palette");
        const std::vector<int> popup = rect("browser_max_browser_popup");
        EXPECT_GT(browser[2] - browser[0], rect("browser_browser")[2] - rect("browser_browser")[0]);
        EXPECT_TRUE(disjoint(browser, palette));
        EXPECT_TRUE(disjoint(popup, palette));
        EXPECT_LE(popup[2], palette[0]);
    }
}

}  // namespace
}  // namespace edit_tour_test::windows_test
