// The "screens" mode of the edit tour (edit_tour_screens.cpp) under a
// virtual X server, with xdotool (skipped without them): a motion command
// of a screen that is not shown, opened from the outline, brings its screen
// with its path over it and every object's frame and label still drawn;
// File > Open starts on a filter that shows the packed scenarios beside the
// plain one. The pictures stay in the build's
// tests/screenshots/player/edit_tour_screens folder.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/temp_dir.h"
#include "support/xvfb.h"
#include "tests/player/shell/edit_tour_screens_scene.h"
#include "tests/player/shell/edit_tour_test_support.h"

namespace edit_tour_test::screens_test {
namespace {

namespace scene = edit_tour_screens_scene;

QRgb Rgb(const Info& info, const std::string& key) {
    const auto found = info.find(key);
    return found == info.end() || found->second.empty() ? QRgb{0} : static_cast<QRgb>(std::stoul(found->second[0], nullptr, 16));
}

// edit_screens_<name>.png and where it shows the stage.
Picture ScreensShot(const std::string& out, const Info& info, const std::string& name) {
    return PictureOf(out + "/edit_screens_" + name + ".png", info, "edit_screens_" + name);
}

// The outline down the left, the scene window right of it, the command
// editor below the scene window, the tools aside.
lv6write::TestEditingState ScreensLayout() {
    lv6write::TestEditingState editing;
    editing.windowRects[0] = lv6write::TestRect{0, 0, 420, 260};
    editing.windowRects[1] = lv6write::TestRect{0, 280, 300, 280 + 420};
    editing.windowRects[4] = lv6write::TestRect{320, 280, 320 + 360, 280 + 560};
    editing.windowRects[6] = lv6write::TestRect{300, 900, 554, 957};
    return editing;
}

TEST(PlayerEditTourScreens, AnotherScreensMotionCommandBringsItsScreenAndFileOpenShowsEveryScenarioKind) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    if (testsupport::FindInPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    lv6test::TempDir dir;
    const lv6write::TestScenario s = scene::ScreensScenario();
    const std::string file = dir.Write("screens.lv6", lv6write::PlainScenarioBytes(s, ScreensLayout()));
    // Beside it, a packed scenario as the demonstrations are, and a file of
    // no scenario kind.
    lv6write::TestScenario packed = s;
    packed.header.playerDocument = 1;
    dir.Write("demo.lvp", lv6write::PackedScenarioBytes(packed));
    dir.Write("notes.txt", "not a scenario");
    const std::string out = FreshTourFolder("edit_tour_screens");
    EXPECT_EQ(RunEditTour(xvfb, file, out, scene::kTitleRgb, "screens"), 0);
    const Info info = ReadInfo(out + "/edit_screens.txt");

    // Opened on the Title screen.
    const Picture title = ScreensShot(out, info, "title");
    EXPECT_EQ(Ints(info, "title_state"), (std::vector<int>{scene::kTitleId, 0}));
    EXPECT_TRUE(title.Near(4, 4, scene::kTitleRgb, 6)) << std::hex << title.At(4, 4);

    // The Game screen came with the command: its colour, the path's points
    // in their squares, the ball with its dotted frame and its label.
    const Picture path = ScreensShot(out, info, "ball_path");
    EXPECT_EQ(Ints(info, "ball_path_state"), (std::vector<int>{scene::kGameId, 1}));
    EXPECT_TRUE(path.Near(4, 4, scene::kGameRgb, 6)) << std::hex << path.At(4, 4);
    const QRgb square = Rgb(info, "square_rgb");
    for (const auto& point : scene::kPathPoints) {
        const int x = static_cast<int>(point[0]), y = static_cast<int>(point[1]);
        EXPECT_TRUE(path.Near(x, y, square)) << x << "," << y << " " << std::hex << path.At(x, y);
    }
    const lv6write::TestRect ball = scene::kBall;
    EXPECT_TRUE(path.Near((ball.left + ball.right) / 2, (ball.top + ball.bottom) / 2, scene::kBallRgb, 6));
    int dots = 0;
    for (int x = ball.left + 4; x < ball.right - 4; ++x) dots += lv6test::ColourDistance(path.At(x, ball.top), 0) < 100;
    EXPECT_GT(dots, (ball.right - ball.left) / 4) << "the ball's dotted frame";
    EXPECT_TRUE(path.Near(ball.left + 4, ball.bottom + 2, Rgb(info, "label_rgb"), 6)) << "the ball's label";

    // File > Open began on the filter of every kind: the packed scenario
    // shows beside the plain one, the text file does not.
    const auto filter = info.find("dialog_filter");
    ASSERT_NE(filter, info.end());
    ASSERT_GE(filter->second.size(), 2u);
    EXPECT_EQ(filter->second[0] + " " + filter->second[1], "All scenarios") << "the filter it starts on";
    const auto shows = info.find("dialog_shows");
    ASSERT_NE(shows, info.end());
    const std::vector<std::string>& names = shows->second;
    for (const std::string name : {"screens.lv6", "demo.lvp"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(std::find(names.begin(), names.end(), "notes.txt"), names.end());
}

}  // namespace
}  // namespace edit_tour_test::screens_test
