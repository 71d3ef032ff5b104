// The "tools" mode of the edit tour (edit_tour_tools.cpp) under a virtual X
// server, with xdotool (skipped without them): the tools window floats
// beside the scene window, its buttons answer presses, and docked in the
// scene window's strip it shows the same icons.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "support/player/temp_dir.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::tools_test {
namespace {

using PlayerEditTools = PlayerEditTourSteps;

TEST_F(PlayerEditTools, TheToolsFloatBesideTheSceneAnswerPressesAndDockInTheStrip) {
    lv6test::TempDir dir;
    lv6write::TestScenario s = OneScreenScenario();
    s.screens[0].name = "First";
    lv6write::TestScreen second = s.screens[0];
    second.name = "Second";
    second.id = 2;
    second.background = lv6write::WideColor(0x66CC33);
    s.screens.push_back(second);
    lv6write::TestEditingState editing;
    // The scene window wide enough for the docked strip's 526 pixels; the
    // tools window right of it.
    editing.windowRects[1] = lv6write::TestRect{40, 20, 40 + 300, 20 + 600};
    editing.windowRects[6] = lv6write::TestRect{120, 700, 374, 757};
    const std::string file = dir.Write("tools.lv6", lv6write::PlainScenarioBytes(s, editing));
    const std::vector<std::string> shots = {"window", "press", "next", "docked"};
    const int status = RunTourOn(file, kScreenRgb, "edit_tour", "edit_tools_", shots, "tools", "edit_tools.txt");
    if (status == -1) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    EXPECT_EQ(status, 0);
    std::map<std::string, QImage> shot;
    for (const std::string& name : shots) {
        shot[name] = QImage(QString::fromStdString(out + "/edit_tools_" + name + ".png"));
        ASSERT_FALSE(shot[name].isNull()) << name;
    }

    // A top-level tool window of the frame at its own place on the screen,
    // not a sub-window of the frame's client; its client under a 19-pixel
    // caption and a 1-pixel border.
    EXPECT_EQ(Ints("floating"), (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(Ints("tools_frame"), (std::vector<int>{700, 120, 757, 354}));
    const std::vector<int> client = Ints("tools_client");
    ASSERT_EQ(client, (std::vector<int>{701, 140, 756, 354}));
    // A button's cell (own-window rectangle) in a picture.
    const auto cell = [&](const char* name, int l, int t, int r, int b) {
        return Area(shot[name], client[0] + l, client[1] + t, client[0] + r, client[1] + b);
    };
    // Tool 3 pressed: its cell and tool 1's (let up) change, tool 10's not.
    EXPECT_EQ(Ints("tool"), std::vector<int>{3});
    EXPECT_GT(Differing(cell("window", 26, 43, 51, 62), cell("press", 26, 43, 51, 62)), 20);
    EXPECT_GT(Differing(cell("window", 1, 1, 25, 20), cell("press", 1, 1, 25, 20)), 20);
    EXPECT_EQ(Differing(cell("window", 26, 1, 51, 20), cell("press", 26, 1, 51, 20)), 0);
    // Next: the second screen, whose title the scene window shows; previous
    // is no longer dimmed and next is.
    std::string title;
    for (const std::string& word : info.count("title") ? info.at("title") : std::vector<std::string>{}) title += word;
    EXPECT_EQ(title, "Second");
    EXPECT_GT(Differing(cell("press", 1, 85, 25, 104), cell("next", 1, 85, 25, 104)), 20);
    EXPECT_GT(Differing(cell("press", 26, 85, 51, 104), cell("next", 26, 85, 51, 104)), 20);
    EXPECT_EQ(Differing(cell("press", 26, 43, 51, 62), cell("next", 26, 43, 51, 62)), 0);

    // Docked: the tools window gone from its place (one flat colour there),
    // the buttons in the scene window's strip from (2, 2): each icon's
    // tile as in the tools window, at the same place in its button.
    EXPECT_EQ(Ints("tools_shown"), std::vector<int>{0});
    const std::vector<QRgb> aside = cell("docked", 0, 0, 55, 214);
    EXPECT_EQ(std::count(aside.begin(), aside.end(), aside.front()), static_cast<long>(aside.size()));
    const std::vector<int> docked = Ints("docked_client");
    ASSERT_EQ(docked.size(), 4u);
    struct Button {
        int ownLeft, ownTop, dockedLeft, pressed;
    };
    for (const Button& b : {Button{0, 0, 2, 0}, Button{25, 0, 27, 0}, Button{0, 21, 52, 0}, Button{25, 42, 132, 1}}) {
        SCOPED_TRACE(std::to_string(b.dockedLeft));
        // The icon's 18-pixel box 3 pixels into the button's 24-pixel cell
        // (one more down and right when pressed), its tile 2 further in.
        const int in = 3 + 2 + b.pressed;
        const std::vector<QRgb> own =
            cell("press", b.ownLeft + in, b.ownTop + in, b.ownLeft + in + 14, b.ownTop + in + 14);
        const std::vector<QRgb> strip =
            Area(shot["docked"], docked[0] + b.dockedLeft + in, docked[1] + 2 + in, docked[0] + b.dockedLeft + in + 14,
                 docked[1] + 2 + in + 14);
        EXPECT_GT(std::count(own.begin(), own.end(), QRgb{0xFFFFFF}), 10);
        EXPECT_EQ(Differing(own, strip), 0);
    }
}

}  // namespace
}  // namespace edit_tour_test::tools_test
