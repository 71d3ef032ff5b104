// LV6Player --edit on a plain scenario, in a real window under a virtual X
// server (skipped when xvfb-run is missing): the editing frame shows its
// menu bar and the scene window shows the stage, the screen's colour over
// the scene and the margin's checker beside it. The picture stays in the
// build's tests/screenshots/player/edit_tour folder.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "player/data/tools/writer/plain_scenario_writer.h"
#include "support/player/colour_distance.h"
#include "support/player/scenario_writer.h"
#include "support/player/temp_dir.h"
#include "support/xvfb.h"

namespace edit_tour_test {
namespace {

constexpr QRgb kScreenRgb = 0x3366CC;
constexpr int kWidth = 320;
constexpr int kHeight = 200;

TEST(PlayerEditTour, TheFrameHasItsMenusAndTheSceneWindowShowsTheStage) {
    const std::string xvfb = testsupport::FindInPath("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
    lv6test::TempDir dir;
    lv6write::TestScenario s;
    s.header.playerDocument = 0;
    s.width = kWidth;
    s.height = kHeight;
    lv6test::AddOneScreen(s, lv6write::WideColor(kScreenRgb));
    // The scene window wide enough to show the margin right of the scene.
    lv6write::TestEditingState editing;
    editing.windowRects[1] = lv6write::TestRect{20, 40, 20 + 320, 40 + 460};
    const std::string file = dir.Write("edited.lv6", lv6write::PlainScenarioBytes(s, editing));
    const std::string out = std::string(LV6_TOUR_DIR) + "/edit_tour";
    std::filesystem::create_directories(out);
    std::filesystem::remove(out + "/edit_frame.png");
    std::filesystem::remove(out + "/edit_frame.txt");

    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(kScreenRgb));
    ASSERT_EQ(testsupport::RunUnderXvfb(xvfb, {LV6_EDIT_TOUR, file, out, colour}), 0);

    std::ifstream info(out + "/edit_frame.txt");
    int left = -1, top = -1, h = 0, v = 0;
    int viewLeft = 0, viewTop = 0, viewRight = 0, viewBottom = 0;
    std::string white, checker, titles;
    info >> left >> top >> h >> v >> viewLeft >> viewTop >> viewRight >> viewBottom >> white >> checker;
    std::getline(info >> std::ws, titles);
    ASSERT_GE(left, 0);
    ASSERT_GE(top, 0);
    EXPECT_EQ(titles, "File Edit Object Windows");

    const QImage shot(QString::fromStdString(out + "/edit_frame.png"));
    ASSERT_FALSE(shot.isNull());
    // Stage point (x, y) shows at window point (x - h, y - v).
    const auto at = [&](int x, int y) { return shot.pixel(left + x - h, top + y - v) & 0xFFFFFF; };
    const auto inView = [&](int x, int y) {
        return x - h >= viewLeft && x - h < viewRight && y - v >= viewTop && y - v < viewBottom;
    };
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{kWidth / 2, kHeight / 2}, std::pair{kWidth - 3, 40}}) {
        ASSERT_TRUE(inView(x, y)) << x << "," << y;
        EXPECT_LE(lv6test::ColourDistance(at(x, y), kScreenRgb), 6) << x << "," << y << " " << std::hex << at(x, y);
    }
    // Right of the scene: the margin's checker, its two colours side by side.
    ASSERT_TRUE(inView(kWidth + 6, 40));
    const QRgb one = at(kWidth + 5, 40), two = at(kWidth + 6, 40), below = at(kWidth + 5, 41);
    const QRgb a = static_cast<QRgb>(std::stoul(white, nullptr, 16));
    const QRgb b = static_cast<QRgb>(std::stoul(checker, nullptr, 16));
    ASSERT_NE(a, b);
    EXPECT_TRUE((one == a && two == b) || (one == b && two == a)) << std::hex << one << " " << two;
    EXPECT_EQ(two, below);
}

}  // namespace
}  // namespace edit_tour_test
